/*
 * Plays the mixer's output through SDL as stereo float. open() leaves the device paused, start()
 * hands over the mixer and unpauses it, and from then on SDL calls callback() on its own thread
 * for each block. The callback reads mixer_, so that pointer changes only under the device lock or
 * once the device is closed.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <chrono>
#include <cstring>

#include "engine/audio/Mixer.h"
#include "engine/platform/Log.h"

namespace engine {

SdlAudioDevice::~SdlAudioDevice() {
    close();
}

bool SdlAudioDevice::open(const DeviceFormat& wanted, DeviceFormat& got) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("audio: SDL audio unavailable: ") + SDL_GetError());
        return false;
    }
    // From here close() must undo the SDL start, even when opening the device fails below.
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = wanted.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(wanted.bufferFrames);
    want.callback = &SdlAudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the rate and block size may differ from the request. SDL converts format and channels
    // itself, so callback() can count on two floats per frame.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        Log::warning(std::string("audio: cannot open an SDL audio device: ") + SDL_GetError());
        close();
        return false;
    }
    const char* drv = SDL_GetCurrentAudioDriver();
    driver_ = drv ? drv : "?";
    got.sampleRate = have.freq;
    got.bufferFrames = have.samples;
    // The block being filled plays once the one queued before it has played.
    got.latency = static_cast<double>(have.samples) / have.freq;
    Log::info("audio: SDL driver " + driver_ + " gives " + std::to_string(have.samples) + " frames at " +
              std::to_string(have.freq) + " Hz, output latency " + std::to_string(got.latency * 1000.0) +
              " ms");
    return true;
}

void SdlAudioDevice::start(Mixer* mixer) {
    if (!device_)
        return;
    SDL_LockAudioDevice(device_);
    mixer_ = mixer;
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::close() {
    // Closing the device ends the callbacks, so mixer_ can then be cleared without the lock.
    // Zeroing the fields makes a second close() do nothing.
    if (device_) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    mixer_ = nullptr;
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

double SdlAudioDevice::now() const {
    using namespace std::chrono;
    // A steady clock, so setting the system time cannot make the callback times jump.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string SdlAudioDevice::name() const {
    return "sdl:" + driver_;
}

void SdlAudioDevice::callback(void* self, std::uint8_t* stream, int len) {
    auto* dev = static_cast<SdlAudioDevice*>(self);
    // A stereo float frame takes 8 bytes: a len of 4096 is 512 frames.
    std::size_t frames = static_cast<std::size_t>(len) / (2 * sizeof(float));
    if (!dev->mixer_) {
        std::memset(stream, 0, static_cast<std::size_t>(len));
        return;
    }
    dev->mixer_->mix(reinterpret_cast<float*>(stream), frames, dev->now());
}

}  // namespace engine
