/*
 * Runs one visit to the key chests. awake fills the reward pool and start lays out the chests.
 * OpenChest spends a key of visit_ in memory and draws a reward, and Grant saves that reward. The
 * stored key count changes only in Grant, so leaving before the first grant keeps the player's
 * keys. visit_ also decides which bar shows, so each change to it is followed by RefreshKeys and
 * RefreshBars.
 */
#include "game/ui/KeyCollectLayer.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Preferences.h"
#include "engine/text/Numbers.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsManager.h"
#include "game/core/GameLog.h"
#include "game/data/CommonUtil.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/data/Tables.h"
#include "game/ui/ToastScript.h"
#include "game/ui/UiButtons.h"
#include "game/ui/UiSprites.h"

namespace arcroll {
namespace {

engine::Ref<KeyCollectLayer> s_instance;

// The chests stand in three rows of three.
constexpr int kColumns = 3;
constexpr float kChestStep = 215.0f;

void setActive(const engine::Ref<engine::GameObject>& obj, bool on) {
    if (engine::GameObject* o = obj.get()) {
        o->setActive(on);
    }
}

}  // namespace

KeyCollectLayer* KeyCollectLayer::Instance() {
    return s_instance.get();
}

void KeyCollectLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<KeyCollectLayer>("KeyCollectLayer")
        .inherits<LayerBase>()
        .field("KeyLst", &KeyCollectLayer::KeyLst)
        .field("rewardItemRoot", &KeyCollectLayer::rewardItemRoot)
        .field("rewardItem", &KeyCollectLayer::rewardItem)
        .field("adRoot", &KeyCollectLayer::adRoot)
        .field("commonRoot", &KeyCollectLayer::commonRoot)
        .field("nextRoot", &KeyCollectLayer::nextRoot)
        .field("adBtn", &KeyCollectLayer::adBtn)
        .field("closeBtn", &KeyCollectLayer::closeBtn);
    KeyRewardItem::registerComponent();
}

void KeyCollectLayer::awake() {
    s_instance = this;
    if (engine::GameObject* root = nextRoot.get()) {
        // nextBtn is not a registered field, so it is found by name and the child has to keep that
        // name.
        if (engine::GameObject* next = root->findChild("nextBtn")) {
            nextBtn = next->getComponent<engine::ui::Button>();
        }
    }
    bindClick(adBtn.get(), this, &KeyCollectLayer::onClickAd);
    bindClick(closeBtn.get(), this, &KeyCollectLayer::onClickClose);
    bindClick(nextBtn.get(), this, &KeyCollectLayer::onClickClose);
    // The first visit ever draws by its own, kinder schedule. The stored keys and
    // the first-visit mark are spent with the first chest's reward.
    std::vector<typeRewardPoolInfo> infos;
    // Grant sets this flag to true, so false means that no chest reward has been saved yet, and
    // the negation asks for the first-visit rows.
    for (const auto& info : KeyRewardTable::Instance()->GetRewardInfos(!GameData::IsFirstOpenKeyReward())) {
        infos.push_back(*info);
    }
    rewardPool = std::make_unique<RewardPool>(std::move(infos));
    startTask(OfferWarmUp());
}

void KeyCollectLayer::onDestroy() {
    if (s_instance.get() == this || !s_instance) {
        s_instance = nullptr;
    }
}

// The offer is drawn once, unseen, so its first showing does not stutter.
engine::Task KeyCollectLayer::OfferWarmUp() {
    if (auto* offer = adRoot.get()) {
        offer->alpha = 0.0f;
        offer->gameObject()->setActive(true);
    }
    co_await engine::waitSeconds(0.5);
    if (auto* offer = adRoot.get()) {
        offer->gameObject()->setActive(false);
        offer->alpha = 1.0f;
    }
    // From here on RefreshBars may hide the offer. The call below also puts it back if the keys
    // ran out during the wait, since the lines above have just switched it off.
    isDelayEnd = true;
    RefreshBars();
}

void KeyCollectLayer::start() {
    KeyRewardItem* chestTemplate = rewardItem.get();
    engine::Transform* root = rewardItemRoot.get();
    for (int i = 0; i < KeyChestVisit::kChests && chestTemplate && root; ++i) {
        KeyRewardItem* chest = engine::instantiate(chestTemplate, root->gameObject());
        if (!chest) {
            continue;
        }
        chest->gameObject()->setName("chest" + std::to_string(i + 1));
        chest->gameObject()->setActive(true);
        if (auto* rect = chest->getComponent<engine::ui::RectTransform>()) {
            // Columns and rows run from -1 to 1, which centres the grid on the root: i = 0 lands
            // at (-215, 215), i = 4 at (0, 0) and i = 5 at (215, 0).
            rect->anchoredPosition = {static_cast<float>(i % kColumns - 1) * kChestStep,
                                      static_cast<float>(1 - i / kColumns) * kChestStep};
        }
        chest->Init(this);
        chests_.emplace_back(chest);
    }
    RefreshKeys();
    RefreshBars();
}

void KeyCollectLayer::RefreshKeys() {
    for (std::size_t k = 0; k < KeyLst.size(); ++k) {
        if (auto* image = KeyLst[k].get()) {
            // Keys empty from the end: with two left, icons 0 and 1 are full and icon 2 is empty.
            const bool held = static_cast<int>(k) < visit_.keysLeft();
            showSprite(*image, "common", held ? "icn_ys" : "icn_ys_wxz",
                       held ? UiColors::keyFull : UiColors::keyEmpty);
        }
    }
}

void KeyCollectLayer::RefreshBars() {
    const KeyChestVisit::Bar bar = visit_.bar();
    // During the warm-up the offer may be switched on but not off, which would cut short its
    // unseen drawing.
    if (auto* offer = adRoot.get(); offer && (bar == KeyChestVisit::Bar::Offer || isDelayEnd)) {
        offer->gameObject()->setActive(bar == KeyChestVisit::Bar::Offer);
    }
    setActive(nextRoot, bar == KeyChestVisit::Bar::WayOut);
    setActive(commonRoot, bar == KeyChestVisit::Bar::Normal);
}

std::shared_ptr<typeRewardInfo> KeyCollectLayer::OpenChest() {
    // Checked before drawing, so a refused chest takes nothing out of the pool, which does not
    // repeat its rewards.
    if (!visit_.spend()) {
        return nullptr;
    }
    RefreshKeys();
    RefreshBars();
    return rewardPool ? rewardPool->GetReward() : nullptr;
}

void KeyCollectLayer::Grant(const typeRewardInfo& reward) {
    engine::Preferences::Transaction tx;
    // The three stored keys pay for the whole visit, so they are taken off once: 5 stored leave 2,
    // and 2 leave 0. A refill from an ad changes only visit_.
    if (!storedKeysSpent_) {
        // Keys picked up beyond the three of this visit wait for the next one.
        GameData::SetKeyCnt(std::max(0, GameData::KeyCnt() - GameData::kMaxKeys));
        GameData::SetIsFirstOpenKeyReward(true);
    }
    // Type and value are text, and one that does not parse as a number counts as 0.
    CommonUtil::GetReward(engine::text::parseInt(reward.type).value_or(0),
                          engine::text::parseInt(reward.value).value_or(0), Consts::Layer::KeyCollectLayer);
    if (tx.commit()) {
        // Set only after a successful commit, so after a failed save the next Grant tries to take
        // the stored keys off again.
        storedKeysSpent_ = true;
        GameLog::Info("KeyCollectLayer.Grant: type " + reward.type + " value " + reward.value +
                      ", diamonds " + std::to_string(GameData::getMyDiamond()));
    } else {
        GameLog::Error("KeyCollectLayer.Grant: the chest's reward was not saved");
    }
}

void KeyCollectLayer::onClickAd() {
    GlobalFunc::ShowRewardAd(AdType::GetKey, this);
}

void KeyCollectLayer::OnAdRewarded(bool rewarded, AdType /*type*/) {
    if (!rewarded) {
        ToastScript::show("Ads not ready");
        return;
    }
    visit_.refill();
    RefreshKeys();
    RefreshBars();
}

void KeyCollectLayer::onClickClose() {
    Close();
    AdsManager::Instance()->ShowBanner();
}

}  // namespace arcroll
