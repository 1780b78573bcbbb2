// The sample host application: serves one Dock folder when its Info.plist names one, else lists the
// library's folders. Quits cleanly on SIGTERM; comes to the front on SIGURG.
#include "HostBundle.h"
#include "HostWindow.h"
#include "SignalNotifier.h"

#include <QApplication>
#include <QStandardPaths>

#include <csignal>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Orvane"));

    SignalNotifier termination({SIGTERM, SIGINT});
    QObject::connect(&termination, &SignalNotifier::received, &app, &QApplication::quit);

    const HostBundle bundle = HostBundle::fromExecutableDirectory(QCoreApplication::applicationDirPath());
    // The desktop groups a running copy's windows under the launcher of the same name: its app id on
    // Wayland, and on X11 its window class, which Qt takes from the application's name.
    if (!bundle.bundleIdentifier.isEmpty()) {
        QGuiApplication::setDesktopFileName(bundle.bundleIdentifier);
        QApplication::setApplicationName(bundle.bundleIdentifier);
    }
    // "Application Support" on macOS, the XDG data directory elsewhere: where the companion keeps the library.
    const QString libraryFile =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Orvane/Orvane.json");
    HostWindow window(bundle, libraryFile, qEnvironmentVariable("OVC_HOST_STATUS_FILE"));
    // Opening a copy that already runs asks it to come to the front instead of starting another.
    SignalNotifier activation({SIGURG});
    QObject::connect(&activation, &SignalNotifier::received, &window, &HostWindow::bringToFront);

    window.showCentred(qEnvironmentVariable("OVC_ACTIVATE") != QStringLiteral("0"));
    return app.exec();
}
