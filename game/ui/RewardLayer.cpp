/*
 * Builds the reward popup from two joined strings and, unless it is only showing, grants the
 * rewards as it goes. RewardLayer::Init splits the strings, copies the item template once per pair
 * and lets each RewardItem fill its own icon and label and store its own reward. Showing and
 * granting therefore happen in the same call, and calling Init again with isOnlyShow false grants
 * again. The close button appears two seconds after the popup wakes.
 */
#include "game/ui/RewardLayer.h"

#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MessageBus.h"
#include "engine/text/Numbers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/audio/AudioScript.h"
#include "game/core/TimerUtil.h"
#include "game/data/CommonUtil.h"
#include "game/data/EMessageType.h"
#include "game/data/Entities.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/ui/UiSprites.h"

namespace arcroll {
namespace {

engine::Ref<RewardLayer> s_instance;

constexpr engine::Color kDiamondColor{0.35f, 0.85f, 1.0f, 1.0f};
constexpr engine::Color kSongColor{0.85f, 0.45f, 1.0f, 1.0f};
// Canvas units between the centres of two items side by side.
constexpr float kItemSpacing = 190.0f;

// Text that does not parse becomes 0, which as a type matches no reward.
int parseNumber(const std::string& text) {
    return engine::text::parseInt(text).value_or(0);
}

}  // namespace

void RewardItem::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<RewardItem>("RewardItem")
        .field("text_desc", &RewardItem::text_desc)
        .field("icon", &RewardItem::icon);
}

void RewardItem::showDiamonds(int count, bool isOnlyShow) {
    if (auto* image = icon.get()) {
        showSprite(*image, "common", GlobalFunc::GetDiamondSprite(count), kDiamondColor);
    }
    if (auto* label = text_desc.get()) {
        label->setText("+" + std::to_string(count));
    }
    if (!isOnlyShow) {
        GameData::changeMyDiamond(count, "Reward");
    }
}

// Type 1 is a song with its id as the value, type 2 an amount of diamonds; other types leave the
// copied item as it is and grant nothing.
void RewardItem::Init(int type, int value, bool isOnlyShow) {
    if (type == 2) {
        showDiamonds(value, isOnlyShow);
        return;
    }
    if (type != 1) {
        return;
    }
    // When the lookup finds no song, diamonds take its place under the same isOnlyShow rule.
    const SongListData* song = SongListEntity::getInstance().getUnlockDataBySongId(value);
    if (!song) {
        // The popup always reads the ordinary fallback, also when a key chest grants more.
        showDiamonds(CommonUtil::SongRewardFallbackDiamonds(Consts::Layer::RewardLayer), isOnlyShow);
        return;
    }
    if (auto* image = icon.get()) {
        showSprite(*image, "songicon", std::to_string(song->id), kSongColor);
    }
    if (auto* label = text_desc.get()) {
        label->setText(song->name);
    }
    if (!isOnlyShow) {
        // Writes the song as unlocked with no stars and no best score.
        GameData::setLocalSongData(song->id, LocalSongData(song->id, 1, 0, 0));
    }
}

RewardLayer* RewardLayer::Instance() {
    return s_instance.get();
}

void RewardLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<RewardLayer>("RewardLayer")
        .inherits<LayerBase>()
        .field("rewardItem", &RewardLayer::rewardItem)
        .field("rewardRoot", &RewardLayer::rewardRoot)
        .field("btn_close", &RewardLayer::btn_close);
    engine::ui::UiActions::add("RewardLayer.onClickClose", &RewardLayer::onClickClose);
    // The item is registered along with its popup, so one call covers both.
    RewardItem::registerComponent();
}

void RewardLayer::awake() {
    s_instance = this;
    AudioScript::getAudioScript()->playSound("rewardpopup", 1.0f);
    // The popup may be destroyed before the two seconds are up; the callback then finds null and
    // does nothing.
    engine::Ref<RewardLayer> self(this);
    TimerUtil::getInstance()->delayTime(2.0f, [self] {
        RewardLayer* me = self.get();
        if (engine::GameObject* close = me ? me->btn_close.get() : nullptr) {
            close->setActive(true);
        }
    });
}

void RewardLayer::onDestroy() {
    if (s_instance.get() == this || !s_instance) {
        s_instance = nullptr;
    }
}

void RewardLayer::Init(const std::string& types, const std::string& values, bool isOnlyShow) {
    std::vector<std::string> typeList;
    std::vector<std::string> valueList;
    CommonUtil::splitStr(types, typeList, '_');
    CommonUtil::splitStr(values, valueList, '_');
    // Three rewards are drawn at 0.8 so they fit side by side; the spacing shrinks with them, from
    // 190 to 152 units.
    const float scale = typeList.size() == 3 ? 0.8f : 1.0f;
    RewardItem* itemTemplate = rewardItem.get();
    engine::Transform* root = rewardRoot.get();
    // Without the template or the root nothing is shown, and nothing is granted either.
    if (!itemTemplate || !root) {
        return;
    }
    // A type without its value is left out rather than read past the end of the values.
    const std::size_t pairs = std::min(typeList.size(), valueList.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        RewardItem* item = engine::instantiate(itemTemplate, root->gameObject());
        if (!item) {
            continue;
        }
        item->gameObject()->setActive(true);
        item->Init(parseNumber(typeList[i]), parseNumber(valueList[i]), isOnlyShow);
        item->transform()->setLocalScale({scale, scale, 1.0f});
        if (auto* rect = item->getComponent<engine::ui::RectTransform>()) {
            // Positions count the pairs actually read, not the longer list, so the row is laid out
            // for the items it holds.
            rect->anchoredPosition.x =
                CommonUtil::getPosX(static_cast<int>(pairs), kItemSpacing * scale, static_cast<int>(i), 0.0f);
        }
    }
}

void RewardLayer::onClickClose() {
    engine::MessageBus::shared().send(EMessageType::RewardLayerClose);
    Close();
}

}  // namespace arcroll
