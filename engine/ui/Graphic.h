#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/UiRect.h"

namespace engine::ui {

// Where a graphic draws this frame, handed to it by the UI pass.
struct DrawContext {
    UiDrawList* list = nullptr;
    glm::mat4 canvasMatrix{1.0f};  // the graphic's local space to canvas units
    UiRect localRect;              // its rectangle in local space
    CanvasScale scale;
    UiRect clip;           // screen pixels
    float alpha = 1.0f;    // inherited from canvas groups
    glm::vec4 tint{1.0f};  // a control's state colour

    // Adds a quad given in local space; colour is multiplied by alpha and tint.
    void addQuad(const std::array<glm::vec2, 4>& localCorners, const std::array<glm::vec2, 4>& uv,
                 glm::vec4 colour, std::uint16_t texture) const;
};

// Anything drawn: a colour and whether the pointer can hit it. A graphic that
// catches the pointer hides whatever lies behind it from the pointer.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    // Appends this graphic's quads.
    virtual void populate(const DrawContext& ctx) = 0;
};

}  // namespace engine::ui
