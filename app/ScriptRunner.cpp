/*
 * Loads a UI scenario and plays it by installing its input in place of the current source, which
 * it also hands to that input. The frame loop polls done() after each frame and takes its exit
 * status from finish(). Destruction gives the pointer back to the earlier source, which must
 * therefore outlive the runner.
 */
#include "app/ScriptRunner.h"

#include <cstdio>

#include "engine/platform/Log.h"

namespace arcroll::app {

std::unique_ptr<ScriptRunner> ScriptRunner::open(const std::string& file, std::string& error) {
    auto steps = engine::ui::loadUiScenario(file, error);
    if (!steps) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ScriptRunner>(new ScriptRunner(std::move(*steps)));
}

// previous_ is declared before input_, so it is already set when it is passed on.
ScriptRunner::ScriptRunner(std::vector<engine::ui::UiScenarioStep> steps)
    : previous_(engine::input::Input::source()), input_(std::move(steps), previous_) {
    engine::input::Input::setSource(&input_);
}

ScriptRunner::~ScriptRunner() {
    if (engine::input::Input::source() == &input_) {
        engine::input::Input::setSource(previous_);
    }
}

bool ScriptRunner::done() {
    if (!input_.finished() && !input_.failed()) {
        return false;
    }
    // done() keeps returning true once the scenario has ended, and finish() calls it again; the
    // flag keeps the report to one.
    if (!reported_) {
        reported_ = true;
        if (input_.failed()) {
            std::fprintf(stderr, "arcroll: %s\n", input_.failure().c_str());
        } else {
            engine::Log::info("scenario passed: " + std::to_string(input_.steps().size()) + " steps");
        }
    }
    return true;
}

int ScriptRunner::finish() {
    if (done()) {
        return input_.failed() ? 1 : 0;
    }
    const auto& steps = input_.steps();
    std::fprintf(stderr, "arcroll: the run stopped before the scenario ended, at its line %d\n",
                 steps[input_.stepIndex()].line);
    return 1;
}

}  // namespace arcroll::app
