// The "My Music" chapter of the song list: songs dropped on the window or put in
// the music folder show with their progress while the worker analyses them, then
// as cells of their own that play at the picked difficulty; a file that is not a
// song is refused with a toast. Drawn offscreen for a look by eye.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <thread>

#include "MenuRender.h"
#include "game/music/MyMusicShelf.h"
#include "game/ui/MyMusicCells.h"
#include "game/ui/SongLayer.h"
#include "tests/support/Live.h"

namespace arcroll::testing {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit WAV: a click on every beat at `bpm` over a soft tone.
void writeClickWav(const fs::path& file, double bpm, double seconds) {
    const int rate = 44100;
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.write("data", 4);
    u32(frames * 2);
    const double beat = 60.0 / bpm;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0.1 * std::sin(2 * M_PI * 220 * t);
        const double since = std::fmod(t - 0.5 + beat * 1000, beat);
        if (t >= 0.5 && since < 0.03)
            v += 0.8 * std::exp(-since * 120) * std::sin(2 * M_PI * 1000 * since);
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32000))));
    }
}

class MyMusic : public MenuRenderScene {
protected:
    SongLayer* openList() { return openSongList("homepage"); }
    static void showEnd(SongLayer& list) {
        live(list.scroller).jumpToDataIndex(static_cast<int>(list._data.size()) - 1, 1.0f);
    }
    static std::vector<OwnSongItem*> ownCells(SongLayer& list) {
        std::vector<OwnSongItem*> out;
        for (const auto& [index, ref] : live(list.scroller).activeCells())
            if (auto* cell = dynamic_cast<OwnSongItem*>(ref.get()))
                out.push_back(cell);
        return out;
    }
    // Frames until `done` or the import worker had a minute of real time for it.
    template <class Done>
    bool runUntil(Done done) {
        for (int i = 0; i < 6000 && !done(); ++i) {
            run(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    // The toasts on the pop-up canvas now.
    static std::vector<std::string> toasts() {
        std::vector<std::string> out;
        engine::GameObject* high = engine::GameObject::find("Canvas_High");
        for (std::size_t i = 0; high && i < high->childCount(); ++i) {
            engine::GameObject* label = high->child(i)->findChild("Text");
            if (auto* text = label ? label->getComponent<engine::ui::Text>() : nullptr)
                out.push_back(text->text);
        }
        return out;
    }
};

TEST_F(MyMusic, ADroppedSongShowsItsProgressThenPlaysAtThePickedDifficulty) {
    SongLayer* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->_data.back().own, ScrollEntryData::Own::Header) << "the chapter is there before any song";
    fs::create_directories(dir_ / "in");
    // A long song first, so the second waits its turn while the first is analysed.
    writeClickWav(dir_ / "in" / "Long drive through the night with the windows down.wav", 124, 170);
    writeClickWav(dir_ / "in" / "click.wav", 128, 40);
    music::MyMusicShelf::instance().add(dir_ / "in" /
                                        "Long drive through the night with the windows down.wav");
    music::MyMusicShelf::instance().add(dir_ / "in" / "click.wav");
    run(1);
    showEnd(*list);
    run(1);
    ASSERT_EQ(list->_data.size(), 5u + 1u + 2u) << "four songs, their chapter, the header, two imports";
    std::vector<OwnSongItem*> cells = ownCells(*list);
    ASSERT_EQ(cells.size(), 2u);
    for (OwnSongItem* cell : cells) {
        EXPECT_TRUE(cell->isImport);
        EXPECT_TRUE(live(cell->progressRoot).activeSelf());
        EXPECT_FALSE(live(cell->songRoot).activeSelf());
    }
    // The list keeps drawing while the worker analyses: the bar of the first file moves.
    ASSERT_TRUE(runUntil([&] {
        for (OwnSongItem* cell : ownCells(*list))
            if (cell->isImport && live(cell->progressFill).fillAmount > 0.1f)
                return true;
        return false;
    }));
    grab();
    saveShotWhenAsked();

    ASSERT_TRUE(runUntil([&] { return music::MyMusicShelf::instance().songs().size() == 2; }));
    run(2);
    showEnd(*list);
    run(1);
    cells = ownCells(*list);
    ASSERT_EQ(cells.size(), 2u);
    OwnSongItem* click = nullptr;
    for (OwnSongItem* cell : cells) {
        EXPECT_FALSE(cell->isImport);
        EXPECT_TRUE(live(cell->songRoot).activeSelf());
        EXPECT_EQ(cell->difficultyBtnLst.size(), 3u);
        if (cell->songData.name == "click")
            click = cell;
    }
    ASSERT_NE(click, nullptr);
    grab();
    if (const char* out = std::getenv("ARCROLL_SHOT_STORED")) {
        std::string error;
        EXPECT_TRUE(system_->saveScreenshot(out, error)) << error;
    }
    const int id = click->songData.id;
    EXPECT_GE(id, music::kFirstOwnSongId);
    // The catalogue answers for the own song, so stars, best score and the results screen work.
    const SongListData* row = SongListEntity::getInstance().getDataBySongId(id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(GameData::getLocalSongData(*row).isUnlock, 1);
    click->OnClickDifficulty(3);
    EXPECT_EQ(SongListEntity::getInstance().getDataBySongId(id)->configNote,
              music::MyMusicShelf::chartName(id, 3));
    EXPECT_EQ(music::MyMusicShelf::instance().difficulty(id), 3);
    EXPECT_EQ(live(live(click->difficultyBtnLst[2]).getComponent<engine::ui::Image>()).color.a, 1.0f);
    EXPECT_LT(live(live(click->difficultyBtnLst[1]).getComponent<engine::ui::Image>()).color.a, 1.0f);
    storeStars(id, 2);
    list->updateSongItem(id);
    EXPECT_EQ(live(click->starImgLst[1]).sprite, "star2");
    EXPECT_EQ(live(click->starImgLst[2]).sprite, "star1");
    EXPECT_EQ(live(click->bestTxt).text, "MyMusicBest") << "the key: this scene loads no language";
    EXPECT_EQ(GameData::getStar(), 0) << "own songs' stars earn no chapter rewards";
    click->OnClickPlay();
    ASSERT_EQ(enter->entered.size(), 1u);
    EXPECT_EQ(enter->entered[0].first, id);
}

TEST_F(MyMusic, TheMusicFolderIsReadWhenTheListOpensAndAFileThatIsNoSongIsRefusedWithAToast) {
    fs::create_directories(dir_ / "music");
    std::ofstream(dir_ / "music" / "notes.mp3") << "this is a shopping list, not a song";
    SongLayer* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(runUntil([] { return music::MyMusicShelf::instance().pending().empty(); }));
    run(2);
    EXPECT_EQ(toasts(), std::vector<std::string>{"MyMusicImportFailed"})
        << "the key: this scene loads no language";
    EXPECT_TRUE(music::MyMusicShelf::instance().songs().empty());
    std::error_code ec;
    EXPECT_TRUE(fs::is_empty(dir_ / "MyMusic", ec) || !fs::exists(dir_ / "MyMusic")) << "nothing is stored";
    EXPECT_EQ(list->_data.back().own, ScrollEntryData::Own::Header);
}

}  // namespace
}  // namespace arcroll::testing
