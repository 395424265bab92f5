// The main screen drawn offscreen with OpenGL: the picked tab's icon is lit,
// the others are not, and the top bar shows its counter art.
#include "MenuRender.h"
#include "game/ui/MainLayer.h"

namespace arcroll::testing {
namespace {

class MainRender : public MenuRenderScene {};

TEST_F(MainRender, PickedTabIsLitAndTheCountersShowTheirArt) {
    LayerManager::ShowLayer(Consts::Layer::MainLayer);
    MainLayer* main = MainLayer::Instance();
    ASSERT_NE(main, nullptr);
    runSeconds(0.5);
    grab();
    const std::string bar = "Canvas/SafeArea/MainLayer(Clone)/bottom/";
    // The songs tab is picked: its notes are cyan; the settings cog is the idle grey-blue.
    // Points inside the art: a note head, and the cog's rim above its hole.
    const glm::vec2 noteHead{0.31f, 0.73f};
    const glm::vec2 cogRim{0.5f, 0.25f};
    const glm::ivec3 songs = colourAt(find(bar + "btn_song/Image"), noteHead);
    const glm::ivec3 settings = colourAt(find(bar + "btn_set/Image"), cogRim);
    EXPECT_GT(songs.g, 200);
    EXPECT_GT(songs.b, 200);
    EXPECT_LT(songs.r, 120);
    EXPECT_GT(settings.r, 140);
    EXPECT_LT(std::abs(settings.r - settings.g), 40);
    // The star counter's icon is gold.
    const glm::ivec3 star = colourAt(find("Canvas/SafeArea/MainLayer(Clone)/top/star/icon"));
    EXPECT_GT(star.r, 200);
    EXPECT_GT(star.r, star.b + 80);
    saveShotWhenAsked();

    main->onClickTab(MainLayer::Settings);
    runSeconds(0.1);
    grab();
    EXPECT_LT(colourAt(find(bar + "btn_set/Image"), cogRim).r, 120);
    EXPECT_GT(colourAt(find(bar + "btn_song/Image"), noteHead).r, 140);
}

}  // namespace
}  // namespace arcroll::testing
