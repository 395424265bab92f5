// CPU cost of the UI pass: laying out a HUD-sized tree and building its draw
// list, a recycling list scrolling through 1,000 entries, and shaping labels.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace engine::ui;

namespace {

GameObject* rect(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
    GameObject* o = GameObject::create(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->anchoredPosition = pos;
    return o;
}

Text* label(GameObject* parent, const std::string& s, glm::vec2 pos) {
    auto* t = rect("Text", parent, pos, {300, 60})->addComponent<Text>();
    t->setText(s);
    t->fontSize = 36.0f;
    t->alignment = text::TextAnchor::MiddleCenter;
    return t;
}

// About what the in-game HUD shows: a top bar, hearts, key slots, a progress bar with stars, rating pop-ups,
// floating score texts and the pause button.
Text* buildHud(GameObject* safe) {
    // Positions in this tree are offsets from the parent. The hearts run from -300 to -140 in
    // steps of 40 and the keys from 200 to 360. The score label is returned because the benchmark
    // rewrites it on each frame.
    GameObject* top = rect("top", safe, {0, 700}, {720, 120});
    top->addComponent<Image>()->color = {0, 0, 0, 0.4f};
    for (int i = 0; i < 5; ++i) {
        rect("hp", top, {-300.0f + 40.0f * i, 0}, {36, 36})->addComponent<Image>();
        rect("key", top, {200.0f + 40.0f * i, 0}, {36, 36})->addComponent<Image>();
    }
    Text* score = label(top, "0", {0, 0});
    GameObject* bar = rect("progress_bg", safe, {0, 620}, {477, 8});
    bar->addComponent<Image>();
    auto* fill = rect("fill", bar, {0, 0}, {477, 4})->addComponent<Image>();
    fill->type = Image::Type::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0.4f;
    for (int i = 0; i < 3; ++i) {
        rect("star", bar, {-120.0f + 120.0f * i, 0}, {30, 30})->addComponent<Image>();
    }
    for (const char* pop : {"perfect", "good", "miss"}) {
        GameObject* p = rect(pop, safe, {0, 200}, {300, 100});
        p->addComponent<Image>();
        label(p, std::string(pop) + " x12", {0, 0});
    }
    for (int i = 0; i < 3; ++i) {
        label(safe, "+" + std::to_string(100 * (i + 1)), {-100.0f + 100.0f * i, -50});
    }
    auto* ring = rect("countdown", safe, {0, 0}, {200, 200})->addComponent<Image>();
    ring->type = Image::Type::Filled;
    ring->fillAmount = 0.65f;
    rect("btn_pause", safe, {300, 700}, {80, 80})->addComponent<Button>();
    return score;
}

// The engine is a member, so it is already constructed when the constructor body calls UiSystem.
// The screen size is set before the roots are created, and safe is a plain pointer into that tree.
struct UiWorld {
    Engine engine;
    GameObject* safe = nullptr;
    UiWorld() {
        UiSystem::setScreen({1080, 2340});
        safe = UiSystem::ensureRoots()->findChild("SafeArea");
    }
};

void BM_HudDrawList(benchmark::State& state) {
    UiWorld world;
    Text* score = buildHud(world.safe);
    UiDrawList list;
    int n = 0;
    for (auto _ : state) {
        // The number runs from 1000 to 1000 + 499 * 7 = 4493 and then starts over. It keeps four
        // digits throughout, so the amount of text per frame stays level while its content
        // changes.
        score->setText(std::to_string(1000 + (n++ % 500) * 7));  // the score changes every frame
        UiSystem::buildDrawList(list);
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["quads"] = static_cast<double>(list.quads.size());
    state.counters["batches"] = static_cast<double>(list.batchCount());
}
BENCHMARK(BM_HudDrawList)->Unit(benchmark::kMicrosecond);

class Row : public ListCell {};

// Feeds the list 1000 entries from a single template. The template pointer has to be set before
// the list asks for its first cell.
class Source : public Component, public IListDataSource {
public:
    const Row* tpl = nullptr;
    int getNumberOfCells(RecyclingListView&) override { return 1000; }
    // The first entry is taller than the rest, so offsets are not a plain multiple of the index:
    // entry 2 starts at 354 + 155 = 509 before any spacing.
    float getCellSize(RecyclingListView&, int i) override { return i == 0 ? 354.0f : 155.0f; }
    // The cast is unchecked and holds because the template passed in is a Row. A recycled cell may
    // still show another entry, so its text is written on each request.
    ListCell* getCell(RecyclingListView& list, int i) override {
        auto* row = static_cast<Row*>(list.getCellView(tpl));
        if (Text* t = row->gameObject()->getComponentInChildren<Text>()) {
            t->setText("Song " + std::to_string(i));
        }
        return row;
    }
};

void BM_ListScroll(benchmark::State& state) {
    UiWorld world;
    auto tpl = GameObject::createDetached("Row");
    tpl->addComponent<RectTransform>();
    auto* row = tpl->addComponent<Row>();
    GameObject* view = rect("List", world.safe, {0, 0}, {720, 1200});
    auto* scroll = view->addComponent<ScrollRect>();
    GameObject* content = GameObject::create("Content", view);
    auto* crt = content->addComponent<RectTransform>();
    // Both anchors lie on the parent's top edge and span its width, and the pivot is at the top
    // too, so the content hangs from the top and extends downwards.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    scroll->content = Ref<RectTransform>(crt);
    // Cells carry an icon, stars, a frame and two texts, as a song cell does.
    for (int i = 0; i < 5; ++i) {
        rect("img", tpl.get(), {-300.0f + 60.0f * i, 0}, {50, 50})->addComponent<Image>();
    }
    label(tpl.get(), "Song", {0, 20});
    auto* list = view->addComponent<RecyclingListView>();
    auto* src = view->addComponent<Source>();
    src->tpl = row;
    list->setDataSource(src);
    // The data source and template are in place by now. Layout runs ahead of the reload so that
    // the rects are resolved before cells are requested.
    UiSystem::layout();
    list->reloadData();
    UiDrawList draw;
    float y = 0;
    for (auto _ : state) {
        // At 23 units a frame, a 155-unit cell takes about seven frames to pass, so most frames
        // only move existing cells and some bring in a new one. Past the end the list jumps back
        // to the top, which replaces the visible cells at once.
        y += 23.0f;
        // The 1200 passed here is the view's height from above; the two must be changed together
        // or the wrap happens at the wrong offset.
        if (y > list->listLayout().maxScroll(1200.0f)) {
            y = 0;
        }
        scroll->setScrollOffset({0, y});
        // The visible cells are refreshed after the offset moves and before the draw list is
        // built, so the list drawn matches the new position.
        list->refreshVisible();
        UiSystem::buildDrawList(draw);
        benchmark::DoNotOptimize(draw.quads.data());
    }
    // Shows whether recycling works. A 1200-unit view holds about eight 155-unit cells, so the
    // count should stay near that and far below the 1000 entries.
    state.counters["cells_made"] = static_cast<double>(list->createdCount());
}
BENCHMARK(BM_ListScroll)->Unit(benchmark::kMicrosecond);

// Lays out `prefix` + a changing number + `suffix` in a 400-unit box each iteration, as a counting score is.
void shapeChangingLabel(benchmark::State& state, const std::string& prefix, const std::string& suffix) {
    // The style and its font chain are prepared outside the loop, so looking up the font is not
    // part of the time.
    text::TextStyle style;
    style.chain = text::FontLibrary::shared().chain("Noto Sans");
    style.size = 36.0f;
    int n = 0;
    for (auto _ : state) {
        // The counter grows on each pass, so no iteration repeats an earlier string and a result
        // stored per string could not be reused. Building the string is part of the measured time.
        const std::string s = prefix + std::to_string(n++) + suffix;
        auto r = text::layoutText(UiFonts::shaper(), s, style, 400.0f, 200.0f);
        benchmark::DoNotOptimize(r.glyphs.data());
    }
}

void BM_ShapeLabel(benchmark::State& state) {
    shapeChangingLabel(state, "Привет, score ", "");
}
BENCHMARK(BM_ShapeLabel)->Unit(benchmark::kMicrosecond);

// A wrapped line of mixed directions and scripts: bidi runs, a fallback face per run, line breaking.
void BM_ShapeMixedScripts(benchmark::State& state) {
    shapeChangingLabel(
        state, "Score ",
        " \u0645\u0631\u062d\u0628\u0627 123 \u05e9\u05dc\u05d5\u05dd \u041f\u0440\u0438\u0432\u0435\u0442");
}
BENCHMARK(BM_ShapeMixedScripts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
