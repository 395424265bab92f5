#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/MessageBus.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace arcroll {

// The top bar of the main and results screens: stamina, gold, diamonds, total
// stars, the player's name and level, all read from the player's stored state.
class TopPanel : public engine::Component {
public:
    TopPanel() = default;
    TopPanel(const TopPanel&) = default;

    // Where the diamond and star counter groups sit in the bar.
    static constexpr glm::vec3 kDiamondGroupPosition{-203.0f, -44.0f, 0.0f};
    static constexpr glm::vec3 kStarGroupPosition{-25.0f, -44.0f, 0.0f};

    // Shows the stored figures again.
    void RefreshUI();

    engine::Ref<engine::ui::Text> text_tili;
    engine::Ref<engine::ui::Text> text_gold;
    engine::Ref<engine::ui::Text> text_diamond;
    engine::Ref<engine::ui::Text> text_star;
    engine::Ref<engine::ui::Text> text_myName;
    engine::Ref<engine::ui::Text> text_level;
    // Present in the bar; they do nothing.
    engine::Ref<engine::ui::Button> btn_diamond;
    engine::Ref<engine::ui::Button> btn_star;

    static void registerComponent();

protected:
    // The level's wording follows a language change.
    void awake() override;
    void onDestroy() override;

private:
    engine::ListenerToken languageListener_ = 0;
};

}  // namespace arcroll
