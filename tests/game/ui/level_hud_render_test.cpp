// A level with its HUD drawn offscreen with OpenGL at a known moment of its song:
// the ball, the next arch and the score must show where the player looks for them.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "ScreensHarness.h"
#include "ScreensOffscreen.h"
#include "engine/ui/BitmapFont.h"
#include "tests/support/Live.h"

namespace arcroll::testing {
namespace {

class LevelHudRender : public ScreensOffscreen {
protected:
    // Share of the pixels inside `r` (screen pixels) that are near white.
    float whiteShare(const engine::ui::UiRect& r) const {
        int white = 0;
        int all = 0;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(kHeight, static_cast<int>(r.yMax()));
             ++y) {
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(kWidth, static_cast<int>(r.xMax()));
                 ++x) {
                const glm::vec3 c = pixel({x, y});
                white += (c.r + c.g + c.b) / 3.0f > 0.85f ? 1 : 0;
                ++all;
            }
        }
        return all ? static_cast<float>(white) / static_cast<float>(all) : 0.0f;
    }
};

TEST_F(LevelHudRender, BallNextArchAndScoreShowWhereThePlayerLooks) {
    ScreensHarness s;
    // Two arches in front of the resting ball (it sits at the bottom of the ring) score
    // without a drag; the third is the next one on its way.
    ASSERT_TRUE(s.load({note(1.0f, BlockType::Normal, 180, 60), note(1.5f, BlockType::Normal, 180, 60),
                        note(4.0f, BlockType::Normal, 180, 60), note(60.0f, BlockType::Normal, 180, 60)}));
    s.tapToPlay();
    s.runSeconds(2.5);
    GameLayer* level = GameLayer::Instance();
    GameUILayer* hud = GameUILayer::Instance();
    ASSERT_TRUE(level && hud && hud->txt_score);
    ASSERT_GT(level->score, 0) << "both arches were hit";

    grab("ARCROLL_SHOT");

    // The ball: low in the middle of the screen.
    const glm::ivec2 ballAt = screenOf(*system_, PlayerScript::Instance()->ballBody->position());
    EXPECT_NEAR(ballAt.x, kWidth / 2, kWidth / 10);
    EXPECT_GT(ballAt.y, kHeight / 2);
    EXPECT_LT(ballAt.y, kHeight);

    // The next arch: further up the tube than the ball.
    BlockScript* next = nullptr;
    for (BlockScript* e : s.h.elements()) {
        if (e->songData.time == 4.0f) {
            next = e;
        }
    }
    ASSERT_NE(next, nullptr);
    const glm::ivec2 archAt = screenOf(*system_, surfacePoint(*next->gameObject()));
    EXPECT_GE(archAt.x, 0);
    EXPECT_LT(archAt.x, kWidth);
    EXPECT_GE(archAt.y, 0);
    EXPECT_LT(archAt.y, ballAt.y - 30);

    // The score: the run's figure, in white, in the top part of the screen, centred.
    auto* text = &live(hud->txt_score);
    EXPECT_EQ(text->text, std::to_string(level->score));
    const engine::ui::UiRect at =
        live(text->gameObject()->getComponent<engine::ui::RectTransform>()).screenRect();
    const float middle = (at.min().x + at.max().x) / 2.0f;
    EXPECT_NEAR(middle, kWidth / 2.0f, kWidth / 10.0f);
    EXPECT_LT(at.max().y, kHeight / 4.0f);
    EXPECT_GT(whiteShare(at), 0.03f) << "the digits are drawn";
    const auto digits = engine::ui::BitmapFont::find(text->bitmapFont);
    EXPECT_TRUE(digits && digits->covers(text->text)) << "drawn with the HUD's painted number font";
    // Beside the score, at the same height, there is no white text.
    const engine::ui::UiRect aside{middle - 0.45f * kWidth, at.y, 0.12f * kWidth, at.height};
    EXPECT_LT(whiteShare(aside), 0.01f);
}

}  // namespace
}  // namespace arcroll::testing
