#include "ui/appearance/ColorPanelObserver.h"

#include "ui/appearance/ColorCodec.h"
#include "ui/appearance/SharedColorPanel.h"

#include <QColorDialog>

#include <utility>

ColorPanelObserver::ColorPanelObserver(QObject* parent)
    : QObject(parent)
{}

ColorPanelObserver::~ColorPanelObserver()
{
    stop();
}

void ColorPanelObserver::start(std::function<void(const QString&)> onColor)
{
    stop();
    QColorDialog* panel = sharedColorPanel();
    // The observer is the connection's context, so a change after its end reaches nothing.
    m_token = connect(panel, &QColorDialog::currentColorChanged, this,
                      [onColor = std::move(onColor)](const QColor& color) { onColor(formatHexColor(color)); });
}

void ColorPanelObserver::stop()
{
    if (m_token) {
        disconnect(*m_token);
        m_token.reset();
    }
}
