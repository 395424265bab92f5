/*
 * Lays out the current scene's canvases, draws them and turns pointer states into UI events.
 * layout walks every enabled root canvas and flattens its active graphics into one list, ordered
 * from back to front, which buildDrawList reads forwards and hitTest backwards. All of it shares a
 * single State, which also remembers the press in progress between frames. install hooks the pass
 * into the engine: pointer handling at the start of a frame uses the list left by an earlier
 * layout, and late update rebuilds it. setScreen supplies the sizes that the next layout works
 * from.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine::ui::UiSystem {

namespace {

// elements and tints are rebuilt by each layout, while the press fields last from one
// processPointer call to the next. pressPos and lastPos are in screen pixels; events convert them
// to canvas units.
struct State {
    glm::vec2 screen = kReferenceResolution;
    UiRect safeArea;
    std::vector<UiElement> elements;
    std::unordered_map<const Graphic*, glm::vec4> tints;
    // The press in progress.
    bool wasPressed = false;
    bool captured = false;
    bool dragging = false;
    Ref<Component> pressTarget;
    Ref<Component> dragTarget;
    Ref<Canvas> pressCanvasRef;
    glm::vec2 pressPos{0.0f};
    glm::vec2 lastPos{0.0f};
    // The engine whose frame runs the pass; its hooks own the flag, so it expires with the engine.
    Engine* engine = nullptr;
    std::weak_ptr<void> hooksAlive;
};

State& state() {
    static State s;
    return s;
}

// What an object inherits from its parent during the walk. parentRect is in the parent's local
// space, matrix leads from local to canvas space, and clip is in screen pixels.
struct Frame {
    glm::mat4 matrix{1.0f};
    UiRect parentRect;
    UiRect clip;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocks = true;
    Canvas* canvas = nullptr;
};

// Adds an object before its children, so children draw over it and are hit first. An inactive or
// destroyed object takes its whole subtree out of both drawing and hit testing.
void visit(GameObject* o, const Frame& parent, bool isRoot) {
    if (!o->activeSelf() || o->isDestroyed()) {
        return;
    }
    State& s = state();
    Frame me = parent;
    UiRect localRect;
    RectTransform* rt = o->getComponent<RectTransform>();
    if (isRoot) {
        const CanvasScale& cs = parent.canvas->scale();
        localRect = {0.0f, 0.0f, cs.canvasSize.x, cs.canvasSize.y};
        me.matrix = glm::mat4(1.0f);
        if (rt) {
            // A root's own anchors, size and position are overwritten on every pass, because a
            // canvas root always fills the canvas.
            rt->anchorMin = rt->anchorMax = rt->pivot = {0.0f, 0.0f};
            rt->sizeDelta = cs.canvasSize;
            rt->anchoredPosition = {0.0f, 0.0f};
            o->transform()->setLocalPosition({0.0f, 0.0f, 0.0f});
            rt->applyLayout(localRect);
            rt->setLayoutResult(me.matrix, parent.canvas);
        }
    } else if (rt) {
        if (o->getComponent<SafeArea>()) {
            // Recomputed on each layout, so a new screen or safe area takes effect by itself and
            // anchors set elsewhere on this object do not last.
            const UiRect a = safeAreaAnchors(parent.canvas->scale(), s.safeArea);
            rt->anchorMin = {a.x, a.y};
            rt->anchorMax = {a.xMax(), a.yMax()};
            rt->sizeDelta = {0.0f, 0.0f};
            rt->anchoredPosition = {0.0f, 0.0f};
        }
        // The layout is applied before rect() and localMatrix() are read, so that both belong to
        // this pass's parent rectangle.
        rt->applyLayout(parent.parentRect);
        localRect = rt->rect();
        me.matrix = parent.matrix * o->transform()->localMatrix();
        rt->setLayoutResult(me.matrix, parent.canvas);
    } else {
        // A plain object passes its parent's rectangle on, seen from its own position.
        const glm::vec3 p = o->transform()->localPosition();
        localRect = parent.parentRect;
        // With a parent rectangle from x 0 to 100 and this object at x 30, the rectangle becomes
        // -30 to 70, which is the same area on the canvas once the matrix adds the 30 back.
        localRect.x -= p.x;
        localRect.y -= p.y;
        me.matrix = parent.matrix * o->transform()->localMatrix();
    }
    if (CanvasGroup* g = o->getComponent<CanvasGroup>(); g && g->enabled()) {
        // Alphas multiply down the tree: 0.5 above and 0.8 here give 0.4, or plain 0.8 when the
        // group ignores its parents. The two flags below combine with "and" in the same way, so
        // one blocking parent is enough.
        me.alpha = g->ignoreParentGroups ? g->alpha : me.alpha * g->alpha;
        me.interactable = g->ignoreParentGroups ? g->interactable : me.interactable && g->interactable;
        me.blocks = g->ignoreParentGroups ? g->blocksRaycasts : me.blocks && g->blocksRaycasts;
    }
    if (RectMask* m = o->getComponent<RectMask>(); m && m->enabled() && rt) {
        const CanvasScale& cs = parent.canvas->scale();
        UiRect r = rt->canvasRect();
        // Canvas y grows upwards and screen y downwards, so the corner at yMax becomes the top
        // left on screen. Intersecting with the inherited clip means that nested masks can only
        // shrink the area. The mask's own graphics are clipped as well, since they are added
        // further down.
        const glm::vec2 tl = canvasToScreen(cs, {r.x, r.yMax()});
        me.clip = me.clip.intersect({tl.x, tl.y, r.width * cs.scale, r.height * cs.scale});
    }
    for (Selectable* sel : o->getComponents<Selectable>()) {
        // The group state goes in before stateTint is read, so the tint is taken with this pass's
        // groups already applied.
        sel->setGroupsAllow(me.interactable);
        if (auto* slider = dynamic_cast<Slider*>(sel)) {
            slider->updateVisuals();
        }
        if (sel->isActiveAndEnabled()) {
            if (Graphic* target = sel->tintTarget()) {
                // The tint target may sit anywhere in the tree, visited or not, because the map is
                // only looked up once the walk is over. If two controls share a target, the one
                // visited last wins.
                s.tints[target] = sel->stateTint();
            }
        }
    }
    for (Graphic* g : o->getComponents<Graphic>()) {
        if (!g->isActiveAndEnabled()) {
            continue;
        }
        UiElement e;
        e.graphic = Ref<Graphic>(g);
        e.canvasMatrix = me.matrix;
        // Stored once per layout so that hitTest can map a point into local space without
        // inverting a matrix for each query.
        e.inverseMatrix = glm::inverse(me.matrix);
        e.localRect = localRect;
        e.clip = me.clip;
        e.alpha = me.alpha;
        e.blocksRaycasts = me.blocks;
        e.canvas = parent.canvas;
        s.elements.push_back(e);
    }
    Frame childFrame = me;
    childFrame.parentRect = localRect;
    for (std::size_t i = 0; i < o->childCount(); ++i) {
        visit(o->child(i), childFrame, false);
    }
}

// The nearest component at or above `o` that handles presses (or drags).
Component* findHandler(GameObject* o, bool drag) {
    for (; o; o = o->parent()) {
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            Component* c = o->componentAt(i);
            auto* h = dynamic_cast<PointerHandler*>(c);
            // Presses and drags are looked up separately: from a button inside a list, the press
            // can end at the button while the drag climbs on to the list. A disabled handler is
            // passed over and the search continues upwards.
            if (h && c->isActiveAndEnabled() && (drag ? h->wantsDrag() : h->wantsPress())) {
                return c;
            }
        }
    }
    return nullptr;
}

PointerHandler* handler(const Ref<Component>& ref) {
    // dynamic_cast turns a null pointer into null, so callers need a single test for both "no
    // target" and "not a handler".
    return dynamic_cast<PointerHandler*>(ref.get());
}

}  // namespace

// Only stores the values; elements keep their old places until the next layout.
void setScreen(glm::vec2 sizePixels, UiRect safeAreaPixels) {
    state().screen = sizePixels;
    state().safeArea = safeAreaPixels;
}

glm::vec2 screenSize() {
    return state().screen;
}

UiRect safeArea() {
    return state().safeArea;
}

namespace {
// A root by name, hidden ones included: a screen may switch a whole canvas off.
GameObject* rootNamed(const Scene& scene, std::string_view name) {
    for (std::size_t i = 0; i < scene.rootCount(); ++i) {
        GameObject* r = scene.root(i);
        if (r && !r->isDestroyed() && r->name() == name) {
            return r;
        }
    }
    return nullptr;
}
}  // namespace

// Can be called repeatedly: each of the three objects is checked on its own and created only when
// absent. Returns the "Canvas" root, or null without a current scene.
GameObject* ensureRoots() {
    registerComponents();
    Scene* scene = Scene::current();
    if (!scene) {
        return nullptr;
    }
    GameObject* canvas = rootNamed(*scene, "Canvas");
    if (!canvas) {
        canvas = GameObject::create("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<RectTransform>();
    }
    if (!canvas->findChild("SafeArea")) {
        GameObject* safe = GameObject::create("SafeArea", canvas);
        safe->addComponent<RectTransform>()->stretchToParent();
        safe->addComponent<SafeArea>();
    }
    if (!rootNamed(*scene, "Canvas_High")) {
        GameObject* high = GameObject::create("Canvas_High");
        high->addComponent<Canvas>()->sortingOrder = 100;
        high->addComponent<RectTransform>();
    }
    return canvas;
}

void layout() {
    State& s = state();
    // Cleared before the scene is checked, so that without a scene nothing remains to be drawn or
    // hit.
    s.elements.clear();
    s.tints.clear();
    Scene* scene = Scene::current();
    if (!scene) {
        return;
    }
    std::vector<std::pair<Canvas*, GameObject*>> canvases;
    for (std::size_t i = 0; i < scene->rootCount(); ++i) {
        GameObject* root = scene->root(i);
        if (root && !root->isDestroyed() && root->activeSelf()) {
            if (Canvas* c = root->getComponent<Canvas>(); c && c->enabled()) {
                canvases.emplace_back(c, root);
            }
        }
    }
    // The pop-up root lies over the others at the same sorting order, whatever order the scene made them in.
    auto key = [](const std::pair<Canvas*, GameObject*>& c) {
        // The sorting order decides first and the name only breaks ties: at equal order 0,
        // "Canvas" gets (0, 0) and "Canvas_High" gets (0, 1). A canvas with a higher order still
        // lies above the pop-up root.
        return std::pair(c.first->sortingOrder, c.second->name() == "Canvas_High" ? 1 : 0);
    };
    // The stable sort keeps canvases with equal keys in scene order, so their stacking does not
    // change from frame to frame.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [&key](const auto& a, const auto& b) { return key(a) < key(b); });
    for (auto& [canvas, root] : canvases) {
        // The scale has to be set before the visit, which reads it for the root size, the safe
        // area and the masks.
        canvas->setScale(scaleCanvas(s.screen, canvas->referenceResolution, canvas->matchWidthOrHeight));
        Frame f;
        f.canvas = canvas;
        f.clip = {0.0f, 0.0f, s.screen.x, s.screen.y};
        visit(root, f, true);
    }
}

const std::vector<UiElement>& elements() {
    return state().elements;
}

void buildDrawList(UiDrawList& list) {
    list.clear();
    // Between frames, so that no quad of this frame points at a glyph that is then forgotten.
    UiFonts::glyphAtlas().trim(UiFonts::kMaxGlyphPages);
    // Lays out afresh, so changes made since the late update pass are drawn in this frame.
    layout();
    State& s = state();
    for (const UiElement& e : s.elements) {
        Graphic* g = e.graphic.get();
        if (!g || !g->isActiveAndEnabled()) {
            continue;
        }
        DrawContext ctx;
        ctx.list = &list;
        ctx.canvasMatrix = e.canvasMatrix;
        ctx.localRect = e.localRect;
        ctx.scale = e.canvas->scale();
        ctx.clip = e.clip;
        ctx.alpha = e.alpha;
        // Graphics that no control tints keep the context's default tint.
        if (auto it = s.tints.find(g); it != s.tints.end()) {
            ctx.tint = it->second;
        }
        g->populate(ctx);
    }
}

// Takes a point in screen pixels and answers from the latest layout. The graphic returned need not
// handle presses: any raycast target in front hides what lies behind it.
Graphic* hitTest(glm::vec2 p) {
    const auto& els = state().elements;
    for (auto it = els.rbegin(); it != els.rend(); ++it) {
        Graphic* g = it->graphic.get();
        // A skipped element lets the point fall through to the one beneath. The clip is compared
        // in screen pixels, before the point is converted.
        if (!g || !g->raycastTarget || !it->blocksRaycasts || !g->isActiveAndEnabled() ||
            !it->clip.contains(p)) {
            continue;
        }
        const glm::vec2 c = screenToCanvas(it->canvas->scale(), p);
        // The point goes from screen to canvas and then to local space, so rotated or scaled
        // elements are tested against their plain rectangle.
        const glm::vec4 local = it->inverseMatrix * glm::vec4(c, 0.0f, 1.0f);
        if (it->localRect.contains({local.x, local.y})) {
            return g;
        }
    }
    return nullptr;
}

// Compares the pressed flag with that of the previous call to tell a press, a hold and a release
// apart, so it should see each pointer state once and in order.
void processPointer(const input::PointerState& pointer, float dt) {
    State& s = state();
    const glm::vec2 pos = pointer.position;
    if (pointer.wheel != 0.0f && !s.dragging) {
        // The wheel scrolls what a finger would drag at that place.
        if (Graphic* hit = hitTest(pos)) {
            if (PointerHandler* h = dynamic_cast<PointerHandler*>(findHandler(hit->gameObject(), true))) {
                h->onScroll(pointer.wheel);
            }
        }
    }
    auto event = [&](glm::vec2 delta) {
        PointerEvent e;
        Canvas* canvas = s.pressCanvasRef.get();
        const CanvasScale cs = canvas ? canvas->scale() : CanvasScale{};
        e.position = screenToCanvas(cs, pos);
        e.pressPosition = screenToCanvas(cs, s.pressPos);
        // Pixels become canvas units and y is flipped: at scale 2, a movement of (10, 6) turns
        // into (5, -3).
        e.delta = {delta.x / cs.scale, -delta.y / cs.scale};
        e.deltaTime = dt;
        return e;
    };
    if (pointer.pressed && !s.wasPressed) {
        Graphic* hit = hitTest(pos);
        // Any hit graphic captures the pointer, even one without a handler.
        s.captured = hit != nullptr;
        s.dragging = false;
        s.pressPos = s.lastPos = pos;
        s.pressCanvasRef =
            hit ? Ref<Canvas>(hit->gameObject()->getComponentInParent<Canvas>()) : Ref<Canvas>();
        // Both targets are chosen at the press and stay fixed until the release, wherever the
        // pointer moves in between.
        s.pressTarget = Ref<Component>(hit ? findHandler(hit->gameObject(), false) : nullptr);
        s.dragTarget = Ref<Component>(hit ? findHandler(hit->gameObject(), true) : nullptr);
        if (PointerHandler* h = handler(s.pressTarget)) {
            h->onPointerDown(event({0.0f, 0.0f}));
        }
    } else if (pointer.pressed && s.wasPressed) {
        const glm::vec2 delta = pos - s.lastPos;
        // Measured from the press point and not from the last frame, so a slow movement adds up to
        // a drag as well.
        if (!s.dragging && s.dragTarget && glm::length(pos - s.pressPos) >= kDragThresholdPixels) {
            s.dragging = true;
            if (s.pressTarget.get() != s.dragTarget.get()) {
                // Dragging a list that holds a button: the button's press is called off.
                if (PointerHandler* h = handler(s.pressTarget)) {
                    h->onPointerUp(event({0.0f, 0.0f}));
                }
                s.pressTarget.reset();
            }
            if (PointerHandler* d = handler(s.dragTarget)) {
                d->onBeginDrag(event({0.0f, 0.0f}));
                // The first onDrag carries the whole way since the press, including what was moved
                // below the threshold, so the content catches up with the finger. Later calls
                // carry only the step since the previous frame.
                d->onDrag(event(pos - s.pressPos));
            }
        } else if (s.dragging && delta != glm::vec2(0.0f)) {
            if (PointerHandler* d = handler(s.dragTarget)) {
                d->onDrag(event(delta));
            }
        }
        s.lastPos = pos;
    } else if (!pointer.pressed && s.wasPressed) {
        s.lastPos = pos;
        if (PointerHandler* h = handler(s.pressTarget)) {
            // The handler gets its up event before a possible click, and gets it even when the
            // pointer has left the element.
            h->onPointerUp(event({0.0f, 0.0f}));
            Graphic* under = hitTest(pos);
            // A click needs the release to lead to the same handler as the press. Pressing a
            // button's icon and releasing over its label still counts, because both resolve to the
            // button.
            if (!s.dragging && under && findHandler(under->gameObject(), false) == s.pressTarget.get()) {
                h->onPointerClick(event({0.0f, 0.0f}));
            }
        }
        if (s.dragging) {
            if (PointerHandler* d = handler(s.dragTarget)) {
                d->onEndDrag(event({0.0f, 0.0f}));
            }
        }
        s.pressTarget.reset();
        s.dragTarget.reset();
        s.dragging = false;
        s.captured = false;
    }
    s.wasPressed = pointer.pressed;
}

// Stays true until the release, even if the finger slides off the element it started on.
bool pointerCapturedByUi() {
    return state().captured;
}

// Drops the press without sending up or end-drag events. If the pointer is still down, the next
// processPointer call treats it as a new press.
void resetPointer() {
    State& s = state();
    s.wasPressed = s.captured = s.dragging = false;
    s.pressTarget.reset();
    s.dragTarget.reset();
    s.pressCanvasRef.reset();
}

void install(Engine& engine) {
    registerComponents();
    State& s = state();
    // The address alone is not enough, as a later engine could be created at the same one. The
    // expired flag shows that the earlier hooks are gone and have to be added again.
    if (s.engine == &engine && !s.hooksAlive.expired()) {
        return;
    }
    auto alive = std::make_shared<bool>(true);
    s.engine = &engine;
    s.hooksAlive = alive;
    ensureRoots();
    // Both stage callbacks hold `alive` by copy; its value is never read, only its lifetime
    // counts.
    engine.addStage(FrameStage::Start, [alive] {
        // Again every frame: a scene change takes the roots with it.
        ensureRoots();
        processPointer({input::Input::getPointer(), input::Input::pointerPosition(), input::Input::wheel()},
                       Time::unscaledDeltaTime());
    });
    engine.addStage(FrameStage::LateUpdate, [alive] { layout(); });
}

}  // namespace engine::ui::UiSystem
