// The main screen drawn offscreen with OpenGL: the picked tab's icon is lit,
// the others are not, and the top bar shows its counter art; a song cell keeps
// any name inside its own rectangle.
#include "MenuRender.h"
#include "game/ui/ComMarquee.h"
#include "game/ui/MainLayer.h"
#include "game/ui/SongItem.h"
#include "game/ui/SongLayer.h"
#include "tests/support/Live.h"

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

class SongCellRender : public MenuRenderScene {
protected:
    // The first song cell of the list, filled with `row`, after a frame.
    SongItem* showInFirstCell(SongLayer& list, const SongListData& row) {
        SongItem* first = nullptr;
        for (const auto& [index, ref] : live(list.scroller).activeCells()) {  // in index order
            if ((first = dynamic_cast<SongItem*>(ref.get()))) {
                break;
            }
        }
        if (first) {
            first->InitData(row, &list, false);
            run(2);
            grab();
        }
        return first;
    }
    // The pixels of the last frame inside `object`'s rectangle, row by row.
    std::vector<glm::ivec3> pixelsOf(engine::GameObject* object) {
        const engine::ui::UiRect r = object->getComponent<engine::ui::RectTransform>()->screenRect();
        std::vector<glm::ivec3> out;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) +
                                       static_cast<std::size_t>(x)) *
                                      4;
                out.push_back({rgba_[i], rgba_[i + 1], rgba_[i + 2]});
            }
        }
        return out;
    }
    // The largest channel difference between two grabs of the same rectangle.
    static int largestDifference(const std::vector<glm::ivec3>& a, const std::vector<glm::ivec3>& b) {
        int worst = a.size() == b.size() ? 0 : 255;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            const glm::ivec3 d = glm::abs(a[i] - b[i]);
            worst = std::max({worst, d.x, d.y, d.z});
        }
        return worst;
    }
    static float widthOf(engine::Component& c) {
        auto* rect = c.gameObject()->getComponent<engine::ui::RectTransform>();
        return rect ? rect->rect().width : 0.0f;
    }
};

TEST_F(SongCellRender, LongNamesStayInsideTheirRectanglesOffTheButtonsAndStars) {
    LayerManager::ShowLayer(Consts::Layer::MainLayer);
    ASSERT_NE(MainLayer::Instance(), nullptr);
    runSeconds(0.5);
    LayerBase* songs = MainLayer::Instance()->songLayer.get();
    SongLayer* list = songs ? songs->gameObject()->getComponent<SongLayer>() : nullptr;
    ASSERT_NE(list, nullptr);
    SongListData row = songRow(1002, "Alpha");
    SongItem* cell = showInFirstCell(*list, row);
    ASSERT_NE(cell, nullptr);
    const auto part = [&](const char* name) -> engine::GameObject* {
        engine::Transform* t = cell->gameObject()->transform()->find(std::string("frame/") + name);
        return t ? t->gameObject() : nullptr;
    };
    const std::vector<engine::GameObject*> neighbours = {part("btnRoot/playBtn"), part("tryPlayToggle"),
                                                         part("stars"), part("difficlutImg")};
    for (engine::GameObject* o : neighbours) {
        ASSERT_NE(o, nullptr);
    }
    std::vector<std::vector<glm::ivec3>> shortShot;
    for (engine::GameObject* o : neighbours) {
        shortShot.push_back(pixelsOf(o));
    }

    // A long name and singer shrink until they fit their rectangles whole, and stand still.
    row.name = "Midnight Carousel";
    row.singer = "The Neon Harbour Orchestra";
    showInFirstCell(*list, row);
    engine::ui::Text& title = live(cell->songNameTxt);
    engine::ui::Text& singer = live(cell->songSingerTxt);
    EXPECT_LT(title.lastLayout().size, title.fontSize);
    EXPECT_LE(title.lastLayout().width, widthOf(title));
    EXPECT_LE(singer.lastLayout().width, widthOf(singer));
    auto* marquee = part("songNameFrame")->getComponent<ComMarquee>();
    ASSERT_NE(marquee, nullptr);
    runSeconds(0.5);
    EXPECT_FALSE(marquee->needMove);

    // One too long to fit even at the smallest size scrolls inside its frame; nothing of it
    // lands on the buttons, the stars or the difficulty badge.
    row.name = "The Extraordinarily Long Extended Festival Version Of A Midnight Carousel Run";
    row.singer = "The Neon Harbour Orchestra, The Velvet Choir and Their Many Friends From Abroad";
    showInFirstCell(*list, row);
    runSeconds(1.0);
    grab();
    saveShotWhenAsked();
    EXPECT_TRUE(marquee->needMove);
    for (std::size_t i = 0; i < neighbours.size(); ++i) {
        EXPECT_LE(largestDifference(shortShot[i], pixelsOf(neighbours[i])), 8) << neighbours[i]->name();
    }
}

}  // namespace
}  // namespace arcroll::testing
