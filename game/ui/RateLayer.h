#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// The rating prompt: five stars and a confirm button. Four or five stars lead
// to the in-app review, at most once a month; within that month to the store
// page. It announces "RateLayerClose" whenever it closes.
class RateLayer : public LayerBase {
public:
    RateLayer() = default;
    RateLayer(const RateLayer&) = default;

    // The star buttons, index 0 the first; each one's first child is its filled star.
    std::vector<engine::Ref<engine::ui::Button>> starLst;
    engine::Ref<engine::ui::Button> closeBtn;
    // Hidden until a star is chosen.
    engine::Ref<engine::ui::Button> ensureBtn;
    int _starCnt = 0;

    // Star `index` (0-based) chosen: that many plus one stars filled, the confirm button shown.
    void onClickStar(int index);
    // Announces the close, then closes.
    void onClickClose();
    // Closes; with four or five stars also asks for the review (or the store page within a month).
    void onClickEnsure();

    // Ticks (100 ns since 0001-01-01, the stored form of "ReviewTime") of a time point.
    static std::int64_t TicksOf(std::chrono::system_clock::time_point t);
    // The same local time one calendar month after `t` (the 31st becomes the last day of a shorter month).
    static std::chrono::system_clock::time_point OneMonthAfter(std::chrono::system_clock::time_point t);

    static void registerComponent();

protected:
    void awake() override;
};

}  // namespace arcroll
