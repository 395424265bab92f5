#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

// A scripted player for end-to-end runs: a text scenario of steps that tap UI
// elements by their object path, wait for screens to open or close, drag lists
// and wait, fed to the game as its pointer. One step a line, '#' starts a comment:
//
//   wait-open   Canvas/SafeArea/GameOverLayer(Clone)            [timeout SECONDS]
//   tap         Canvas/SafeArea/GameOverLayer(Clone)/bottonRoot/btn_next   [timeout SECONDS]
//   drag        Canvas/SafeArea/MainLayer(Clone)/songs/scroll DX DY [frames N] [timeout SECONDS]
//   wait-closed Canvas_High/RewardLayer(Clone)                  [timeout SECONDS]
//   tap-at      X Y          (screen pixels)
//   key         confirm | back   (Enter or Escape, as the window reports them)
//   wait        SECONDS
//
// A path names objects from a scene root down, "/" between names; a "**" segment
// stands for any number of levels, so "**/btn_next" is that button wherever it
// hangs and "Canvas/**/GameOverLayer(Clone)/bottonRoot/btn_next" finds the layer
// under any parent inside the canvas.
//
// A tap waits until its element is active, its control accepts input and the
// element (or one of its children) is the topmost thing under its centre, as a
// player's finger would find it. Waits count unscaled seconds; one that runs
// out fails the scenario.
namespace engine {
class GameObject;
}

namespace engine::ui {

// The first active object in the current scene that the scenario path `path` names (see
// above), in hierarchy order; null when none.
GameObject* findScenarioObject(std::string_view path);

struct UiScenarioStep {
    enum class Kind { Tap, TapAt, Drag, WaitOpen, WaitClosed, Wait, Key };
    Kind kind = Kind::Wait;
    std::string path;
    glm::vec2 point{0.0f};   // tap-at: the point; drag: the movement, in screen pixels
    int frames = 10;         // drag: frames of movement
    input::KeyActions keys;  // key: which one
    double seconds = 60.0;   // wait: its length; other steps: their timeout
    int line = 0;            // line in the scenario text
};

// Reads scenario text; nullopt with `error` naming the line on a bad step.
std::optional<std::vector<UiScenarioStep>> parseUiScenario(std::string_view text, std::string& error);
// Reads a scenario file; a missing file is an error too.
std::optional<std::vector<UiScenarioStep>> loadUiScenario(const std::filesystem::path& file,
                                                          std::string& error);

// Plays a scenario as the pointer and the keys. Between its gestures the pointer comes
// from `passthrough` (the window or the autoplay), when there is one; the passthrough's
// keys reach the game all along.
class UiScenarioInput : public input::IInputSource {
public:
    explicit UiScenarioInput(std::vector<UiScenarioStep> steps, input::IInputSource* passthrough = nullptr);

    input::PointerState poll() override;
    bool tookOtherInput() override;
    input::KeyActions takeKeyActions() override;

    // Every step done.
    bool finished() const { return next_ >= steps_.size() && gesture_.pending() == 0 && failure_.empty(); }
    // A step ran out of time; failure() says which.
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    // The step being played (steps().size() once finished).
    std::size_t stepIndex() const { return next_; }
    const std::vector<UiScenarioStep>& steps() const { return steps_; }

private:
    // Tries the current step; true when it is done (its gesture queued, or its wait over).
    bool tryStep(const UiScenarioStep& step);
    void fail(const UiScenarioStep& step, const std::string& why);

    std::vector<UiScenarioStep> steps_;
    input::IInputSource* passthrough_ = nullptr;
    input::ScriptedInput gesture_;
    input::PointerState last_;
    bool keyed_ = false;      // this frame's gesture used a key
    input::KeyActions keys_;  // and these
    bool releaseFirst_ = false;
    std::size_t next_ = 0;
    double stepTime_ = 0.0;
    std::string failure_;
};

}  // namespace engine::ui
