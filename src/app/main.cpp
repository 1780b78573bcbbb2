#include "app/OrvaneCompanionApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Orvane Companion"));

    // Constructing the application builds the store, which runs the start-up: load the library, watch it,
    // rebuild the installed Dock apps, check for updates.
    OrvaneCompanionApp companion;
    companion.show();
    return QApplication::exec();
}
