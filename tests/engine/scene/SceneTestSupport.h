#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "tests/support/LogCapture.h"

namespace scenetest {

// Every hook of every Probe, in the order they ran ("A.awake").
inline std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

// A component that records its hooks and can run an action inside each.
class Probe : public engine::Component {
public:
    std::string label = "P";
    std::function<void(Probe&)> onAwake, onStart, onUpdate, onLate, onDestroyed;

protected:
    void awake() override { hook("awake", onAwake); }
    void onEnable() override { events().push_back(label + ".onEnable"); }
    void start() override { hook("start", onStart); }
    void update() override { hook("update", onUpdate); }
    void lateUpdate() override { hook("lateUpdate", onLate); }
    void onDisable() override { events().push_back(label + ".onDisable"); }
    void onDestroy() override { hook("onDestroy", onDestroyed); }

private:
    void hook(const char* name, const std::function<void(Probe&)>& action) {
        events().push_back(label + "." + name);
        if (action) {
            action(*this);
        }
    }
};

using arcroll::testsupport::LogCapture;

// An engine on a manual clock, stepped by hand.
class SceneTest : public ::testing::Test {
protected:
    SceneTest() : clock(std::make_shared<engine::ManualFrameClock>()), engine(clock) { events().clear(); }
    ~SceneTest() override { events().clear(); }

    // Runs `n` frames of `dt` seconds (the clock moves along).
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) {
            clock->advance(dt);
            engine.runFrame(dt);
        }
    }

    LogCapture log{engine::LogLevel::Warning};
    std::shared_ptr<engine::ManualFrameClock> clock;
    engine::Engine engine;
};

}  // namespace scenetest
