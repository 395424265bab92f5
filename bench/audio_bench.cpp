// Audio goals, measured on the null device (deterministic) and on SDL:
//   time from playMusicByDownFile to the first mixed sample of a 3-minute MP3 <= 20 ms
//   mixing 8 playing voices <= 2 % of real time
//   heard-position error per frame <= 1 ms at p99 with a jittery callback schedule,
//   never backwards, back within 1 ms at most 2 frames after a 100 ms stall,
//   drift at the end of a 180 s song <= 1 ms
//   the SDL device's buffer (asked <= 512 frames) and its output latency
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/scene/Engine.h"
#include "game/audio/AudioScript.h"

namespace {

std::filesystem::path longSong() {
    return std::filesystem::path(ARCROLL_ASSETS_DIR).parent_path() / "generated" / "audiotest" / "long.mp3";
}

engine::NullAudioDevice* startNull(double jitter = 0) {
    auto d = std::make_unique<engine::NullAudioDevice>();
    auto* raw = d.get();
    raw->setCallbackJitter(jitter, 12345);
    engine::AudioSystem::init(std::move(d));
    return raw;
}

void BM_TimeToFirstMixedSample(benchmark::State& state) {
    auto* device = startNull();
    engine::Engine eng(std::make_shared<engine::ManualFrameClock>());
    arcroll::AudioScript::setSongSource(
        [](const std::string&, arcroll::AudioScript::ClipCallback onLoad,
           arcroll::AudioScript::ProgressCallback) {
            onLoad(engine::AudioClip::openSong(longSong()));  // the song is already on disk
        },
        nullptr);
    auto* script = arcroll::AudioScript::getAudioScript();
    std::vector<double> ms;
    for (auto _ : state) {
        device->setCapture(true);
        device->clearCaptured();
        auto t0 = std::chrono::steady_clock::now();
        script->playMusicByDownFile("long", false, nullptr, nullptr);
        // Up to the device's next callback, which mixes the first block.
        while (device->captured().empty() && device->now() < 1e6)
            device->advance(512.0 / 44100 / 8);
        auto t1 = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000);
        if (device->captured().empty())
            state.SkipWithError("nothing mixed");
        script->stopMusic();
    }
    std::sort(ms.begin(), ms.end());
    state.counters["max_ms"] = ms.back();
    state.counters["median_ms"] = ms[ms.size() / 2];
    arcroll::AudioScript::setSongSource(nullptr, nullptr);
    engine::AudioSystem::shutdown();
}
BENCHMARK(BM_TimeToFirstMixedSample)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_MixEightVoices(benchmark::State& state) {
    auto* device = startNull();
    std::vector<std::unique_ptr<engine::AudioVoice>> voices;
    std::vector<float> tone(44100 * 2 * 2);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.1f * std::sin(static_cast<float>(i) * 0.01f);
    auto effect = engine::AudioClip::fromSamples("fx", 44100, tone);
    for (int i = 0; i < 8; ++i) {
        auto v = std::make_unique<engine::AudioVoice>();
        // Two streamed songs (decoded as they play) and six effects, some off unity pitch.
        v->setClip(i < 2 ? engine::AudioClip::openSong(longSong()) : effect);
        v->setLoop(true);
        v->setVolume(0.5f);
        if (i % 3 == 1)
            v->setPitch(1.25f);
        v->play();
        voices.push_back(std::move(v));
    }
    const double block = 512.0 / 44100;
    for (auto _ : state)
        device->advance(block);
    for (auto& v : voices)
        benchmark::DoNotOptimize(v->time());
    // Seconds spent per second of audio, as a percentage.
    state.counters["realtime_pct"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * block / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    voices.clear();
    engine::AudioSystem::shutdown();
}
BENCHMARK(BM_MixEightVoices);

// A 180 s song on a device whose callbacks come up to 3 ms early or late, read by a
// frame loop whose frames vary between 12 and 21 ms, with a 100 ms stall at 60 s.
void BM_HeardPositionAccuracy(benchmark::State& state) {
    for (auto _ : state) {
        auto* device = startNull(0.003);
        engine::AudioVoice voice;
        voice.setClip(engine::AudioClip::openSong(longSong()));
        voice.play();
        const double rate = device->format().sampleRate;
        std::vector<double> errors;
        double last = 0, worstAfterStall = 0, drift = 0;
        int backwards = 0, recoveryFrames = -1;
        bool stalled = false;
        int sinceStall = -1;
        std::uint32_t seed = 99;
        while (device->now() < 179.0) {
            seed = seed * 1664525u + 1013904223u;
            double dt = 0.012 + 0.009 * static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
            if (!stalled && device->now() > 60.0) {
                dt += 0.1;  // the frame loop hangs for 100 ms
                stalled = true;
                sinceStall = 0;
            }
            device->advance(dt);
            double t = voice.time();
            double truth = std::max(0.0, device->heardFrameAt(device->now()) / rate);
            double err = std::fabs(t - truth);
            if (t < last)
                ++backwards;
            last = t;
            if (device->now() > 2.0)
                errors.push_back(err);
            if (sinceStall >= 0) {
                ++sinceStall;
                if (sinceStall <= 2)
                    worstAfterStall = std::max(worstAfterStall, sinceStall == 2 ? err : 0.0);
                if (recoveryFrames < 0 && err <= 0.001)
                    recoveryFrames = sinceStall;
            }
            drift = t - truth;
        }
        std::sort(errors.begin(), errors.end());
        state.counters["p99_ms"] = errors[errors.size() * 99 / 100] * 1000;
        state.counters["max_ms"] = errors.back() * 1000;
        state.counters["backwards"] = backwards;
        state.counters["stall_recovery_frames"] = recoveryFrames;
        state.counters["drift_end_ms"] = drift * 1000;
        engine::AudioSystem::shutdown();
    }
}
BENCHMARK(BM_HeardPositionAccuracy)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SdlOutputLatency(benchmark::State& state) {
    for (auto _ : state) {
        engine::DeviceFormat want;  // 44.1 kHz, 512 frames
        auto dev = std::make_unique<engine::SdlAudioDevice>();
        engine::DeviceFormat got;
        if (!dev->open(want, got)) {
            state.SkipWithError("no SDL audio device here");
            return;
        }
        state.counters["asked_frames"] = want.bufferFrames;
        state.counters["buffer_frames"] = got.bufferFrames;
        state.counters["rate_hz"] = got.sampleRate;
        state.counters["latency_ms"] = got.latency * 1000;
        dev->close();
    }
}
BENCHMARK(BM_SdlOutputLatency)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
