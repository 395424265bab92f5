#pragma once

#include <cstdint>

#include "engine/audio/AudioDevice.h"

namespace engine {

// The sound card through SDL2. Asks for a small buffer (512 frames unless told
// otherwise) and reports the buffer and latency the driver actually granted.
class SdlAudioDevice final : public AudioDevice {
public:
    ~SdlAudioDevice() override;
    bool open(const DeviceFormat& wanted, DeviceFormat& got) override;
    void start(Mixer* mixer) override;
    void close() override;
    double now() const override;
    bool realtime() const override { return true; }
    std::string name() const override;

private:
    static void callback(void* self, std::uint8_t* stream, int len);

    std::uint32_t device_ = 0;
    Mixer* mixer_ = nullptr;
    bool subsystem_ = false;
    std::string driver_;
};

}  // namespace engine
