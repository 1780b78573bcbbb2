// The memory the running program holds for its library, against the library file's size: the program started
// to its first painted window with 1,000 and 10,000 folders (and with an empty library, which the others are
// measured against), then ten saves, each a folder renamed through the store and waited out past the check
// that follows it.
//
// Every case runs in a fresh child process (this program started again with --run), so that its memory is
// its own. Resident memory is what the system counts; "heap" is what malloc has handed out and not taken back
// (mallinfo2), without the allocator's slack but with blocks mapped and never touched (the JSON parser
// maps eight bytes of tape per byte of the file and touches a fraction).
//
// --run <folders> --keep-at-exit: the child alone, leaving everything allocated when it ends, so that a heap
// profiler (heaptrack) reports what the program held, by where it was allocated.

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
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <optional>

namespace {

constexpr int saves = 10;
constexpr int runsPerCase = 3;
// Past the check that follows a save (the library file's 180 ms), with room for a save off the main thread.
constexpr int settleMs = 400;
// Goal: the memory the library adds to an empty one's, against the file's size.
constexpr double memoryGoalRatio = 2.0;

QString libraryPath(const QString& home)
{
    return home + QStringLiteral("/.local/share/Orvane/Orvane.json");
}

bool prepareHome(const QString& home, int folders)
{
    if (!makeRuntimeDirectory(home))
        return false;
    return folders == 0 || writeBytes(libraryPath(home), encodeLibrary(makeSampleLibrary(folders)));
}

qint64 heapKilobytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64((info.uordblks + info.hblkhd) / 1024);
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

void settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < settleMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// One run in this process: prints "rss heap" after start-up and after each save, in kilobytes.
int runOnce(int argc, char** argv, bool keepAtExit)
{
    auto* app = new QApplication(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Orvane Companion"));

    auto* companion = new OrvaneCompanionApp;
    CompanionStore& store = companion->store();
    PaintWatch watch(&companion->window());
    companion->show();
    while (!watch.hasPainted())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    settle();

    QTextStream out(stdout);
    out << residentKilobytes() << ' ' << heapKilobytes();
    for (int save = 0; save < saves; ++save) {
        if (!store.folders().isEmpty()) {
            const DockFolder& folder = store.folders().at(save % store.folders().size());
            store.renameFolder(folder.id, folder.name + QLatin1Char('+'));
        }
        settle();
        out << ' ' << residentKilobytes() << ' ' << heapKilobytes();
    }
    out << '\n';
    out.flush();
    if (keepAtExit)
        std::exit(0);
    delete companion;
    delete app;
    return 0;
}

struct Run
{
    // In megabytes, after start-up and after each save.
    QList<double> rss;
    QList<double> heap;
};

std::optional<Run> runChild(const QString& home)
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
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run")});
    // The offscreen platform's notices are left out, unless the run fails.
    if (!child.waitForFinished(10 * 60 * 1000) || child.exitCode() != 0) {
        QTextStream(stderr) << child.readAllStandardError();
        return std::nullopt;
    }
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2 * (saves + 1))
        return std::nullopt;
    Run run;
    for (qsizetype i = 0; i < fields.size(); i += 2) {
        run.rss.append(fields.at(i).toDouble() / 1024);
        run.heap.append(fields.at(i + 1).toDouble() / 1024);
    }
    return run;
}

// Medians over the runs, point by point.
std::optional<Run> measure(const QString& home)
{
    QList<Run> runs;
    for (int i = 0; i < runsPerCase; ++i) {
        const auto run = runChild(home);
        if (!run)
            return std::nullopt;
        runs.append(*run);
    }
    Run result;
    for (int point = 0; point <= saves; ++point) {
        QList<double> rss, heap;
        for (const Run& run : runs) {
            rss.append(run.rss.at(point));
            heap.append(run.heap.at(point));
        }
        result.rss.append(median(rss));
        result.heap.append(median(heap));
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && QByteArrayView(argv[1]) == "--run")
        return runOnce(argc, argv, argc >= 3 && QByteArrayView(argv[2]) == "--keep-at-exit");
    if (argc == 3 && QByteArrayView(argv[1]) == "--prepare") {
        // A home for a profiler's run of the child: --prepare <folders>, prints the home's path (kept).
        QCoreApplication app(argc, argv);
        QTemporaryDir home;
        home.setAutoRemove(false);
        if (!home.isValid() || !prepareHome(home.path(), QByteArrayView(argv[2]).toInt()))
            return 1;
        QTextStream(stdout) << home.path() << '\n';
        return 0;
    }

    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out << Qt::fixed;
    out.setRealNumberPrecision(1);
    QTemporaryDir emptyHome;
    if (!emptyHome.isValid() || !prepareHome(emptyHome.path(), 0)) {
        out << "could not prepare the homes\n";
        return 1;
    }
    (void)runChild(emptyHome.path());
    const auto empty = measure(emptyHome.path());
    if (!empty) {
        out << "a run failed\n";
        return 1;
    }
    out << "resident memory (heap in use), MB, median of " << runsPerCase << " runs; added = over the empty library\n";
    out << "  empty library: " << empty->rss.first() << " (" << empty->heap.first() << "), after " << saves << " saves "
        << empty->rss.last() << " (" << empty->heap.last() << ")\n";
    for (const int folders : {1000, 10000}) {
        QTemporaryDir home;
        if (!home.isValid() || !prepareHome(home.path(), folders)) {
            out << "could not prepare the homes\n";
            return 1;
        }
        const double fileMB = double(QFileInfo(libraryPath(home.path())).size()) / (1024 * 1024);
        (void)runChild(home.path());
        const auto run = measure(home.path());
        if (!run) {
            out << "a run failed\n";
            return 1;
        }
        const double added = run->rss.first() - empty->rss.first();
        const double addedAfterSaves = run->rss.last() - empty->rss.last();
        double highest = 0;
        for (int point = 0; point <= saves; ++point)
            highest = std::max(highest, run->rss.at(point) - empty->rss.at(point));
        out << "  " << folders << " folders, file " << fileMB << " MB:\n";
        out << "    after start-up:       " << run->rss.first() << " (" << run->heap.first() << "), added " << added
            << " = " << added / fileMB << " x the file (goal <= " << memoryGoalRatio << ")\n";
        out << "    after " << saves << " saves:       " << run->rss.last() << " (" << run->heap.last() << "), added "
            << addedAfterSaves << " = " << addedAfterSaves / fileMB << " x the file\n";
        out << "    highest across saves: added " << highest << " = " << highest / fileMB << " x the file\n";
        out << "    resident after each save:";
        for (int point = 1; point <= saves; ++point)
            out << ' ' << run->rss.at(point);
        out << '\n';
        out.flush();
    }
    return 0;
}
