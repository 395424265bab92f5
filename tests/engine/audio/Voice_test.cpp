/*
 * Drives voices through the mixer on a simulated device whose time moves only when a test calls
 * advance, so the results do not depend on the machine's speed. Each test sets a clip on a voice,
 * plays it, advances the device, then checks the voice's reported time or the captured stereo
 * output. Ramp clips give each frame its own value, which lets a captured sample tell which source
 * frame it came from.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/Mixer.h"

using audiotest::NullAudio;
using audiotest::rampClip;

namespace {

// The value a ramp clip holds at `frame`.
float rampAt(std::int64_t frame) {
    // The added 1e-6 keeps frame 0 from being zero, so it can be told from silence; frame 200
    // holds 0.000201.
    return static_cast<float>(frame) * 1e-6f + 1e-6f;
}

TEST(AudioVoice, PositionFollowsTheSamplesHeardNotTheSamplesMixed) {
    NullAudio audio;
    engine::AudioVoice voice;
    voice.setClip(rampClip(audio.rate(), audio.rate() * 20));
    voice.play();
    EXPECT_DOUBLE_EQ(voice.time(), 0.0);
    double last = 0;
    for (int frame = 0; frame < 600; ++frame) {
        // Frames of uneven length, as a real frame loop has.
        audio.device->advance(frame % 3 == 0 ? 0.021 : 0.013);
        double t = voice.time();
        // Clamped because the heard frame can lie before the start of playback while the first
        // samples are still on their way through the device.
        double heard = std::max(0.0, audio.device->heardFrameAt(audio.device->now()) / audio.rate());
        ASSERT_GE(t, last) << "went backwards at frame " << frame;
        // Only the order is checked at first; closeness to the heard position is required once the
        // clock has had about 1.5 s to settle.
        if (frame > 100) {
            ASSERT_NEAR(t, heard, 0.001) << "frame " << frame;
        }
        last = t;
    }
    // The audio clock, unlike the voice's position, counts the whole blocks of 512 frames already
    // mixed.
    EXPECT_NEAR(engine::AudioSystem::dspTime(),
                static_cast<double>(audio.device->blocks()) * 512 / audio.rate(), 1e-9);
}

TEST(AudioVoice, MixesTheClipSampleExactAtUnityGainAndPitch) {
    NullAudio audio;
    engine::AudioVoice voice;
    voice.setClip(rampClip(audio.rate(), 4096));
    voice.play();
    audio.device->advance(0.05);
    const auto& out = audio.device->captured();
    ASSERT_GE(out.size(), 2u * 2048);
    // Exact equality: at unity gain and pitch the samples must pass through unaltered. Output is
    // interleaved, so index 2 * f is the left value of frame f.
    for (std::size_t f = 0; f < 2048; ++f)
        ASSERT_EQ(out[2 * f], rampAt(static_cast<std::int64_t>(f))) << f;
}

TEST(AudioVoice, PitchChangesSpeedAndPositionRateTogether) {
    NullAudio audio;
    engine::AudioVoice voice;
    voice.setClip(rampClip(audio.rate(), audio.rate() * 10));
    voice.setPitch(2.0f);
    voice.play();
    for (int i = 0; i < 60; ++i)
        audio.device->advance(1.0 / 60);
    const double heard = audio.device->heardFrameAt(audio.device->now()) / audio.rate();
    // Position is in clip seconds: 0.9 s of heard output means 1.8 s of clip at pitch 2.
    EXPECT_NEAR(voice.time(), 2.0 * heard, 0.002);
    const auto& out = audio.device->captured();
    EXPECT_FLOAT_EQ(out[2 * 100], rampAt(200));  // every second source frame
}

TEST(AudioVoice, PauseHoldsStopRewindsAndSetTimeReadsBack) {
    NullAudio audio;
    engine::AudioVoice voice;
    voice.setClip(rampClip(audio.rate(), audio.rate() * 10));
    voice.play();
    audio.device->advance(1.0);
    voice.pause();
    EXPECT_FALSE(voice.isPlaying());
    double held = voice.time();
    audio.device->advance(0.5);
    EXPECT_DOUBLE_EQ(voice.time(), held);
    voice.play();
    audio.device->advance(0.5);
    // Resumed samples need the device's latency before they are heard, so the position advances by
    // that much less than the 0.5 s.
    EXPECT_NEAR(voice.time(), held + 0.5 - audio.device->format().latency, 0.02);

    voice.setTime(7.0);
    // A seek reads back at once, before another block is mixed.
    EXPECT_DOUBLE_EQ(voice.time(), 7.0);
    audio.device->advance(0.1);
    // Samples from before the seek may still be sounding, but they must not pull the position back
    // below 7.
    EXPECT_GE(voice.time(), 7.0);

    voice.stop();
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_DOUBLE_EQ(voice.time(), 0.0);
}

TEST(AudioVoice, AClipThatEndsStopsUnlessLooping) {
    NullAudio audio;
    engine::AudioVoice once, looped;
    once.setClip(rampClip(audio.rate(), 1000));
    looped.setClip(rampClip(audio.rate(), 1000));
    looped.setLoop(true);
    once.play();
    looped.play();
    // Long enough to run past the end of the 1000-frame clip.
    audio.device->advance(0.2);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_DOUBLE_EQ(once.time(), 0.0);
    EXPECT_TRUE(looped.isPlaying());
    // The looped position wraps, so it stays below the length of the clip.
    EXPECT_LT(looped.time(), 1000.0 / audio.rate());
}

TEST(AudioVoice, ScheduledEndCutsAtTheExactFrameOfTheAudioClock) {
    NullAudio audio;
    engine::AudioVoice voice;
    voice.setClip(rampClip(audio.rate(), audio.rate() * 5));
    voice.play();
    audio.device->advance(0.02);
    // Not a multiple of 512: the cut falls 261 frames into the seventh block, so ending at a block
    // edge would fail.
    const std::int64_t endFrame = 3333;
    voice.setScheduledEndTime(static_cast<double>(endFrame) / audio.rate());
    audio.device->advance(0.2);
    EXPECT_FALSE(voice.isPlaying());
    const auto& out = audio.device->captured();
    // The end is exclusive: frame 3332 still sounds and frame 3333 is silent.
    EXPECT_NE(out[2 * (endFrame - 1)], 0.0f);
    EXPECT_EQ(out[2 * endFrame], 0.0f);
}

TEST(AudioVoice, VolumeScalesAndMuteSilencesWithoutStoppingTime) {
    NullAudio audio;
    engine::AudioVoice voice;
    // A constant level makes the gain readable from one sample: 0.5 * 0.25 = 0.125.
    std::vector<float> ones(static_cast<std::size_t>(audio.rate()) * 2, 0.5f);
    voice.setClip(engine::AudioClip::fromSamples("dc", audio.rate(), ones));
    voice.setVolume(0.25f);
    voice.play();
    audio.device->advance(0.02);
    EXPECT_FLOAT_EQ(audio.device->captured()[10], 0.125f);
    voice.setMute(true);
    // Dropped so that index 10 below is a sample mixed after the mute.
    audio.device->clearCaptured();
    double before = voice.time();
    audio.device->advance(0.1);
    EXPECT_EQ(audio.device->captured()[10], 0.0f);
    EXPECT_GT(voice.time(), before);
}

TEST(AudioVoice, TwoVoicesAreSummed) {
    NullAudio audio;
    engine::AudioVoice a, b;
    std::vector<float> v(2000, 0.25f);
    a.setClip(engine::AudioClip::fromSamples("a", audio.rate(), v));
    b.setClip(engine::AudioClip::fromSamples("b", audio.rate(), v));
    a.play();
    b.play();
    audio.device->advance(0.01);
    EXPECT_FLOAT_EQ(audio.device->captured()[0], 0.5f);
}

}  // namespace

namespace {

TEST(AudioVoice, StaysUsableAfterTheAudioSystemShutsDown) {
    // Declared outside the block so that the voice outlives the audio system it played on.
    std::unique_ptr<engine::AudioVoice> voice;
    {
        audiotest::NullAudio audio;
        voice = std::make_unique<engine::AudioVoice>();
        voice->setClip(audiotest::rampClip(audio.rate(), audio.rate()));
        voice->play();
        audio.device->advance(0.1);
    }
    // Shutdown leaves the voice's state and position readable, and stop still rewinds it.
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_GT(voice->time(), 0.05);
    voice->stop();
    EXPECT_DOUBLE_EQ(voice->time(), 0.0);
}

}  // namespace
