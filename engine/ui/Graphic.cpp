/*
 * Turns a local quad into a screen quad: corners pass through the canvas matrix and then
 * canvasToScreen, while the colour takes on tint and inherited alpha.
 */
#include "engine/ui/Graphic.h"

namespace engine::ui {

void DrawContext::addQuad(const std::array<glm::vec2, 4>& localCorners, const std::array<glm::vec2, 4>& uv,
                          glm::vec4 colour, std::uint16_t texture) const {
    UiQuad q;
    for (std::size_t i = 0; i < 4; ++i) {
        const glm::vec4 c = canvasMatrix * glm::vec4(localCorners[i], 0.0f, 1.0f);
        q.pos[i] = canvasToScreen(scale, {c.x, c.y});
    }
    q.uv = uv;
    q.colour = colour * tint;
    q.colour.a *= alpha;
    q.clip = clip;
    q.texture = texture;
    // Graphics in a group faded to 0 end here too, adding nothing to the list.
    if (q.colour.a <= 0.0f) {
        return;  // nothing to see
    }
    list->quads.push_back(q);
}

}  // namespace engine::ui
