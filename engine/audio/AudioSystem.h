#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

class Engine;
class Mixer;

// The process's audio: one device, one mixer, and the decode worker that keeps
// streamed songs decoded ahead of the device. Main thread only.
//
// Songs are decoded ahead of need in fixed chunks: with a real device a worker
// thread tops up each playing song's ring to about 0.75 s; with the null device
// the mixing happens on the main thread, so the mixer decodes a chunk itself
// when a ring runs dry. Either way the device callback itself only copies.
namespace AudioSystem {

// Opens `device` and starts mixing into it. False (logged) when the device cannot be opened.
bool init(std::unique_ptr<AudioDevice> device, const DeviceFormat& wanted = {});
// The SDL device, or the null device when `headless` or when SDL has no audio.
bool initDefault(bool headless);
// Stops the device and the worker. Existing voices fall silent but stay usable.
void shutdown();
// True between init and shutdown.
bool running();

// The mixer voices attach to (a silent one when no system runs).
std::shared_ptr<Mixer> mixer();
// The device in use, or null.
AudioDevice* device();
// What the device granted.
DeviceFormat format();
// The audio clock: seconds of audio mixed so far.
double dspTime();
// Frame loop: lets `seconds` of real time pass for the null device; no effect on real devices.
void update(double seconds);
// Calls update() with each frame's unscaled time from `engine`'s time stage.
void driveFrom(Engine& engine);

}  // namespace AudioSystem
}  // namespace engine
