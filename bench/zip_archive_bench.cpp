// Reading every entry of a 200 MB archive of 5,000 files of mixed sizes through the engine's files, next to
// Debian's "unzip -p" reading the same archive in the same run; and one name look-up among the 5,000. Both sides
// are timed the same way over several rounds: wall time, and the CPU time of this process and of its children
// (unzip runs as one), user and system apart.
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZZipArchive.h"

#include "Platform/Win/WideString.h"
#include <benchmark/benchmark.h>
#include <minizip/zip.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int EntryCount = 5000;
constexpr uint64_t ArchiveBytes = 200ull << 20;

// The archive, made once: half the entries stored, half deflated; sizes from a few hundred bytes to
// several megabytes, with content that compresses about as well as game data.
struct TestArchive {
    TestArchive() {
        Folder = std::filesystem::temp_directory_path() / ("zelkor-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        Path = (Folder / "data.zfa").string();

        std::mt19937 random(7);
        std::vector<double> weights(EntryCount);
        std::lognormal_distribution<double> spread(9.5, 1.6);
        double total = 0;
        for (double& w : weights)
            total += w = spread(random);
        zipFile zip = zipOpen64(Path.c_str(), APPEND_STATUS_CREATE);
        std::vector<uint8_t> data;
        for (int i = 0; i < EntryCount; ++i) {
            size_t size = std::max<size_t>(64, size_t(weights[size_t(i)] / total * ArchiveBytes));
            data.resize(size);
            for (size_t b = 0; b < size; ++b)
                data[b] = (b & 3) == 0 ? uint8_t(random()) : uint8_t(b >> 6);
            std::string name = "Folder" + std::to_string(i % 37) + "/Entry" + std::to_string(i) + ".bin";
            zip_fileinfo info{};
            int method = i % 2 ? Z_DEFLATED : 0;
            zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, 1, 0);
            zipWriteInFileInZip(zip, data.data(), unsigned(size));
            zipCloseFileInZip(zip);
            Names.push_back(Win::Utf8ToUtf16(name));
            Bytes += size;
        }
        zipClose(zip, nullptr);
    }
    ~TestArchive() { std::filesystem::remove_all(Folder); }

    std::filesystem::path Folder;
    std::string Path;
    std::vector<std::u16string> Names;
    uint64_t Bytes = 0;
};

TestArchive& Archive() {
    static TestArchive archive;
    return archive;
}

constexpr int Rounds = 5;

// User and system CPU seconds of this process and of its waited-for children so far.
struct CpuTimes {
    double User = 0;
    double System = 0;
};

double Seconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) * 1e-6;
}

CpuTimes CpuSoFar() {
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return {Seconds(self.ru_utime) + Seconds(children.ru_utime), Seconds(self.ru_stime) + Seconds(children.ru_stime)};
}

// Runs one read of the whole archive per round and reports its CPU time per round beside the wall time.
template <typename ReadAll> void TimeRounds(benchmark::State& state, ReadAll readAll) {
    TestArchive& archive = Archive();
    const CpuTimes before = CpuSoFar();
    for (auto _ : state) {
        if (!readAll(archive))
            return;
    }
    const CpuTimes after = CpuSoFar();
    const double rounds = double(state.iterations());
    state.counters["cpu_ms"] = (after.User + after.System - before.User - before.System) * 1e3 / rounds;
    state.counters["user_ms"] = (after.User - before.User) * 1e3 / rounds;
    state.counters["sys_ms"] = (after.System - before.System) * 1e3 / rounds;
    state.SetBytesProcessed(int64_t(state.iterations() * archive.Bytes));
}

void ReadEveryEntryThroughZFile(benchmark::State& state) {
    ZFileSystem files;
    files.RemovePaths();
    files.AddPath(Win::Utf8ToUtf16(Archive().Path).c_str(), ZFSP_TEXTURES);
    TimeRounds(state, [&](TestArchive& archive) {
        uint64_t bytes = 0;
        for (const std::u16string& name : archive.Names) {
            ZFile file(&files);
            if (!file.Open(name.c_str(), ZFM_READ)) {
                state.SkipWithError("an entry did not load");
                return false;
            }
            bytes += file.Length();
            file.Close();
        }
        benchmark::DoNotOptimize(bytes);
        return true;
    });
}

void ReadEveryEntryThroughUnzip(benchmark::State& state) {
    const std::string command = "unzip -p '" + Archive().Path + "' > /dev/null";
    TimeRounds(state, [&](TestArchive&) {
        if (std::system(command.c_str()) == 0)
            return true;
        state.SkipWithError("unzip -p failed (is Debian's unzip installed?)");
        return false;
    });
}

void LookUpOneNameAmongAll(benchmark::State& state) {
    TestArchive& archive = Archive();
    ZZipArchive zip;
    zip.SetArchiveName(archive.Path.c_str());
    std::string last =
        "FOLDER" + std::to_string((EntryCount - 1) % 37) + "\\ENTRY" + std::to_string(EntryCount - 1) + ".BIN";
    for (auto _ : state)
        benchmark::DoNotOptimize(zip.EntryLength(last.c_str()));
}

BENCHMARK(ReadEveryEntryThroughZFile)->Unit(benchmark::kMillisecond)->Iterations(Rounds)->UseRealTime();
BENCHMARK(ReadEveryEntryThroughUnzip)->Unit(benchmark::kMillisecond)->Iterations(Rounds)->UseRealTime();
BENCHMARK(LookUpOneNameAmongAll)->Unit(benchmark::kMicrosecond);

// Prints how the engine's reading compares with unzip's after the runs: wall time, CPU time and system time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            Figures& figures = Sides[run.run_name.function_name];
            figures.Wall = run.GetAdjustedRealTime();
            for (auto [name, value] : {std::pair{"cpu_ms", &figures.Cpu}, std::pair{"sys_ms", &figures.System}})
                if (auto counter = run.counters.find(name); counter != run.counters.end())
                    *value = counter->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto engine = Sides.find("ReadEveryEntryThroughZFile");
        auto unzip = Sides.find("ReadEveryEntryThroughUnzip");
        if (engine == Sides.end() || unzip == Sides.end())
            return;
        const Figures& e = engine->second;
        const Figures& u = unzip->second;
        std::printf("per round of %d:      engine      unzip -p   engine / unzip\n", Rounds);
        std::printf("wall (ms)        %10.1f  %10.1f  %6.2fx (goal: 1.20x or less)\n", e.Wall, u.Wall, e.Wall / u.Wall);
        std::printf("CPU (ms)         %10.1f  %10.1f  %6.2fx\n", e.Cpu, u.Cpu, e.Cpu / u.Cpu);
        std::printf("system CPU (ms)  %10.1f  %10.1f  %6.2fx\n", e.System, u.System, e.System / u.System);
    }

private:
    struct Figures {
        double Wall = 0;
        double Cpu = 0;
        double System = 0;
    };
    std::map<std::string, Figures> Sides;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
