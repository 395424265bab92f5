// Tween updates: time per frame for a screenful of running tweens, and the
// number of heap allocations one update makes (the goal is 0: tween objects
// come from the manager's pool and keep their storage).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/tween/TweenManager.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

}  // namespace

// The replaced operator new and delete below are a malloc/free pair; once g++
// inlines them into their callers it reports a new/free mismatch that is not there.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace engine::tween;

struct Values {
    std::vector<float> floats;
    std::vector<glm::vec3> vectors;
};

// `count` tweens of every kind, all looping so that they keep running.
void populate(TweenManager& tweens, Values& v, int count) {
    v.floats.assign(static_cast<std::size_t>(count), 0.0f);
    v.vectors.assign(static_cast<std::size_t>(count), glm::vec3(0.0f));
    const std::vector<glm::vec3> waypoints = {{1, 2, 0}, {3, 0, 1}};
    for (int i = 0; i < count; ++i) {
        float* f = &v.floats[static_cast<std::size_t>(i)];
        glm::vec3* p = &v.vectors[static_cast<std::size_t>(i)];
        switch (i % 4) {
            case 0:
                tweens.to([f] { return *f; }, [f](float x) { *f = x; }, 1.0f, 0.7f)
                    .setLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                tweens.to([p] { return *p; }, [p](glm::vec3 x) { *p = x; }, glm::vec3(1.0f), 0.9f)
                    .setEase(Ease::OutBack)
                    .setLoops(-1);
                break;
            case 2:
                tweens.path([p] { return *p; }, [p](glm::vec3 x) { *p = x; }, waypoints, 0.8f).setLoops(-1);
                break;
            default: {
                Sequence s = tweens.sequence();
                s.append(tweens.to([f] { return *f; }, [f](float x) { *f = x; }, 1.1f, 0.3f))
                    .append(tweens.to([f] { return *f; }, [f](float x) { *f = x; }, 1.0f, 0.1f))
                    .appendCallback([f] { *f += 0.0f; })
                    .setLoops(-1);
                break;
            }
        }
    }
}

void BM_TweenUpdate(benchmark::State& state) {
    TweenManager tweens;
    Values values;
    populate(tweens, values, static_cast<int>(state.range(0)));
    tweens.update(1.0f / 60.0f, 1.0f / 60.0f);  // first update reads the start values
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        g_allocations = 0;
        g_counting = true;
        tweens.update(1.0f / 60.0f, 1.0f / 60.0f);
        g_counting = false;
        allocations += g_allocations.load();
        ++frames;
    }
    state.counters["allocs_per_update"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["tweens"] = static_cast<double>(tweens.liveCount());
    if (allocations != 0) {
        state.SkipWithError("a running tween allocated during update()");
    }
}
BENCHMARK(BM_TweenUpdate)->Arg(64)->Arg(1024);

// Short tweens that die and are created again: the pool must hand slots back
// without growing.
void BM_TweenChurn(benchmark::State& state) {
    TweenManager tweens;
    tweens.reserve(256);
    float value = 0.0f;
    long allocations = 0;
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) {
            tweens.to([&value] { return value; }, [&value](float x) { value = x; }, 1.0f, 0.0f);
        }
        g_allocations = 0;
        g_counting = true;
        tweens.update(1.0f / 60.0f, 1.0f / 60.0f);
        g_counting = false;
        allocations += g_allocations.load();
    }
    state.counters["live_after"] = static_cast<double>(tweens.liveCount());
    state.counters["allocs_in_updates"] = static_cast<double>(allocations);
}
BENCHMARK(BM_TweenChurn);

}  // namespace

BENCHMARK_MAIN();
