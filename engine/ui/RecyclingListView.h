#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/ListLayout.h"
#include "engine/ui/ScrollRect.h"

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

// A vertical list over a ScrollRect on the same object: only the entries that
// overlap the viewport have cells; a cell scrolled out is parked and handed
// out again for the next entry that scrolls in.
class RecyclingListView : public Component {
public:
    float spacing = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;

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
    // Brings the visible cells in line with the scroll position (runs every frame by itself).
    void refreshVisible();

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
    void park(int dataIndex, ListCell* cell);
    void place(ListCell* cell, int dataIndex);
    RectTransform* content() const;

    Ref<Component> source_;
    ListLayout layout_;
    std::map<int, Ref<ListCell>> active_;
    std::map<std::string, std::vector<Ref<ListCell>>> parked_;
    std::size_t created_ = 0;
    bool loaded_ = false;
};

}  // namespace engine::ui
