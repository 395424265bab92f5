// Spawning in play takes nothing from the heap once the pools are filled as the
// loading screen fills them. This binary alone counts every allocation.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "../gameplay/LevelHarness.cpp"
#include "game/gameplay/AutoplayInput.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// The replacements pair malloc with free; GCC cannot see that through operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

[[gnu::noinline]] void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace arcroll::testing {
namespace {

// Every kind of element, with more arches (decoys included) and diamonds out at once
// than the loading screen's pools hold, and three stars for a pool of one.
std::vector<NodeData> everyKindChart() {
    std::vector<NodeData> notes;
    for (int i = 0; i < 120; ++i) {
        const float t = 3.0f + 0.125f * static_cast<float>(i);
        const float pos = 180.0f + 20.0f * static_cast<float>(i % 5 - 2);
        switch (i % 10) {
            case 1:
                notes.push_back(note(t, BlockType::Move, pos, 50, std::to_string(pos - 20.0f), "-1"));
                break;
            case 3:
                notes.push_back(note(t, BlockType::ShrinkArch, pos, 40, "0", "90", "1_60"));
                break;
            case 5:
            case 7:
                notes.push_back(note(t, BlockType::Diamond, pos));
                break;
            default:
                notes.push_back(note(t, BlockType::Normal, pos, 50, "0", "", "2_40"));
        }
    }
    for (float t : {5.0f, 9.0f, 13.0f})
        notes.push_back(note(t + 0.0625f, BlockType::Star, 180));
    notes.push_back(note(8.0625f, BlockType::ChangeColor, 0, 360));
    notes.push_back(note(10.0625f, BlockType::SpiralArch, 180, 0.5f, "", "11.0"));
    notes.push_back(note(12.0625f, BlockType::Tunnel, 0, 360, "", "12.5"));
    std::sort(notes.begin(), notes.end(),
              [](const NodeData& a, const NodeData& b) { return a.time < b.time; });
    SongEntity::prepareChart(notes);
    return notes;
}

TEST(SpawnAllocations, FramesThatSpawnElementsAllocateNothing) {
    LevelHarness h;
    PoolManager& pools = PoolManager::Instance();
    pools.Clear();  // what the loading screen does: empty, fill, grow to the chart
    for (const auto& [name, count] : PoolManager::levelPools())
        pools.PoolExpansion(name, count);
    std::vector<NodeData> chart = everyKindChart();
    pools.PrepareFor(chart);
    ASSERT_TRUE(h.load(chart));
    ASSERT_TRUE(h.start());
    AutoplayInput autoplay;
    engine::input::Input::setSource(&autoplay);

    // The spawner runs in the update pass: its allocations are those between the start
    // hooks and the update hooks (touches, counted by the recording fakes, come before).
    long beforeUpdate = 0;
    long inUpdate = 0;
    h.engine->addStage(engine::FrameStage::Start, [&] { beforeUpdate = g_allocations.load(); });
    h.engine->addStage(engine::FrameStage::Update, [&] { inUpdate = g_allocations.load() - beforeUpdate; });
    int spawnFrames = 0;
    int framesThatAllocated = 0;
    long mostInOneFrame = 0;
    const std::size_t made = PoolUtils::instancesCreated();
    for (int frame = 0; frame < 120 * 30 && !h.level->songBlockList.empty(); ++frame) {
        const std::size_t before = h.level->songBlockList.size();
        h.run();
        const long allocations = inUpdate;
        // The scene's own lists of components still grow to their working size in the first
        // spawns; from then on a spawn takes nothing from the heap.
        if (h.level->songBlockList.size() < before && h.clockNow() > 2.0f) {
            ++spawnFrames;
            framesThatAllocated += allocations > 0;
            mostInOneFrame = std::max(mostInOneFrame, allocations);
        }
        if (PlayerScript* ball = PlayerScript::Instance(); ball && ball->isDie)
            ball->relive();
    }
    EXPECT_GT(spawnFrames, 100);
    EXPECT_EQ(framesThatAllocated, 0) << "the worst made " << mostInOneFrame << " allocations";
    EXPECT_EQ(PoolUtils::instancesCreated(), made);  // no pool ran dry
    engine::input::Input::setSource(nullptr);
}

}  // namespace
}  // namespace arcroll::testing
