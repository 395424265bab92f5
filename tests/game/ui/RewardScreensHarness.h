#pragma once

// The menu scene with the shipped daily, accrual and key tables and a game
// clock the test sets (local time).

#include <filesystem>
#include <fstream>
#include <sstream>

#include "MenuHarness.h"
#include "game/core/CalendarDay.h"
#include "game/core/GameClock.h"
#include "game/data/TableTextSource.h"
#include "game/data/Tables.h"

namespace arcroll::testing {

template <class Scene>
class RewardScreensOver : public Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        if (this->IsSkipped()) {
            return;
        }
        TableTextSource::SetTableTexts([](std::string_view path) -> std::optional<std::string> {
            std::ifstream in(
                std::filesystem::path(ARCROLL_SOURCE_DIR) / "content" / (std::string(path) + ".txt"),
                std::ios::binary);
            if (!in) {
                return std::nullopt;
            }
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        });
        DailyLoginDataManager::Instance()->Reload();
        AccualLoginDataManager::Instance()->Reload();
        KeyRewardTable::Instance()->Reload();
        setClock(2026, 12, 26, 10, 0, 0);
        GameClock::SetNowForTests([this] { return now_; });
    }
    void TearDown() override {
        GameClock::SetNowForTests(nullptr);
        TableTextSource::SetTableTexts(nullptr);
        Scene::TearDown();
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
};

using RewardScreensScene = RewardScreensOver<MenuScene>;

}  // namespace arcroll::testing
