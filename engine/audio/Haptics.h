#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// A device that can buzz: the phone's vibrator, or on desktop a gamepad's rumble.
class Vibrator {
public:
    virtual ~Vibrator() = default;
    // Buzzes for `milliseconds`; false when there is nothing to buzz.
    virtual bool vibrate(std::int64_t milliseconds) = 0;
};

// Rumbles the first connected gamepad through SDL; does nothing when none is connected.
class GamepadRumble final : public Vibrator {
public:
    ~GamepadRumble() override;
    bool vibrate(std::int64_t milliseconds) override;

private:
    void* controller_ = nullptr;
    bool subsystem_ = false;
};

namespace Haptics {
// The vibrator the game buzzes (a GamepadRumble unless replaced).
Vibrator& vibrator();
// Replaces it (tests, other platforms); null goes back to the default.
void setVibrator(std::unique_ptr<Vibrator> vibrator);
}  // namespace Haptics

}  // namespace engine
