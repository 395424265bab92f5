#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace arcroll {

// Scrolls a text sideways inside its frame (this object's rectangle) when the
// text is wider than the frame, back and forth `padding` units beyond each
// end; a text that fits stays still at its own place. A new text or a new
// frame size is judged again on the next frame.
class ComMarquee : public engine::Component {
public:
    static void registerComponent();

    engine::Ref<engine::ui::Text> graphic;
    float padding = 10.0f;
    float speed = 1.0f;  // canvas units per frame
    bool needMove = false;
    float maxDelta = 0.0f;
    glm::vec2 dir{-1.0f, 0.0f};
    // Round trips left before the text stops; negative: for ever.
    int Index = -1;
    glm::vec2 oriPos{0.0f};

protected:
    void start() override;
    void update() override;

private:
    void judge();
    std::string judgedText_;
    float judgedTextWidth_ = -1.0f;
    float judgedFrameWidth_ = -1.0f;
};

}  // namespace arcroll
