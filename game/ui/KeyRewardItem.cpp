/*
 * Runs one reward chest from its idle wobble to the shown prize. While the chest is closed,
 * update() keeps starting Idle(), which waits and then rocks it. A tap goes through OnClick(),
 * which checks the keys and stops the wobble, to Opening(), which draws a reward from the parent
 * screen, grants it and reveals it after a wait. Init() has to run before a tap can do anything,
 * since keys and rewards come from the parent it stores.
 */
#include "game/ui/KeyRewardItem.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Numbers.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioScript.h"
#include "game/data/RandomUtil.h"
#include "game/ui/KeyCollectLayer.h"
#include "game/ui/LayerManager.h"
#include "game/ui/ToastScript.h"
#include "game/ui/UiButtons.h"
#include "game/ui/UiSprites.h"

namespace arcroll {
namespace {

constexpr engine::Color kChestColor{0.95f, 0.65f, 0.2f, 1.0f};

// Text that does not parse as a number counts as 0.
int parseNumber(const std::string& text) {
    return engine::text::parseInt(text).value_or(0);
}

}  // namespace

void KeyRewardItem::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<KeyRewardItem>("KeyRewardItem")
        .field("ani", &KeyRewardItem::ani)
        .field("chestImg", &KeyRewardItem::chestImg)
        .field("item", &KeyRewardItem::item)
        .field("mask", &KeyRewardItem::mask)
        .field("rewardBtn", &KeyRewardItem::rewardBtn);
}

void KeyRewardItem::awake() {
    // Keeps a repeated awake() from adding a second listener, which would run OnClick() twice per
    // tap.
    if (!bound_) {
        bound_ = true;
        bindClick(rewardBtn.get(), this, &KeyRewardItem::OnClick);
    }
}

void KeyRewardItem::Init(KeyCollectLayer* parent) {
    _parent = parent;
    if (RewardItem* shown = item.get()) {
        shown->gameObject()->setActive(false);
    }
    if (auto* image = chestImg.get()) {
        showSprite(*image, "common", "chest_close", kChestColor);
    }
}

void KeyRewardItem::update() {
    if (isCanShowNormal) {
        idleTask_ = startTask(Idle());
    }
}

engine::Task KeyRewardItem::Idle() {
    // Lowered before the wait, or update() would start another wait every frame. The next wait
    // begins while the chest still rocks, but rocking takes 0.1 + 0.2 + 0.15 + 0.1 = 0.55 s and
    // the wait at least 2 s, so two wobbles do not overlap.
    isCanShowNormal = false;
    co_await engine::waitSeconds(RandomUtil::getRandomFloat(2.0f, 4.0f));
    PlayNormal();
    isCanShowNormal = true;
}

// "normal": the closed chest rocks on its base and settles.
void KeyRewardItem::PlayNormal() {
    engine::Transform* chest = ani.get();
    if (!chest || isRewardClick) {
        return;
    }
    auto& tweens = engine::tween::TweenManager::global();
    tweens.sequence()
        .append(engine::tween::rotateTo(tweens, *chest, {0.0f, 0.0f, 8.0f}, 0.1f))
        .append(engine::tween::rotateTo(tweens, *chest, {0.0f, 0.0f, -8.0f}, 0.2f))
        .append(engine::tween::rotateTo(tweens, *chest, {0.0f, 0.0f, 5.0f}, 0.15f))
        .append(engine::tween::rotateTo(tweens, *chest, {0.0f, 0.0f, 0.0f}, 0.1f));
}

// "open": the chest squashes, springs up with its lid lifting, and stands open.
void KeyRewardItem::PlayOpen() {
    engine::Transform* chest = ani.get();
    if (!chest) {
        return;
    }
    // The tweens below change only the scale, so the tilt is set to zero separately.
    chest->setLocalEulerAngles({0.0f, 0.0f, 0.0f});
    auto& tweens = engine::tween::TweenManager::global();
    // The callbacks run later from the tween manager, so they hold a Ref and check it instead of
    // keeping a raw this.
    engine::Ref<KeyRewardItem> self(this);
    auto frame = [self](const char* sprite) {
        return [self, sprite] {
            KeyRewardItem* me = self.get();
            if (auto* image = me ? me->chestImg.get() : nullptr) {
                showSprite(*image, "common", sprite, kChestColor);
            }
        };
    };
    // The lid sprites change at the ends of the first two steps, at 0.12 s and 0.24 s; the whole
    // move takes 0.4 s.
    tweens.sequence()
        .append(engine::tween::scaleTo(tweens, *chest, {1.15f, 0.85f, 1.0f}, 0.12f))
        .appendCallback(frame("chest_opening"))
        .append(engine::tween::scaleTo(tweens, *chest, {0.92f, 1.12f, 1.0f}, 0.12f))
        .appendCallback(frame("chest_open"))
        .append(engine::tween::scaleTo(tweens, *chest, {1.0f, 1.0f, 1.0f}, 0.16f)
                    .setEase(engine::tween::Ease::OutBack));
}

void KeyRewardItem::OnClick() {
    KeyCollectLayer* parent = _parent.get();
    if (isRewardClick || !parent) {
        return;
    }
    if (parent->KeyCnt() <= 0) {
        ToastScript::show("3 more keys needed");
        return;
    }
    // Both are needed: stopping the task ends a wait in progress, and the lowered flag keeps
    // update() from starting a new one if Idle() had just finished.
    stopTask(idleTask_);
    isCanShowNormal = false;
    startTask(Opening());
}

engine::Task KeyRewardItem::Opening() {
    KeyCollectLayer* parent = _parent.get();
    reward_ = parent ? parent->OpenChest() : nullptr;
    if (!reward_) {
        co_return;
    }
    // From here OnClick() ignores taps and PlayNormal() no longer rocks the chest.
    isRewardClick = true;
    PlayOpen();
    const typeRewardInfo reward = *reward_;
    const int type = parseNumber(reward.type);
    const int value = parseNumber(reward.value);
    if (RewardItem* shown = item.get()) {
        shown->Init(type, value, true);
    }
    // A drawn reward implies a parent, so no second null check is needed. Granting comes before
    // the wait, so the player has the reward even if the reveal does not finish.
    parent->Grant(reward);
    co_await engine::waitSeconds(1.0);
    AudioScript::getAudioScript()->playSound("add_diamond", 1.0f);
    if (reward.isBigReward) {
        LayerBase* base = LayerManager::ShowLayer(Consts::Layer::RewardLayer);
        if (auto* popup = base ? base->gameObject()->getComponent<RewardLayer>() : nullptr) {
            popup->Init(reward.type, reward.value, true);
        }
    }
    if (RewardItem* shown = item.get()) {
        shown->gameObject()->setActive(true);
    }
    if (engine::GameObject* cover = mask.get()) {
        cover->setActive(false);
    }
}

}  // namespace arcroll
