/*
 * Fills the list cells of the player's own songs. An OwnSongItem has two states: InitSong shows a
 * stored song, InitImport a file still in the import queue, and isImport tells the other methods
 * which one holds. A click on a difficulty writes to MyMusicShelf, fetches the row again and
 * repaints the cell, while play passes the song id on to the game. Sleeves are plain colours
 * worked out from the song's hash.
 */
#include "game/ui/MyMusicCells.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/audio/AudioScript.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/data/LanguagesManager.h"
#include "game/music/MyMusicShelf.h"
#include "game/ui/SongLayer.h"
#include "game/ui/UiSprites.h"

namespace arcroll {
namespace {

constexpr engine::Color kStarOn{1.0f, 0.85f, 0.2f, 1.0f};
constexpr engine::Color kStarOff{0.3f, 0.3f, 0.4f, 1.0f};
// Easy, normal and hard in the song list's difficulty colours; the ones not picked are dimmed.
constexpr engine::Color kDifficultyColors[] = {
    {0.3f, 0.85f, 0.45f, 1.0f}, {0.3f, 0.6f, 1.0f, 1.0f}, {1.0f, 0.55f, 0.2f, 1.0f}};
constexpr float kNotPickedAlpha = 0.3f;

}  // namespace

// The first four characters are read as a hex number, and its remainder by 360 is the hue in
// degrees. "00b4" is 180, so h is 3, x equals c, and the result is red 0.36 with green and blue at
// 0.9, a cyan.
engine::Color OwnSleeveColor(const std::string& hash) {
    unsigned long bits = 0;
    try {
        // stoul throws when the text does not start with a hex digit, as with an empty hash; bits
        // then stays 0 and the hue is 0.
        bits = std::stoul(hash.substr(0, 4), nullptr, 16);
    } catch (const std::exception&) {
    }
    // A hue from the hash at fixed saturation and value (HSV to RGB).
    const float h = static_cast<float>(bits % 360) / 60.0f;
    const float s = 0.6f, v = 0.9f;
    // c is the span between the strongest and the weakest channel, x the middle channel and m the
    // base added to all three. Here c is 0.54 and m is 0.36, so every channel ends up between 0.36
    // and 0.9.
    const float c = v * s;
    const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
    const float m = v - c;
    float r = 0, g = 0, b = 0;
    // h runs from 0 to just under 6, and its whole part picks one of six sectors of 60 degrees.
    // The default is the last one, from 300 degrees up.
    switch (static_cast<int>(h)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    return {r + m, g + m, b + m, 1.0f};
}

void MyMusicHeader::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<MyMusicHeader>("MyMusicHeader")
        .inherits<engine::ui::ListCell>()
        .field("hintObj", &MyMusicHeader::hintObj);
}

void MyMusicHeader::Init(bool empty) {
    if (auto* hint = hintObj.get()) {
        hint->setActive(empty);
    }
}

void OwnSongItem::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<OwnSongItem>("OwnSongItem")
        .inherits<engine::ui::ListCell>()
        .field("sleeveImg", &OwnSongItem::sleeveImg)
        .field("songNameTxt", &OwnSongItem::songNameTxt)
        .field("songSingerTxt", &OwnSongItem::songSingerTxt)
        .field("bestTxt", &OwnSongItem::bestTxt)
        .field("starImgLst", &OwnSongItem::starImgLst)
        .field("difficultyBtnLst", &OwnSongItem::difficultyBtnLst)
        .field("playBtn", &OwnSongItem::playBtn)
        .field("songRoot", &OwnSongItem::songRoot)
        .field("progressRoot", &OwnSongItem::progressRoot)
        .field("progressFill", &OwnSongItem::progressFill)
        .field("progressTxt", &OwnSongItem::progressTxt);
}

void OwnSongItem::awake() {
    // The listeners are attached once per cell and not in InitSong, which may run many times on
    // the same cell. They carry no song: the handlers read songData and isImport at the moment of
    // the click.
    engine::Ref<OwnSongItem> self(this);
    for (std::size_t i = 0; i < difficultyBtnLst.size(); ++i) {
        if (auto* button = difficultyBtnLst[i].get()) {
            // Difficulties count from 1, so the button at index 0 stands for difficulty 1.
            const int difficulty = static_cast<int>(i) + 1;
            button->onClick.addListener([self, difficulty] {
                if (OwnSongItem* me = self.get()) {
                    me->OnClickDifficulty(difficulty);
                }
            });
        }
    }
    if (auto* button = playBtn.get()) {
        button->onClick.addListener([self] {
            if (OwnSongItem* me = self.get()) {
                me->OnClickPlay();
            }
        });
    }
}

void OwnSongItem::InitSong(const SongListData& row, SongLayer* parentLayer) {
    // Must be cleared before refreshCellView at the end, which returns at once for an import.
    isImport = false;
    songData = row;
    parent = parentLayer;
    gameObject()->setName(std::to_string(row.id));
    if (auto* t = songNameTxt.get()) {
        t->setText(row.name);
    }
    if (auto* t = songSingerTxt.get()) {
        t->setText(row.singer);
    }
    if (auto* image = sleeveImg.get()) {
        const music::OwnSong* song = music::MyMusicShelf::instance().song(row.id);
        // The shelf may hold no song under this id; the colour then falls back to hue 0.
        image->color = OwnSleeveColor(song ? song->hash : std::string());
    }
    if (auto* root = songRoot.get()) {
        root->setActive(true);
    }
    if (auto* root = progressRoot.get()) {
        root->setActive(false);
    }
    refreshCellView();
}

void OwnSongItem::InitImport(const music::ImportJob& job) {
    isImport = true;
    // Drops the row of a song this cell may have shown before, so no old id stays behind under the
    // import.
    songData = SongListData{};
    gameObject()->setName("import");
    if (auto* t = songNameTxt.get()) {
        t->setText(job.name);
    }
    if (auto* t = songSingerTxt.get()) {
        t->setText("");
    }
    if (auto* image = sleeveImg.get()) {
        image->color = kStarOff;
    }
    if (auto* root = songRoot.get()) {
        root->setActive(false);
    }
    if (auto* root = progressRoot.get()) {
        root->setActive(true);
    }
    ShowProgress(job);
}

// Can be called repeatedly while an import runs, as it touches only the bar and its text. A
// progress of 0.426 fills the bar to that share and prints 43; a waiting job gets a text without a
// number.
void OwnSongItem::ShowProgress(const music::ImportJob& job) {
    if (auto* fill = progressFill.get()) {
        fill->setFillAmount(static_cast<float>(std::clamp(job.progress, 0.0, 1.0)));
    }
    if (auto* t = progressTxt.get()) {
        const LanguagesManager* texts = LanguagesManager::Instance();
        t->setText(job.state == music::ImportJob::State::Waiting
                       ? texts->Name("MyMusicWaiting")
                       : texts->Name("MyMusicAnalysing", static_cast<int>(std::lround(job.progress * 100))));
    }
}

void OwnSongItem::refreshCellView() {
    if (isImport) {
        return;
    }
    // The record is looked up anew at each call, so stars and best score follow a game played
    // since the cell was filled.
    const LocalSongData local = GameData::getLocalSongData(songData);
    for (std::size_t k = 0; k < starImgLst.size(); ++k) {
        if (auto* image = starImgLst[k].get()) {
            // With starNum at 2, the stars at index 0 and 1 are lit and the one at index 2 is not.
            const bool earned = static_cast<int>(k) < local.starNum;
            showSprite(*image, "common", earned ? "star2" : "star1", earned ? kStarOn : kStarOff);
        }
    }
    if (auto* t = bestTxt.get()) {
        t->setText(LanguagesManager::Instance()->Name("MyMusicBest", local.bestScore));
    }
    const int picked = music::MyMusicShelf::instance().difficulty(songData.id);
    for (std::size_t i = 0; i < difficultyBtnLst.size(); ++i) {
        if (auto* button = difficultyBtnLst[i].get()) {
            if (auto* image = button->getComponent<engine::ui::Image>();
                image && i < std::size(kDifficultyColors)) {
                // Writing the whole colour also restores full alpha, so a button dimmed earlier
                // lights up again once it is picked. With difficulty 2 picked, the buttons at
                // index 0 and 2 go down to 0.3.
                image->color = kDifficultyColors[i];
                if (static_cast<int>(i) + 1 != picked) {
                    image->color.a = kNotPickedAlpha;
                }
            }
        }
    }
}

void OwnSongItem::OnClickDifficulty(int difficulty) {
    if (isImport) {
        return;
    }
    AudioScript::getAudioScript()->playSound_btn();
    music::MyMusicShelf::instance().setDifficulty(songData.id, difficulty);
    // songData is a copy, so the row is fetched again after the change and before refreshCellView
    // uses it to look up the record. If the shelf has no such row, the old copy stays.
    if (const SongListData* row = music::MyMusicShelf::instance().row(songData.id)) {
        songData = *row;
    }
    refreshCellView();
}

void OwnSongItem::OnClickPlay() {
    if (isImport) {
        return;
    }
    AudioScript::getAudioScript()->playSound_btn();
    SongLayer* layer = parent.get();
    // Without a parent layer the source is "homepage", the same one the main screen gives when it
    // loads the list.
    const std::string from = layer ? layer->curFrom : std::string("homepage");
    AnalyticDataHelper::Track(EventName::click_main_songstart,
                              {{"songname", AnalyticValue(songData.id)}, {"type", AnalyticValue("own")}});
    GlobalFunc::enterGame(songData.id, from);
}

}  // namespace arcroll
