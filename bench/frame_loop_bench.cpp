// The frame loop's own cost: 2,000 live components with an empty update()
// run through a real Engine frame, against a plain loop of virtual calls over
// the same objects. The "ratio" counter of BM_EngineFrame is the figure to
// watch (goal: at most 3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counts every heap allocation so the frame's hot path can be shown to make none.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
// The replaced new above allocates with malloc, so free is the matching release.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

constexpr int kComponents = 2000;

// Two component classes with an empty update(), alternating, so that the
// baseline below stays a real indirect call (with one override in sight the
// compiler turns it into a compare and an inlined body).
class Empty : public engine::Component {
public:
    void callUpdate() { update(); }
};
class EmptyA final : public Empty {
protected:
    void update() override { benchmark::ClobberMemory(); }
};
class EmptyB final : public Empty {
protected:
    void update() override { benchmark::ClobberMemory(); }
};

// Same call shape as the engine's: one virtual call per object, nothing else.
double plainLoopSeconds(const std::vector<Empty*>& all, int rounds) {
    const auto begin = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
        for (Empty* e : all) {
            e->callUpdate();
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / rounds;
}

struct World {
    World() : engine(std::make_shared<engine::ManualFrameClock>()) {
        for (int i = 0; i < kComponents; ++i) {
            // A few objects per parent, as a scene has them.
            engine::GameObject* parent = i % 4 == 0 || !last ? engine::GameObject::create("p") : last;
            last = parent;
            engine::GameObject* o = engine::GameObject::create("c", parent);
            all.push_back(i % 2 ? static_cast<Empty*>(o->addComponent<EmptyA>()) : o->addComponent<EmptyB>());
        }
        engine.runFrame(1.0 / 60.0);  // every start() done
    }
    engine::Engine engine;
    engine::GameObject* last = nullptr;
    std::vector<Empty*> all;
};

void plainLoop(const std::vector<Empty*>& all) {
    for (Empty* e : all) {
        e->callUpdate();
    }
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        plainLoop(world.all);
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_EngineFrame(benchmark::State& state) {
    World world;
    const long allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        world.engine.runFrame(1.0 / 60.0);
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - allocationsBefore) /
                                         static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kComponents);
    // The same work measured side by side, taking the best of several passes
    // of each, so the ratio does not follow what else the machine is doing.
    double frame = 1e9;
    double plain = 1e9;
    for (int pass = 0; pass < 9; ++pass) {
        const auto begin = std::chrono::steady_clock::now();
        for (int r = 0; r < 200; ++r) {
            world.engine.runFrame(1.0 / 60.0);
        }
        frame = std::min(
            frame, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / 200);
        plain = std::min(plain, plainLoopSeconds(world.all, 200));
    }
    state.counters["ratio"] = frame / plain;
}
BENCHMARK(BM_EngineFrame);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
