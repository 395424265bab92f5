// Renderer costs on a real level: building the frame's draw list (scene walk, cull,
// sort, batch), the draw calls a dense track section takes once batched, and the
// spread of frame times over an autoplay run drawn into an offscreen window.
// `bench_render --shots DIR` instead saves offscreen frames of the level as PNGs.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// The level harness reads chart files relative to the source tree; this bench builds its chart in memory.
#ifndef ARCROLL_SOURCE_DIR
#define ARCROLL_SOURCE_DIR ""
#endif
#include "../tests/game/gameplay/LevelHarness.cpp"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderCatalog.h"
#include "game/gameplay/AutoplayInput.h"
#include "game/gameplay/DrawMeshArch.h"

// Counts heap allocations so the benchmarks can show that a steady frame makes none.
// The replacements stay out of line: inlined into a caller, the compiler would see
// malloc() paired with operator delete (or new with free()) and warn of a mismatch.
namespace {
std::atomic<std::uint64_t> g_allocations{0};
}  // namespace
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using arcroll::BlockType;

// The calling thread's own CPU time in milliseconds: leaves out the time spent
// waiting for the software rasteriser's threads.
double threadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// Allocations per iteration over the timed loop, after a warm-up frame outside it.
struct AllocationMeter {
    std::uint64_t start = g_allocations.load();
    double perIteration(const benchmark::State& state) const {
        return state.iterations() ? static_cast<double>(g_allocations.load() - start) /
                                        static_cast<double>(state.iterations())
                                  : 0.0;
    }
};
using arcroll::testing::LevelHarness;
using arcroll::testing::note;

// A dense section: a note every 0.125 s of every kind, so about 24 elements are on
// the track at once (they spawn 3 s ahead), with colour gates, stars and diamonds.
std::vector<arcroll::NodeData> denseChart(float seconds) {
    std::vector<arcroll::NodeData> chart;
    int i = 0;
    for (float t = 1.0f; t < seconds; t += 0.125f, ++i) {
        const float pos = static_cast<float>((i * 37) % 360);
        switch (i % 8) {
            case 0:
            case 2:
            case 5:
                chart.push_back(note(t, BlockType::Normal, pos, 60, "0"));
                break;
            case 1:
                chart.push_back(note(t, BlockType::Normal, pos, 40, "0", "", "1_40"));  // with a decoy
                break;
            case 3:
                chart.push_back(note(t, BlockType::Star, pos));
                break;
            case 4:
                chart.push_back(note(t, BlockType::Move, pos, 50, "90", "1"));
                break;
            case 6:
                chart.push_back(note(t, BlockType::Diamond, pos));
                break;
            default:
                chart.push_back(i % 48 == 7 ? note(t, BlockType::ChangeColor)
                                            : note(t, BlockType::ShrinkArch, pos, 30, "0", "120", "1_60"));
                break;
        }
    }
    return chart;
}

// A level running autoplay, `seconds` into the dense chart.
struct DenseLevel {
    LevelHarness harness;
    arcroll::AutoplayInput autoplay;
    // `seed` other than 0 reseeds the level's random choices (its scene among them).
    explicit DenseLevel(double seconds, bool bloom = false, std::uint32_t seed = 0) {
        engine::input::Input::setSource(&autoplay);
        if (seed != 0) {
            arcroll::GameLayer::setRandomSeed(seed);
        }
        if (bloom) {
            harness.device.ram = 8'000'000'000LL;  // the level turns bloom on above its RAM threshold
        }
        harness.load(denseChart(60.0f));
        harness.start();
        harness.run(static_cast<int>(seconds * 120));
    }
    ~DenseLevel() { engine::input::Input::setSource(nullptr); }
};

void BM_BuildDrawList(benchmark::State& state) {
    DenseLevel level(8.0);
    auto renderer = engine::render::RenderSystem::createHeadless();
    renderer->renderFrame();
    const AllocationMeter meter;
    for (auto _ : state) {
        renderer->renderFrame();  // the null backend draws nothing: this is the CPU side
        benchmark::DoNotOptimize(renderer->drawList().items().data());
    }
    state.counters["allocs_per_frame"] = meter.perIteration(state);
    const auto& list = renderer->drawList();
    state.counters["renderers"] = static_cast<double>(list.items().size() + list.culledCount());
    state.counters["drawn_items"] = static_cast<double>(list.items().size());
    state.counters["draw_calls"] = static_cast<double>(renderer->stats().drawCalls);
    state.counters["batches"] = static_cast<double>(renderer->stats().batches);
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

// The list alone at a fixed size: 300 renderers over six materials, each object with its own copy.
void BM_DrawList300(benchmark::State& state) {
    using namespace engine::render;
    auto mesh = std::make_shared<Mesh>();
    std::vector<glm::vec3> v(400);
    std::vector<std::uint32_t> t;
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = {std::cos(static_cast<float>(i)) * 2.0f, std::sin(static_cast<float>(i)) * 2.0f,
                static_cast<float>(i % 4) * 0.1f};
    }
    for (std::uint32_t i = 0; i + 2 < v.size(); ++i) {
        t.insert(t.end(), {i, i + 1, i + 2});
    }
    mesh->setVertices(v);
    mesh->setTriangles(t);
    const char* shaders[] = {"lit", "lit", "glow", "additive", "grid", "spiral"};
    std::vector<Material> materials;
    std::vector<glm::mat4> models;
    for (int i = 0; i < 300; ++i) {
        Material m(shaders[i % 6]);
        m.setColor("_Color", i % 6 == 1 ? Color{0.2f, 0.8f, 1, 1} : Color{1, 0.2f, 0.4f, 1});
        m.setFloat("_Scroll", 0.5f);
        materials.push_back(m);
        models.push_back(glm::translate(glm::mat4(1.0f), {0, 0, 1.0f + static_cast<float>(i) * 0.3f}));
    }
    Camera camera;
    DrawList list;
    for (auto _ : state) {
        list.begin(cameraView({0, 0.6f, -3}, glm::quat(1, 0, 0, 0)),
                   camera.projectionMatrix(540.0f / 1170.0f));
        for (std::size_t i = 0; i < materials.size(); ++i) {
            list.add(*mesh, materials[i], models[i], &mesh);
        }
        list.finish();
        benchmark::DoNotOptimize(list.batches().data());
    }
    state.counters["draw_calls"] = static_cast<double>(list.drawCallCount());
}
BENCHMARK(BM_DrawList300)->Unit(benchmark::kMicrosecond);

// The whole CPU side of a frame (scene walk, cull, sort, batch) over 300 mesh
// renderers under one track parent, as a very dense stretch of the track would have.
void BM_SceneFrame300(benchmark::State& state) {
    using namespace engine::render;
    engine::Engine engine;
    auto renderer = RenderSystem::createHeadless();
    engine::GameObject* cam = engine::GameObject::create("Camera");
    cam->transform()->setPosition({0, 0.6f, -3});
    cam->addComponent<Camera>();
    engine::GameObject* track = engine::GameObject::create("Blocks");
    const char* shaders[] = {"fogged", "fogged", "glow", "additive", "fogged", "spiral"};
    std::vector<glm::vec3> v(240);
    std::vector<std::uint32_t> t;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float a = static_cast<float>(i / 2) * 0.05f;
        v[i] = {std::cos(a) * 2.0f, std::sin(a) * 2.0f, static_cast<float>(i % 2) * 0.3f};
    }
    for (std::uint32_t i = 0; i + 2 < v.size(); ++i) {
        t.insert(t.end(), {i, i + 1, i + 2});
    }
    for (int i = 0; i < 300; ++i) {
        engine::GameObject* o = engine::GameObject::create("Arch", track);
        o->transform()->setLocalPosition({0, 0, 1.0f + static_cast<float>(i) * 0.15f});
        o->transform()->setLocalEulerAngles({0, 0, static_cast<float>(i * 37 % 360)});
        auto* filter = o->addComponent<MeshFilter>();
        filter->mesh->setVertices(v);
        filter->mesh->setTriangles(t);
        auto* r = o->addComponent<MeshRenderer>();
        r->material().setShader(shaders[i % 6]);
        r->material().setColor("_Color", i % 6 == 1 ? Color{0.2f, 0.8f, 1, 1} : Color{1, 0.2f, 0.4f, 1});
    }
    renderer->renderFrame();
    const AllocationMeter meter;
    for (auto _ : state) {
        renderer->renderFrame();
        benchmark::DoNotOptimize(renderer->drawList().items().data());
    }
    state.counters["allocs_per_frame"] = meter.perIteration(state);
    state.counters["drawn_items"] = static_cast<double>(renderer->drawList().items().size());
    state.counters["draw_calls"] = static_cast<double>(renderer->stats().drawCalls);
}
BENCHMARK(BM_SceneFrame300)->Unit(benchmark::kMicrosecond);

// The hidden offscreen GL window every drawing benchmark shares, opened on first use
// (null with `error` when there is none). It stays open until the process ends: see
// the GL tests.
engine::Window* offscreenWindow(std::string& error) {
    static std::unique_ptr<engine::Window> window = [&error] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::Window::Options o;
        o.hidden = true;
        o.vsync = false;
        return engine::Window::open(o, error);
    }();
    if (!window && error.empty()) {
        error = "the offscreen window did not open";
    }
    return window.get();
}

// Frames of a 12 s autoplay stretch of the dense chart drawn into an offscreen GL
// window: elements keep spawning 3 s ahead, so a frame that instantiates or uploads
// them shows as a spread between p50 and p99. "frame" is the wall time of the engine's
// frame and the swap, which on a software rasteriser mostly measures the rasteriser;
// "cpu" is the main thread's own CPU time in it (level update, draw list, GL
// submission), which is where a spawn or upload hitch of ours would show.
void BM_AutoplayOffscreenFrames(benchmark::State& state) {
    std::string error;
    engine::Window* window = offscreenWindow(error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    constexpr int kFrames = 12 * 120;
    std::vector<double> frame;
    std::vector<double> cpu;
    frame.reserve(kFrames);
    cpu.reserve(kFrames);
    for (auto _ : state) {
        DenseLevel level(0.0, true);
        auto renderer = engine::render::RenderSystem::createForWindow(*window, error);
        if (!renderer) {
            state.SkipWithError(("no renderer: " + error).c_str());
            return;
        }
        renderer->attach(*level.harness.engine);
        frame.clear();
        cpu.clear();
        for (int f = 0; f < kFrames; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = threadMs();
            level.harness.run(1);
            window->swapBuffers();
            cpu.push_back(threadMs() - c0);
            frame.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        renderer->detach();
    }
    auto report = [&state](std::vector<double>& ms, const std::string& name) {
        std::sort(ms.begin(), ms.end());
        const auto at = [&](double q) {
            return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))];
        };
        state.counters[name + "_p50_ms"] = at(0.5);
        state.counters[name + "_p99_ms"] = at(0.99);
        state.counters[name + "_p99_over_p50"] = at(0.99) / at(0.5);
    };
    report(frame, "frame");
    report(cpu, "cpu");
}
BENCHMARK(BM_AutoplayOffscreenFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

// A shrinking arch as the player sees it: every frame the arch's mesh is rebuilt at a
// smaller size and drawn, so the GL backend re-uploads it. Timed per frame on the
// main thread's CPU clock (rebuild, the frame's draw calls, the upload), since a wall
// clock here would mostly time waits for the software rasteriser; p99 is the figure.
void BM_ShrinkArchRebuildUpload(benchmark::State& state) {
    std::string error;
    engine::Window* window = offscreenWindow(error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    engine::Engine engine;
    auto renderer = engine::render::RenderSystem::createForWindow(*window, error);
    if (!renderer) {
        state.SkipWithError(("no renderer: " + error).c_str());
        return;
    }
    engine::GameObject* cam = engine::GameObject::create("Camera");
    cam->transform()->setPosition({0, 0.6f, -3});
    cam->addComponent<engine::render::Camera>();
    engine::GameObject* o2 = engine::GameObject::create("Arch");
    o2->transform()->setPosition({0, 0, 6});
    o2->addComponent<engine::render::MeshFilter>();
    o2->addComponent<engine::render::MeshRenderer>()->material().setShader("lit");
    auto* arch = o2->addComponent<arcroll::DrawMeshArch>();
    arch->radius = 2.25f;
    constexpr std::int64_t kRam = 3'000'000'000LL;  // the finer of the two resolutions
    const bool shrinking = state.range(0) != 0;     // 0: the same frame, no rebuild, as a baseline
    std::vector<double> us;
    us.reserve(4096);
    float size = 360.0f;
    const auto frame = [&] {
        if (shrinking) {
            arch->size = size;
            arch->refreshMesh(kRam);
            size = size > 20.0f ? size - 0.5f : 360.0f;
        }
        renderer->renderFrame();
    };
    // The first frames compile the driver's shader variants; a real run pays that at start.
    for (int i = 0; i < 60; ++i) {
        frame();
        window->swapBuffers();
    }
    for (auto _ : state) {
        const double t0 = threadMs();
        frame();
        us.push_back((threadMs() - t0) * 1000.0);
        window->swapBuffers();
    }
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["uploads_last_frame"] = static_cast<double>(renderer->stats().meshUploads);
}
BENCHMARK(BM_ShrinkArchRebuildUpload)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// Saves `renderer`'s next frame as DIR/NAME.png and prints what it took.
bool saveShot(engine::render::RenderSystem& renderer, const std::filesystem::path& dir,
              const std::string& name) {
    std::string error;
    renderer.renderFrame();
    const std::string path = (dir / (name + ".png")).string();
    if (!renderer.saveScreenshot(path, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    const auto& s = renderer.stats();
    std::printf("%s: %zu items, %d draw calls, %d batches, %lld triangles\n", path.c_str(),
                renderer.drawList().items().size(), s.drawCalls, s.batches,
                static_cast<long long>(s.triangles));
    return true;
}

// Four moments of one run (level_15 ... level_120: tenths of a second), then each of
// the three scenes seven seconds in (scene_1 ... scene_3).
int saveShots(const std::filesystem::path& dir) {
    std::string error;
    engine::Window* window = offscreenWindow(error);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::create_directories(dir);
    {
        DenseLevel level(0.0, true);
        auto renderer = engine::render::RenderSystem::createForWindow(*window, error);
        if (!renderer) {
            std::fprintf(stderr, "no renderer: %s\n", error.c_str());
            return 1;
        }
        double at = 0.0;
        for (double shot : {1.5, 4.0, 7.0, 12.0}) {
            level.harness.run(static_cast<int>((shot - at) * 120));
            at = shot;
            if (!saveShot(*renderer, dir, "level_" + std::to_string(static_cast<int>(shot * 10)))) {
                return 1;
            }
        }
    }
    bool shown[4] = {};
    for (std::uint32_t seed = 1; seed < 64 && !(shown[1] && shown[2] && shown[3]); ++seed) {
        DenseLevel level(7.0, true, seed);
        const int scene = level.harness.progress.sceneId;
        if (scene < 1 || scene > 3 || shown[scene]) {
            continue;
        }
        shown[scene] = true;
        auto renderer = engine::render::RenderSystem::createForWindow(*window, error);
        if (!renderer || !saveShot(*renderer, dir, "scene_" + std::to_string(scene))) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--shots") == 0) {
            return saveShots(argv[i + 1]);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
