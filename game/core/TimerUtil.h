#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace arcroll {

// One pending delay of TimerUtil.
struct TimerData {
    float curTime = 0.0f;  // seconds elapsed
    float endTime = 0.0f;  // seconds to wait
    std::function<void()> onCallBack;
};

// One-shot delays on scaled game time. Lives on its own object "TimerUtil",
// kept across scene changes.
class TimerUtil : public engine::Component {
public:
    // The instance, creating the "TimerUtil" object on first use.
    static TimerUtil* getInstance();
    // Calls `onCallBack` once `timeSeconds` of game time have passed.
    void delayTime(float timeSeconds, std::function<void()> onCallBack);

    std::vector<TimerData> timerDataList;
    static inline engine::Ref<TimerUtil> s_instance;

protected:
    void awake() override;
    void update() override;
};

}  // namespace arcroll
