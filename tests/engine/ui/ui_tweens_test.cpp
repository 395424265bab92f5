/*
 * Checks that fades started with fadeTo show up in the colours of the next draw list, and that
 * destroying the faded objects ends their tweens too.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTweens.h"

using namespace engine::ui;
using engine::GameObject;
using engine::tween::Ease;

namespace {

class UiTweensTest : public UiScene {
protected:
    engine::tween::TweenManager tweens_;
    UiDrawList list_;
};

TEST_F(UiTweensTest, FadesReachTheDrawnColourAndDieWithTheirObject) {
    GameObject* panel = box("Panel", safeArea_, {0, 0}, {300, 300});
    auto* group = panel->addComponent<CanvasGroup>();
    GameObject* icon = box("Icon", panel, {0, 0}, {50, 50});
    auto* image = icon->getComponent<Image>();
    ASSERT_NE(image, nullptr);
    image->color = {1.0f, 0.5f, 0.0f, 1.0f};
    fadeTo(tweens_, *image, 0.0f, 1.0f).setEase(Ease::Linear);
    fadeTo(tweens_, *group, 0.5f, 1.0f).setEase(Ease::Linear);
    tweens_.update(0.5f, 0.5f);
    UiSystem::buildDrawList(list_);
    // Both the panel and the icon draw a quad; the group only scales their alpha. At half time the
    // group is at 0.75 and the image at 0.5, so the icon draws at 0.375.
    ASSERT_EQ(list_.quads.size(), 2u);
    EXPECT_FLOAT_EQ(list_.quads[0].colour.a, 0.75f) << "the panel: the group's alpha only";
    EXPECT_EQ(list_.quads[1].colour, glm::vec4(1.0f, 0.5f, 0.0f, 0.5f * 0.75f))
        << "colour kept, alphas multiply";

    engine::destroy(panel);  // a screen closing mid-fade
    engine_->step();
    // This brings the tweens to 0.75 s of their 1 s, so a live count of zero cannot come from
    // their having finished.
    tweens_.update(0.25f, 0.25f);
    EXPECT_EQ(tweens_.liveCount(), 0u);
}

}  // namespace
