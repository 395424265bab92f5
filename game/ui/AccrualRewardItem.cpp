/*
 * Draws one milestone of a reward row and handles the tap that claims it. The row calls Init,
 * which binds the child objects and stores the milestone; RefreshShow then compares the progress
 * with the milestone's total and asks the row for the claim flag. That result decides both the
 * look and whether OnClick acts, and OnClick writes the flag back through the row.
 */
#include "game/ui/AccrualRewardItem.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Preferences.h"
#include "game/audio/AudioScript.h"
#include "game/core/GameLog.h"
#include "game/data/CommonUtil.h"
#include "game/ui/AccrualRewardsBase.h"
#include "game/ui/LayerManager.h"
#include "game/ui/RewardLayer.h"

namespace arcroll {
namespace {

constexpr engine::Color kAhead{1.0f, 1.0f, 1.0f, 1.0f};               // #FFFFFF
constexpr engine::Color kReached{1.0f, 240.0f / 255.0f, 0.0f, 1.0f};  // #FFF000

}  // namespace

void AccrualRewardItem::registerComponent() {
    engine::ComponentRegistry::instance().add<AccrualRewardItem>("AccrualRewardItem");
}

void AccrualRewardItem::awake() {
    bind();
}

// A page-turn tile is filled while still hidden, before its awake has run.
void AccrualRewardItem::bind() {
    // Both awake and Init come through here, in either order, so the guard keeps the click
    // listener from being added twice, which would run OnClick twice for one tap.
    if (bound_) {
        return;
    }
    bound_ = true;
    engine::GameObject* self = gameObject();
    if (engine::GameObject* label = self->findChild("text")) {
        txt_AccrualValue = label->getComponent<engine::ui::Text>();
    }
    obj_open = self->findChild("open");
    obj_close = self->findChild("close");
    btn_reward = self->getComponent<engine::ui::Button>();
    if (auto* button = btn_reward.get()) {
        // The listener holds a Ref and checks it on each click, so it does not rely on a raw
        // pointer to the tile.
        engine::Ref<AccrualRewardItem> ref(this);
        button->onClick.addListener([ref] {
            if (AccrualRewardItem* me = ref.get()) {
                me->OnClick();
            }
        });
    }
}

void AccrualRewardItem::Init(AccrualRewardsBase* parent, const AccrualRewardData& data, int curAccrual) {
    bind();
    _parent = parent;
    _accrualRewardData = data;
    RefreshShow(curAccrual);
}

void AccrualRewardItem::RefreshShow(int curAccrual) {
    if (auto* label = txt_AccrualValue.get()) {
        label->setText(std::to_string(_accrualRewardData.accrualValue));
    }
    auto setClaimedLook = [this](bool claimed) {
        if (auto* open = obj_open.get()) {
            open->setActive(claimed);
        }
        if (auto* close = obj_close.get()) {
            close->setActive(!claimed);
        }
    };
    // A tile is refilled with other milestones as pages change, so the claimed look is cleared
    // first; the early return below relies on this.
    setClaimedLook(false);
    if (curAccrual < _accrualRewardData.accrualValue) {
        _isCanClick = false;
        if (auto* label = txt_AccrualValue.get()) {
            label->color = kAhead;
        }
        return;
    }
    if (auto* label = txt_AccrualValue.get()) {
        label->color = kReached;
    }
    AccrualRewardsBase* parent = _parent.get();
    // Without a row the milestone counts as unclaimed, but OnClick still does nothing because it
    // needs the row as well.
    const bool claimed = parent && parent->GetRewardState(_accrualRewardData.accrualValue);
    setClaimedLook(claimed);
    _isCanClick = !claimed;
}

void AccrualRewardItem::OnClick() {
    AccrualRewardsBase* parent = _parent.get();
    if (!_isCanClick || !parent) {
        return;
    }
    AudioScript::getAudioScript()->playSound_btn();
    const int type = CommonUtil::splitStr_Start(_accrualRewardData.reward, '_');
    const int value = CommonUtil::splitStr_End(_accrualRewardData.reward, '_');
    // The claim flag and the diamonds land together.
    engine::Preferences::Transaction tx;
    // Only type 2 goes through the popup; other types fall straight through to setting the flag.
    if (type == 2) {
        LayerBase* base = LayerManager::ShowLayer(Consts::Layer::RewardLayer);
        auto* popup = base ? base->gameObject()->getComponent<RewardLayer>() : nullptr;
        if (!popup) {
            GameLog::Error("AccrualRewardItem.OnClick: the reward popup did not open");
            // Leaving here skips both the flag and the commit, and _isCanClick stays true, so the
            // player can tap again.
            return;
        }
        popup->Init("2", std::to_string(value), false);
    }
    parent->SetRewardState(_accrualRewardData.accrualValue, 1);
    // Taps are switched off only once the commit succeeds. The claimed look is not touched here;
    // it comes with the next RefreshShow.
    if (tx.commit()) {
        _isCanClick = false;
    }
}

}  // namespace arcroll
