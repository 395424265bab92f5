// The desktop's house ads and the developer panel drawn offscreen with OpenGL
// over a level's ready screen: what a player sees in the banner strip, the
// native ad card and the panel.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ScreensHarness.h"
#include "ScreensOffscreen.h"
#include "engine/scene/MessageBus.h"
#include "game/data/EMessageType.h"
#include "game/data/Entities.h"
#include "game/data/LanguagesManager.h"
#include "game/data/TableParser.h"
#include "game/ui/GMLayer.h"
#include "game/ui/HouseAds.h"

namespace arcroll::testing {
namespace {

// Each test makes its ScreensHarness as a local, so the level is gone before TearDown drops the
// render system. The order is texts, ads, level, then half a second of frames before the grab; at
// 120 frames a second that is 60 frames.
class AdScreensRender : public ScreensOffscreen {
protected:
    // The shipped texts in English, so the shots show what a player reads.
    static void english() {
        std::ifstream in(std::string(ARCROLL_SOURCE_DIR) + "/content/Tables/Languages.txt");
        std::vector<std::vector<std::string>> rows;
        std::string line;
        std::getline(in, line);  // the description
        while (std::getline(in, line)) {
            // Blank lines are skipped so that they do not become empty rows in the grid.
            if (!line.empty())
                rows.push_back(TableParser::ParseLine(line));
        }
        // The first kept row sets the width. Cells beyond it in longer rows are dropped, and
        // shorter rows leave their last cells unset. Set takes the column first, then the row.
        TableGrid grid(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows[r].size() && c < rows.front().size(); ++c) {
                grid.Set(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
            }
        }
        LanguagesManager::Instance()->Load(grid, "English");
    }
    // Leaves a single song with a long title in the song table. Call it before the level loads:
    // the ready screen asks for the banner while loading, and HouseAds must be listening by then.
    static void promote() {
        SongListData song;
        song.id = 1004;
        song.name = "Starlight Arcade Runner (Extended Mix)";
        song.singer = "Arcroll Studio";
        SongListEntity::getInstance().initWith({song});
        HouseAds::Listen();
    }
};

// Green and blue must be bright and also lead red by more than 80, which rules out white and grey.
// For example (40, 200, 210) passes, while (255, 255, 255) fails because 255 is not above 335.
bool cyan(glm::ivec3 c) {
    return c.g > 120 && c.b > 120 && c.g > c.r + 80 && c.b > c.r + 80;
}

TEST_F(AdScreensRender, TheBannerIsAHouseAdAlongTheBottom) {
    ScreensHarness s;
    english();
    promote();
    ASSERT_TRUE(s.load({note(60.0f, BlockType::Normal, 180, 60)}));
    // The ready screen asked for the banner; the mediation side reports a paid impression.
    engine::MessageBus::shared().send(EMessageType::BannerShown, std::string("bannerAd"));
    engine::GameObject* banner = HouseAds::Banner();
    ASSERT_NE(banner, nullptr);
    s.runSeconds(0.5);
    grab("ARCROLL_SHOT_HOUSE_BANNER");
    const engine::GameObject* body = banner->findChild("body");
    const engine::GameObject* cta = banner->findChild("body/cta");
    // Samples low in the body, 45% across and 90% down. Red and green together must stay below 160
    // of a possible 510.
    const glm::ivec3 strip = colourAt(body, {0.45f, 0.9f});
    EXPECT_LT(strip.r + strip.g, 160) << "a dark strip";
    EXPECT_TRUE(cyan(colourAt(cta, {0.1f, 0.5f})));
    engine::MessageBus::shared().send(EMessageType::BannerWanted, false);
}

TEST_F(AdScreensRender, ANativeAdIsACardOverTheGame) {
    ScreensHarness s;
    english();
    promote();
    ASSERT_TRUE(s.load({note(60.0f, BlockType::Normal, 180, 60)}));
    // Nothing on the ready screen asks for this ad, so the test sends the request itself, after
    // promote() has set HouseAds listening.
    engine::MessageBus::shared().send(EMessageType::NativeShow, std::string("keyNative"));
    engine::GameObject* native = HouseAds::Native();
    ASSERT_NE(native, nullptr);
    s.runSeconds(0.5);
    grab("ARCROLL_SHOT_HOUSE_NATIVE");
    // Sampled a tenth of the way across the button, near its left edge, rather than at the default
    // centre point.
    EXPECT_TRUE(cyan(colourAt(native->findChild("card/cta"), {0.1f, 0.5f})));
    engine::MessageBus::shared().send(std::string("NativeClose"));
}

TEST_F(AdScreensRender, TheDeveloperPanelShowsItsButtons) {
    ScreensHarness s;
    english();
    ASSERT_TRUE(s.load({note(60.0f, BlockType::Normal, 180, 60)}));
    GMLayer* gm = GMLayer::Place();
    // Set before Open, so that the panel is already in debug mode when it opens.
    gm->isDebug = true;
    gm->Open();
    s.runSeconds(0.5);
    grab("ARCROLL_SHOT_GM_PANEL");
    const engine::GameObject* panel = gm->bg.get();
    ASSERT_NE(panel, nullptr);
    // The colour is kept in a variable so that a failure can print the channels actually read.
    const glm::ivec3 add = colourAt(panel->findChild("panel/btn_diamond"), {0.2f, 0.5f});
    EXPECT_TRUE(cyan(add)) << add.r << " " << add.g << " " << add.b;
    const glm::ivec3 clear = colourAt(panel->findChild("panel/btn_clear"), {0.05f, 0.5f});
    EXPECT_GT(clear.r, 200) << "the wipe is red";
}

}  // namespace
}  // namespace arcroll::testing
