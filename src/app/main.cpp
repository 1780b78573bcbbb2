#include "app/UpdateOnActivation.h"
#include "store/CompanionStore.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Orvane Companion"));

    // Constructing the store runs the start-up: load the library, watch it, rebuild the installed Dock
    // apps, check for updates. There is no window yet, so the program keeps running until it is stopped.
    CompanionStore store;
    checkForUpdatesOnActivation(app, store);
    return QApplication::exec();
}
