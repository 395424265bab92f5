/*
 * Takes a star rating and acts on it when the player confirms. onClickStar records the count and
 * brings up the confirm button. onClickEnsure closes the layer and, from four stars on, either
 * calls GlobalFunc::RateUs or, once the stored review time is reached, goes through ReviewUtils
 * and moves that time a month ahead.
 */
#include "game/ui/RateLayer.h"

#include <ctime>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MessageBus.h"
#include "engine/ui/UiActions.h"
#include "game/audio/AudioScript.h"
#include "game/core/GameClock.h"
#include "game/data/EMessageType.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/ui/ReviewUtils.h"
#include "game/ui/UiButtons.h"

namespace arcroll {
namespace {

// Seconds from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochSeconds = 62135596800LL;
constexpr std::int64_t kTicksPerSecond = 10'000'000LL;

// `month` must lie in 1..12, as it indexes the table. By the leap rule 2000 has 29 days in
// February and 1900 has 28.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::int64_t RateLayer::TicksOf(std::chrono::system_clock::time_point t) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
    // A tick is 100 ns, so a microsecond counts as 10 of them.
    return (kUnixEpochSeconds * kTicksPerSecond) + micros * 10;
}

std::chrono::system_clock::time_point RateLayer::OneMonthAfter(std::chrono::system_clock::time_point t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    int month = local.tm_mon + 1;  // 1..12
    int year = local.tm_year + 1900;
    if (++month > 12) {
        month = 1;
        ++year;
    }
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    // 31 January becomes 28 or 29 February; without this limit mktime would carry the extra days
    // into March.
    local.tm_mday = std::min(local.tm_mday, daysInMonth(year, month));
    local.tm_isdst = -1;  // the clocks may change in between
    // time_t keeps whole seconds here, so the rest is set aside and added back to the result.
    const auto fraction = t - std::chrono::system_clock::from_time_t(seconds);
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) + fraction;
}

void RateLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<RateLayer>("RateLayer")
        .inherits<LayerBase>()
        .field("starLst", &RateLayer::starLst)
        .field("closeBtn", &RateLayer::closeBtn)
        .field("ensureBtn", &RateLayer::ensureBtn);
}

void RateLayer::awake() {
    bindClick(closeBtn.get(), this, &RateLayer::onClickClose);
    bindClick(ensureBtn.get(), this, &RateLayer::onClickEnsure);
    ReviewUtils::Instance()->RequestReviewInfo();
    for (std::size_t i = 0; i < starLst.size(); ++i) {
        bindClick(starLst[i].get(), this, &RateLayer::onClickStar, static_cast<int>(i));
    }
}

void RateLayer::onClickStar(int index) {
    // A click on index 3 stores 4 and lights the stars 0 to 3. A lower star clicked later turns
    // the higher ones off again.
    _starCnt = index + 1;
    if (engine::ui::Button* ensure = ensureBtn.get()) {
        ensure->gameObject()->setActive(true);
    }
    for (std::size_t k = 0; k < starLst.size(); ++k) {
        engine::ui::Button* star = starLst[k].get();
        engine::GameObject* filled = star ? star->gameObject()->child(0) : nullptr;
        if (filled) {
            filled->setActive(static_cast<int>(k) <= index);
        }
    }
}

void RateLayer::onClickClose() {
    engine::MessageBus::shared().send(EMessageType::RateLayerClose);
    Close();
}

void RateLayer::onClickEnsure() {
    onClickClose();
    if (_starCnt < 4) {
        return;
    }
    const auto now = GameClock::Now();
    // Before the stored time RateUs is used instead, and that time stays as it is.
    if (TicksOf(now) < GameData::ReviewTime()) {
        GlobalFunc::RateUs();
        return;
    }
    ReviewUtils::Instance()->Rate();
    GameData::SetReviewTime(TicksOf(OneMonthAfter(now)));
}

}  // namespace arcroll
