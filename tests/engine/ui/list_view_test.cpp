/*
 * Exercises a list that keeps cells for just the entries in its window, from the arithmetic of
 * offsets up to drags fed through the UI. The fixtures put a scroll rect, a list and a data source
 * on one object; the list asks the source for counts, sizes and cells, and takes its window from
 * the scroll offset. Cells note the entry they were filled with, so a recycled cell that was not
 * refilled shows up as a mismatch. Layout has to run before the first reload. The glide and the
 * layout arithmetic are also tested alone, without a scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "UiTestScene.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollMotion.h"
#include "engine/ui/ScrollRect.h"

using namespace engine::ui;
using engine::GameObject;

namespace {

class RowCell : public ListCell {
public:
    // Written by the data source on each fill and compared with the list's own dataIndex, so it
    // exposes a cell that was moved to another entry without being filled again.
    int shown = -1;
    int refreshes = 0;
    void refreshCellView() override { ++refreshes; }
};

// A header (354 tall) and then rows of 155, as the song list has.
class RowSource : public engine::Component, public IListDataSource {
public:
    // The list learns of a new count through reloadData(), so a test that changes this calls that
    // next.
    int count = 1000;
    const RowCell* cellTemplate = nullptr;
    // Entry indexes in the order the list asked for them, including those asked for by the reload
    // in SetUp().
    std::vector<int> fills;

    int getNumberOfCells(RecyclingListView&) override { return count; }
    float getCellSize(RecyclingListView&, int i) override { return i == 0 ? 354.0f : 155.0f; }
    ListCell* getCell(RecyclingListView& list, int i) override {
        // The list decides whether this is a parked cell or a new one. The cast holds because the
        // template handed over is a RowCell. A reused cell still carries its former entry, so
        // shown must be set again every time.
        auto* cell = static_cast<RowCell*>(list.getCellView(cellTemplate));
        cell->shown = i;
        fills.push_back(i);
        return cell;
    }
};

class ListViewTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        cellTemplate_ = GameObject::createDetached("Row");
        cellTemplate_->addComponent<RectTransform>();
        rowTemplate_ = cellTemplate_->addComponent<RowCell>();

        GameObject* view = box("List", safeArea_, {0, 0}, {720, 1000});
        scroll_ = view->addComponent<ScrollRect>();
        GameObject* content = GameObject::create("Content", view);
        auto* crt = content->addComponent<RectTransform>();
        // Both vertical anchors and the pivot sit on the top edge, so an entry's distance from the
        // top of the content is simply its negated y.
        crt->anchorMin = {0, 1};
        crt->anchorMax = {1, 1};
        crt->pivot = {0.5f, 1};
        crt->sizeDelta = {0, 0};
        scroll_->content = engine::Ref<RectTransform>(crt);
        list_ = view->addComponent<RecyclingListView>();
        source_ = view->addComponent<RowSource>();
        source_->cellTemplate = rowTemplate_;
        list_->setDataSource(source_);
        UiSystem::layout();  // the viewport's size is known from the first pass on
        list_->reloadData();
    }

    // Every visible entry has a cell showing it, in its place, and nothing else has one.
    void expectCellsMatchWindow() {
        // The expected window is worked out afresh from the scroll offset, not taken from the
        // list. Both ends are inclusive, hence the + 1 below; an empty range has last = -1 and
        // gives a count of 0.
        const auto [first, last] =
            list_->listLayout().visibleRange(scroll_->scrollOffset().y, scroll_->viewportSize().y);
        // A failed ASSERT leaves only this helper, not the calling test. A caller that must stop
        // at the first failure wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(static_cast<int>(list_->activeCells().size()), last - first + 1);
        for (const auto& [index, ref] : list_->activeCells()) {
            ASSERT_GE(index, first);
            ASSERT_LE(index, last);
            auto* cell = static_cast<RowCell*>(ref.get());
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->shown, index);
            EXPECT_EQ(cell->dataIndex, index);
            EXPECT_TRUE(cell->gameObject()->activeSelf());
            const auto* rt = cell->getComponent<RectTransform>();
            ASSERT_NE(rt, nullptr);
            // Layout offsets grow downwards from the top while canvas y grows upwards, hence the
            // minus sign.
            EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -list_->listLayout().offsetOf(index));
            EXPECT_FLOAT_EQ(rt->sizeDelta.y, index == 0 ? 354.0f : 155.0f);
        }
    }

    // Owns the detached template object; rowTemplate_ points at a component on it and is valid
    // only as long as this is.
    std::unique_ptr<GameObject> cellTemplate_;
    RowCell* rowTemplate_ = nullptr;
    ScrollRect* scroll_ = nullptr;
    RecyclingListView* list_ = nullptr;
    RowSource* source_ = nullptr;
};

TEST_F(ListViewTest, ScrollingThroughAThousandEntriesMakesOnlyTheVisibleCells) {
    expectCellsMatchWindow();
    EXPECT_FLOAT_EQ(list_->listLayout().contentSize(), 354.0f + 999.0f * 155.0f);
    std::size_t mostAtOnce = list_->activeCells().size();
    std::map<const RowCell*, std::set<int>> shownBy;
    const float end = list_->listLayout().maxScroll(1000.0f);
    // A step of 37 is shorter than any entry, so no entry is jumped over and the fill log can be
    // complete. The bound lets the last step ask for an offset past the end, which tests the
    // clamp.
    for (float y = 0; y <= end + 37.0f; y += 37.0f) {
        scroll_->setScrollOffset({0, y});
        list_->refreshVisible();
        ASSERT_NO_FATAL_FAILURE(expectCellsMatchWindow()) << "at " << y;
        mostAtOnce = std::max(mostAtOnce, list_->activeCells().size());
        for (const auto& [index, ref] : list_->activeCells()) {
            shownBy[static_cast<const RowCell*>(ref.get())].insert(index);
        }
    }
    EXPECT_FLOAT_EQ(scroll_->scrollOffset().y, end) << "held at the end";
    EXPECT_TRUE(list_->activeCells().count(999));
    // Six whole rows take 930 of the 1000 units, and the 70 left can be split over a partial row
    // at each end: 8 rows at most, so 9 leaves one to spare.
    EXPECT_LE(mostAtOnce, 9u);
    EXPECT_EQ(list_->createdCount(), mostAtOnce) << "a cell is made only when no parked one is free";
    EXPECT_EQ(list_->createdCount() + 0, shownBy.size());
    for (const auto& [cell, indexes] : shownBy) {
        EXPECT_GT(indexes.size(), 50u) << "each cell showed many entries";
    }
    // Scrolling one way fills each entry exactly once, in order.
    ASSERT_EQ(source_->fills.size(), 1000u);
    // The first entries in the log come from the reload in SetUp(), which is why it starts at 0
    // although the loop's first pass has nothing new to fill.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(source_->fills[static_cast<std::size_t>(i)], i);
    }
}

TEST_F(ListViewTest, JumpRefreshAndReload) {
    list_->jumpToDataIndex(500);
    EXPECT_FLOAT_EQ(scroll_->scrollOffset().y, list_->listLayout().offsetOf(500));
    expectCellsMatchWindow();
    // Entry 499 ends exactly where the window starts, and touching the edge does not count as
    // visible.
    EXPECT_EQ(list_->activeCells().begin()->first, 500);
    list_->jumpToDataIndex(400, 1.0f);  // entry 400 at the bottom of the window
    EXPECT_EQ(list_->activeCells().rbegin()->first, 400);
    // An index far past the last entry is held at the end of the list.
    list_->jumpToDataIndex(5000);
    EXPECT_FLOAT_EQ(scroll_->scrollOffset().y, list_->listLayout().maxScroll(1000.0f));
    expectCellsMatchWindow();

    const std::size_t active = list_->activeCells().size();
    list_->refreshActiveCellViews();
    int refreshed = 0;
    for (const auto& [i, ref] : list_->activeCells()) {
        const auto* cell = static_cast<RowCell*>(ref.get());
        ASSERT_NE(cell, nullptr);
        // The counters run from each cell's creation, so the total also shows that the jumps above
        // did not call refreshCellView() on these cells.
        refreshed += cell->refreshes;
    }
    EXPECT_EQ(refreshed, static_cast<int>(active));

    const std::size_t made = list_->createdCount();
    // Three entries are 354 + 155 + 155 = 664 units, less than the 1000 of the view, so the reload
    // must also bring the offset back from the far end to 0.
    source_->count = 3;
    list_->reloadData();
    expectCellsMatchWindow();
    EXPECT_EQ(list_->activeCells().size(), 3u);
    EXPECT_EQ(list_->recycledCount(), made - 3) << "cells left over are parked, not destroyed";
    EXPECT_FLOAT_EQ(scroll_->scrollOffset().y, 0.0f) << "a short list cannot scroll";
    source_->count = 0;
    list_->reloadData();
    EXPECT_TRUE(list_->activeCells().empty());
}

TEST_F(ListViewTest, DraggingAndGlidingMoveTheCellsThroughTheFrame) {
    // Finger up by 300 px over a few frames, then let go: the list glides on and stops by itself.
    const glm::vec2 start{360, 1560 - 700};
    // Screen y grows downwards, so subtracting from it moves the finger up. The release repeats
    // the last position and adds no movement of its own.
    pointer(true, start);
    for (int i = 1; i <= 10; ++i) {
        pointer(true, start - glm::vec2(0, 30.0f * i));
    }
    pointer(false, start - glm::vec2(0, 300));
    EXPECT_NEAR(scroll_->scrollOffset().y, 300.0f, 1e-3f);
    EXPECT_GT(scroll_->velocityY(), 0.0f);
    // Nothing here calls refreshVisible(), unlike the walk through the thousand entries: stepping
    // the engine has to bring the cells along.
    for (int i = 0; i < 240; ++i) {
        engine_->step();
    }
    EXPECT_GT(scroll_->scrollOffset().y, 300.0f);
    EXPECT_EQ(scroll_->velocityY(), 0.0f);
    expectCellsMatchWindow();
}

// A strip of equal cells that snaps the nearest one to the middle, as the skin carousel does.
class StripSource : public engine::Component, public IListDataSource {
public:
    const RowCell* cellTemplate = nullptr;
    // centred() in the fixture below loops over the same 13 entries; change both together.
    int getNumberOfCells(RecyclingListView&) override { return 13; }
    float getCellSize(RecyclingListView&, int) override { return 143.0f; }
    ListCell* getCell(RecyclingListView& list, int i) override {
        auto* cell = static_cast<RowCell*>(list.getCellView(cellTemplate));
        cell->shown = i;
        return cell;
    }
};

class SnappingStripTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        cellTemplate_ = GameObject::createDetached("Cell");
        cellTemplate_->addComponent<RectTransform>();
        auto* tpl = cellTemplate_->addComponent<RowCell>();
        GameObject* view = box("Strip", safeArea_, {0, 0}, {720, 240});
        scroll_ = view->addComponent<ScrollRect>();
        scroll_->horizontal = true;
        scroll_->vertical = false;
        GameObject* content = GameObject::create("Content", view);
        auto* crt = content->addComponent<RectTransform>();
        crt->anchorMin = {0, 0};
        crt->anchorMax = {0, 1};
        crt->pivot = {0, 0.5f};
        crt->sizeDelta = {0, 0};
        scroll_->content = engine::Ref<RectTransform>(crt);
        list_ = view->addComponent<RecyclingListView>();
        list_->spacing = 24.0f;
        // Padding of 288.5 on each side lets the first and last cells reach the middle: entry 0
        // has its centre at 288.5 + 71.5 = 360, half of 720, at scroll offset 0.
        list_->paddingTop = list_->paddingBottom = (720.0f - 143.0f) / 2.0f;
        list_->snapping = true;
        auto* source = view->addComponent<StripSource>();
        source->cellTemplate = tpl;
        list_->setDataSource(source);
        // Both listeners are attached before the first reload, so an event raised by the reload
        // itself would land in these logs and upset the exact comparisons in the tests.
        list_->onScrollingChanged.addListener([this](bool on) { scrolling.push_back(on); });
        list_->onSnapped.addListener(
            [this](ListCell* cell) { snapped.push_back(cell ? cell->dataIndex : -1); });
        UiSystem::layout();
        list_->reloadData();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->step();
        }
    }
    // The entry whose centre sits at the middle of the strip, or -1.
    int centred() const {
        for (int i = 0; i < 13; ++i) {
            // Neighbouring entries rest 143 + 24 = 167 units apart, so with a tolerance of half a
            // unit at most one can match.
            if (std::abs(list_->listLayout().scrollFor(i, 720.0f, 0.5f) - scroll_->scrollOffset().x) < 0.5f) {
                return i;
            }
        }
        return -1;
    }

    std::unique_ptr<GameObject> cellTemplate_;
    ScrollRect* scroll_ = nullptr;
    RecyclingListView* list_ = nullptr;
    std::vector<bool> scrolling;
    std::vector<int> snapped;
};

TEST_F(SnappingStripTest, ADragLetGoComesToRestWithTheNearestCellCentredAndReportsItOnce) {
    EXPECT_EQ(centred(), 0);
    const glm::vec2 start{500, 780};
    pointer(true, start);
    for (int i = 1; i <= 8; ++i) {
        pointer(true, start - glm::vec2(30.0f * i, 0));  // finger to the left: later cells come in
    }
    // 240 units lie between the rest positions of entry 1 (167) and entry 2 (334), so the strip
    // has to be moved further to end up centred.
    pointer(false, start - glm::vec2(240, 0));
    EXPECT_GT(scroll_->scrollOffset().x, 200.0f);
    steps(600);
    // The drag, the glide and the snap count as one scroll: one start and one stop.
    EXPECT_EQ(scrolling, (std::vector<bool>{true, false}));
    ASSERT_EQ(snapped.size(), 1u);
    EXPECT_GE(snapped[0], 1);
    EXPECT_EQ(snapped[0], centred()) << scroll_->scrollOffset().x;
    for (const auto& [index, ref] : list_->activeCells()) {
        const auto* rt = ref->getComponent<RectTransform>();
        EXPECT_FLOAT_EQ(rt->anchoredPosition.x, list_->listLayout().offsetOf(index));
        EXPECT_FLOAT_EQ(rt->sizeDelta.x, 143.0f);
    }
}

TEST_F(SnappingStripTest, AJumpGlidesToItsEntryAndADragCancelsIt) {
    bool arrived = false;
    list_->tweenToDataIndex(6, 0.5f, 0.3f, [&] { arrived = true; });
    EXPECT_FALSE(arrived);
    EXPECT_TRUE(list_->scrolling());
    steps(60);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(centred(), 6);
    // Arriving by a jump is reported as a snap too, once, with no entry passed on the way.
    EXPECT_EQ(snapped, (std::vector<int>{6}));

    arrived = false;
    list_->tweenToDataIndex(2, 0.5f, 0.3f, [&] { arrived = true; });
    pointer(true, {360, 780});
    pointer(true, {320, 780});  // the finger takes over: the jump never arrives
    // A frame runs while the finger is still down, giving the jump a chance to carry on if the
    // drag had not cancelled it.
    steps(1);
    pointer(false, {320, 780});
    steps(600);
    EXPECT_FALSE(arrived);
    EXPECT_NE(centred(), -1) << "still snapped to a cell";
}

TEST(ScrollMotionTest, GlidesSlowsAndStopsAtTheEdges) {
    ScrollMotion m;
    // Content of 1000 in a view of 200 leaves positions 0 to 800.
    m.setExtents(1000.0f, 200.0f);
    m.beginDrag();
    m.drag(100.0f, 0.1f);
    m.drag(100.0f, 0.1f);
    m.endDrag();
    const float v = m.velocity();
    EXPECT_GT(v, 0.0f);
    m.update(0.5f);
    EXPECT_LT(m.velocity(), v);
    EXPECT_GT(m.position(), 200.0f);
    for (int i = 0; i < 600; ++i) {
        m.update(1.0f / 60.0f);
    }
    EXPECT_EQ(m.velocity(), 0.0f) << "the glide dies out";
    EXPECT_LE(m.position(), 800.0f);

    m.setPosition(780.0f);
    m.beginDrag();
    // 780 + 500 would be 1280. The speed of this drag must not carry the position past the edge in
    // the update after release either.
    m.drag(500.0f, 0.05f);
    EXPECT_FLOAT_EQ(m.position(), 800.0f) << "held at the end of the content";
    m.endDrag();
    m.update(0.1f);
    EXPECT_FLOAT_EQ(m.position(), 800.0f);
    m.setPosition(-50.0f);
    EXPECT_FLOAT_EQ(m.position(), 0.0f);

    m.inertia = false;
    m.beginDrag();
    m.drag(50.0f, 0.05f);
    m.endDrag();
    EXPECT_EQ(m.velocity(), 0.0f);
    // The range would be 100 - 200 = -100, so it has to bottom out at 0. The position was 50 and
    // is pulled back by setExtents() itself, with no update in between.
    m.setExtents(100.0f, 200.0f);
    EXPECT_FLOAT_EQ(m.position(), 0.0f) << "content shorter than the view does not scroll";
}

}  // namespace

namespace {

TEST(ListLayoutTest, VisibleRangeCountsEveryEntryThatOverlapsTheWindow) {
    ListLayout l;
    l.rebuild(1000, [](int i) { return i == 0 ? 354.0f : 155.0f; });
    // Offsets 0, 354, 509, 664, 819, 974, 1129, 1284, 1439...
    struct Case {
        float scroll;
        float viewport;
        int first;
        int last;
    };
    // The pairs sit on either side of an edge. At scroll 354 the header has just left, at 353.5 it
    // still counts; a window ending at 974 leaves out entry 5, which starts there, and 974.5 takes
    // it in. A window of no height gives the empty range 0 to -1.
    for (const Case c :
         {Case{0, 1000, 0, 5}, Case{354, 1000, 1, 7}, Case{353.5f, 1000, 0, 7}, Case{0, 974, 0, 4},
          Case{0, 974.5f, 0, 5}, Case{l.maxScroll(1000), 1000, 993, 999}, Case{0, 0, 0, -1}}) {
        const auto [f, last] = l.visibleRange(c.scroll, c.viewport);
        EXPECT_EQ(f, c.first) << c.scroll << " + " << c.viewport;
        EXPECT_EQ(last, c.last) << c.scroll << " + " << c.viewport;
    }
    // Spacing 10, top padding 20 and bottom padding 30 put the entries at 20, 130 and 240 in 370
    // units of content. Entry 1 ends at 230, so aligning it to the bottom of a 200 window scrolls
    // to 30; entry 2 would need 240 but the limit is 370 - 200 = 170.
    l.rebuild(
        3, [](int) { return 100.0f; }, 10.0f, 20.0f, 30.0f);
    EXPECT_FLOAT_EQ(l.offsetOf(2), 20.0f + 2 * 110.0f);
    EXPECT_FLOAT_EQ(l.contentSize(), 20.0f + 3 * 100.0f + 2 * 10.0f + 30.0f);
    EXPECT_EQ(l.visibleRange(0, 20).second, -1) << "the top padding alone shows no entry";
    EXPECT_FLOAT_EQ(l.scrollFor(1, 100.0f), 130.0f);
    EXPECT_FLOAT_EQ(l.scrollFor(1, 200.0f, 1.0f), 30.0f) << "entry 1 at the bottom of a 200 window";
    EXPECT_FLOAT_EQ(l.scrollFor(2, 200.0f), l.maxScroll(200.0f)) << "the last entry cannot reach the top";
    // With no entries, an index out of range still yields a usable offset of 0.
    l.rebuild(0, [](int) { return 1.0f; });
    EXPECT_EQ(l.visibleRange(0, 100).second, -1);
    EXPECT_FLOAT_EQ(l.scrollFor(3, 100.0f), 0.0f);
}

}  // namespace
