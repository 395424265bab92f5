#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace engine {
class Engine;
}

// The UI pass over the current scene: every root object with a Canvas is laid
// out (rect transforms placed, canvas scaled to the screen), its graphics are
// collected in draw order (hierarchy order, later children on top, canvases by
// sorting order) and the pointer is routed to the topmost graphic it hits.
namespace engine::ui {

// One graphic as the last pass saw it.
struct UiElement {
    Ref<Graphic> graphic;
    glm::mat4 canvasMatrix{1.0f};
    glm::mat4 inverseMatrix{1.0f};
    UiRect localRect;
    UiRect clip;  // screen pixels
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    Canvas* canvas = nullptr;
};

namespace UiSystem {

// Registers the UI components with the template registry (once; every other call does nothing).
void registerComponents();
// Registers, makes the roots, and hooks the pointer pass (after Start) and the layout (after LateUpdate)
// into the frame; the roots are made again in any frame that lacks them. Once per engine: calling it
// again for the same engine does nothing.
void install(Engine& engine);

// The screen in pixels and its safe area (pixels, top-left origin; an empty rectangle: the whole screen).
void setScreen(glm::vec2 sizePixels, UiRect safeAreaPixels = {});
glm::vec2 screenSize();

// Makes sure the scene has the roots "Canvas" (with its child "SafeArea") and "Canvas_High", hidden ones
// counting; returns "Canvas".
GameObject* ensureRoots();

// Lays out every canvas of the current scene and collects its graphics.
void layout();
// The graphics of the last pass, in draw order.
const std::vector<UiElement>& elements();
// Lays out, then writes the frame's quads into `list` (cleared first).
void buildDrawList(UiDrawList& list);

// The topmost graphic under a screen point that catches the pointer; null when none.
Graphic* hitTest(glm::vec2 screenPoint);
// Feeds one frame of the primary pointer (screen pixels): down, up, click and drag events.
void processPointer(const input::PointerState& pointer, float deltaTime);
// True while a press that began on a UI graphic is held (the game ignores such presses).
bool pointerCapturedByUi();
// Forgets the pointer state (a new scene, a new test).
void resetPointer();
// Movement in screen pixels before a press turns into a drag.
inline constexpr float kDragThresholdPixels = 10.0f;

}  // namespace UiSystem
}  // namespace engine::ui
