// Building one Dock app (copy, Info.plist rewrite, stripping, ad hoc signing) from a host bundle of
// about 3,000 files and 100 MB, against copying the same tree with "cp -a" and hashing its files with
// "sha256sum", in the same run. Prints both and their ratio.
#include "dockapps/BundleRemoval.h"
#include "dockapps/DockAppEngine.h"
#include "model/DockFolder.h"
#include "platform/CompanionEnvironment.h"
#include "platform/ToolCodeSigner.h"
#include "store/CompanionStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

// Counts the resource files alone; the executable, the framework and the plist come on top. The
// byte total below does include the executable and the framework binary.
constexpr int fileCount = 3000;
constexpr qint64 totalBytes = 100LL * 1024 * 1024;

struct BenchSetup
{
    QTemporaryDir root;
    QString host;
    std::unique_ptr<CompanionStore> store;
};

// Points at a local of main, set before the benchmarks run, because a benchmark function receives
// nothing but its State.
BenchSetup* setup = nullptr;

// Fills the file with random words in chunks of 64 KiB. A whole chunk is drawn even for a short
// file, so 100 bytes still use up 8,192 numbers: changing the chunk size or the order of calls
// changes the content of every later file, and the sizes drawn in makeHost.
void writeBytes(const QString& path, qint64 size, std::mt19937_64& random)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (qint64 written = 0; written < size;) {
        auto* words = reinterpret_cast<std::uint64_t*>(chunk.data());
        for (qsizetype i = 0; i < chunk.size() / 8; ++i)
            words[i] = random();
        // The last chunk is cut to what remains: 100,000 bytes are written as 65,536 and then
        // 34,464.
        const qint64 part = std::min<qint64>(chunk.size(), size - written);
        file.write(chunk.constData(), part);
        written += part;
    }
}

// The same host every run: an executable, a framework with its version links, and resource files
// of mixed sizes in nested folders, sealed ad hoc like a shipped bundle.
void makeHost(const QString& host, const QString& signingTool)
{
    std::mt19937_64 random(20261218);
    const QString contents = host + QStringLiteral("/Contents");
    QFile info(contents + QStringLiteral("/Info.plist"));
    QDir().mkpath(contents);
    info.open(QIODevice::WriteOnly);
    info.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>qv.Orvane</string>"
               "<key>CFBundleExecutable</key><string>Orvane</string>"
               "<key>CFBundleVersion</key><string>412</string>"
               "<key>CFBundleName</key><string>Orvane</string></dict></plist>\n");
    // Flushes the plist to disk before the signing tool, another process, reads it.
    info.close();
    const qint64 executableBytes = 8LL * 1024 * 1024;
    writeBytes(contents + QStringLiteral("/MacOS/Orvane"), executableBytes, random);
    QFile::setPermissions(contents + QStringLiteral("/MacOS/Orvane"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                              QFileDevice::ExeOther);
    const QString framework = contents + QStringLiteral("/Frameworks/Kit.framework");
    writeBytes(framework + QStringLiteral("/Versions/A/Kit"), 4LL * 1024 * 1024, random);
    // Both links are relative, so in a copied bundle they lead to the copy's own file: Kit to
    // Versions/Current/Kit, and from there to Versions/A/Kit.
    QFile::link(QStringLiteral("A"), framework + QStringLiteral("/Versions/Current"));
    QFile::link(QStringLiteral("Versions/Current/Kit"), framework + QStringLiteral("/Kit"));

    // Mostly small files with a few large ones, as in real resources.
    const qint64 resourceBytes = totalBytes - executableBytes - 4LL * 1024 * 1024;
    std::vector<double> weights(fileCount);
    // The draws matter only relative to one another, since each is divided by their sum below. The
    // 88 MiB left for resources make about 30,758 bytes per file on average, with the median file
    // well below that.
    std::lognormal_distribution<double> size(8.0, 1.6);
    double weightSum = 0;
    for (double& weight : weights) {
        weight = size(random);
        weightSum += weight;
    }
    for (int i = 0; i < fileCount; ++i) {
        // 20 and 7 share no factor, so the files spread over 140 folders with 21 or 22 in each;
        // number 27 lands in group7/set6.
        const QString path =
            contents + QStringLiteral("/Resources/group%1/set%2/resource%3.bin").arg(i % 20).arg(i % 7).arg(i);
        writeBytes(path, static_cast<qint64>(weights[i] / weightSum * resourceBytes), random);
    }
    QProcess sign;
    sign.start(signingTool, {QStringLiteral("--force"), QStringLiteral("--deep"), QStringLiteral("--sign"),
                             QStringLiteral("-"), host});
    sign.waitForFinished(-1);
    if (sign.exitCode() != 0)
        qFatal("could not seal the host: %s", sign.readAllStandardError().constData());
}

void run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    // The exit code means nothing after a crash, so the exit status is asked first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
}

void clear(const QString& path)
{
    if (QFileInfo::exists(path) && !removeBundle(path))
        qFatal("cannot remove %s", qPrintable(path));
}

void BM_BuildDockApp(benchmark::State& state)
{
    DockFolder folder;
    folder.id = QUuid::createUuid();
    folder.name = QStringLiteral("Work");
    const QString target = setup->store->dockApps().dockAppPath(folder);
    QDir().mkpath(setup->store->dockApps().dockAppDirectoryPath());
    for (auto _ : state) {
        state.PauseTiming();
        // Removing the previous build is kept out of the measured time.
        clear(target);
        state.ResumeTiming();
        setup->store->dockApps().buildDockApp(target, setup->host, folder);
    }
    clear(target);
}

void BM_CopyAndHash(benchmark::State& state)
{
    const QString target = setup->root.filePath(QStringLiteral("copy/Orvane.app"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    for (auto _ : state) {
        state.PauseTiming();
        // Needed for more than the timing: with the target still there, cp would put the new copy
        // inside it instead of in its place.
        clear(target);
        state.ResumeTiming();
        run(QStringLiteral("cp"), {QStringLiteral("-a"), setup->host, target});
        QProcess find;
        QProcess hash;
        // The pipe has to be set up before either process starts. The two then run side by side,
        // with null bytes between the paths so that spaces in them do no harm, and the digests are
        // thrown away.
        find.setStandardOutputProcess(&hash);
        hash.setStandardOutputFile(QProcess::nullDevice());
        find.start(QStringLiteral("find"),
                   {target, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-print0")});
        hash.start(QStringLiteral("xargs"), {QStringLiteral("-0"), QStringLiteral("sha256sum")});
        find.waitForFinished(-1);
        hash.waitForFinished(-1);
        if (find.exitCode() != 0 || hash.exitCode() != 0)
            state.SkipWithError("cp -a or sha256sum failed");
    }
    clear(target);
}

// Real time, because the work of child processes is missing from this process's CPU time. The
// fixed count and the real time become part of the reported names, which RatioReporter looks up:
// change the 8 here and the strings in Finalize must follow.
BENCHMARK(BM_BuildDockApp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_CopyAndHash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// The console output plus the ratio of the two, once both have run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            m_milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto build = m_milliseconds.find("BM_BuildDockApp/iterations:8/real_time");
        const auto copy = m_milliseconds.find("BM_CopyAndHash/iterations:8/real_time");
        // A filter on the command line may have left one of the two out; then there is no ratio to
        // print. With both, 500 ms against 400 ms gives 1.25, just within the goal.
        if (build == m_milliseconds.end() || copy == m_milliseconds.end())
            return;
        std::printf("build %.1f ms, cp -a + sha256sum %.1f ms, ratio %.2f (goal at most 1.25)\n", build->second,
                    copy->second, build->second / copy->second);
    }

private:
    std::map<std::string, double> m_milliseconds;
};

} // namespace

int main(int argc, char** argv)
{
    // Everything the store touches lives in a temporary home.
    QTemporaryDir home;
    // Set before the application object and the store exist, so that neither picks up the user's
    // own folders.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, QFile::encodeName(home.path()));
    QDir(home.path()).mkpath(QStringLiteral("tmp"));
    // From here on new temporary folders are made inside the home, including the root of
    // BenchSetup below, so the host and its copies vanish with it.
    qputenv("TMPDIR", QFile::encodeName(home.filePath(QStringLiteral("tmp"))));
    QCoreApplication application(argc, argv);

    BenchSetup space;
    setup = &space;
    // The macro has to expand to a string literal. The same tool seals the host and signs the Dock
    // apps.
    const QString signingTool = QStringLiteral(OVC_SIGNING_TOOL);
    space.host = space.root.filePath(QStringLiteral("host/Orvane.app"));
    makeHost(space.host, signingTool);
    CompanionEnvironment environment = CompanionEnvironment::production();
    environment.codeSigner = std::make_shared<ToolCodeSigner>(signingTool);
    // The feed points back at this machine, so an update check reaches no outside server.
    environment.settings.updateFeedURL = QUrl(QStringLiteral("https://127.0.0.1:1/orvane-companion-appcast.json"));
    space.store = std::make_unique<CompanionStore>(environment);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    space.store.reset();
    return 0;
}
