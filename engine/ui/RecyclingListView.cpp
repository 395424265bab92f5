/*
 * Shows a long list with few cells by keeping cells for the entries in the visible range and
 * recycling the others through pools keyed by identifier. reloadData measures the entries into
 * layout_ and has to run first, since advance and refreshVisible return early until loaded_ is
 * set. After that, each lateUpdate moves the drag, glide and snap state on, then parks and
 * requests cells for the new scroll position. The offset itself lives in the ScrollRect; this
 * class reads and writes it along one axis.
 */
#include "engine/ui/RecyclingListView.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"
#include "engine/scene/Time.h"
#include "engine/tween/Ease.h"

namespace engine::ui {

namespace {
std::string identifierOf(const ListCell* cell) {
    return cell->cellIdentifier.empty() ? cell->gameObject()->name() : cell->cellIdentifier;
}
}  // namespace

void RecyclingListView::setDataSource(Component* source) {
    // A component of the wrong kind is logged and then treated like null, so the next reload gives
    // an empty list.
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
    // A parked reference can have gone null in the meantime, so entries are popped until a live
    // cell turns up, and dead ones are dropped on the way.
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
        // The clone keeps its template's identifier, so park returns it to the pool this method
        // searches, whatever the clone's object is named.
        cell->cellIdentifier = id;
        cell->gameObject()->setActive(true);
        ++created_;
    }
    return cell;
}

void RecyclingListView::reloadData(float scrollPositionFactor) {
    // Walks a copy, so a change to active_ while cells are being parked cannot invalidate the
    // loop.
    for (auto& [index, ref] : std::map<int, Ref<ListCell>>(active_)) {
        park(index, ref.get());
    }
    active_.clear();
    IListDataSource* src = dataSource();
    const int count = src ? std::max(0, src->getNumberOfCells(*this)) : 0;
    layout_.rebuild(
        count, [&](int i) { return src->getCellSize(*this, i); }, spacing, paddingTop, paddingBottom);
    loaded_ = true;
    // The new length has to be in sizeDelta before refreshExtents reads it; otherwise the target
    // offset of a longer list would be clamped to the old range.
    if (RectTransform* c = content()) {
        (horizontal() ? c->sizeDelta.x : c->sizeDelta.y) = layout_.contentSize();
    }
    glide_ = {};
    if (ScrollRect* sr = scrollRect()) {
        sr->refreshExtents();
        setScrollPosition(layout_.maxScroll(viewportLength()) * std::clamp(scrollPositionFactor, 0.0f, 1.0f));
    }
    refreshVisible();
}

void RecyclingListView::refreshActiveCellViews() {
    // refreshCellView is overridable and may itself change active_, so this loop walks a copy too.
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
    // A glide left active would overwrite the jumped position on the next advance.
    glide_ = {};
    sr->stopMovement();
    setScrollPosition(layout_.scrollFor(dataIndex, viewportLength(), alignment));
    refreshVisible();
}

void RecyclingListView::tweenToDataIndex(int dataIndex, float alignment, float duration,
                                         std::function<void()> done) {
    ScrollRect* sr = scrollRect();
    if (!sr || layout_.count() == 0) {
        return;
    }
    sr->stopMovement();
    startGlide(layout_.scrollFor(dataIndex, viewportLength(), alignment), duration, std::move(done));
}

bool RecyclingListView::horizontal() const {
    ScrollRect* sr = scrollRect();
    // A scroll rect with both axes enabled counts as vertical.
    return sr && sr->horizontal && !sr->vertical;
}

float RecyclingListView::scrollPosition() const {
    ScrollRect* sr = scrollRect();
    if (!sr) {
        return 0.0f;
    }
    return horizontal() ? sr->scrollOffset().x : sr->scrollOffset().y;
}

float RecyclingListView::viewportLength() const {
    ScrollRect* sr = scrollRect();
    if (!sr) {
        return 0.0f;
    }
    return horizontal() ? sr->viewportSize().x : sr->viewportSize().y;
}

void RecyclingListView::setScrollPosition(float position) {
    if (ScrollRect* sr = scrollRect()) {
        // The offset of the other axis is passed back as it was.
        const glm::vec2 at = sr->scrollOffset();
        sr->setScrollOffset(horizontal() ? glm::vec2(position, at.y) : glm::vec2(at.x, position));
    }
}

int RecyclingListView::nearestToSnapTarget() const {
    if (layout_.count() == 0) {
        return -1;
    }
    // Entry centres are compared with this point in content units. With scroll 100, viewport 400
    // and snapTarget 0.5 it is 300, so an entry at offset 250 with size 80 has its centre at 290
    // and lies 10 away. On a tie the lower index wins, because the comparison is strict.
    const float target = scrollPosition() + viewportLength() * snapTarget;
    int best = 0;
    float bestDistance = INFINITY;
    for (int i = 0; i < layout_.count(); ++i) {
        const float d = std::abs(layout_.offsetOf(i) + layout_.sizeOf(i) * 0.5f - target);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void RecyclingListView::startGlide(float to, float duration, std::function<void()> done) {
    // A negative duration becomes 0, which advance treats as finished on its first step.
    glide_ = {true, scrollPosition(), to, std::max(0.0f, duration), 0.0f, std::move(done)};
    setScrolling(true);
}

void RecyclingListView::setScrolling(bool scrolling) {
    // advance calls this on every frame of a drag or glide; listeners hear only the changes.
    if (scrolling_ == scrolling) {
        return;
    }
    scrolling_ = scrolling;
    onScrollingChanged.invoke(scrolling);
}

// Handles one state per call, in order of priority: a drag, then a glide started here, then the
// ScrollRect's own inertia, then coming to rest. The rest step needs scrolling_ to be set, so a
// list already at rest does not settle again each frame.
void RecyclingListView::advance(float dt) {
    ScrollRect* sr = scrollRect();
    if (!sr || !loaded_) {
        return;
    }
    const float velocity = horizontal() ? sr->velocityX() : sr->velocityY();
    if (sr->dragging()) {
        glide_ = {};  // the finger takes over
        setScrolling(true);
        return;
    }
    if (glide_.active) {
        glide_.elapsed += dt;
        // With duration 0.2 and elapsed 0.05, t is 0.25. The cap at 1 keeps a long frame from
        // overshooting the end.
        const float t = glide_.duration > 0.0f ? std::min(1.0f, glide_.elapsed / glide_.duration) : 1.0f;
        const auto ease = static_cast<engine::tween::Ease>(snapTweenType);
        setScrollPosition(glide_.from + (glide_.to - glide_.from) * engine::tween::evaluate(ease, t));
        refreshVisible();
        if (t < 1.0f) {
            return;
        }
        // The callback is moved out and the glide cleared before any listener runs, so a new tween
        // started from onSnapped or done is not wiped afterwards.
        auto done = std::move(glide_.done);
        glide_ = {};
        settle();
        if (done) {
            done();
        }
        return;
    }
    if (velocity != 0.0f) {
        // With a threshold of 300, a speed of 450 keeps gliding, while 250 is stopped below and
        // goes on to the snap. Without snapping, inertia runs until the ScrollRect's velocity
        // reaches zero.
        if (!snapping || std::abs(velocity) > snapVelocityThreshold) {
            setScrolling(true);
            return;
        }
        sr->stopMovement();
    }
    if (!scrolling_) {
        return;
    }
    // Come to rest: a snapping list glides the nearest entry to the target first.
    if (snapping) {
        const int nearest = nearestToSnapTarget();
        const float to = layout_.scrollFor(nearest, viewportLength(), snapTarget);
        // Within half a unit the entry counts as being at the target, and the list settles without
        // another glide.
        if (nearest >= 0 && std::abs(to - scrollPosition()) > 0.5f) {
            startGlide(to, snapTweenTime, {});
            return;
        }
    }
    settle();
}

void RecyclingListView::settle() {
    setScrolling(false);
    if (!snapping) {
        return;
    }
    // Cells are updated first so that the entry at the target can be found in active_. For an
    // empty list the lookup uses -1, finds nothing, and no event is sent.
    refreshVisible();
    const auto it = active_.find(nearestToSnapTarget());
    if (ListCell* cell = it != active_.end() ? it->second.get() : nullptr) {
        onSnapped.invoke(cell);
    }
}

void RecyclingListView::refreshVisible() {
    ScrollRect* sr = scrollRect();
    IListDataSource* src = dataSource();
    if (!loaded_ || !sr) {
        return;
    }
    const auto [first, last] = layout_.visibleRange(scrollPosition(), viewportLength());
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
    // Without a source, cells that left the range are still parked, but no new ones are requested.
    if (!src) {
        return;
    }
    for (int i = first; i <= last; ++i) {
        if (active_.count(i)) {
            continue;
        }
        ListCell* cell = src->getCell(*this, i);
        // An entry refused by the source stays without a cell and is asked for again on the next
        // refresh.
        if (!cell) {
            continue;
        }
        // Set only after getCell returns: during the fill a recycled cell still reads -1, so the
        // source has to use the index it was passed.
        cell->dataIndex = i;
        place(cell, i);
        active_[i] = Ref<ListCell>(cell);
    }
}

std::size_t RecyclingListView::recycledCount() const {
    std::size_t n = 0;
    for (const auto& [id, pool] : parked_) {
        // Dead references stay in a pool until getCellView pops them, so only live ones are
        // counted.
        n += static_cast<std::size_t>(
            std::count_if(pool.begin(), pool.end(), [](const Ref<ListCell>& r) { return r.get(); }));
    }
    return n;
}

// Leaves active_ alone; the callers remove the entry themselves, which lets refreshVisible erase
// through its iterator.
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
    if (horizontal()) {
        // Full height, standing from the left of the content at the entry's offset.
        rt->anchorMin = {0.0f, 0.0f};
        rt->anchorMax = {0.0f, 1.0f};
        rt->pivot = {0.0f, 0.5f};
        // The anchors stretch the height, so only the width comes from the entry.
        rt->sizeDelta = {layout_.sizeOf(dataIndex), 0.0f};
        rt->anchoredPosition = {layout_.offsetOf(dataIndex), 0.0f};
        cell->transform()->setAsLastSibling();
        return;
    }
    // Full width, hanging from the top of the content at the entry's offset.
    rt->anchorMin = {0.0f, 1.0f};
    rt->anchorMax = {1.0f, 1.0f};
    rt->pivot = {0.5f, 1.0f};
    rt->sizeDelta = {0.0f, layout_.sizeOf(dataIndex)};
    // y points up, so an entry at offset 240 hangs at -240, measured to its top edge by the pivot.
    rt->anchoredPosition = {0.0f, -layout_.offsetOf(dataIndex)};
    // Sibling order follows entry order so later entries draw on top, as laid out.
    cell->transform()->setAsLastSibling();
}

void RecyclingListView::lateUpdate() {
    advance(Time::unscaledDeltaTime());
    // advance returns without touching cells during a drag or an inertial glide; this call covers
    // those frames.
    refreshVisible();
}

}  // namespace engine::ui
