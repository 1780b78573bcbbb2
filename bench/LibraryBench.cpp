#include "model/LibraryCodec.h"
#include "platform/CompanionEnvironment.h"
#include "SampleLibrary.h"
#include "store/CompanionStore.h"
#include "store/LibraryFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <openssl/evp.h>
#include <simdjson.h>
#include <string>
#include <vector>

// The machine these figures come from is shared and its load changes from one second to the next. So
// the comparisons are paired: each repetition runs our decode and encode, both anchors and one save plus
// load of the store back to back, and the goals are judged on the median of the ratios taken within each
// repetition. The cost per folder at three sizes follows; single operations, for a profiler, are Google
// benchmarks chosen with --benchmark_filter.

namespace {

using Clock = std::chrono::steady_clock;

const DockFolderLibrary& sampleLibrary()
{
    static const DockFolderLibrary library = makeSampleLibrary();
    return library;
}

const QByteArray& sampleFile()
{
    static const QByteArray file = encodeLibrary(sampleLibrary());
    return file;
}

// One codec for the whole run, as the library file holds one for the program's life.
LibraryCodec& codec()
{
    static LibraryCodec codec;
    return codec;
}

bool decodeOnce(const QByteArray& file)
{
    std::optional<DockFolderLibrary> library = codec().decode(file);
    benchmark::DoNotOptimize(library);
    return library.has_value();
}

void encodeOnce(const DockFolderLibrary& library)
{
    QByteArray file = codec().encode(library);
    benchmark::DoNotOptimize(file);
}

// Anchor A: what a typical Qt program does with the same bytes.
bool anchorQJsonRoundTrip(const QByteArray& file)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file, &error);
    QByteArray written = document.toJson(QJsonDocument::Compact);
    benchmark::DoNotOptimize(written);
    return error.error == QJsonParseError::NoError;
}

// Anchor B: close to the limit, a bare simdjson parse plus decoding the icons' Base64 with OpenSSL.
bool anchorParseAndBase64(simdjson::dom::parser& parser, const QByteArray& file)
{
    simdjson::dom::element root;
    if (parser.parse(file.constData(), std::size_t(file.size())).get(root) != simdjson::SUCCESS)
        return false;
    std::string icon;
    std::size_t decoded = 0;
    for (simdjson::dom::element folder : root["folders"].get_array()) {
        std::string_view text;
        if (folder["customIconData"].get(text) != simdjson::SUCCESS)
            continue;
        icon.resize(text.size() / 4 * 3);
        const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(icon.data()),
                                      reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
        decoded += std::size_t(n);
    }
    benchmark::DoNotOptimize(decoded);
    return true;
}

// A fresh temporary home for the store, so that nothing touches the real one.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "TMPDIR"})
            qputenv(name, QFile::encodeName(m_dir.path() + QStringLiteral("/") + QString::fromLatin1(name)));
        qputenv("HOME", QFile::encodeName(m_dir.path()));
    }

private:
    QTemporaryDir m_dir;
};

// A store in a temporary home holding the sample library: a change made here costs one save, one made by the
// host one load.
class SampleStore
{
public:
    SampleStore()
        : m_store([] {
            CompanionEnvironment environment = CompanionEnvironment::production();
            // Nothing may leave the machine: the update check of the constructor goes nowhere.
            environment.settings.updateFeedURL =
                QUrl(QStringLiteral("http://127.0.0.1:9/orvane-companion-appcast.json"));
            return environment;
        }())
    {
        m_store.setFolders(sampleLibrary().folders);
    }

    void save()
    {
        m_store.saveLibrary();
        m_store.waitForSaved();
    }
    void load() { m_store.loadLibrary(); }
    void saveAndLoad()
    {
        save();
        load();
    }
    bool keptTheLibrary() const { return m_store.folders() == sampleLibrary().folders && !m_store.hasError(); }

private:
    TemporaryHome m_home;
    CompanionStore m_store;
};

double millisecondsOf(const std::function<void()>& work)
{
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Repetition
{
    double decode = 0, encode = 0, anchorA = 0, anchorB = 0, save = 0, load = 0;
};

// Returns false when a goal is missed or an operation failed.
bool runPairedComparison(int repetitions)
{
    const DockFolderLibrary& library = sampleLibrary();
    const QByteArray& file = sampleFile();
    simdjson::dom::parser anchorParser;
    SampleStore store;
    bool ok = true;

    std::vector<Repetition> runs;
    constexpr int warmUp = 2;
    for (int r = 0; r < warmUp + repetitions; ++r) {
        // As in the program: the library read is the one the next save writes, and then it is dropped.
        Repetition run;
        std::optional<DockFolderLibrary> decoded;
        run.decode = millisecondsOf([&] { decoded = codec().decode(file); });
        ok = ok && decoded && *decoded == library;
        run.encode = millisecondsOf([&] { encodeOnce(*decoded); });
        run.decode += millisecondsOf([&] { decoded.reset(); });
        run.anchorA = millisecondsOf([&] { ok = anchorQJsonRoundTrip(file) && ok; });
        run.anchorB = millisecondsOf([&] { ok = anchorParseAndBase64(anchorParser, file) && ok; });
        run.save = millisecondsOf([&] { store.save(); });
        run.load = millisecondsOf([&] { store.load(); });
        if (r >= warmUp)
            runs.push_back(run);
    }
    if (!ok || !store.keptTheLibrary()) {
        std::printf("A paired operation failed on the sample library\n");
        return false;
    }

    const auto medianOf = [&](const std::function<double(const Repetition&)>& value) {
        std::vector<double> values;
        std::ranges::transform(runs, std::back_inserter(values), value);
        return median(std::move(values));
    };
    const double roundTripRatio = medianOf([](const Repetition& r) { return (r.decode + r.encode) / r.anchorA; });
    const double decodeRatio = medianOf([](const Repetition& r) { return r.decode / r.anchorB; });
    const double saveAndLoad = medianOf([](const Repetition& r) { return r.save + r.load; });

    std::printf("Sample library: %d folders, %.1f MB as a file; medians of %d paired repetitions\n",
                int(library.folders.size()), double(file.size()) / 1e6, repetitions);
    std::printf("  decode                      %8.2f ms\n", medianOf(&Repetition::decode));
    std::printf("  encode                      %8.2f ms\n", medianOf(&Repetition::encode));
    std::printf("  anchor A (QJsonDocument)    %8.2f ms\n", medianOf(&Repetition::anchorA));
    std::printf("  anchor B (simdjson+Base64)  %8.2f ms\n", medianOf(&Repetition::anchorB));
    const auto verdict = [&](bool met) {
        ok = ok && met;
        return met ? "met" : "MISSED";
    };
    std::printf("  (decode + encode) / A       %8.3f     goal <= 0.25   %s\n", roundTripRatio,
                verdict(roundTripRatio <= 0.25));
    std::printf("  decode / B                  %8.3f     goal <= 3      %s\n", decodeRatio,
                verdict(decodeRatio <= 3.0));
    std::printf("  store save + load           %8.2f ms  goal < 80 ms   %s   (save %.2f ms, load %.2f ms)\n\n",
                saveAndLoad, verdict(saveAndLoad < 80.0), medianOf(&Repetition::save), medianOf(&Repetition::load));
    std::fflush(stdout);
    return ok;
}

// What the library file's check costs once a save has written the file, as the check after the save's own
// directory events and the next operation make it: the first reads the file and compares it with what was
// written, the ones after it need a stat.
bool printCheckAfterSave()
{
    QTemporaryDir directory;
    LibraryFile file(LibraryFile::Options{.path = directory.filePath(QStringLiteral("Orvane.json")),
                                          .systemLog = nullptr,
                                          .now = [] { return QDateTime::currentDateTimeUtc(); },
                                          .directoryWatcher = nullptr});
    std::vector<double> first, later;
    bool changed = false;
    for (int r = 0; r < 2 + 15; ++r) {
        if (!file.write(sampleLibrary().folders, std::nullopt).written)
            return false;
        const double read = millisecondsOf([&] { changed = file.changedOnDisk() || changed; });
        const double stat = millisecondsOf([&] { changed = file.changedOnDisk() || changed; });
        if (r >= 2) {
            first.push_back(read);
            later.push_back(stat);
        }
    }
    std::printf("Check of the file after a save (median of 15): the first %.2f ms (read and compare), the next "
                "%.3f ms (stat)%s\n\n",
                median(first), median(later), changed ? "; it saw a change that was not there" : "");
    std::fflush(stdout);
    return !changed;
}

// Decoding stays linear in the number of folders: the median of a few decodes at three sizes.
void printDecodePerFolder()
{
    std::printf("Decode per folder (20 items, an icon in every tenth): the same file again, and two files in turn\n");
    for (const int folders : {100, 1000, 10000}) {
        const std::array<QByteArray, 2> files = {encodeLibrary(makeSampleLibrary(folders, 0)),
                                                 encodeLibrary(makeSampleLibrary(folders, 1))};
        std::vector<double> again, inTurn;
        for (int r = 0; r < 2 + 9; ++r) {
            const double first = millisecondsOf([&] { decodeOnce(files[0]); });
            const double second = millisecondsOf([&] { decodeOnce(files[0]); });
            const double other = millisecondsOf([&] { decodeOnce(files[1]); });
            if (r >= 2) {
                again.push_back(second);
                inTurn.push_back((first + other) / 2);
            }
        }
        std::printf("  %6d folders  %8.2f ms  %6.1f us per folder    in turn %8.2f ms  %6.1f us per folder\n", folders,
                    median(again), median(again) * 1000.0 / folders, median(inTurn), median(inTurn) * 1000.0 / folders);
    }
    std::fflush(stdout);
}

void BM_Decode(benchmark::State& state)
{
    for (auto _ : state)
        decodeOnce(sampleFile());
}

void BM_Encode(benchmark::State& state)
{
    for (auto _ : state)
        encodeOnce(sampleLibrary());
}

void BM_StoreSaveAndLoad(benchmark::State& state)
{
    SampleStore store;
    for (auto _ : state)
        store.saveAndLoad();
    if (!store.keptTheLibrary())
        state.SkipWithError("the store did not keep the sample library");
}

// Single operations, for a profiler (--benchmark_filter=BM_Decode$ and so on).
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreSaveAndLoad)->Unit(benchmark::kMillisecond);

} // namespace

// library_bench [--paired_repetitions=N] [--benchmark_filter=...] [--write_sample=FILE]; the exit code is 1
// when a goal is missed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int repetitions = 31;
    bool filtered = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("--paired_repetitions=")) {
            repetitions = std::max(1, std::atoi(argument.c_str() + std::strlen("--paired_repetitions=")));
        } else if (argument.starts_with("--write_sample=")) {
            // For measuring the whole program on the same library.
            QFile file(QString::fromLocal8Bit(argument.substr(std::strlen("--write_sample="))));
            return file.open(QIODevice::WriteOnly) && file.write(sampleFile()) == sampleFile().size() ? 0 : 1;
        } else
            rest.push_back(argv[i]);
        filtered = filtered || argument.starts_with("--benchmark_filter=");
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 2;
    bool met = true;
    if (!filtered) {
        met = runPairedComparison(repetitions);
        met = printCheckAfterSave() && met;
        printDecodePerFolder();
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return met ? 0 : 1;
}
