// The level's picture drawn offscreen with OpenGL over a real level and its HUD: the
// score must stay readable inside a tunnel of a pale theme colour, and the screens
// that stop a run must not show the hits before them through.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ScreensHarness.h"
#include "ScreensOffscreen.h"
#include "game/gameplay/MaterialColor.h"

namespace arcroll::testing {
namespace {

class LevelPictureRender : public ScreensOffscreen {
protected:
    // Mean brightness (0..1, the brightest channel) of the pixels of `r` that pass `keep`.
    template <class Keep>
    float meanPeak(const engine::ui::UiRect& r, Keep keep) const {
        float sum = 0.0f;
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(kHeight, static_cast<int>(r.yMax()));
             ++y) {
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(kWidth, static_cast<int>(r.xMax()));
                 ++x) {
                const glm::vec3 c = pixel({x, y});
                if (keep(c)) {
                    sum += std::max({c.r, c.g, c.b});
                    ++n;
                }
            }
        }
        return n ? sum / static_cast<float>(n) : -1.0f;
    }
    engine::ui::UiRect rectOf(const engine::GameObject* o) const {
        return o->getComponent<engine::ui::RectTransform>()->screenRect();
    }
    // Stops the run as the ball dying does (under the revive screen) or as the pause button does.
    static void stopRun(ScreensHarness& s, bool revive) {
        if (revive) {
            PlayerScript::Instance()->die();
            s.runSeconds(0.5);
            ASSERT_NE(GameReliveLayer::Instance(), nullptr);
        } else {
            ASSERT_TRUE(PauseRunningGame());
            s.h.run(2);
            ASSERT_NE(GamePauseLayer::Instance(), nullptr);
        }
    }
    // Pixels of the HUD's cyan rating colour inside `r`.
    int cyanPixels(const engine::ui::UiRect& r) const {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(kHeight, static_cast<int>(r.yMax()));
             ++y) {
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(kWidth, static_cast<int>(r.xMax()));
                 ++x) {
                const glm::vec3 c = pixel({x, y});
                n += c.g > 0.7f && c.b > 0.7f && c.r < 0.5f ? 1 : 0;
            }
        }
        return n;
    }
};

// Song 1009's tunnel in a pale lime once turned the whole view that colour and the
// white score could not be read. Now the tunnel wall stays dark, the glow is capped and
// the digits carry a dark rim.
TEST_F(LevelPictureRender, TheScoreStaysReadableInsideATunnelOfAPaleThemeColour) {
    ScreensHarness s;
    ASSERT_TRUE(
        s.load({note(0.8f, BlockType::Tunnel, 0, 0, "", "9"), note(60.0f, BlockType::Normal, 180, 60)}));
    GameLayer* level = GameLayer::Instance();
    ASSERT_TRUE(level && level->bloom);
    level->bloom->setActive(true);
    s.tapToPlay();
    s.runSeconds(3.0);
    MaterialColorManager::setColor(0.8f, 1.0f, 0.6f, 1.0f);
    s.runSeconds(0.5);
    GameUILayer* hud = GameUILayer::Instance();
    ASSERT_TRUE(hud && hud->txt_score);
    hud->txt_score->setText("3086");
    grab("ARCROLL_SHOT_TUNNEL");

    const engine::ui::UiRect score = rectOf(hud->txt_score->gameObject());
    const auto white = [](glm::vec3 c) { return std::min({c.r, c.g, c.b}) > 0.85f; };
    const auto notWhite = [&](glm::vec3 c) { return !white(c); };
    ASSERT_GT(meanPeak(score, white), 0.0f) << "the digits are drawn";
    // Round the digits (their rim and the tunnel behind) it is dark enough for white.
    EXPECT_LT(meanPeak(score, notWhite), 0.55f);
    // The view as a whole is not washed out: the middle of the screen is no pale wall.
    const engine::ui::UiRect middle{kWidth * 0.1f, kHeight * 0.3f, kWidth * 0.8f, kHeight * 0.3f};
    EXPECT_LT(meanPeak(middle, [](glm::vec3) { return true; }), 0.6f);
}

// A rating shown just before the run stops is gone from under the pause and revive
// screens: the screen looks the same as one opened with no rating before it.
TEST_F(LevelPictureRender, RatingsAndPointsAreHiddenUnderThePauseAndReviveScreens) {
    for (const bool revive : {false, true}) {
        SCOPED_TRACE(revive ? "revive" : "pause");
        int cyanUnder[2] = {0, 0};
        for (const bool rated : {false, true}) {
            ScreensHarness s;
            ASSERT_TRUE(s.load({note(60.0f, BlockType::Normal, 180, 60)}));
            s.tapToPlay();
            s.runSeconds(1.0);
            GameUILayer* hud = GameUILayer::Instance();
            ASSERT_NE(hud, nullptr);
            // Where the ratings and points float: the band above the middle of the screen.
            const engine::ui::UiRect caption{0.0f, kHeight * 0.2f, static_cast<float>(kWidth),
                                             kHeight * 0.2f};
            if (rated) {
                hud->refreshScore(15, 3);
                s.runSeconds(0.2);
                grab("ARCROLL_SHOT_RATING");
                ASSERT_GT(cyanPixels(caption), 20) << "the rating shows while the run goes on";
            }
            ASSERT_NO_FATAL_FAILURE(stopRun(s, revive));
            grab(revive ? "ARCROLL_SHOT_REVIVE_HUD" : "ARCROLL_SHOT_PAUSE_HUD");
            EXPECT_FALSE(hud->perfectAddObj->activeSelf());
            for (const auto& t : hud->list_addScore) {
                EXPECT_FALSE(t->gameObject()->activeSelf());
            }
            cyanUnder[rated ? 1 : 0] = cyanPixels(caption);
        }
        EXPECT_NEAR(cyanUnder[1], cyanUnder[0], 4) << "no rating shows through";
    }
}

// The ball and the bursts of its last hits vanish under the screens that stop a run:
// nothing of them shows through as a ghost, and they are back once the run goes on.
TEST_F(LevelPictureRender, TheBallAndItsHitEffectsAreHiddenUnderThePauseAndReviveScreens) {
    for (const bool revive : {false, true}) {
        SCOPED_TRACE(revive ? "revive" : "pause");
        ScreensHarness s;
        ASSERT_TRUE(s.load({note(60.0f, BlockType::Normal, 180, 60)}));
        s.tapToPlay();
        s.runSeconds(1.0);
        PlayerScript* ball = PlayerScript::Instance();
        ASSERT_TRUE(ball && ball->ballBody);
        for (const auto hit :
             {PlayerScript::Hit::Block, PlayerScript::Hit::Star, PlayerScript::Hit::Diamond}) {
            ball->playHit(hit);
        }
        s.runSeconds(0.1);
        grab("ARCROLL_SHOT_HITS");
        // The ball's square on screen against the squares either side of it, on the tube.
        const glm::ivec2 at = screenOf(*system_, ball->ballBody->position());
        const float side = kWidth * 0.12f;
        const auto square = [&](float dx) {
            return engine::ui::UiRect{static_cast<float>(at.x) + dx - side / 2,
                                      static_cast<float>(at.y) - side / 2, side, side};
        };
        const auto all = [](glm::vec3) { return true; };
        const auto standsOut = [&] {
            return meanPeak(square(0), all) -
                   std::max(meanPeak(square(-side), all), meanPeak(square(side), all));
        };
        ASSERT_GT(standsOut(), 0.15f) << "the ball and its bursts show while the run goes on";

        ASSERT_NO_FATAL_FAILURE(stopRun(s, revive));
        grab(revive ? "ARCROLL_SHOT_REVIVE_BALL" : "ARCROLL_SHOT_PAUSE_BALL");
        EXPECT_LT(standsOut(), 0.02f) << "no ghost of the ball under the screen";
        EXPECT_FALSE(ball->ballShown());

        if (revive) {
            ball->relive();
        } else {
            GameLayer::Instance()->gameState = GameLayer::GameState::Gaming;
        }
        s.h.run(2);
        EXPECT_TRUE(ball->ballShown()) << "the ball is back when the run goes on";
        for (auto* fx : {ball->hitBlock2.get(), ball->hitStar.get(), ball->hitDiamond.get()}) {
            ASSERT_NE(fx, nullptr);
            EXPECT_TRUE(fx->particles().empty()) << "no burst from before the stop comes back";
        }
    }
}

}  // namespace
}  // namespace arcroll::testing
