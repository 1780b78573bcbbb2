// A program that edits the library through a real store, for the tests that end it from outside.
//   ovc_library_saver quit <count>   adds <count> folders in one burst, then quits at once; the saves still
//                                    pending are finished while quitting, and the process ends without
//                                    running any destructor
//   ovc_library_saver forever        adds and renames folders, one edit per turn, until it is killed
#include "store/CompanionStore.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    // Never destroyed: only the quit path may finish the saves.
    auto* store = new CompanionStore(testEnvironment());

    if (arguments[1] == QLatin1String("quit") && arguments.size() == 3) {
        const int count = arguments[2].toInt();
        QTimer::singleShot(0, [store, count] {
            for (int i = 0; i < count; ++i)
                store->renameFolder(store->addFolder().id, QStringLiteral("Saved %1").arg(i));
            QCoreApplication::quit();
        });
        QCoreApplication::exec();
        std::fflush(stdout);
        std::_Exit(0);
    }
    if (arguments[1] == QLatin1String("forever")) {
        int step = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [store, &step] {
            if (step++ % 2 == 0)
                store->addFolder();
            else
                store->renameFolder(store->folders().last().id, QStringLiteral("Renamed %1").arg(step));
        });
        timer.start(0);
        std::printf("editing\n");
        std::fflush(stdout);
        return QCoreApplication::exec();
    }
    return 2;
}
