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

void ColorPanelObserver::start()
{
    stop();
    QColorDialog* panel = sharedColorPanel();
    // The observer is the connection's context, so a change after its end reaches nothing.
    m_token = connect(panel, &QColorDialog::currentColorChanged, this,
                      [this](const QColor& color) { Q_EMIT colorPicked(formatHexColor(color)); });
}

void ColorPanelObserver::stop()
{
    if (m_token) {
        disconnect(*m_token);
        m_token.reset();
    }
}
