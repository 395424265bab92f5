// Analytics costs on the main thread and the uploader's throughput.
// - BM_TrackVsJson: tracking one event with five properties through the game's
//   facade into the hub, against building the same JSON object with nlohmann
//   alone. Goal: the "ratio" counter at most 2. BM_TrackWithDebugLine adds the
//   game's "[ThinkingAnalytics] <name>" debug line (formatted, dropped by the platform log).
// - BM_CommitFrame: the end-of-frame commit of 100 events to the durable queue
//   (one transaction), per frame.
// - BM_UploadThroughput: events per second from the queue to a loopback receiver,
//   with frames paced at 60 per second and unpaced.
// The queue lives in a scratch folder next to this executable (the build folder,
// on the real disk) unless ARCROLL_BENCH_DIR names another folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/analytics/Analytics.h"
#include "engine/net/Http.h"
#include "engine/platform/Log.h"
#include "engine/storage/Paths.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/analytics/AnalyticsServices.h"
#include "game/core/GameLog.h"
#ifdef ARCROLL_BENCH_RECEIVER
#include "tests/support/AnalyticsReceiver.h"
#endif

namespace {

namespace Analytics = engine::analytics::Analytics;
using Clock = std::chrono::steady_clock;

std::filesystem::path scratchDir() {
    const char* env = std::getenv("ARCROLL_BENCH_DIR");
    std::filesystem::path dir =
        (env && *env) ? std::filesystem::path(env) : engine::Paths::executableDir() / "analytics_bench_data";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

engine::analytics::AnalyticsOptions hubOptions(std::string receiverUrl = "") {
    engine::analytics::AnalyticsOptions o;
    o.dataFolder = scratchDir();
    o.receivers = {{"thinking", std::move(receiverUrl)}};
    o.maxQueuedEvents = 1'000'000;
    o.dropReportService = "thinking";
    return o;
}

// The main stream started as the game starts it, with its super properties.
void startStream() {
    engine::Log::setMinimumLevel(engine::LogLevel::Warning);
    // The goal figure leaves out the game's per-event debug line (the game log above Debug);
    // BM_TrackWithDebugLine measures it in.
    arcroll::GameLog::DebugLevel = arcroll::GameLog::EDebugLevel::Info;
    arcroll::AnalyticDataHelper::ResetForTests();
    auto service = std::make_shared<arcroll::ThinkingAnalyticsClient>(
        "", "", arcroll::AnalyticDataHelper::Mode::Normal, false);
    service->setSuperProperties({{"abTest", std::string("0.1.0_A")}, {"memoryRam", 7629}, {"lt", 3}});
    arcroll::AnalyticDataHelper::Initialise(service);
}

void trackOne(int i) {
    arcroll::AnalyticDataHelper::Track(arcroll::EventName::click_ingame_taptoplay,
                                       {{"songname", 1003},
                                        {"isReplay", false},
                                        {"skinID", i},
                                        {"percent", 87.5},
                                        {"type", std::string("free")}});
}

nlohmann::json buildOne(int i) {
    nlohmann::json j;
    j["songname"] = 1003;
    j["isReplay"] = false;
    j["skinID"] = i;
    j["percent"] = 87.5;
    j["type"] = "free";
    return j;
}

// Seconds per event of `rounds` tracks (the frame's commit is not counted).
double timeTracks(int rounds) {
    const auto begin = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        trackOne(i);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count() / rounds;
    Analytics::endFrame();
    return seconds;
}

double timeJson(int rounds) {
    const auto begin = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        benchmark::DoNotOptimize(buildOne(i));
    }
    return std::chrono::duration<double>(Clock::now() - begin).count() / rounds;
}

void BM_TrackVsJson(benchmark::State& state) {
    Analytics::open(hubOptions());
    startStream();
    for (auto _ : state) {
        trackOne(1);
        if (state.iterations() % 100 == 0) {
            state.PauseTiming();
            Analytics::endFrame();
            state.ResumeTiming();
        }
    }
    // Side by side, the best of several passes of each, so the ratio does not follow the machine's load.
    double track = 1e9;
    double json = 1e9;
    for (int pass = 0; pass < 60; ++pass) {
        track = std::min(track, timeTracks(100));
        json = std::min(json, timeJson(100));
    }
    state.counters["track_ns"] = track * 1e9;
    state.counters["json_ns"] = json * 1e9;
    state.counters["ratio"] = track / json;
    Analytics::close();
}
BENCHMARK(BM_TrackVsJson);

// The same track with the game's debug line "[ThinkingAnalytics] <name>" on (the platform log drops it).
void BM_TrackWithDebugLine(benchmark::State& state) {
    Analytics::open(hubOptions());
    startStream();
    arcroll::GameLog::DebugLevel = arcroll::GameLog::EDebugLevel::Debug;
    double track = 1e9;
    for (auto _ : state) {
        track = std::min(track, timeTracks(100));
    }
    state.counters["track_ns"] = track * 1e9;
    Analytics::close();
}
BENCHMARK(BM_TrackWithDebugLine)->Iterations(15);

void BM_JsonAlone(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildOne(1));
    }
}
BENCHMARK(BM_JsonAlone);

void BM_CommitFrame(benchmark::State& state) {
    Analytics::open(hubOptions());
    startStream();
    const int perFrame = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < perFrame; ++i) {
            trackOne(i);
        }
        const auto begin = Clock::now();
        Analytics::endFrame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
    state.counters["queued"] = static_cast<double>(Analytics::stats().queued);
    Analytics::close();
}
BENCHMARK(BM_CommitFrame)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

#ifdef ARCROLL_BENCH_RECEIVER
// Queues `events` offline, then opens the hub with a receiver and runs frames until it has them all.
void BM_UploadThroughput(benchmark::State& state) {
    const int events = 5000;
    const auto framePause = std::chrono::microseconds(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        arcroll::testsupport::AnalyticsReceiver receiver;
        Analytics::open(hubOptions());
        startStream();
        for (int i = 0; i < events; ++i) {
            trackOne(i);
        }
        Analytics::endFrame();
        auto o = Analytics::options();
        o.receivers = {{"thinking", receiver.url("thinking")}};
        Analytics::close();
        state.ResumeTiming();
        const auto begin = Clock::now();
        Analytics::open(o);
        while (receiver.deliveredCount() < static_cast<std::size_t>(events)) {
            engine::net::Http::poll();
            Analytics::endFrame();
            std::this_thread::sleep_for(framePause);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        state.counters["events_per_second"] = events / seconds;
        state.PauseTiming();
        Analytics::close();
        state.ResumeTiming();
    }
}
// 16,667 µs: frames at 60 per second; 0: as fast as the loop turns.
BENCHMARK(BM_UploadThroughput)->Arg(16667)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
