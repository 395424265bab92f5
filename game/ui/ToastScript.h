#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace arcroll {

// The short floating message shown for every refusal: the localised text
// rises 200 units over the pop-up canvas in one second, then is gone.
class ToastScript : public engine::Component {
public:
    // Shows `text` (a localisation key or a plain message).
    static void show(const std::string& text);
    // Forgets the cached pop-up root (a new scene).
    static void resetCanvas() { s_canvas = nullptr; }

    static inline engine::Ref<engine::Transform> s_canvas;
};

}  // namespace arcroll
