// Track mesh builds against copying the same number of vertex bytes:
// DrawMeshArch.refreshMesh for a 120-degree arch (both resolutions) and
// Ring3DMeshCreator for a 720-degree spiral. The ratio counter is the build's
// time over the time of a memcpy of the vertex bytes the build writes
// (positions and UVs for the arch; positions and UVs of the spiral's arrays).
//
//   cmake --preset release && cmake --build --preset release --target bench_meshes
//   build/release/bench/bench_meshes

#include <chrono>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/gameplay/DrawMeshArch.h"
#include "game/gameplay/Ring3DMeshCreator.h"

namespace {

using namespace arcroll;

// Seconds per memcpy of `bytes`, measured with the same loop shape.
double memcpySeconds(std::size_t bytes) {
    std::vector<unsigned char> from(bytes, 1), to(bytes);
    const int rounds = 20000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

void BM_ArchRefresh120(benchmark::State& state) {
    DrawMeshArch arch;
    arch.size = 120.0f;
    arch.radius = 2.25f;
    const std::int64_t ram = state.range(0);
    arch.refreshMesh(ram);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        arch.refreshMesh(ram);
        benchmark::DoNotOptimize(arch.mesh()->vertices().data());
    }
    const double build = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                         static_cast<double>(state.iterations());
    const auto& m = *arch.mesh();
    const std::size_t bytes = m.vertices().size() * sizeof(glm::vec3) + m.uvs().size() * sizeof(glm::vec2);
    const double per = memcpySeconds(bytes);
    state.counters["vertices"] = static_cast<double>(m.vertices().size());
    state.counters["vertex_bytes"] = static_cast<double>(bytes);
    state.counters["memcpy_ns"] = per * 1e9;
    state.counters["build_ns"] = build * 1e9;
    state.counters["ratio_to_memcpy"] = build / per;
}
BENCHMARK(BM_ArchRefresh120)->Arg(2'000'000'000LL)->Arg(3'000'000'000LL);

void BM_Spiral720(benchmark::State& state) {
    Ring3DMeshCreator spiral;
    RingData rd;
    rd.StartAngle = 30.0f;
    rd.AngleArea = 720.0f;
    rd.TotalLenth = 48.0f;
    rd.RingLenth = 0.5f;
    rd.Positive = true;
    spiral.SetRingData(rd);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        spiral.SetRingData(rd);
        benchmark::DoNotOptimize(spiral.mesh()->vertices().data());
    }
    const double build = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                         static_cast<double>(state.iterations());
    const std::size_t bytes =
        spiral.vertices.size() * sizeof(glm::vec3) + spiral.uvs.size() * sizeof(glm::vec2);
    const double per = memcpySeconds(bytes);
    state.counters["vertices"] = static_cast<double>(spiral.vertices.size());
    state.counters["vertex_bytes"] = static_cast<double>(bytes);
    state.counters["memcpy_ns"] = per * 1e9;
    state.counters["build_ns"] = build * 1e9;
    state.counters["ratio_to_memcpy"] = build / per;
}
BENCHMARK(BM_Spiral720);

}  // namespace

BENCHMARK_MAIN();
