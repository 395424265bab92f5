/*
 * Builds the day tiles from the reward table, then keeps the popup open until a claim has been
 * stored. start instantiates six small tiles, fills the big one already placed, and listens for
 * the reward popup's close message. A tile's OnClick sets mIsClose and calls RefreshTiles after
 * its commit; the close message then gets through Close, which ignores calls made before that.
 * update only rewrites the countdown, whose target rolls over at midnight.
 */
#include "game/ui/DailyLoginLayer.h"

#include <chrono>
#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Format.h"
#include "engine/ui/RectTransform.h"
#include "game/core/CalendarDay.h"
#include "game/data/DailyLoginState.h"
#include "game/data/EMessageType.h"
#include "game/data/GameData.h"
#include "game/data/LanguagesManager.h"
#include "game/data/Tables.h"
#include "game/ui/LayerManager.h"

namespace arcroll {
namespace {

engine::Ref<DailyLoginLayer> s_instance;

constexpr int kSmallTiles = 6;
constexpr int kBigTile = 7;
// Days 1..6 sit in two rows of three.
constexpr int kColumns = 3;
constexpr float kColumnStep = 205.0f;
constexpr float kRowStep = 216.0f;

// The local midnight that starts the day after the one `now` falls on.
GameClock::Clock::time_point nextMidnight(GameClock::Clock::time_point now) {
    const CalendarDate today = GameClock::LocalDate(now);
    // On the last day of a month this passes a day beyond its end, such as 32 January, and relies
    // on LocalTime to carry it into the next month.
    return CalendarDay::LocalTime(today.year, today.month, today.day + 1);
}

}  // namespace

DailyLoginLayer* DailyLoginLayer::Instance() {
    return s_instance.get();
}

void DailyLoginLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<DailyLoginLayer>("DailyLoginLayer")
        .inherits<LayerBase>()
        .field("accrualRewards", &DailyLoginLayer::accrualRewards)
        .field("rewardBigItem", &DailyLoginLayer::rewardBigItem)
        .field("rewardItem", &DailyLoginLayer::rewardItem)
        .field("rewardRoot", &DailyLoginLayer::rewardRoot)
        .field("dayTxt", &DailyLoginLayer::dayTxt)
        .field("timeTxt", &DailyLoginLayer::timeTxt);
}

void DailyLoginLayer::awake() {
    s_instance = this;
    if (auto* panel = gameObject()->findChild("panel")) {
        LayerManager::layerShowAni(*panel->transform());
    }
}

void DailyLoginLayer::onDestroy() {
    engine::MessageBus::shared().removeListener(listener_);
    // Another popup may have taken s_instance in its own awake; that entry must not be cleared.
    if (s_instance.get() == this || !s_instance) {
        s_instance = nullptr;
    }
}

void DailyLoginLayer::start() {
    auto* table = DailyLoginDataManager::Instance();
    DailyLoginRewardItem* itemTemplate = rewardItem.get();
    engine::Transform* root = rewardRoot.get();
    // A missing template or root skips the small tiles altogether; a missing table row skips only
    // its own day.
    for (int id = 1; id <= kSmallTiles && itemTemplate && root; ++id) {
        const auto row = table->GetRewardData(id);
        DailyLoginRewardItem* tile = row ? engine::instantiate(itemTemplate, root->gameObject()) : nullptr;
        if (!tile) {
            continue;
        }
        tile->gameObject()->setName("day" + std::to_string(id));
        tile->gameObject()->setActive(true);
        if (auto* rect = tile->getComponent<engine::ui::RectTransform>()) {
            const int column = (id - 1) % kColumns;
            const int line = (id - 1) / kColumns;
            rect->anchoredPosition = {(static_cast<float>(column) - 1.0f) * kColumnStep,
                                      (0.5f - static_cast<float>(line)) * kRowStep};
        }
        tile->Init(*row);
        tiles_.emplace_back(tile);
    }
    if (DailyLoginRewardItem* big = rewardBigItem.get()) {
        if (const auto row = table->GetRewardData(kBigTile)) {
            big->Init(*row);
            tiles_.emplace_back(big);
        }
    }
    // The callback holds a Ref and tests it, because a message could find the popup already
    // destroyed.
    engine::Ref<DailyLoginLayer> self(this);
    listener_ =
        engine::MessageBus::shared().addListener(EMessageType::RewardLayerClose, [self](const std::any&) {
            if (DailyLoginLayer* me = self.get()) {
                me->Close();
            }
        });
    // Init has already set the marks of each tile; this pass also fills in dayTxt.
    RefreshTiles();
    if (AccrualLoginRewards* row = accrualRewards.get()) {
        row->InitAccrualRewards();
    }
    _freshDate = nextMidnight(GameClock::Now());
    if (auto* label = timeTxt.get()) {
        label->setText(CountdownText());
    }
}

void DailyLoginLayer::RefreshTiles() {
    for (const auto& ref : tiles_) {
        if (DailyLoginRewardItem* tile = ref.get()) {
            tile->RefreshState();
        }
    }
    if (auto* label = dayTxt.get()) {
        label->setText(std::to_string(GameData::DailyLoginDay()));
    }
}

std::string DailyLoginLayer::CountdownText() {
    const auto now = GameClock::Now();
    // The day ran out while the popup was open: count to the next midnight.
    if (now >= _freshDate) {
        // Without a new target the difference below would turn negative and so would the printed
        // parts.
        _freshDate = nextMidnight(now);
    }
    // Whole seconds with the fraction dropped: 3725 left is shown as 01:02:05.
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(_freshDate - now).count();
    const long long hours = left / 3600;
    const long long minutes = left / 60 % 60;
    const long long seconds = left % 60;
    return engine::text::formatText("{0}  {1:D2}:{2:D2}:{3:D2}",
                                    LanguagesManager::Instance()->Name("Refresh in:"), hours, minutes,
                                    seconds);
}

void DailyLoginLayer::update() {
    if (auto* label = timeTxt.get()) {
        label->setText(CountdownText());
    }
}

bool DailyLoginLayer::OnConfirmKey() {
    // TodayTile turns the count of claimed days into a tile id. When no tile in the list has that
    // id, the method returns false.
    const int today = DailyLoginState::TodayTile(GameData::DailyLoginDay());
    for (const auto& ref : tiles_) {
        if (DailyLoginRewardItem* tile = ref.get(); tile && tile->id() == today) {
            return pressIfUsable(tile->rewardBtn.get());
        }
    }
    return false;
}

void DailyLoginLayer::Close() {
    // RewardLayerClose also leads here after a claim that was not saved. mIsClose is still false
    // then, so the popup stays and today's tile can be tapped again.
    if (!mIsClose) {
        return;
    }
    // The listener goes first, so a further RewardLayerClose cannot start a second closing.
    // onDestroy removes it for a popup destroyed without passing here.
    engine::MessageBus::shared().removeListener(listener_);
    listener_ = 0;
    LayerBase::Close();
}

}  // namespace arcroll
