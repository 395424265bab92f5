// The popups, the results screen and the first loading bar drawn offscreen with
// OpenGL: they share the pause and revive screens' look (a rounded panel on a
// soft shadow, painted pill buttons: lit for the call to act, outlined for the
// quiet ways out), and the results screen keeps its parts tidy and on screen.
#include "MenuRender.h"
#include "game/ui/GameOverLayer.h"
#include "game/ui/RewardLayer.h"

namespace arcroll::testing {
namespace {

int sum(glm::ivec3 c) {
    return c.r + c.g + c.b;
}

class PopupStyleRender : public MenuRenderScene {
protected:
    // Saves the frame as NAME.png in the folder ARCROLL_SHOT_DIR names (to look at by eye).
    void saveShot(const std::string& name) {
        if (const char* dir = std::getenv("ARCROLL_SHOT_DIR")) {
            std::string error;
            EXPECT_TRUE(system_->saveScreenshot(std::string(dir) + "/" + name + ".png", error)) << error;
        }
    }
    // The results of a finished three-star run of `song`; song 1002 already at three stars makes no
    // new best, so no reward popup comes over the screen.
    void showResults(const SongListData& song, bool guide = false) {
        storeStars(1002, 3);
        RunResult run;
        run.songListData = song;
        run.isGuideSong = guide;
        run.getStarCount = 3;
        run.isEnd = true;
        GameOverLayer::SetRunSource([run] { return run; });
        LayerManager::ShowLayer(Consts::Layer::GameOverLayer);
    }
    void showResults() { showResults(*SongListEntity::getInstance().getDataBySongId(1002)); }
    // The colour of the last frame at pixel (x, y), 0 to 255.
    glm::ivec3 pixelAt(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)) * 4;
        return {rgba_[i], rgba_[i + 1], rgba_[i + 2]};
    }
    // A panel's body is lit navy; its corner is rounded off into the dark shadow around it.
    void expectRoundedPanel(engine::GameObject* panel) {
        ASSERT_NE(panel, nullptr);
        const glm::ivec3 body = colourAt(panel, {0.06f, 0.5f});
        const glm::ivec3 corner = colourAt(panel, {0.01f, 0.01f});
        EXPECT_GT(body.b, 60);
        EXPECT_GT(body.b, corner.b + 30);
    }
    // The call to act is the lit magenta-violet pill: bright in its middle, rounded off at its corners.
    void expectLitPill(engine::GameObject* button) {
        ASSERT_NE(button, nullptr);
        const glm::ivec3 middle = colourAt(button, {0.5f, 0.75f});
        const glm::ivec3 corner = colourAt(button, {0.02f, 0.04f});
        EXPECT_GT(middle.r, 150);
        EXPECT_GT(middle.b, 150);
        EXPECT_LT(middle.g, middle.r - 60);
        EXPECT_LT(corner.r + corner.b, middle.r + middle.b - 150);
    }
    // A quiet button is a cyan outline: its edge is brighter than its middle.
    void expectOutline(engine::GameObject* button) {
        ASSERT_NE(button, nullptr);
        const glm::ivec3 edge = colourAt(button, {0.5f, 0.085f});
        const glm::ivec3 inside = colourAt(button, {0.12f, 0.5f});
        EXPECT_GT(edge.b, 150);
        EXPECT_GT(edge.g + edge.b, inside.g + inside.b + 150);
    }
};

TEST_F(PopupStyleRender, ThePopupsArePanelsWithALitButton) {
    struct Popup {
        Consts::Layer layer;
        const char* button;
    };
    const Popup popups[] = {{Consts::Layer::GuideLayer, "panel/btn_ok"},
                            {Consts::Layer::WelComeLayer, "panel/closeBtn"},
                            {Consts::Layer::RewardLayer, "panel/btn_close"}};
    for (const Popup& p : popups) {
        const std::string name(LayerManager::LayerName(p.layer));
        SCOPED_TRACE(name);
        LayerBase* base = LayerManager::ShowLayer(p.layer);
        ASSERT_NE(base, nullptr);
        if (auto* reward = base->gameObject()->getComponent<RewardLayer>()) {
            reward->Init("2", "30", false);  // thirty diamonds
        }
        runSeconds(2.5);  // the reward's button comes after two seconds
        grab();
        saveShot(name);
        expectRoundedPanel(base->gameObject()->findChild("panel"));
        expectLitPill(base->gameObject()->findChild(p.button));
        engine::destroy(base->gameObject());
        run(1);
    }
}

TEST_F(PopupStyleRender, TheResultsScreenKeepsItsPartsInStyleAndOnScreen) {
    showResults();
    runSeconds(0.6);
    grab();
    saveShot("results_early");
    const std::string screen = "Canvas/SafeArea/GameOverLayer(Clone)/";
    // The settings button is the cog: its rim is lit, its corners are not a grey square.
    engine::GameObject* set = find(screen + "top/btn_set");
    ASSERT_NE(set, nullptr);
    EXPECT_GT(colourAt(set, {0.5f, 0.25f}).r, 50);
    EXPECT_LT(sum(colourAt(set, {0.03f, 0.03f})), 120);
    // The chapter row's last milestone lies inside the row's card, and so inside the screen.
    const std::string chapter =
        screen + "songListContent/SongLayer(Clone)/scroll/content/demo_over_chapter(Clone)/";
    engine::GameObject* last = find(chapter + "ani/showRewardRoot/reward5");
    ASSERT_NE(last, nullptr);
    const engine::ui::UiRect milestone = last->getComponent<engine::ui::RectTransform>()->screenRect();
    engine::GameObject* card = find(chapter + "bg");
    ASSERT_NE(card, nullptr);
    const engine::ui::UiRect row = card->getComponent<engine::ui::RectTransform>()->screenRect();
    EXPECT_LE(milestone.max().x, row.max().x);
    EXPECT_LE(row.max().x, static_cast<float>(kWidth));

    runSeconds(6.0);  // the bar has come and taken input
    grab();
    saveShot("results");
    expectLitPill(find(screen + "bottonRoot/btn_next"));
    expectOutline(find(screen + "bottonRoot/btn_replay"));
    expectOutline(find(screen + "bottonRoot/btn_back"));
}

// While the stars and diamonds are shown the button bar is still hidden: the band it will
// take at the bottom of the screen shows the song list running on under it, not an empty
// strip of backdrop; once the bar comes, its buttons stand in that band.
TEST_F(PopupStyleRender, TheBandOfTheResultsButtonsIsNeverEmpty) {
    std::vector<SongListData> songs;
    for (int i = 0; i < 10; ++i) {
        songs.push_back(songRow(1002 + i, "Song " + std::to_string(i + 1)));
    }
    SongListEntity::getInstance().initWith(songs);
    showResults();
    ASSERT_NE(GameOverLayer::Instance(), nullptr);
    engine::GameObject* bar = GameOverLayer::Instance()->bottonRoot.get();
    ASSERT_NE(bar, nullptr);
    runSeconds(0.6);
    ASSERT_FALSE(bar->activeSelf()) << "the bar comes at the end of the show";
    grab();
    saveShot("results_show_band");
    const std::vector<std::uint8_t> during = rgba_;
    // The backdrop, between the top bar and the stars.
    const glm::ivec3 backdrop = pixelAt(kWidth / 2, 60);

    runSeconds(6.0);
    ASSERT_TRUE(bar->activeInHierarchy());
    grab();
    saveShot("results_bar_band");
    // The share of the band, the bar's place less its clear top, that is not backdrop.
    const engine::ui::UiRect r = bar->getComponent<engine::ui::RectTransform>()->screenRect();
    const auto filled = [&] {
        int n = 0;
        int total = 0;
        for (int y = static_cast<int>(r.y + r.height * 0.3f);
             y < std::min(kHeight, static_cast<int>(r.yMax())); y += 2) {
            for (int x = 4; x < kWidth - 4; x += 2) {
                n += sum(glm::abs(pixelAt(x, y) - backdrop)) > 40 ? 1 : 0;
                ++total;
            }
        }
        return total ? static_cast<float>(n) / static_cast<float>(total) : 0.0f;
    };
    EXPECT_GT(filled(), 0.3f) << "the buttons fill the band";
    rgba_ = during;
    EXPECT_GT(filled(), 0.3f) << "before the buttons, the list's cards fill the band";
}

TEST_F(PopupStyleRender, TheSongTheResultsPointAtHasAHaloNotARectangle) {
    showResults();
    runSeconds(1.0);
    engine::GameObject* content =
        find("Canvas/SafeArea/GameOverLayer(Clone)/songListContent/SongLayer(Clone)/scroll/content");
    ASSERT_NE(content, nullptr);
    engine::GameObject* effect = nullptr;
    for (std::size_t i = 0; i < content->childCount() && !effect; ++i) {
        engine::GameObject* fx = content->child(i)->findChild("effectObj");
        if (fx && fx->activeInHierarchy()) {
            effect = fx;
        }
    }
    ASSERT_NE(effect, nullptr) << "no song card is pointed at";
    grab();
    // Gold glows just outside the card's side; the halo's corner fades into the dark.
    const glm::ivec3 side = colourAt(effect, {0.012f, 0.5f});
    const glm::ivec3 corner = colourAt(effect, {0.004f, 0.01f});
    EXPECT_GT(side.r, side.b + 30);
    EXPECT_LT(sum(corner), 150);
}

// After the guide song the top bar says its stars stay out of the totals, between the diamond
// counter and the cog, touching neither.
TEST_F(PopupStyleRender, TheGuideSongsResultsSayItsStarsStayApart) {
    showResults(SongListEntity::getInstance().songListDataGuide, true);
    runSeconds(1.0);
    grab();
    saveShot("results_guide");
    const std::string top = "Canvas/SafeArea/GameOverLayer(Clone)/top/";
    engine::GameObject* note = find(top + "guideNote");
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->activeInHierarchy());
    auto rect = [&](const std::string& path) {
        return find(top + path)->getComponent<engine::ui::RectTransform>()->screenRect();
    };
    EXPECT_GE(rect("guideNote").min().x, rect("diamond").max().x);
    EXPECT_LE(rect("guideNote").max().x, rect("btn_set").min().x);
    // The note's letters are drawn: somewhere along its middle line is bright.
    int brightest = 0;
    for (float x = 0.05f; x < 0.95f; x += 0.01f) {
        brightest = std::max(brightest, sum(colourAt(note, {x, 0.5f})));
    }
    EXPECT_GT(brightest, 400);
}

TEST_F(PopupStyleRender, TheFirstLoadingBarIsALitPill) {
    LayerManager::ShowLayer(Consts::Layer::LoadLayer);
    runSeconds(4.0);
    grab();
    saveShot("load");
    engine::GameObject* front = find("Canvas/SafeArea/LoadLayer(Clone)/bar/front");
    ASSERT_NE(front, nullptr);
    const glm::ivec3 top = colourAt(front, {0.5f, 0.25f});
    const glm::ivec3 bottom = colourAt(front, {0.5f, 0.8f});
    EXPECT_GT(bottom.b, 180);
    EXPECT_GT(top.r, bottom.r + 50);
    // The track past the fill is a dark pill with rounded ends.
    const glm::ivec3 track = colourAt(front->parent(), {0.9f, 0.5f});
    EXPECT_LT(sum(track), 250);
}

}  // namespace
}  // namespace arcroll::testing
