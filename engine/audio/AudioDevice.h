#pragma once

#include <string>

namespace engine {

class Mixer;

// What a device agreed to when it was opened.
struct DeviceFormat {
    int sampleRate = 44100;
    int bufferFrames = 512;
    double latency = 0;  // seconds from mixing a block to hearing it
};

// An output for the mixer. Real devices pull audio on their own thread; the
// null device is pulled by the frame loop through advance().
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Opens the device asking for `wanted`; fills `got` with what it gives. False when it cannot.
    virtual bool open(const DeviceFormat& wanted, DeviceFormat& got) = 0;
    // Starts pulling audio from `mixer`, which lives until close().
    virtual void start(Mixer* mixer) = 0;
    // Stops pulling and releases the device.
    virtual void close() = 0;
    // The clock the device's callbacks are timed on, in seconds.
    virtual double now() const = 0;
    // True when callbacks come from a thread of their own (songs then decode on a worker thread).
    virtual bool realtime() const = 0;
    // Frame loop: lets `seconds` of device time pass (the null device mixes what falls due).
    virtual void advance(double seconds) { (void)seconds; }
    // A short name for the log.
    virtual std::string name() const = 0;
};

}  // namespace engine
