#include "game/core/TimerUtil.h"

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

namespace arcroll {

TimerUtil* TimerUtil::getInstance() {
    if (!s_instance) {
        engine::GameObject* object = engine::GameObject::create("TimerUtil");
        engine::dontDestroyOnLoad(object);
        s_instance = object->addComponent<TimerUtil>();
    }
    return s_instance.get();
}

void TimerUtil::awake() {
    if (!s_instance) {
        s_instance = this;
    }
}

void TimerUtil::delayTime(float timeSeconds, std::function<void()> onCallBack) {
    TimerData data;
    data.endTime = timeSeconds;
    data.onCallBack = std::move(onCallBack);
    timerDataList.push_back(std::move(data));
}

// From the last entry to the first, so of two delays due in the same frame
// the one added later is called first.
void TimerUtil::update() {
    const float dt = engine::Time::deltaTime();
    for (auto& data : timerDataList) {
        data.curTime += dt;
    }
    for (std::size_t i = timerDataList.size(); i-- > 0;) {
        if (i >= timerDataList.size() || timerDataList[i].curTime < timerDataList[i].endTime) {
            continue;
        }
        // Taken out before the call: a callback that adds a delay may move the list.
        std::function<void()> callback = std::move(timerDataList[i].onCallBack);
        timerDataList[i].onCallBack = nullptr;
        if (callback) {
            // A failing callback is logged and its entry still goes.
            try {
                callback();
            } catch (const std::exception& e) {
                engine::Log::error(std::string("TimerUtil.Update: ") + e.what());
            } catch (...) {
                engine::Log::error("TimerUtil.Update: unknown exception");
            }
        }
        if (i < timerDataList.size()) {
            timerDataList.erase(timerDataList.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

}  // namespace arcroll
