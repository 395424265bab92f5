// The whole gameplay frame (spawner, every live element, ball, contacts) in the
// densest stretch of a chart: 16 notes per second with decoys, moving and
// shrinking arches, stars and diamonds, played by the autoplay through the
// pointer. Reports the 50th and 99th percentile frame times against an
// 8.33 ms (120 Hz) frame, and counts heap allocations per frame with a counting
// operator new, in frames that spawn nothing and in frames that spawn. The pools
// are filled and warmed as the loading screen does it (instances, the memory of
// their element behaviours, what the chart can have out at once), so both should show none;
// frames where a pool still had to make an instance are counted apart.
//
//   cmake --preset release && cmake --build --preset release --target bench_gameplay
//   build/release/bench/bench_gameplay

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/input/Input.h"
#include "engine/input/InputStage.h"
#include "engine/physics/Colliders.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "engine/scene/Time.h"
#include "game/gameplay/AutoplayInput.h"
#include "game/gameplay/GameLayer.h"
#include "game/gameplay/GameplayComponents.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/PlayerScript.h"
#include "game/gameplay/PoolManager.h"
#include "game/gameplay/SongEntity.h"

namespace {
std::atomic<long> g_allocs{0};
}

// The replacements pair malloc with free; GCC cannot see that through operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace arcroll;

class BenchMusic : public IMusicPlayer {
public:
    bool playing = false;
    double position = 0.0;
    void resumeMusic() override { playing = true; }
    void pauseMusic() override { playing = false; }
    void stopMusic() override { playing = false; }
    bool isPlaying() const override { return playing; }
    double getTime() const override { return position; }
    void setTime(double t) override { position = t; }
};

class BenchHud : public IGameHud {
public:
    int misses = 0;
    void miss() override { ++misses; }
};

class BenchProgress : public IPlayerProgress {
public:
    void addPlayCount() override {}
    void setSceneId(int) override {}
    int isFirstEnter() const override { return 0; }
    int skinId() const override { return 5001; }
    int showGameOverLayerCount() const override { return 1; }
    int guideSongId() const override { return 1001; }
    std::optional<SongListData> getDataBySongId(int id) const override {
        SongListData row;
        row.id = id;
        row.name = "Dense";
        row.speed = 24;
        row.hp = 3;
        return row;
    }
};

// 16 notes a second from 3 s to 33 s, the ball's path wandering around the bottom of
// the ring. Stars are a song's three milestones; diamonds come twice a second.
std::vector<NodeData> denseChart() {
    std::vector<NodeData> notes;
    for (int i = 0; i < 16 * 30; ++i) {
        NodeData n;
        n.time = 3.0f + static_cast<float>(i) / 16.0f;
        const float pos = 180.0f + 30.0f * std::sin(static_cast<float>(i) * 0.35f);
        n.pos = pos;
        n.size = 50.0f;
        n.moveAB = "0";
        n.fillAB = "2_40";
        n.type = BlockType::Normal;
        if (i == 100 || i == 250 || i == 400) {
            n.type = BlockType::Star;
            n.fillAB.clear();
        } else if (i % 8 == 7) {
            n.type = BlockType::Diamond;
            n.fillAB.clear();
        } else if (i % 5 == 1) {
            // Written as in the file: pos is the end angle, moveAB the start.
            n.type = BlockType::Move;
            n.moveAB = std::to_string(pos - 20.0f);
            n.p1 = "-1";
        } else if (i % 7 == 2) {
            n.type = BlockType::ShrinkArch;
            n.size = 40.0f;
            n.p1 = "90";
            n.fillAB = "1_60";
        }
        notes.push_back(std::move(n));
    }
    SongEntity::prepareChart(notes);
    return notes;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_GameplayFrameDense(benchmark::State& state) {
    engine::Log::setStderrEnabled(false);
    BenchMusic music;
    BenchHud hud;
    IGameLayers layers;
    BenchProgress progress;
    IDeviceFacts device;
    GameplayPorts ports;
    ports.music = &music;
    ports.hud = &hud;
    ports.layers = &layers;
    ports.progress = &progress;
    ports.device = &device;
    GameplayPorts::install(ports);

    constexpr double kStep = 1.0 / 120.0;
    engine::EngineOptions options;
    options.fixedStep = kStep;
    engine::Engine eng(std::make_shared<engine::ManualFrameClock>(), options);
    engine::physics::attachToEngine(eng);
    engine::input::attachToEngine(eng);
    eng.addStage(engine::FrameStage::Time, [&] {
        if (music.playing)
            music.position += engine::Time::unscaledDeltaTime();
    });
    engine::Resources::setRoot(std::string(ARCROLL_ASSETS_DIR) + "/Resources");
    registerGameplayComponents();
    GameLayer::setRandomSeed(7);
    AutoplayInput autoplay;
    engine::input::Input::setSource(&autoplay);

    // What the loading screen preloads.
    PoolManager& pools = PoolManager::Instance();
    pools.Clear();
    for (const auto& [name, count] : PoolManager::levelPools()) {
        pools.PoolExpansion(name, count);
    }
    const std::vector<NodeData> chart = denseChart();
    pools.PrepareFor(chart);
    auto tpl = engine::Resources::load<engine::Template>("Prefabs/Layers/GameLayer");
    if (!tpl) {
        state.SkipWithError("no level template: build the arcroll_assets target first");
        return;
    }
    GameLayer* level = engine::instantiate(*tpl)->getComponent<GameLayer>();
    level->init(3001, "", chart);
    level->startGame();

    // Into the dense stretch, so the pools and buffers have reached their working size.
    while (level->musicPlayTime < 8.0f)
        eng.step();

    std::vector<double> frameMs;
    long idleAllocMax = 0, idleFramesWithAllocs = 0, spawnAllocMax = 0, spawnFramesWithAllocs = 0;
    int spawnFrames = 0, spawnFramesThatMadeInstances = 0, deaths = 0;
    for (auto _ : state) {
        frameMs.clear();
        while (level->musicPlayTime < 30.0f) {
            const std::size_t before = level->songBlockList.size();
            const std::size_t made0 = PoolUtils::instancesCreated();
            const long a0 = g_allocs.load(std::memory_order_relaxed);
            const auto t0 = std::chrono::steady_clock::now();
            eng.step();
            const auto t1 = std::chrono::steady_clock::now();
            const long allocs = g_allocs.load(std::memory_order_relaxed) - a0;
            frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (level->songBlockList.size() < before) {
                ++spawnFrames;
                spawnFramesThatMadeInstances += PoolUtils::instancesCreated() != made0;
                spawnAllocMax = std::max(spawnAllocMax, allocs);
                spawnFramesWithAllocs += allocs > 0;
            } else {
                idleAllocMax = std::max(idleAllocMax, allocs);
                idleFramesWithAllocs += allocs > 0;
            }
            if (PlayerScript* ball = PlayerScript::Instance(); ball && ball->isDie) {
                ++deaths;
                ball->relive();
            }
        }
        double total = 0;
        for (double ms : frameMs)
            total += ms;
        state.SetIterationTime(total / 1000.0);
    }
    const double p99 = percentile(frameMs, 0.99);
    state.counters["frames"] = static_cast<double>(frameMs.size());
    state.counters["p50_us"] = percentile(frameMs, 0.50) * 1000.0;
    state.counters["p99_us"] = p99 * 1000.0;
    state.counters["p99_pct_of_8.33ms"] = p99 / (1000.0 / 120.0) * 100.0;
    state.counters["idle_frame_allocs_max"] = static_cast<double>(idleAllocMax);
    state.counters["idle_frames_with_allocs"] = static_cast<double>(idleFramesWithAllocs);
    state.counters["spawn_frames"] = spawnFrames;
    state.counters["spawn_frame_allocs_max"] = static_cast<double>(spawnAllocMax);
    state.counters["spawn_frames_with_allocs"] = static_cast<double>(spawnFramesWithAllocs);
    state.counters["spawn_frames_that_made_instances"] = spawnFramesThatMadeInstances;
    state.counters["score"] = level->score;
    state.counters["misses"] = hud.misses;
    state.counters["deaths"] = deaths;
    engine::input::Input::setSource(nullptr);
    pools.Clear();
    GameplayPorts::install({});
}
BENCHMARK(BM_GameplayFrameDense)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // One core, as the frame budget assumes (the one we started on, not a fixed one a busy machine may
    // share).
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
