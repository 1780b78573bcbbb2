#include "app/SystemAppearance.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

SystemAppearance::SystemAppearance(QObject* parent)
    : SystemAppearance(&SystemAppearance::platformPalette, parent)
{}

SystemAppearance::SystemAppearance(PaletteSource source, QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
{
    Q_ASSERT(qApp);
    m_appearance = CompanionAppearance::fromPlatformPalette(m_source());
    CompanionAppearance::apply(m_appearance);
    qApp->installEventFilter(this);
}

SystemAppearance::~SystemAppearance()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QPalette SystemAppearance::platformPalette()
{
    if (!CompanionAppearance::current())
        return QGuiApplication::palette();
    // The application's palette is the program's own now; an empty one hands it back to the platform for as
    // long as it takes to read it.
    QApplication::setPalette(QPalette());
    return QGuiApplication::palette();
}

bool SystemAppearance::eventFilter(QObject* watched, QEvent* event)
{
    // The platform tells every window at once; one look afterwards is enough.
    if (event->type() == QEvent::ThemeChange && !m_isPending) {
        m_isPending = true;
        QTimer::singleShot(0, this, &SystemAppearance::follow);
    }
    return QObject::eventFilter(watched, event);
}

void SystemAppearance::follow()
{
    m_isPending = false;
    const Appearance appearance = CompanionAppearance::fromPlatformPalette(m_source());
    // Reading the platform's palette lifted the program's for a moment: it goes back in either way.
    CompanionAppearance::apply(appearance);
    if (appearance == m_appearance)
        return;
    m_appearance = appearance;
    Q_EMIT changed(appearance);
}
