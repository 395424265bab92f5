#pragma once

// The menu scene with the shipped daily, accrual and key tables and a game
// clock the test sets (local time).

#include "MenuHarness.h"
#include "game/core/CalendarDay.h"
#include "game/core/GameClock.h"
#include "game/data/Tables.h"
#include "tests/support/GameStateGuards.h"

namespace arcroll::testing {

template <class Scene>
class RewardScreensOver : public Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        if (this->IsSkipped()) {
            return;
        }
        DailyLoginDataManager::Instance()->Reload();
        AccualLoginDataManager::Instance()->Reload();
        KeyRewardTable::Instance()->Reload();
        setClock(2026, 12, 26, 10, 0, 0);
    }
    void setClock(int year, int month, int day, int hour = 10, int minute = 0, int second = 0) {
        now_ = CalendarDay::LocalTime(year, month, day, hour, minute, second);
    }
    // A layer's component once it is open.
    template <class T>
    static T* openLayer(Consts::Layer layer) {
        LayerBase* base = LayerManager::ShowLayer(layer);
        return base ? base->gameObject()->getComponent<T>() : nullptr;
    }

    GameClock::Clock::time_point now_{};
    testsupport::ShippedTables tables_;
    testsupport::ClockAt clock_{[this] { return now_; }};
};

using RewardScreensScene = RewardScreensOver<MenuScene>;

}  // namespace arcroll::testing
