/*
 * Runs the HUD over one level, from the ready screen to the end of the run. awake publishes the
 * instance, clears the miss count and binds the start button; start then builds the hearts, key
 * slots and reusable score animations from the level's data. StartGame swaps the ready panel for
 * the running HUD once the level agrees to begin, and update moves the progress bar while the
 * state is Gaming. Hits and misses arrive through refreshScore and miss, which work on the score
 * and combo held by GameLayer. Delayed callbacks hold Refs and check them again, because their
 * targets can be gone by then.
 */
#include "game/ui/GameUILayer.h"

#include <algorithm>
#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiActions.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/core/TimerUtil.h"
#include "game/data/GameData.h"
#include "game/gameplay/GameLayer.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/PlayerScript.h"
#include "game/ui/GameReliveLayer.h"
#include "game/ui/HudProgress.h"
#include "game/ui/UiSprites.h"

namespace arcroll {
namespace {

// Set in awake and cleared in onDestroy; Instance() gives null outside that span.
engine::Ref<GameUILayer> s_instance;
// Kept outside the object so missCount() can still be read after the HUD is destroyed. The next
// awake sets it back to 0.
int s_missCount = 0;

constexpr const char* kGameAtlas = "game";
constexpr const char* kCommonAtlas = "common";

void setShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
    if (auto* o = obj.get()) {
        o->setActive(shown);
    }
}

// Does nothing when the object, the child at the path or its Text is absent, so callers can pass
// an unchecked pointer.
void setChildText(engine::GameObject* obj, std::string_view path, const std::string& value) {
    engine::GameObject* child = obj ? obj->findChild(path) : nullptr;
    if (auto* text = child ? child->getComponent<engine::ui::Text>() : nullptr) {
        text->setText(value);
    }
}

// Gives 0 without a level; analytics and the saved-song lookup then run with that id.
int songId() {
    GameLayer* level = GameLayer::Instance();
    return level ? level->songListData.id : 0;
}

// A dark rim under every text of a HUD element, so it reads on any colour of the level
// behind it, an arch of its own colour included.
void outlineTexts(engine::GameObject* root) {
    if (!root) {
        return;
    }
    if (auto* text = root->getComponent<engine::ui::Text>()) {
        text->outlineColor = {0.02f, 0.01f, 0.08f, 0.85f};
        // Five percent of the font size with a floor of 2: size 30 would give 1.5 and gets 2, size
        // 60 gets 3.
        text->outlineWidth = std::max(2.0f, text->fontSize * 0.05f);
    }
    for (std::size_t i = 0; i < root->childCount(); ++i) {
        outlineTexts(root->child(i));
    }
}

}  // namespace

GameUILayer* GameUILayer::Instance() {
    return s_instance.get();
}

int GameUILayer::missCount() {
    return s_missCount;
}

// Registers the carousel's cell type as well, so one call covers both. Three handlers become named
// actions here; the carousel's buttons are bound in code by setUpCarousel instead.
void GameUILayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<GameUILayer>("GameUILayer")
        .inherits<LayerBase>()
        .field("topObj", &GameUILayer::topObj)
        .field("txt_score", &GameUILayer::txt_score)
        .field("readyPanel", &GameUILayer::readyPanel)
        .field("btn_pause", &GameUILayer::btn_pause)
        .field("progress_bg", &GameUILayer::progress_bg)
        .field("progressTrans", &GameUILayer::progressTrans)
        .field("fingerTrans", &GameUILayer::fingerTrans)
        .field("perfectObj", &GameUILayer::perfectObj)
        .field("perfectAddObj", &GameUILayer::perfectAddObj)
        .field("goodObj", &GameUILayer::goodObj)
        .field("missObj", &GameUILayer::missObj)
        .field("list_addScore", &GameUILayer::list_addScore)
        .field("keyObj", &GameUILayer::keyObj)
        .field("keyEffect", &GameUILayer::keyEffect)
        .field("keyRoot", &GameUILayer::keyRoot)
        .field("hpRoot", &GameUILayer::hpRoot)
        .field("btn_start", &GameUILayer::btn_start)
        .field("progressSize", &GameUILayer::progressSize)
        .field("item_Skin", &GameUILayer::item_Skin)
        .field("scroller", &GameUILayer::scroller)
        .field("tr_skinRoot", &GameUILayer::tr_skinRoot)
        .field("tr_equipMask", &GameUILayer::tr_equipMask)
        .field("btn_skin", &GameUILayer::btn_skin)
        .field("btn_ad", &GameUILayer::btn_ad)
        .field("btn_diamond", &GameUILayer::btn_diamond)
        .field("txt_diamond", &GameUILayer::txt_diamond)
        .field("btn_equip", &GameUILayer::btn_equip)
        .field("btn_skinCancel", &GameUILayer::btn_skinCancel);
    GameUISkinItem::registerComponent();
    engine::ui::UiActions::add("GameUILayer.onClickBack", &GameUILayer::onClickBack);
    engine::ui::UiActions::add("GameUILayer.onClickPause", &GameUILayer::onClickPause);
    engine::ui::UiActions::add("GameUILayer.StartGame", &GameUILayer::StartGame);
}

void GameUILayer::awake() {
    s_instance = this;
    s_missCount = 0;
    AdsManager::canShowOpenAdOnStart = false;
    // Has to come before setUpCarousel, which may open the carousel at once and hide the banner
    // again.
    AdsManager::Instance()->ShowBanner();
    const int id = songId();
    AnalyticDataHelper::Track(EventName::enter_ingame, {{"songname", AnalyticValue(id)}});
    // The extra event goes out only while no results screen has been counted. StartGame applies
    // the same test to its own nu_ event.
    if (GameplayPorts::current().playerProgress().showGameOverLayerCount() <= 0) {
        AnalyticDataHelper::Track(EventName::nu_enter_ingame);
    }
    if (auto* start = btn_start.get()) {
        engine::Ref<GameUILayer> self(this);
        // The open carousel hides the ready panel, so a tap on the start button does not begin a
        // run while skins are being chosen. StartGame itself has no such check, because the
        // carousel's cancel button and the ad reward call it with the panel hidden.
        start->onClick.addListener([self] {
            GameUILayer* hud = self.get();
            auto* panel = hud ? hud->readyPanel.get() : nullptr;
            if (panel && panel->activeInHierarchy()) {
                hud->StartGame();
            }
        });
    }
    setUpCarousel();
}

void GameUILayer::onDestroy() {
    // The finger loop has no end and the score sequences outlive their own completion, so both are
    // killed by hand.
    seq_finger.kill();
    for (auto& seq : list_addScoreTween) {
        seq.kill();
    }
    // A newer HUD may have registered itself in awake before this one is destroyed; its pointer is
    // left alone.
    if (s_instance.get() == this || !s_instance) {
        s_instance = nullptr;
    }
}

void GameUILayer::start() {
    GameLayer* level = GameLayer::Instance();
    if (level) {
        setChildText(readyPanel.get(), "songName/Text", level->songListData.name);
    }
    setUpHp();
    setUpKeys();

    const int id = songId();
    const auto local = GameData::getLocalSongData(id);
    const bool tutorial = level && level->isGuideSong;
    // A song without a saved record counts as one with stars still to collect. With 2 stars saved
    // the collect hint is shown; with 3, or in the tutorial, the panel's own image turns
    // transparent instead.
    if ((local && local->starNum > 2) || tutorial) {
        if (auto* panel = readyPanel.get()) {
            if (auto* img = panel->getComponent<engine::ui::Image>()) {
                img->color.a = 0.0f;
            }
        }
    } else if (auto* panel = readyPanel.get()) {
        if (engine::GameObject* collect = panel->findChild("collect")) {
            collect->setActive(true);
        }
    }
    setShown(btn_pause, false);
    for (engine::GameObject* o : {perfectObj.get(), perfectAddObj.get(), goodObj.get(), missObj.get()}) {
        outlineTexts(o);
    }
    if (auto* score = txt_score.get()) {
        outlineTexts(score->gameObject());
    }
    for (auto& ref : list_addScore) {
        if (auto* t = ref.get()) {
            outlineTexts(t->gameObject());
        }
    }

    auto& tweens = engine::tween::TweenManager::global();
    // list_addScoreTween runs parallel to list_addScore: entry i animates text i. A missing text
    // therefore still gets an empty sequence, or the later indices would shift.
    list_addScoreTween.clear();
    for (auto& ref : list_addScore) {
        engine::ui::Text* text = ref.get();
        if (!text) {
            list_addScoreTween.emplace_back();
            continue;
        }
        engine::Ref<engine::ui::Text> weak(text);
        engine::tween::Sequence seq = tweens.sequence();
        // The move up to y -30 and the fade to 0 run together for half a second. The callback then
        // deactivates the text, which marks it as free for refreshScore.
        seq.append(engine::tween::localMoveAxisTo(tweens, *text->transform(), 1, -30.0f, 0.5f))
            .join(tweens.fade([weak] { return weak ? weak->color.a : 0.0f; },
                              [weak](float a) {
                                  if (auto* t = weak.get()) {
                                      t->color.a = a;
                                  }
                              },
                              0.0f, 0.5f))
            .appendCallback([weak] {
                if (auto* t = weak.get()) {
                    t->gameObject()->setActive(false);
                }
            })
            .setAutoKill(false);
        // Built once and held still until a hit restarts it. Auto-kill is off because a killed
        // sequence could not be restarted for the next hit.
        seq.pause();
        list_addScoreTween.push_back(seq);
    }

    if (auto* finger = fingerTrans.get()) {
        // One second to x 0 and one second to x -157, repeated until StartGame or onDestroy kills
        // it.
        seq_finger = tweens.sequence();
        seq_finger
            .append(engine::tween::localMoveAxisTo(tweens, *finger, 0, 0.0f, 1.0f)
                        .setEase(engine::tween::Ease::Linear))
            .append(engine::tween::localMoveAxisTo(tweens, *finger, 0, -157.0f, 1.0f)
                        .setEase(engine::tween::Ease::Linear))
            .setLoops(-1);
    }
}

void GameUILayer::update() {
    // The revive and pause screens sit over the level: the ratings and points of the
    // hits before them must not show through.
    if (GameReliveLayer::Instance() || GamePauseLayer::Instance()) {
        // Repeated on each frame while either layer is open, so a rating that appears after the
        // layer opened is hidden too.
        hideHitTexts();
    }
    GameLayer* level = GameLayer::Instance();
    // In any other state, Pause included, the bar and GameData::GameProcess keep their last
    // values.
    if (level && level->gameState == GameLayer::GameState::Gaming) {
        updateProgress();
    }
}

void GameUILayer::hideHitTexts() {
    hidePopups();
    for (std::size_t i = 0; i < list_addScore.size(); ++i) {
        hideFloatingText(i);
    }
}

// The index must lie within list_addScore. Only the tween list is checked, since it stays empty
// until start has run. Pausing first keeps the fade and its final callback from running on a
// hidden text.
void GameUILayer::hideFloatingText(std::size_t index) {
    if (index < list_addScoreTween.size()) {
        list_addScoreTween[index].pause();
    }
    if (engine::ui::Text* t = list_addScore[index].get()) {
        t->gameObject()->setActive(false);
    }
}

// Takes the number of lives from the song and the heart images from hpRoot's children. With 3
// lives and 5 children, the first three are lit and the other two deactivated.
void GameUILayer::setUpHp() {
    GameLayer* level = GameLayer::Instance();
    const int hp = level ? level->songListData.hp : 0;
    // Set before the root is checked, so lives are counted even when there are no hearts to draw.
    curHp = hp;
    hpItems.clear();
    engine::Transform* root = hpRoot.get();
    if (!root) {
        return;
    }
    engine::GameObject* obj = root->gameObject();
    for (std::size_t i = 0; i < obj->childCount(); ++i) {
        engine::GameObject* heart = obj->child(i);
        const bool used = static_cast<int>(i) < hp;
        heart->setActive(used);
        if (!used) {
            continue;
        }
        if (auto* img = heart->getComponent<engine::ui::Image>()) {
            showSprite(*img, kGameAtlas, "icn_ax", UiColors::heartFull);
            // Only hearts in use are collected, which makes the size of hpItems the ceiling for
            // AddHp.
            hpItems.emplace_back(img);
        }
    }
}

void GameUILayer::setUpKeys() {
    // The clamp keeps a stored count outside the range from filling slots that do not exist or
    // going below zero.
    keyCnt = std::clamp(GameData::KeyCnt(), 0, GameData::kMaxKeys);
    keyItems.clear();
    engine::Transform* root = keyRoot.get();
    if (!root) {
        return;
    }
    engine::GameObject* obj = root->gameObject();
    for (std::size_t i = 0; i < obj->childCount(); ++i) {
        if (auto* img = obj->child(i)->getComponent<engine::ui::Image>()) {
            keyItems.emplace_back(img);
        }
    }
    for (std::size_t i = 0; i < keyItems.size(); ++i) {
        // With 2 keys, slots 0 and 1 are drawn full and the rest empty.
        const bool full = static_cast<int>(i) < keyCnt;
        showSprite(*keyItems[i], kCommonAtlas, full ? "icn_ys" : "icn_ys_wxz",
                   full ? UiColors::keyFull : UiColors::keyEmpty);
    }
}

void GameUILayer::LoseHp() {
    // Decided before the count drops. At 3 lives, heart 2 is emptied and 2 remain; at 1 life,
    // heart 0 is emptied and the ball dies.
    const bool last = curHp <= 1;
    const int index = curHp - 1;
    // The song's lives can exceed the heart images, so the index is checked at both ends. A loss
    // without a matching heart still counts.
    if (index >= 0 && index < static_cast<int>(hpItems.size())) {
        if (auto* img = hpItems[static_cast<std::size_t>(index)].get()) {
            showSprite(*img, kGameAtlas, "icn_ax_wxz", UiColors::heartEmpty);
        }
    }
    curHp -= 1;
    if (last) {
        // Pins the count at 0 when a loss comes with no lives left, where the subtraction would
        // have given -1.
        curHp = 0;
        if (PlayerScript* ball = PlayerScript::Instance()) {
            ball->die();
        }
    }
}

// Touches only the count and the hearts; unlike LoseHp it does not call die() on the ball.
void GameUILayer::HpDie() {
    curHp = 0;
    for (auto& ref : hpItems) {
        if (auto* img = ref.get()) {
            showSprite(*img, kGameAtlas, "icn_ax_wxz", UiColors::heartEmpty);
        }
    }
}

void GameUILayer::AddHp() {
    // At full hearts the count stays put and the last heart is simply drawn full again. Without
    // any heart images the result is 0 and the index -1, which the check below turns away.
    curHp = std::min(curHp + 1, static_cast<int>(hpItems.size()));
    const int index = curHp - 1;
    if (index >= 0) {
        if (auto* img = hpItems[static_cast<std::size_t>(index)].get()) {
            showSprite(*img, kGameAtlas, "icn_ax", UiColors::heartFull);
        }
    }
}

void GameUILayer::hidePopups() {
    setShown(perfectAddObj, false);
    setShown(perfectObj, false);
    setShown(goodObj, false);
    setShown(missObj, false);
}

void GameUILayer::miss() {
    ++s_missCount;
    // Losing the last life calls die() right here, before the combo is reset and the miss rating
    // appears.
    LoseHp();
    if (GameLayer* level = GameLayer::Instance()) {
        level->comboCount = 0;
    }
    hidePopups();
    setShown(missObj, true);
}

// Reads the score and combo from the level without changing them, so the level must already hold
// the new values when this is called.
void GameUILayer::refreshScore(int value, int collisionLevel) {
    // Takes the first inactive text. If all are still floating, index 0 is reused and its
    // animation starts over.
    std::size_t pick = 0;
    for (std::size_t i = 0; i < list_addScore.size(); ++i) {
        engine::ui::Text* t = list_addScore[i].get();
        if (t && !t->gameObject()->activeSelf()) {
            pick = i;
            break;
        }
    }
    if (pick < list_addScore.size()) {
        if (engine::ui::Text* text = list_addScore[pick].get()) {
            text->setText("+" + std::to_string(value));
            // The previous run of the sequence left the text transparent, raised and inactive, so
            // all three are put back before the restart.
            text->color.a = 1.0f;
            const glm::vec3 p = text->transform()->localPosition();
            text->transform()->setLocalPosition({p.x, -50.0f, 0.0f});
            text->gameObject()->setActive(true);
            if (pick < list_addScoreTween.size()) {
                list_addScoreTween[pick].restart();
            }
        }
        // The texts start from one place: an older one still floating there would be
        // drawn under the new one, two numbers on top of each other.
        for (std::size_t i = 0; i < list_addScore.size(); ++i) {
            if (i != pick) {
                hideFloatingText(i);
            }
        }
    }
    GameLayer* level = GameLayer::Instance();
    if (auto* score = txt_score.get()) {
        score->setText(std::to_string(level ? level->score : 0));
    }
    // Clearing all ratings first leaves at most one on screen. Levels 2 and 3 also show the combo,
    // such as x4; a value outside 1 to 3 shows no rating.
    hidePopups();
    const std::string combo = "x" + std::to_string(level ? level->comboCount : 0);
    if (collisionLevel == 1) {
        setShown(goodObj, true);
    } else if (collisionLevel == 2) {
        setShown(perfectObj, true);
        setChildText(perfectObj.get(), "root/Text", combo);
    } else if (collisionLevel == 3) {
        setShown(perfectAddObj, true);
        setChildText(perfectAddObj.get(), "root/Text", combo);
    }
}

void GameUILayer::AddKey() {
    GameLayer* level = GameLayer::Instance();
    // The flag on the level makes a second pickup in the same run do nothing, neither sound nor
    // animation.
    if (!level || level->mIsGetKey) {
        return;
    }
    GameplayPorts::current().musicPlayer().playSound("star1");
    if (PlayerScript* ball = PlayerScript::Instance()) {
        ball->playHit(PlayerScript::Hit::Star);
    }
    level->mIsGetKey = true;
    // Counts only on the HUD. With 1 key and 3 slots the count becomes 2 and slot 1 is filled;
    // with all slots full, the last one receives the key again.
    keyCnt = std::min(keyCnt + 1, static_cast<int>(keyItems.size()));
    const int slotIndex = keyCnt - 1;
    if (slotIndex < 0) {
        return;
    }
    engine::ui::Image* slot = keyItems[static_cast<std::size_t>(slotIndex)].get();
    engine::ui::Image* key = keyObj.get();
    if (!slot) {
        return;
    }
    if (key) {
        // The key starts where the ball rolls, low in the middle of the screen, and flies to its slot.
        key->gameObject()->setActive(true);
        // Key and slot must share a parent, because the slot's local position is used directly as
        // the target of the flight.
        key->gameObject()->setParent(slot->gameObject()->parent(), false);
        const glm::vec3 target = slot->transform()->localPosition();
        key->transform()->setLocalPosition({0.0f, target.y - 900.0f, 0.0f});
        auto& tweens = engine::tween::TweenManager::global();
        engine::tween::localMoveTo(tweens, *key->transform(), target, 1.0f);
    }
    engine::Ref<engine::ui::Image> slotRef(slot);
    engine::Ref<engine::ui::Image> keyRef(key);
    engine::Ref<engine::GameObject> effect = keyEffect;
    // Waits as long as the flight takes, so the slot fills when the key arrives. If the slot is
    // gone by then, the whole step is dropped.
    TimerUtil::getInstance()->delayTime(1.0f, [slotRef, keyRef, effect] {
        engine::ui::Image* s = slotRef.get();
        if (!s) {
            return;
        }
        showSprite(*s, kCommonAtlas, "icn_ys", UiColors::keyFull);
        if (auto* k = keyRef.get()) {
            k->gameObject()->setActive(false);
        }
        if (auto* fx = effect.get()) {
            // Moving the effect under the slot and zeroing its position places it on whichever
            // slot was filled.
            fx->setParent(s->gameObject(), false);
            fx->transform()->setLocalPosition(glm::vec3(0.0f));
            fx->setActive(true);
        }
        // The effect stays up for one second and is then only hidden, ready to be used again.
        TimerUtil::getInstance()->delayTime(1.0f, [effect] {
            if (auto* fx = effect.get()) {
                fx->setActive(false);
            }
        });
    });
}

void GameUILayer::getStar(int index) {
    engine::Transform* bar = progress_bg.get();
    engine::GameObject* mark = bar ? bar->gameObject()->findChild("star" + std::to_string(index)) : nullptr;
    // The lit look is the first child of the mark, so that child has to stay first in the layout.
    if (engine::GameObject* lit = mark ? mark->child(0) : nullptr) {
        lit->setActive(true);
    }
}

void GameUILayer::setStarProgress(int index, float time) {
    if (GameLayer* level = GameLayer::Instance()) {
        // Writing the same index again replaces its time. updateProgress reads this map on its
        // next call.
        level->processStarTimeDic[index] = time;
    }
}

void GameUILayer::updateProgress() {
    GameLayer* level = GameLayer::Instance();
    if (!level) {
        return;
    }
    const auto p = hudProgress(level->getStarCount, level->musicPlayTime, level->processStarTimeDic);
    // Without a result, both the bar and GameData::GameProcess stay as they were.
    if (!p) {
        return;
    }
    GameData::GameProcess = *p;
    if (auto* fill = progressTrans.get()) {
        // The share scales the full width: with a width of 477, a share of 0.5 gives 238.5.
        fill->setSize({progressSize.x * *p, progressSize.y});
    }
}

// Shared by the start button, the named action, the carousel's cancel button and the ad reward, so
// it closes whichever of the two panels is open.
void GameUILayer::StartGame() {
    GameLayer* level = GameLayer::Instance();
    // The level decides whether a run can begin. When it refuses, nothing on the HUD has been
    // changed yet.
    if (!level || !level->startGame()) {
        return;
    }
    AdsManager::Instance()->HideBanner();
    seq_finger.kill();
    // The run is played in the equipped ball, never in one only previewed.
    if (_previewSkinId != 0 && _previewSkinId != GameData::SkinId()) {
        showEquippedBall();
    }
    _isShowSkin = false;
    setShown(tr_skinRoot, false);
    if (auto* skin = btn_skin.get()) {
        skin->gameObject()->setActive(false);
    }
    setShown(readyPanel, false);
    setShown(topObj, true);
    if (auto* bar = progress_bg.get()) {
        bar->gameObject()->setActive(true);
    }
    IPlayerProgress& progress = GameplayPorts::current().playerProgress();
    if (progress.showGameOverLayerCount() <= 0) {
        AnalyticDataHelper::Track(EventName::nu_ingame_taptoplay);
    }
    AnalyticDataHelper::Track(EventName::click_ingame_taptoplay,
                              {{"songname", AnalyticValue(level->songListData.id)},
                               {"isReplay", AnalyticValue(GameData::IsReplay)},
                               {"skinID", AnalyticValue(GameData::SceneId)}});
}

// Ending with false tells the level that the song was not completed.
void GameUILayer::onClickBack() {
    setShown(readyPanel, true);
    GameplayPorts::current().musicPlayer().playSound("tap_btn");
    if (GameLayer* level = GameLayer::Instance()) {
        level->gameOver(false);
    }
}

bool GameUILayer::OnBackKey() {
    // The base handler gets the key only when there was no run to pause.
    return PauseRunningGame() || LayerBase::OnBackKey();
}

void GameUILayer::onClickPause() {
    GameplayPorts::current().musicPlayer().pauseMusic();
    if (GameLayer* level = GameLayer::Instance()) {
        // Setting the state is what stops update from moving the progress bar.
        level->gameState = GameLayer::GameState::Pause;
    }
}

}  // namespace arcroll
