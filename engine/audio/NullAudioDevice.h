#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// A device without hardware, for headless runs, tests and benchmarks. Its clock
// only moves when the frame loop calls advance(); it then mixes every block
// whose callback time has passed, each stamped with that time, exactly as a
// real device thread would have. Deterministic: the same advances give the
// same blocks. A callback jitter can be injected to model a real device.
class NullAudioDevice final : public AudioDevice {
public:
    bool open(const DeviceFormat& wanted, DeviceFormat& got) override;
    void start(Mixer* mixer) override;
    void close() override { mixer_ = nullptr; }
    double now() const override { return time_; }
    bool realtime() const override { return false; }
    void advance(double seconds) override;
    std::string name() const override { return "null"; }

    // Each callback then happens up to `seconds` early or late (uniform, from `seed`).
    void setCallbackJitter(double seconds, std::uint32_t seed = 1);
    // Keeps every mixed sample (interleaved stereo) for inspection.
    void setCapture(bool on) { capture_ = on; }
    const std::vector<float>& captured() const { return captured_; }
    void clearCaptured() { captured_.clear(); }
    // Blocks mixed so far.
    std::int64_t blocks() const { return block_; }
    // The frame being heard at device time `t`: the hardware truth the clock estimate is measured against.
    double heardFrameAt(double t) const;
    const DeviceFormat& format() const { return format_; }

private:
    double callbackTime(std::int64_t block) const;

    DeviceFormat format_;
    Mixer* mixer_ = nullptr;
    double time_ = 0;
    std::int64_t block_ = 0;
    double jitter_ = 0;
    std::uint32_t seed_ = 1;
    bool capture_ = false;
    std::vector<float> buffer_;
    std::vector<float> captured_;
};

}  // namespace engine
