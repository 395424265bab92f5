/*
 * Owns the running audio setup: a device, the mixer it pulls from and, for realtime devices, a
 * worker thread that decodes songs ahead. init() builds these in order and shutdown() takes them
 * down, both working on the single State. A device that isn't realtime has no worker; its time
 * moves through update(), which driveFrom() ties to the frame loop.
 */
#include "engine/audio/AudioSystem.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/StreamBuffer.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Time.h"

namespace engine::AudioSystem {
namespace {

struct State {
    std::unique_ptr<AudioDevice> device;
    std::shared_ptr<Mixer> mixer;
    DeviceFormat format;
    std::thread worker;
    // Guards stopWorker, the one field here that both the main thread and the worker use while the
    // worker runs.
    std::mutex workerMutex;
    std::condition_variable wake;
    bool stopWorker = false;
};

State& state() {
    static State s;
    return s;
}

// Tops up the active streams, then sleeps up to 4 ms or until shutdown() wakes it. It holds its
// own reference to the mixer.
void workerLoop(std::shared_ptr<Mixer> mixer) {
    State& s = state();
    std::unique_lock<std::mutex> lock(s.workerMutex);
    while (!s.stopWorker) {
        // Decoding can take a while, so it runs without the lock; otherwise shutdown() would have
        // to wait just to set its flag.
        lock.unlock();
        for (const auto& stream : mixer->activeStreams())
            stream->fill(Mixer::kDecodeAheadFrames);
        lock.lock();
        s.wake.wait_for(lock, std::chrono::milliseconds(4), [&] { return s.stopWorker; });
    }
}

void installClipLoader() {
    // Packaged effect clips by resource path, with or without their extension.
    Resources::addLoader<AudioClip>(
        [](const std::filesystem::path& root, std::string_view path) -> std::shared_ptr<AudioClip> {
            auto file = Resources::resolve(root, path, {".wav", ".ogg", ".flac", ".mp3"});
            if (!file)
                return nullptr;
            return AudioClip::loadFile(*file);
        });
}

}  // namespace

bool init(std::unique_ptr<AudioDevice> device, const DeviceFormat& wanted) {
    // Any earlier setup goes first, so when the new device can't be opened no audio system is left
    // running.
    shutdown();
    if (!device)
        return false;
    DeviceFormat got;
    if (!device->open(wanted, got))
        return false;
    State& s = state();
    s.format = got;
    s.mixer = std::make_shared<Mixer>(got.sampleRate);
    s.mixer->setOutputLatency(got.latency);
    // Taken before the unique_ptr moves into the State. The object itself stays where it is, so
    // the time source can keep using this address until the device is destroyed.
    AudioDevice* raw = device.get();
    s.mixer->setTimeSource([raw] { return raw->now(); });
    // Without a realtime device no worker is started, so the mixer has to decode for itself.
    s.mixer->setDecodeOnMixThread(!device->realtime());
    s.device = std::move(device);
    if (s.device->realtime()) {
        // An earlier shutdown() leaves this true, and a new worker would then quit at once.
        s.stopWorker = false;
        s.worker = std::thread(workerLoop, s.mixer);
    }
    s.device->start(s.mixer.get());
    // shutdown() leaves the loader registered, so a later init() must not add it again.
    if (!Resources::hasLoader<AudioClip>())
        installClipLoader();
    Log::info("audio: " + s.device->name() + " running at " + std::to_string(got.sampleRate) + " Hz");
    return true;
}

bool initDefault(bool headless) {
    // A failed SDL start falls through to the null device, so the game still has an audio clock.
    if (!headless && init(std::make_unique<SdlAudioDevice>()))
        return true;
    return init(std::make_unique<NullAudioDevice>());
}

// The order matters: the worker is joined first, then the device is closed while the mixer it was
// given as a raw pointer still exists, and the mixer is detached before the device its time source
// points to is destroyed. With nothing running, each step is skipped or harmless, so init() can
// call this unconditionally.
void shutdown() {
    State& s = state();
    if (s.worker.joinable()) {
        {
            // Setting the flag under the lock keeps the change from slipping in between the
            // worker's check and its sleep, where the notification would be lost.
            std::lock_guard<std::mutex> lock(s.workerMutex);
            s.stopWorker = true;
        }
        s.wake.notify_all();
        s.worker.join();
    }
    if (s.device)
        s.device->close();
    // Voices may outlive the device and still ask for their position.
    if (s.mixer)
        s.mixer->detachDevice();
    s.device.reset();
    s.mixer.reset();
}

bool running() {
    return state().device != nullptr;
}

std::shared_ptr<Mixer> mixer() {
    State& s = state();
    if (!s.mixer) {
        // Voices made before (or without) a device still work; nothing hears them.
        static std::shared_ptr<Mixer> silent = std::make_shared<Mixer>(44100);
        return silent;
    }
    return s.mixer;
}

AudioDevice* device() {
    return state().device.get();
}

DeviceFormat format() {
    return state().format;
}

double dspTime() {
    return state().mixer ? state().mixer->dspTime() : 0.0;
}

void update(double seconds) {
    if (AudioDevice* d = device())
        d->advance(seconds);
}

void driveFrom(Engine& engine) {
    engine.addStage(FrameStage::Time, [] { update(Time::unscaledDeltaTime()); });
}

}  // namespace engine::AudioSystem
