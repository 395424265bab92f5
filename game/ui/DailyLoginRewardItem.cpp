/*
 * Shows one day of the login reward and turns a tap on today's tile into a stored claim. Init
 * copies the table row and draws it, then RefreshState derives the mark and the highlight from
 * GameData::DailyLoginDay, so a tile keeps no claimed flag of its own. OnClick opens the reward
 * popup and records the claim inside one preferences transaction. After the commit it lets the
 * DailyLoginLayer close and has it refresh its tiles.
 */
#include "game/ui/DailyLoginRewardItem.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Preferences.h"
#include "engine/text/Numbers.h"
#include "game/audio/AudioScript.h"
#include "game/core/GameLog.h"
#include "game/data/DailyLoginState.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/data/LanguagesManager.h"
#include "game/ui/DailyLoginLayer.h"
#include "game/ui/LayerManager.h"
#include "game/ui/RewardLayer.h"
#include "game/ui/UiButtons.h"
#include "game/ui/UiSprites.h"

namespace arcroll {
namespace {

constexpr engine::Color kDiamondColor{0.35f, 0.85f, 1.0f, 1.0f};
constexpr engine::Color kSongColor{0.85f, 0.45f, 1.0f, 1.0f};

void setActive(const engine::Ref<engine::GameObject>& obj, bool on) {
    if (engine::GameObject* o = obj.get()) {
        o->setActive(on);
    }
}

}  // namespace

void DailyLoginRewardItem::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<DailyLoginRewardItem>("DailyLoginRewardItem")
        .field("descTxt", &DailyLoginRewardItem::descTxt)
        .field("titleTxt", &DailyLoginRewardItem::titleTxt)
        .field("iconImg", &DailyLoginRewardItem::iconImg)
        .field("rewardBtn", &DailyLoginRewardItem::rewardBtn)
        .field("stateRoot", &DailyLoginRewardItem::stateRoot)
        .field("effectRoot", &DailyLoginRewardItem::effectRoot);
}

void DailyLoginRewardItem::awake() {
    // bound_ keeps a repeated awake from binding the button again, which would run OnClick twice
    // for one tap.
    if (!bound_) {
        bound_ = true;
        bindClick(rewardBtn.get(), this, &DailyLoginRewardItem::OnClick);
    }
}

void DailyLoginRewardItem::Init(const DailyLoginRewardData& data) {
    _id = data.id;
    _type = data.type;
    _value = data.value;
    _cnt = 0;
    if (auto* title = titleTxt.get()) {
        title->setText(LanguagesManager::Instance()->Name("day{0}", _id));
    }
    // The type decides how _value is read. For "1" it is no count and 1 is used; for "2" it is the
    // count itself, or 0 when it does not parse. Another type leaves the count at 0 and the icon
    // as it was.
    if (_type == "1") {
        _cnt = 1;
        if (auto* icon = iconImg.get()) {
            showSprite(*icon, "common", "icon_gq", kSongColor);
        }
    } else if (_type == "2") {
        _cnt = engine::text::parseInt(_value).value_or(0);
        if (auto* icon = iconImg.get()) {
            showSprite(*icon, "common", GlobalFunc::GetDiamondSprite(_cnt), kDiamondColor);
        }
    }
    // A count of 0 leaves descTxt as it is instead of showing "x0".
    if (_cnt != 0) {
        if (auto* desc = descTxt.get()) {
            desc->setText("x" + std::to_string(_cnt));
        }
    }
    RefreshState();
}

void DailyLoginRewardItem::RefreshState() {
    const int claimed = GameData::DailyLoginDay();
    setActive(stateRoot, DailyLoginState::IsTileClaimed(claimed, _id));
    setActive(effectRoot, _id == DailyLoginState::TodayTile(claimed));
}

void DailyLoginRewardItem::OnClick() {
    DailyLoginLayer* layer = DailyLoginLayer::Instance();
    // mIsClose limits the popup to one claim: once the stored count has moved on, the TodayTile
    // test alone could accept another tile.
    if (!layer || layer->mIsClose || _id != DailyLoginState::TodayTile(GameData::DailyLoginDay())) {
        return;
    }
    AudioScript::getAudioScript()->playSound_btn();
    // The day, its count and the reward land together or not at all.
    engine::Preferences::Transaction tx;
    // Opened before the claim is marked, so a popup that fails to open leaves the day unclaimed.
    LayerBase* base = LayerManager::ShowLayer(Consts::Layer::RewardLayer);
    auto* popup = base ? base->gameObject()->getComponent<RewardLayer>() : nullptr;
    if (!popup) {
        GameLog::Error("DailyLoginRewardItem.OnClick: the reward popup did not open");
        return;
    }
    DailyLoginState::MarkClaimed();
    popup->Init(_type, _value, false);
    if (tx.commit()) {
        // Set only after the commit, since this flag is what lets DailyLoginLayer::Close through.
        layer->mIsClose = true;
        layer->RefreshTiles();
    } else {
        // Nothing was stored: the popup shows what could not be kept, and the day stays on offer.
        GameLog::Error("DailyLoginRewardItem.OnClick: the claim was not saved");
    }
}

}  // namespace arcroll
