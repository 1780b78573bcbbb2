#include "app/ActivationRequest.h"
#include "app/AppIdentity.h"
#include "app/CommandLine.h"
#include "app/DesktopTheme.h"
#include "app/OrvaneCompanionApp.h"
#include "app/SingleInstance.h"
#include "app/SystemAppearance.h"
#include "app/Translations.h"
#include "base/Localized.h"
#include "platform/CompanionEnvironment.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    // The command line and a running instance are answered before the program connects to a display, so
    // that --help works without one and a second start ends at once.
    std::unique_ptr<SingleInstance> instance;
    {
        QCoreApplication application(argc, argv);
        AppIdentity::applyNames();
        Translations::install(application);
        if (const std::optional<int> status = CommandLine::answer(QCoreApplication::arguments()))
            return *status;

        const QString library = CompanionEnvironment::production().paths->applicationSupportDirectory();
        instance = std::make_unique<SingleInstance>(SingleInstance::serverPathFor(library));
        switch (instance->claimOrHandOver(ActivationRequest::fromEnvironment())) {
        case SingleInstance::Outcome::HandedOver:
            return 0;
        case SingleInstance::Outcome::NoAnswer:
            std::fputs(
                qPrintable(Localized::tr("Orvane Companion is already running, but it does not answer.") + u'\n'),
                stderr);
            return 1;
        case SingleInstance::Outcome::Unguarded:
            std::fputs(qPrintable(Localized::tr("Orvane Companion cannot tell whether it is already running; starting "
                                                "anyway.") +
                                  u'\n'),
                       stderr);
            break;
        case SingleInstance::Outcome::Primary:
            break;
        }
    }

    // The desktop's own file dialogs and colour chooser, where the desktop has them.
    DesktopTheme::choose();
    QApplication app(argc, argv);
    AppIdentity::applyNames();
    Translations::install(app);
    AppIdentity::applyToDesktop();
    instance->listen();
    // The program's style and palette, in the system's scheme and accent, following them while it runs.
    const SystemAppearance appearance;

    // Constructing the application builds the store, which runs the start-up: load the library, watch it,
    // rebuild the installed Dock apps, check for updates.
    OrvaneCompanionApp companion;
    QObject::connect(instance.get(), &SingleInstance::activationRequested, &companion,
                     &OrvaneCompanionApp::bringToFront);
    companion.show();
    return QApplication::exec();
}
