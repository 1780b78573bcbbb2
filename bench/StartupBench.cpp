// Start-up of the program to its first painted main window, with a heavy user's library (1,000 folders and
// a Dock app on disk for each) against the same build with an empty library; the memory the process holds
// once the window is painted; and one change announcement of the store with 1,000 rows on screen. Then the
// same with 10,000 folders and Dock apps, whose window must be painted within a second.
//
// Every start-up runs in a fresh child process (this program started again with --start), so that each
// one pays for its own caches and its memory is its own. The host application is absent, so the start-up
// rebuilds no Dock app: that work runs after the first paint and is measured by bench_dock_app_build.

#include "app/OrvaneCompanionApp.h"
#include "BenchProcess.h"
#include "model/LibraryCodec.h"
#include "SampleLibrary.h"
#include "store/CompanionStore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

constexpr int startsPerCase = 7;
constexpr int startsOfTheLargest = 3;
constexpr int changeRounds = 60;

// Goals: what the large library may add to the empty one's start-up, and one frame per change.
constexpr double startupGoalMs = 300;
constexpr double memoryGoalMB = 100;
constexpr double changeGoalMs = 16;
constexpr double largestStartupGoalMs = 1000;

QByteArray dockAppInfo(const DockFolder& folder)
{
    const QString id = folder.id.toString(QUuid::WithoutBraces).toUpper();
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleExecutable</key>
	<string>Orvane</string>
	<key>CFBundleIdentifier</key>
	<string>qv.Orvane.folder.%1</string>
	<key>CFBundleName</key>
	<string>%2</string>
	<key>DockFolderID</key>
	<string>%3</string>
</dict>
</plist>
)")
        .arg(QString::fromLatin1(folder.id.toByteArray(QUuid::Id128)), folder.name.toHtmlEscaped(), id)
        .toUtf8();
}

bool prepareLargeHome(const QString& home, int folders = 1000)
{
    if (!makeRuntimeDirectory(home))
        return false;
    const DockFolderLibrary library = makeSampleLibrary(folders);
    if (!writeBytes(home + QStringLiteral("/.local/share/Orvane/Orvane.json"), encodeLibrary(library)))
        return false;
    for (const DockFolder& folder : library.folders) {
        const QString bundle = home + QStringLiteral("/Applications/Orvane/") + folder.name + QStringLiteral(".app");
        if (!writeBytes(bundle + QStringLiteral("/Contents/Info.plist"), dockAppInfo(folder)))
            return false;
    }
    return true;
}

// Sees the first paint in a window; the paint of the whole window is over once the event loop turn that
// delivered it returns.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget* window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    bool hasPainted() const { return m_painted; }
    void reset() { m_painted = false; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType() &&
            static_cast<QWidget*>(object)->window() == m_window)
            m_painted = true;
        return false;
    }

private:
    QWidget* m_window;
    bool m_painted = false;
};

void waitForPaint(PaintWatch& watch)
{
    while (!watch.hasPainted())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

// One start-up in this process: prints "startup_ms rss_kb announcement_ms repaint_ms".
int startOnce(int argc, char** argv, QElapsedTimer sinceMain)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Orvane Companion"));

    // What main() does: the application object builds the store and the window.
    OrvaneCompanionApp companion;
    CompanionStore& store = companion.store();
    QWidget& window = companion.window();
    PaintWatch watch(&window);
    companion.show();
    waitForPaint(watch);
    const double startupMs = double(sinceMain.nsecsElapsed()) / 1e6;
    const qint64 rss = residentKilobytes();

    // One change announcement: a folder in view renamed in memory; the announcement itself, and up to the
    // repainted window.
    QList<double> announcements, repaints;
    if (store.folders().size() > 1) {
        for (int round = 0; round < changeRounds; ++round) {
            QList<DockFolder> folders = store.folders();
            folders[round % 8].name += QLatin1Char('+');
            watch.reset();
            QElapsedTimer timer;
            timer.start();
            store.setFolders(std::move(folders));
            announcements.append(double(timer.nsecsElapsed()) / 1e6);
            waitForPaint(watch);
            repaints.append(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    QTextStream(stdout) << startupMs << ' ' << rss << ' ' << median(announcements) << ' ' << median(repaints) << '\n';
    return 0;
}

struct Start
{
    double startupMs = 0;
    double rssMB = 0;
    double announcementMs = 0;
    double repaintMs = 0;
};

std::optional<Start> runChild(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys()) {
        if (name.startsWith(QLatin1String("XDG_")))
            environment.remove(name);
    }
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/.runtime"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start")});
    if (!child.waitForFinished(10 * 60 * 1000) || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4)
        return std::nullopt;
    return Start{fields.at(0).toDouble(), fields.at(1).toDouble() / 1024, fields.at(2).toDouble(),
                 fields.at(3).toDouble()};
}

std::optional<Start> measure(const QString& home, int starts = startsPerCase)
{
    QList<double> startups, memory, announcements, repaints;
    for (int i = 0; i < starts; ++i) {
        const auto start = runChild(home);
        if (!start)
            return std::nullopt;
        startups.append(start->startupMs);
        memory.append(start->rssMB);
        announcements.append(start->announcementMs);
        repaints.append(start->repaintMs);
    }
    return Start{median(startups), median(memory), median(announcements), median(repaints)};
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (argc == 2 && QByteArrayView(argv[1]) == "--start")
        return startOnce(argc, argv, sinceMain);
    // A home to profile one start in by hand: HOME=<home> XDG_RUNTIME_DIR=<home>/.runtime bench_startup --start
    if (argc == 4 && QByteArrayView(argv[1]) == "--prepare") {
        QCoreApplication app(argc, argv);
        return prepareLargeHome(QString::fromLocal8Bit(argv[3]), QByteArray(argv[2]).toInt()) ? 0 : 1;
    }

    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir emptyHome, largeHome, largestHome;
    if (!emptyHome.isValid() || !largeHome.isValid() || !largestHome.isValid() ||
        !makeRuntimeDirectory(emptyHome.path()) || !prepareLargeHome(largeHome.path()) ||
        !prepareLargeHome(largestHome.path(), 10000)) {
        out << "could not prepare the homes\n";
        return 1;
    }
    // The first start of each writes what a start leaves behind (settings, the library directory).
    (void)runChild(emptyHome.path());
    (void)runChild(largeHome.path());
    (void)runChild(largestHome.path());
    const auto empty = measure(emptyHome.path());
    const auto large = measure(largeHome.path());
    const auto largest = measure(largestHome.path(), startsOfTheLargest);
    if (!empty || !large || !largest) {
        out << "a start-up failed\n";
        return 1;
    }
    const double addedMs = large->startupMs - empty->startupMs;
    const double addedMB = large->rssMB - empty->rssMB;
    out << Qt::fixed;
    out.setRealNumberPrecision(1);
    out << "start-up to the first painted main window, median of " << startsPerCase << " starts\n";
    out << "  empty library:                     " << empty->startupMs << " ms, " << empty->rssMB << " MB resident\n";
    out << "  1,000 folders, 1,000 Dock apps:    " << large->startupMs << " ms, " << large->rssMB << " MB resident\n";
    out << "  added by the large library:        " << addedMs << " ms (goal < " << startupGoalMs << "), " << addedMB
        << " MB (goal < " << memoryGoalMB << ")\n";
    out.setRealNumberPrecision(2);
    out << "one change announcement, 1,000 rows: " << large->announcementMs << " ms (goal < " << changeGoalMs << "), "
        << large->repaintMs << " ms up to the repainted window\n";
    out.setRealNumberPrecision(1);
    out << "10,000 folders, 10,000 Dock apps:    " << largest->startupMs << " ms (goal < " << largestStartupGoalMs
        << "), " << largest->rssMB << " MB resident, median of " << startsOfTheLargest << " starts\n";
    out.setRealNumberPrecision(2);
    out << "one change announcement, 10,000 rows: " << largest->announcementMs << " ms, " << largest->repaintMs
        << " ms up to the repainted window\n";
    return 0;
}
