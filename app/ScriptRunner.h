#pragma once

#include <memory>
#include <string>

#include "engine/ui/UiScenario.h"

namespace arcroll::app {

// Plays a --script scenario as the pointer, over whatever source is in use
// when it is opened (the window or the autoplay), and tells the frame loop
// when the scenario has ended.
class ScriptRunner {
public:
    // Reads the scenario and takes the pointer; null with `error` set when the file does not read.
    static std::unique_ptr<ScriptRunner> open(const std::string& file, std::string& error);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // After each frame: true once every step is done or one has failed (logged once).
    bool done();
    // The exit status as the loop ends: 0 when every step was done; 1 when one failed or the run
    // stopped before the last (said on standard error).
    int finish();

private:
    explicit ScriptRunner(std::vector<engine::ui::UiScenarioStep> steps);
    engine::input::IInputSource* previous_ = nullptr;
    engine::ui::UiScenarioInput input_;
    bool reported_ = false;
};

}  // namespace arcroll::app
