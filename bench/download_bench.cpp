// Download throughput of the resource store against the curl command line,
// both fetching the same files from nginx on 127.0.0.1 in the same run:
// 40 files of 1 MB and one of 200 MB, five at a time, each followed by a
// progress callback and logged at the game's level into a log file, as the
// game does. Also reports the HEAD probe's cost per request and the per-frame
// cost of the store's step: its mean, its mean while five requests run, its
// longest ("step max", every frame), the longest that neither delivered nor
// started a request ("quiet max"), and the most thread CPU time one step used
// ("cpu max": what the step itself costs, without the time the thread waited
// for a core or for the disk).
// The goals: the store reaches at least 0.8 of curl's throughput, and no step
// takes 2 ms. The frame loop spins unthrottled; on a machine already busy with
// other work it competes with the transfer thread for CPU, so compare runs
// taken at low load (the last line gives the load average). With
// --frame-sleep-us N the loop gives the core away for N us after each frame,
// as a game loop that sleeps to its frame rate does.
//
//   build/ci/bench/bench_download [--runs N] [--frame-sleep-us N]
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/Http.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/storage/Paths.h"
#include "game/resources/ResmgrNative.h"
// The nginx harness of the tests, compiled in (the benchmarks do not link the test support).
#include "tests/support/NginxServer.cpp"

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using arcroll::testsupport::NginxServer;
using arcroll::testsupport::TempDir;

namespace {

constexpr int kSmallFiles = 40;
constexpr std::size_t kSmall = 1 << 20;
constexpr std::size_t kLarge = 200u << 20;
constexpr double kTotalBytes = static_cast<double>(kSmallFiles * kSmall + kLarge);

std::vector<std::string> fileNames() {
    std::vector<std::string> names;
    for (int i = 0; i < kSmallFiles; ++i) {
        names.push_back("small" + std::to_string(i) + ".bin");
    }
    names.push_back("large.bin");
    return names;
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double runCurl(const std::string& base, const fs::path& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    std::string cmd = "curl -s --no-progress-meter -Z --parallel-max 5";
    for (const auto& n : fileNames()) {
        cmd += " -o '" + (out / n).string() + "' " + base + "/bench/" + n;
    }
    const auto t0 = Clock::now();
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "curl failed\n");
    }
    return seconds(Clock::now() - t0);
}

struct StoreRun {
    double wall = 0;
    long frames = 0;
    double stepMean = 0;      // mean store step with requests running, seconds
    double stepMax = 0;       // longest store step
    double stepMeanFive = 0;  // mean step while five requests ran
    double stepMaxQuiet = 0;  // longest step that delivered nothing and started nothing
    double stepCpuMax = 0;    // most thread CPU time of one step
};

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Microseconds the frame loop sleeps after each frame; 0: it spins.
int frameSleepUs = 0;

StoreRun runStore(const std::string& base, const fs::path& data) {
    arcroll::ResmgrNative::ResetForTests();  // the last run's store finishes its list writes first
    fs::remove_all(data);
    engine::Paths::setPersistentDataPath(data);
    arcroll::ResmgrNative::ResetForTests();
    auto& store = arcroll::ResmgrNative::Instance();
    store.remoteurl = base + "/{0}";
    store.taskMaxCount = 5;
    store.availableMemory = [] { return 1LL << 20; };
    auto vi = std::make_shared<arcroll::VerInfo>("bench", "", 0);
    store.verLocal->groups["bench"] = vi;
    store.verLocal->mGroups = {"bench"};
    int done = 0;
    int failed = 0;
    float progress = 0;
    const auto t0 = Clock::now();
    for (const auto& n : fileNames()) {
        store.Download(
            "bench", n,
            [&, n](const arcroll::ResInfoPtr&, const arcroll::Failure& e) {
                if (std::getenv("ARCROLL_BENCH_TRACE")) {
                    std::fprintf(stderr, "%8.1f ms %s\n", seconds(Clock::now() - t0) * 1e3, n.c_str());
                }
                ++done;
                failed += e.has_value();
            },
            [&progress](float p) { progress = p; });  // as the loading screen follows a song
    }
    StoreRun r;
    double sum = 0;
    double sumFive = 0;
    long five = 0;
    const int total = static_cast<int>(fileNames().size());
    while (done < total) {
        engine::net::Http::poll();
        const bool fiveRunning = store.runners.size() == 5;
        const int delivered = store.taskState.downloadcount;
        const std::size_t queued = store.task.size();
        const double c0 = threadCpuSeconds();
        const auto s0 = Clock::now();
        store.Update();
        const double step = seconds(Clock::now() - s0);
        r.stepCpuMax = std::max(r.stepCpuMax, threadCpuSeconds() - c0);
        sum += step;
        r.stepMax = std::max(r.stepMax, step);
        if (delivered == store.taskState.downloadcount && queued == store.task.size()) {
            r.stepMaxQuiet = std::max(r.stepMaxQuiet, step);
        }
        if (fiveRunning) {
            sumFive += step;
            ++five;
        }
        ++r.frames;
        if (frameSleepUs > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(frameSleepUs));
        }
    }
    r.wall = seconds(Clock::now() - t0);
    r.stepMean = sum / static_cast<double>(std::max(1L, r.frames));
    r.stepMeanFive = sumFive / static_cast<double>(std::max(1L, five));
    if (failed) {
        std::fprintf(stderr, "%d downloads failed\n", failed);
    }
    return r;
}

double headCost(const std::string& base, int count) {
    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        auto r = engine::net::Request::create(base + "/bench/small0.bin", engine::net::Method::Head);
        r->send();
        while (!r->isDone()) {
            engine::net::Http::poll();
        }
    }
    return seconds(Clock::now() - t0) / count;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    bool storeOnly = false;  // for profiling the store alone
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        }
        if (std::string(argv[i]) == "--frame-sleep-us" && i + 1 < argc) {
            frameSleepUs = std::max(0, std::atoi(argv[i + 1]));
        }
        storeOnly = storeOnly || std::string(argv[i]) == "--store-only";
    }
    // Log as the game does: info lines into a file in the data folder, none on the terminal.
    engine::Log::setMinimumLevel(engine::LogLevel::Info);
    engine::Log::setStderrEnabled(false);
    TempDir root;
    // ARCROLL_BENCH_WORK picks the folder both sides download into (for example a tmpfs, to take the disk
    // out).
    TempDir scratch;
    const fs::path workDir =
        std::getenv("ARCROLL_BENCH_WORK") ? fs::path(std::getenv("ARCROLL_BENCH_WORK")) : scratch.path();
    {
        std::string chunk = arcroll::testsupport::patternBytes(kSmall, 1);
        for (int i = 0; i < kSmallFiles; ++i) {
            arcroll::testsupport::writeFile(root.path() / "bench" / ("small" + std::to_string(i) + ".bin"),
                                            chunk);
        }
        std::ofstream big(root.path() / "bench/large.bin", std::ios::binary);
        for (std::size_t off = 0; off < kLarge; off += kSmall) {
            big.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        }
    }
    engine::Log::openFile(workDir / "bench.log");
    NginxServer nginx({root.path(), ""});
    if (!nginx.running()) {
        std::fprintf(stderr, "nginx did not start: %s\n", nginx.errorLog().c_str());
        return 1;
    }
    if (storeOnly) {
        for (int i = 0; i < runs; ++i) {
            const StoreRun s = runStore(nginx.baseUrl(), workDir / "store");
            std::printf("store %.0f MB/s\n", kTotalBytes / s.wall / 1e6);
        }
        return 0;
    }
    std::printf("%-6s %12s %12s %10s %8s %14s %14s %14s %14s %14s\n", "run", "curl MB/s", "store MB/s",
                "ratio", "frames", "step mean us", "step@5 us", "step max us", "quiet max us", "cpu max us");
    double worstStep = 0;
    double bestRatio = 0;
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        // Alternate the order so neither side always runs while the other's writes are flushed.
        double c = 0;
        StoreRun s;
        if (i % 2 == 0) {
            c = runCurl(nginx.baseUrl(), workDir / "curl");
            s = runStore(nginx.baseUrl(), workDir / "store");
        } else {
            s = runStore(nginx.baseUrl(), workDir / "store");
            c = runCurl(nginx.baseUrl(), workDir / "curl");
        }
        const double ratio = c / s.wall;
        ratios.push_back(ratio);
        bestRatio = std::max(bestRatio, ratio);
        worstStep = std::max(worstStep, s.stepMax);
        std::printf("%-6d %12.0f %12.0f %10.2f %8ld %14.1f %14.1f %14.1f %14.1f %14.1f\n", i + 1,
                    kTotalBytes / c / 1e6, kTotalBytes / s.wall / 1e6, ratio, s.frames, s.stepMean * 1e6,
                    s.stepMeanFive * 1e6, s.stepMax * 1e6, s.stepMaxQuiet * 1e6, s.stepCpuMax * 1e6);
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    std::printf("throughput ratio store/curl: median %.2f (goal >= 0.80) %s\n", median,
                median >= 0.8 ? "PASS" : "FAIL");
    std::printf("longest store step of all runs: %.2f ms (goal < 2 ms) %s\n", worstStep * 1e3,
                worstStep < 0.002 ? "PASS" : "FAIL");
    std::printf("HEAD probe cost per request on loopback: %.1f us\n", headCost(nginx.baseUrl(), 200) * 1e6);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0) {
        std::printf("load average while it ran: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    }
    arcroll::ResmgrNative::ResetForTests();
    return median >= 0.8 ? 0 : 1;
}
