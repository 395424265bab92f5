#include "engine/ui/RecyclingListView.h"

#include <algorithm>

#include "engine/platform/Log.h"

namespace engine::ui {

namespace {
std::string identifierOf(const ListCell* cell) {
    return cell->cellIdentifier.empty() ? cell->gameObject()->name() : cell->cellIdentifier;
}
}  // namespace

void RecyclingListView::setDataSource(Component* source) {
    if (source && !dynamic_cast<IListDataSource*>(source)) {
        Log::warning("RecyclingListView: " + source->typeName() + " is not a list data source");
        source = nullptr;
    }
    source_ = Ref<Component>(source);
}

IListDataSource* RecyclingListView::dataSource() const {
    return dynamic_cast<IListDataSource*>(source_.get());
}

RectTransform* RecyclingListView::content() const {
    ScrollRect* sr = scrollRect();
    return sr ? sr->content.get() : nullptr;
}

ListCell* RecyclingListView::getCellView(const ListCell* cellTemplate) {
    if (!cellTemplate || !cellTemplate->gameObject()) {
        return nullptr;
    }
    const std::string id = identifierOf(cellTemplate);
    auto& pool = parked_[id];
    while (!pool.empty()) {
        Ref<ListCell> ref = pool.back();
        pool.pop_back();
        if (ListCell* cell = ref.get()) {
            cell->gameObject()->setActive(true);
            return cell;
        }
    }
    RectTransform* c = content();
    ListCell* cell = instantiate(cellTemplate, c ? c->gameObject() : gameObject());
    if (cell) {
        cell->cellIdentifier = id;
        cell->gameObject()->setActive(true);
        ++created_;
    }
    return cell;
}

void RecyclingListView::reloadData(float scrollPositionFactor) {
    for (auto& [index, ref] : std::map<int, Ref<ListCell>>(active_)) {
        park(index, ref.get());
    }
    active_.clear();
    IListDataSource* src = dataSource();
    const int count = src ? std::max(0, src->getNumberOfCells(*this)) : 0;
    layout_.rebuild(
        count, [&](int i) { return src->getCellSize(*this, i); }, spacing, paddingTop, paddingBottom);
    loaded_ = true;
    if (RectTransform* c = content()) {
        c->sizeDelta.y = layout_.contentSize();
    }
    if (ScrollRect* sr = scrollRect()) {
        sr->refreshExtents();
        const float view = sr->viewportSize().y;
        sr->setScrollOffset(
            {sr->scrollOffset().x, layout_.maxScroll(view) * std::clamp(scrollPositionFactor, 0.0f, 1.0f)});
    }
    refreshVisible();
}

void RecyclingListView::refreshActiveCellViews() {
    for (auto& [index, ref] : std::map<int, Ref<ListCell>>(active_)) {
        if (ListCell* cell = ref.get()) {
            cell->refreshCellView();
        }
    }
}

void RecyclingListView::jumpToDataIndex(int dataIndex, float alignment) {
    ScrollRect* sr = scrollRect();
    if (!sr || layout_.count() == 0) {
        return;
    }
    sr->stopMovement();
    sr->setScrollOffset(
        {sr->scrollOffset().x, layout_.scrollFor(dataIndex, sr->viewportSize().y, alignment)});
    refreshVisible();
}

void RecyclingListView::refreshVisible() {
    ScrollRect* sr = scrollRect();
    IListDataSource* src = dataSource();
    if (!loaded_ || !sr) {
        return;
    }
    const auto [first, last] = layout_.visibleRange(sr->scrollOffset().y, sr->viewportSize().y);
    // Park what scrolled out before asking for new cells, so those are reused at once.
    for (auto it = active_.begin(); it != active_.end();) {
        ListCell* cell = it->second.get();
        if (!cell || it->first < first || it->first > last) {
            park(it->first, cell);
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
    if (!src) {
        return;
    }
    for (int i = first; i <= last; ++i) {
        if (active_.count(i)) {
            continue;
        }
        ListCell* cell = src->getCell(*this, i);
        if (!cell) {
            continue;
        }
        cell->dataIndex = i;
        place(cell, i);
        active_[i] = Ref<ListCell>(cell);
    }
}

std::size_t RecyclingListView::recycledCount() const {
    std::size_t n = 0;
    for (const auto& [id, pool] : parked_) {
        n += static_cast<std::size_t>(
            std::count_if(pool.begin(), pool.end(), [](const Ref<ListCell>& r) { return r.get(); }));
    }
    return n;
}

void RecyclingListView::park(int, ListCell* cell) {
    if (!cell) {
        return;
    }
    cell->dataIndex = -1;
    cell->gameObject()->setActive(false);
    parked_[identifierOf(cell)].emplace_back(cell);
}

void RecyclingListView::place(ListCell* cell, int dataIndex) {
    RectTransform* rt = cell->getComponent<RectTransform>();
    if (!rt) {
        rt = cell->gameObject()->addComponent<RectTransform>();
    }
    // Full width, hanging from the top of the content at the entry's offset.
    rt->anchorMin = {0.0f, 1.0f};
    rt->anchorMax = {1.0f, 1.0f};
    rt->pivot = {0.5f, 1.0f};
    rt->sizeDelta = {0.0f, layout_.sizeOf(dataIndex)};
    rt->anchoredPosition = {0.0f, -layout_.offsetOf(dataIndex)};
    // Sibling order follows entry order so later entries draw on top, as laid out.
    cell->transform()->setAsLastSibling();
}

void RecyclingListView::lateUpdate() {
    refreshVisible();
}

}  // namespace engine::ui
