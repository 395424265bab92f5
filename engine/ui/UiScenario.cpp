/*
 * Reads scenario text into steps and plays them back as a pointer and key source. loadUiScenario
 * hands the file's text to parseUiScenario, and UiScenarioInput works through the resulting list
 * one step at a time. Each poll tries the current step once the previous gesture has drained;
 * tryStep either queues a new gesture or tells whether a wait is over, and elapsed time without
 * success ends in fail. poll has to run before tookOtherInput and takeKeyActions in a frame,
 * because it resets and refills the key state they report. Taps and drags are aimed with
 * UiSystem::hitTest, so they see the elements of the latest layout.
 */
#include "engine/ui/UiScenario.h"

#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

// The whole token has to be a number: "12px" stops after 2 of its 4 characters and gives nullopt.
// stod throws on text that is no number and on values out of range, and both end as nullopt too.
std::optional<double> number(const std::string& token) {
    try {
        std::size_t used = 0;
        const double value = std::stod(token, &used);
        return used == token.size() ? std::optional<double>(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Empty parts are dropped, so "/Canvas//A/" gives "Canvas" and "A". The results are views into
// `path`, whose text must outlive them.
std::vector<std::string_view> segments(std::string_view path) {
    std::vector<std::string_view> out;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            out.push_back(part);
        }
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return out;
}

// The first active object, in hierarchy order, that `object` and the path below it
// match from segment `at` on; "**" stands for any number of levels, none included.
GameObject* match(GameObject* object, const std::vector<std::string_view>& path, std::size_t at) {
    if (object->isDestroyed()) {
        return nullptr;
    }
    if (path[at] == "**") {
        if (at + 1 == path.size()) {
            return nullptr;  // "**" names no object of its own
        }
        if (GameObject* hit = match(object, path, at + 1)) {
            return hit;
        }
        // Passing `at` unchanged keeps the "**" in force, so it swallows this object and can go on
        // to swallow deeper ones.
        for (std::size_t i = 0; i < object->childCount(); ++i) {
            if (GameObject* hit = match(object->child(i), path, at)) {
                return hit;
            }
        }
        return nullptr;
    }
    if (object->name() != path[at]) {
        return nullptr;
    }
    if (at + 1 == path.size()) {
        // Activity is checked only here, since activeInHierarchy covers the parents as well. An
        // inactive match returns null, and the callers' loops then go on to the next candidate.
        return object->activeInHierarchy() ? object : nullptr;
    }
    for (std::size_t i = 0; i < object->childCount(); ++i) {
        if (GameObject* hit = match(object->child(i), path, at + 1)) {
            return hit;
        }
    }
    return nullptr;
}

}  // namespace

GameObject* findScenarioObject(std::string_view path) {
    // Only a whole "**" segment is a wildcard. A name such as "a**b" also takes the tree walk, but
    // match compares it literally.
    if (path.find("**") == std::string_view::npos) {
        GameObject* object = GameObject::find(path);
        return object && object->activeInHierarchy() ? object : nullptr;
    }
    Scene* scene = Scene::current();
    const std::vector<std::string_view> parts = segments(path);
    if (!scene || parts.empty()) {
        return nullptr;
    }
    for (std::size_t i = 0; i < scene->rootCount(); ++i) {
        if (GameObject* hit = match(scene->root(i), parts, 0)) {
            return hit;
        }
    }
    return nullptr;
}

namespace {

// The element at `path` when a player could see it: alive and active.
GameObject* visible(const std::string& path) {
    return findScenarioObject(path);
}

// The centre of the element on screen, when the element itself (or a child of
// it) is what the pointer would hit there.
std::optional<glm::vec2> reachableCentre(GameObject* object) {
    auto* rect = object->getComponent<RectTransform>();
    if (!rect) {
        return std::nullopt;
    }
    const glm::vec2 centre = rect->screenRect().center();
    Graphic* hit = UiSystem::hitTest(centre);
    GameObject* hitObject = hit ? hit->gameObject() : nullptr;
    // A hit on a child counts because UiSystem looks for the press handler from the hit object
    // upwards, so a button's label still leads to the button.
    if (!hitObject || (hitObject != object && !hitObject->isChildOf(object))) {
        return std::nullopt;
    }
    return centre;
}

}  // namespace

// Each line is cut at '#', split into words, read by its verb, and then checked for trailing
// option pairs. The first bad line ends the parse and discards the steps before it. Text without
// steps gives an empty list, not nullopt, and `error` is left alone on success.
std::optional<std::vector<UiScenarioStep>> parseUiScenario(std::string_view text, std::string& error) {
    std::vector<UiScenarioStep> steps;
    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so the number in a message matches the line in
        // the text.
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        // Splitting on whitespace also drops the carriage return of a CRLF line, which matters
        // because loadUiScenario reads in binary mode. It also means that a path cannot contain
        // spaces.
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string token; words >> token;) {
            w.push_back(token);
        }
        if (w.empty()) {
            continue;
        }
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        };
        UiScenarioStep step;
        step.line = lineNumber;
        const std::string& verb = w[0];
        // Index of the first word after the verb's own arguments. In "drag P 0 -300 frames 20" the
        // options start at index 4.
        std::size_t options = 2;  // where "timeout"/"frames" may start
        if (verb == "tap" || verb == "wait-open" || verb == "wait-closed" || verb == "drag") {
            if (w.size() < 2) {
                return bad(verb + " needs an object path");
            }
            step.path = w[1];
            step.kind = verb == "tap"           ? UiScenarioStep::Kind::Tap
                        : verb == "wait-open"   ? UiScenarioStep::Kind::WaitOpen
                        : verb == "wait-closed" ? UiScenarioStep::Kind::WaitClosed
                                                : UiScenarioStep::Kind::Drag;
            if (step.kind == UiScenarioStep::Kind::Drag) {
                const auto dx = w.size() > 3 ? number(w[2]) : std::nullopt;
                const auto dy = w.size() > 3 ? number(w[3]) : std::nullopt;
                if (!dx || !dy) {
                    return bad("drag needs a path and a movement DX DY in pixels");
                }
                step.point = {static_cast<float>(*dx), static_cast<float>(*dy)};
                options = 4;
            }
        } else if (verb == "tap-at") {
            const auto x = w.size() > 2 ? number(w[1]) : std::nullopt;
            const auto y = w.size() > 2 ? number(w[2]) : std::nullopt;
            if (!x || !y) {
                return bad("tap-at needs X Y in pixels");
            }
            step.kind = UiScenarioStep::Kind::TapAt;
            step.point = {static_cast<float>(*x), static_cast<float>(*y)};
            options = 3;
        } else if (verb == "key") {
            if (w.size() < 2 || (w[1] != "confirm" && w[1] != "back")) {
                return bad("key needs confirm or back");
            }
            step.kind = UiScenarioStep::Kind::Key;
            step.keys = {w[1] == "confirm", w[1] == "back"};
        } else if (verb == "wait") {
            const auto s = w.size() > 1 ? number(w[1]) : std::nullopt;
            // Zero is allowed, and such a wait is over at its first try.
            if (!s || *s < 0.0) {
                return bad("wait needs a number of seconds");
            }
            step.kind = UiScenarioStep::Kind::Wait;
            step.seconds = *s;
            options = 2;
        } else {
            return bad("unknown step \"" + verb + "\"");
        }
        for (std::size_t i = options; i < w.size(); i += 2) {
            // A missing or unreadable value becomes -1, which fails both range checks below, so
            // "tap A timeout" is reported as an unexpected word.
            const double value = i + 1 < w.size() ? number(w[i + 1]).value_or(-1.0) : -1.0;
            // A wait takes no timeout because `seconds` already holds its length. For the other
            // kinds the value replaces the default timeout, and a repeated option overrides the
            // earlier one.
            if (w[i] == "timeout" && value > 0.0 && step.kind != UiScenarioStep::Kind::Wait) {
                step.seconds = value;
            } else if (w[i] == "frames" && value >= 1.0 && step.kind == UiScenarioStep::Kind::Drag) {
                // The fraction is cut off, so 2.7 becomes 2; the check for at least 1 keeps the
                // result from reaching zero.
                step.frames = static_cast<int>(value);
            } else {
                return bad("unexpected \"" + w[i] + "\"");
            }
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

std::optional<std::vector<UiScenarioStep>> loadUiScenario(const std::filesystem::path& file,
                                                          std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the scenario " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto steps = parseUiScenario(text.str(), error);
    if (!steps) {
        error = file.string() + ", " + error;
    }
    return steps;
}

// The passthrough is kept as a plain pointer and not owned, so it must outlive this object.
UiScenarioInput::UiScenarioInput(std::vector<UiScenarioStep> steps, input::IInputSource* passthrough)
    : steps_(std::move(steps)), passthrough_(passthrough) {}

// A non-empty failure_ is also the stop signal: poll starts no further step once it is set, while
// the passthrough goes on supplying the pointer.
void UiScenarioInput::fail(const UiScenarioStep& step, const std::string& why) {
    failure_ = "scenario line " + std::to_string(step.line) + ": " + why;
    Log::error(failure_);
}

// poll calls this with an empty gesture queue, once per frame until it returns true. The false
// paths queue nothing, so a step can be retried without side effects.
bool UiScenarioInput::tryStep(const UiScenarioStep& step) {
    using Kind = UiScenarioStep::Kind;
    switch (step.kind) {
        case Kind::Wait:
            // The first try sees a time of 0, because poll adds the frame time after a failed try.
            // With frames of 0.25 s, "wait 1" is done on the fifth poll.
            return stepTime_ >= step.seconds;
        case Kind::TapAt:
            gesture_.press(step.point.x, step.point.y).release();
            return true;
        case Kind::Key:
            if (step.keys.confirm) {
                gesture_.confirm();
            } else {
                gesture_.back();
            }
            return true;
        case Kind::WaitOpen:
            return visible(step.path) != nullptr;
        case Kind::WaitClosed:
            return visible(step.path) == nullptr;
        case Kind::Tap:
        case Kind::Drag: {
            GameObject* object = visible(step.path);
            if (!object) {
                return false;
            }
            if (step.kind == Kind::Tap) {
                auto* control = object->getComponent<Selectable>();
                // An element without a Selectable is tapped all the same; only a control that
                // refuses input holds the step back.
                if (control && !control->isInteractable()) {
                    return false;
                }
            }
            const auto centre = reachableCentre(object);
            if (!centre) {
                return false;
            }
            gesture_.press(centre->x, centre->y);
            if (step.kind == Kind::Drag) {
                // The movement is relative to the element's centre: from (400, 300), a drag of 0
                // -200 ends at (400, 100).
                gesture_.wait(1)
                    .dragTo(centre->x + step.point.x, centre->y + step.point.y, step.frames)
                    .wait(1);
            }
            gesture_.release();
            return true;
        }
    }
    return false;
}

bool UiScenarioInput::tookOtherInput() {
    // Asked before the combination below, so that the passthrough is queried even when keyed_ is
    // already true.
    const bool passed = passthrough_ && passthrough_->tookOtherInput();
    return keyed_ || passed;
}

input::KeyActions UiScenarioInput::takeKeyActions() {
    // keys_ is copied, not cleared; the next poll clears it. A key counts as pressed when either
    // source reports it.
    input::KeyActions keys = keys_;
    if (passthrough_) {
        const input::KeyActions passed = passthrough_->takeKeyActions();
        keys.confirm = keys.confirm || passed.confirm;
        keys.back = keys.back || passed.back;
    }
    return keys;
}

input::PointerState UiScenarioInput::poll() {
    keyed_ = false;
    keys_ = input::KeyActions{};
    // At most one step is tried per poll, and none while an earlier gesture still has frames to
    // deliver.
    if (gesture_.pending() == 0 && failure_.empty() && next_ < steps_.size()) {
        const UiScenarioStep& step = steps_[next_];
        const std::size_t queued = gesture_.pending();
        if (tryStep(step)) {
            // A finger still down from the passthrough lifts first, so the gesture starts with a press.
            releaseFirst_ = gesture_.pending() > queued && last_.pressed;
            Log::info("scenario line " + std::to_string(step.line) + " done");
            ++next_;
            stepTime_ = 0.0;
        } else {
            // Time is added only after a failed try, so each step gets at least one attempt,
            // whatever its timeout. A Wait step is exempt from the timeout check, as its time is
            // the goal.
            stepTime_ += Time::unscaledDeltaTime();
            if (step.kind != UiScenarioStep::Kind::Wait && stepTime_ > step.seconds) {
                const char* what = step.kind == UiScenarioStep::Kind::WaitClosed ? " is still open"
                                                                                 : " was not there to use";
                fail(step,
                     step.path + what + " after " + std::to_string(static_cast<int>(step.seconds)) + " s");
            }
        }
    }
    // The lift takes up this whole frame at the last known position. The queued gesture is left
    // untouched and delivers its press on the next poll.
    if (releaseFirst_) {
        releaseFirst_ = false;
        last_.pressed = false;
        return last_;
    }
    if (gesture_.pending() > 0) {
        // The gesture is polled first, and its key state is then read for the frame just
        // delivered. The passthrough's pointer is not polled meanwhile.
        last_ = gesture_.poll();
        keyed_ = gesture_.tookOtherInput();
        keys_ = gesture_.takeKeyActions();
        return last_;
    }
    if (passthrough_) {
        // Remembered in last_, so that a later gesture can tell whether the passthrough's finger
        // is still down.
        last_ = passthrough_->poll();
        return last_;
    }
    // With no other source the pointer rests, lifted, where the last gesture left it.
    last_.pressed = false;
    return last_;
}

}  // namespace engine::ui
