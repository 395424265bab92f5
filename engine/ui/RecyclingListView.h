#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/ListLayout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class RecyclingListView;

// A cell of a recycling list. Cells made from the same template share an
// identifier and are reused for other entries as the list scrolls, so a fill
// must set everything the cell shows.
class ListCell : public Component {
public:
    std::string cellIdentifier;  // cells with one identifier are interchangeable; empty: the template's name
    int dataIndex = -1;          // the entry shown, -1 while recycled

    // Re-reads the entry's data into the cell (the list's refresh of visible cells).
    virtual void refreshCellView() {}
};

// What the list asks its owner: how many entries, how tall each is, and a filled cell for one.
class IListDataSource {
public:
    virtual ~IListDataSource() = default;
    virtual int getNumberOfCells(RecyclingListView& list) = 0;
    virtual float getCellSize(RecyclingListView& list, int dataIndex) = 0;
    // A cell (from list.getCellView) filled with entry `dataIndex`.
    virtual ListCell* getCell(RecyclingListView& list, int dataIndex) = 0;
};

// A list over a ScrollRect on the same object, vertical, or horizontal when the
// scroll rect scrolls only sideways: only the entries that overlap the viewport
// have cells; a cell scrolled out is parked and handed out again for the next
// entry that scrolls in. With snapping on, a list that comes to rest glides so
// the nearest entry sits at the snap target, then reports that entry.
class RecyclingListView : public Component {
public:
    float spacing = 0.0f;
    float paddingTop = 0.0f;     // before the first entry (its left in a horizontal list)
    float paddingBottom = 0.0f;  // after the last entry
    bool snapping = false;
    float snapTarget = 0.5f;     // where in the viewport an entry's centre snaps to (0 start, 1 end)
    int snapTweenType = 8;       // the snap glide's curve, an engine::tween::Ease (8: OutCubic)
    float snapTweenTime = 0.2f;  // seconds of the snap glide
    float snapVelocityThreshold = 300.0f;  // a glide slower than this (units per second) snaps

    // Scrolling started (true) or came to rest (false): drags, glides, snaps and tweens alike.
    UiEvent<bool> onScrollingChanged;
    // The list came to rest with this cell's entry at the snap target (snapping lists only).
    UiEvent<ListCell*> onSnapped;

    // The data source: a component implementing IListDataSource (null: none). Kept as a weak reference.
    void setDataSource(Component* source);
    IListDataSource* dataSource() const;

    // A cell made from `cellTemplate`: a parked one with its identifier, else a new clone under the content.
    ListCell* getCellView(const ListCell* cellTemplate);
    // Rebuilds from the data source and scrolls to `scrollPositionFactor` (0 top, 1 bottom) of the range.
    void reloadData(float scrollPositionFactor = 0.0f);
    // Asks every visible cell to refresh itself.
    void refreshActiveCellViews();
    // Scrolls so entry `dataIndex` sits at `alignment` of the viewport (0 top, 1 bottom).
    void jumpToDataIndex(int dataIndex, float alignment = 0.0f);
    // Glides over `duration` seconds (the snap tween's curve) until entry `dataIndex` sits at `alignment`
    // of the viewport; `done` runs when it arrives. A drag or another jump cancels it without `done`.
    void tweenToDataIndex(int dataIndex, float alignment, float duration, std::function<void()> done = {});
    // Brings the visible cells in line with the scroll position (runs every frame by itself).
    void refreshVisible();
    // Advances tweens and snapping by `dt` seconds of unscaled time (the frame hook passes the frame's).
    void advance(float dt);

    bool horizontal() const;
    bool scrolling() const { return scrolling_; }
    // The entry nearest the snap target now; -1 for an empty list.
    int nearestToSnapTarget() const;

    // The cells showing entries now, by entry.
    const std::map<int, Ref<ListCell>>& activeCells() const { return active_; }
    // Cells parked for reuse.
    std::size_t recycledCount() const;
    // Every cell this list ever made.
    std::size_t createdCount() const { return created_; }
    const ListLayout& listLayout() const { return layout_; }
    ScrollRect* scrollRect() const { return getComponent<ScrollRect>(); }

protected:
    void lateUpdate() override;

private:
    struct Glide {
        bool active = false;
        float from = 0.0f;
        float to = 0.0f;
        float duration = 0.0f;
        float elapsed = 0.0f;
        std::function<void()> done;
    };
    void park(int dataIndex, ListCell* cell);
    void place(ListCell* cell, int dataIndex);
    RectTransform* content() const;
    float scrollPosition() const;
    float viewportLength() const;
    void setScrollPosition(float position);
    void startGlide(float to, float duration, std::function<void()> done);
    void setScrolling(bool scrolling);
    // Rest: scrolling off, and a snapping list reports the entry at its target.
    void settle();

    Glide glide_;
    bool scrolling_ = false;

    Ref<Component> source_;
    ListLayout layout_;
    std::map<int, Ref<ListCell>> active_;
    std::map<std::string, std::vector<Ref<ListCell>>> parked_;
    std::size_t created_ = 0;
    bool loaded_ = false;
};

}  // namespace engine::ui
