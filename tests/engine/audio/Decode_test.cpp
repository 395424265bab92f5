/*
 * Checks decoded audio for pitch, exact length, timing of the first drum hit, agreement between
 * streamed and direct decoding, and refusal of bad input. decodeAll turns an MP3 into samples that
 * the tests either measure or hold against what a voice plays through the null device. Samples are
 * interleaved stereo floats, so the left sample of frame f is at 2 * f and a vector holds twice as
 * many values as frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/Mp3Decoder.h"

using audiotest::generated;
using audiotest::measureFrequency;

namespace {

// A file that does not open fails the test and gives an empty vector. maxFrames is checked only
// between reads, so the result can run past it: a limit of 88200 takes 22 full reads, or 90112
// frames.
std::vector<float> decodeAll(const std::filesystem::path& file, std::size_t maxFrames = SIZE_MAX) {
    std::string error;
    auto dec = engine::Mp3Decoder::openFile(file, error);
    EXPECT_TRUE(dec) << error;
    std::vector<float> out;
    if (!dec)
        return out;
    std::vector<float> buf(4096 * 2);
    while (out.size() / 2 < maxFrames) {
        // read counts in frames and gives 0 at the end; the insert below doubles that count to get
        // samples.
        std::size_t n = dec->read(buf.data(), 4096);
        if (n == 0)
            break;
        out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n * 2));
    }
    return out;
}

TEST(AudioDecode, ARenderedToneKeepsItsFrequencyInBothFormats) {
    for (const char* name : {"tone440.wav", "tone440.mp3"}) {
        SCOPED_TRACE(name);
        auto path = generated() / "audiotest" / name;
        std::vector<float> samples;
        int rate = 0;
        if (std::string(name).ends_with(".wav")) {
            auto clip = engine::AudioClip::loadFile(path);
            ASSERT_TRUE(clip);
            ASSERT_FALSE(clip->isStreamed());
            // The cast holds only for a clip kept in memory, which the isStreamed check above
            // ensures.
            samples = static_cast<const engine::PcmClip&>(*clip).samples();
            rate = clip->sampleRate();
        } else {
            samples = decodeAll(path);
            // decodeAll reports no rate, so it is set by hand. A wrong one would scale the result:
            // 48000 would turn 440 Hz into about 479.
            rate = 44100;
        }
        EXPECT_NEAR(measureFrequency(samples, rate), 440.0, 0.5);
    }
}

TEST(AudioDecode, GaplessMp3HasExactlyTheComposedLength) {
    auto clip = engine::AudioClip::openSong(generated() / "audiotest" / "tone440.mp3");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->isStreamed());
    // The tone lasts two seconds, 88200 frames. MP3 stores blocks of 1152 frames, which do not
    // divide that evenly, so the exact length is reached only if the padding is trimmed.
    EXPECT_EQ(clip->lengthFrames(), 2 * 44100);
    EXPECT_EQ(decodeAll(generated() / "audiotest" / "tone440.mp3").size(), 2u * 2 * 44100);
}

// The first drum hit of every song is decoded where the composer put it: the
// chart's times are the composition's, so the decoded audio must not be shifted.
TEST(AudioDecode, FirstDrumHitOfEverySongDecodesWithinOneMillisecondOfItsComposedTime) {
    int songs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(generated() / "songevents")) {
        std::ifstream in(entry.path());
        auto events = nlohmann::json::parse(in);
        // Starts above any real drum time; the loop takes the minimum, so the drums need not be
        // sorted.
        double composed = 1e9;
        for (const auto& d : events["drums"])
            composed = std::min(composed, d["t"].get<double>());
        std::string id = entry.path().stem().string();
        SCOPED_TRACE(id);
        auto samples = decodeAll(generated() / "songs" / "Songs" / (id + ".mp3"), 44100 * 2);
        std::size_t onset = 0;
        // The onset is the first frame whose left sample reaches 0.05; anything quieter counts as
        // silence. If none does, it ends at the decoded length.
        while (onset * 2 < samples.size() && std::fabs(samples[2 * onset]) < 0.05f)
            ++onset;
        // One millisecond is about 44 frames.
        EXPECT_NEAR(static_cast<double>(onset) / 44100.0, composed, 0.001);
        ++songs;
    }
    // Keeps an empty or half-filled folder from passing with few songs checked.
    EXPECT_GE(songs, 9);
}

TEST(AudioDecode, StreamedPlaybackMatchesTheDecoderFromAnySeekPoint) {
    audiotest::NullAudio audio;
    auto path = generated() / "songs" / "Songs" / "1002.mp3";
    auto reference = decodeAll(path);
    // Twenty seconds of reference cover the later seek point, 12.345 s, plus the 20000 frames
    // compared from there.
    ASSERT_GT(reference.size(), 2u * 44100 * 20);
    std::ifstream f(path, std::ios::binary);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(f),
                                                             std::istreambuf_iterator<char>());
    for (auto clip : {engine::AudioClip::openSong(path), engine::AudioClip::songFromMemory("1002", bytes)}) {
        ASSERT_TRUE(clip);
        engine::AudioVoice voice;
        voice.setClip(clip);
        for (double at : {0.0, 12.345}) {
            SCOPED_TRACE(at);
            // Cleared before each seek, so that out[0] is the first sample played from the new
            // position.
            audio.device->clearCaptured();
            voice.setTime(at);
            voice.play();
            // Thirty steps make half a second, 22050 frames at 44100 Hz, a little more than the
            // 20000 compared.
            for (int i = 0; i < 30; ++i)
                audio.device->advance(1.0 / 60);
            voice.stop();
            const auto& out = audio.device->captured();
            std::size_t start = static_cast<std::size_t>(std::llround(at * 44100)) * 2;
            ASSERT_GT(out.size(), 2u * 20000);
            // The samples must be exactly equal, so any resampling, gain or fade on the way to the
            // device would fail here.
            for (std::size_t i = 0; i < 2 * 20000; ++i)
                ASSERT_EQ(out[i], reference[start + i]) << "sample " << i;
        }
    }
}

TEST(AudioDecode, UnreadableFilesGiveNoClip) {
    auto bogus = std::filesystem::temp_directory_path() / "arcroll_not_audio.mp3";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // openSong reads it.
    std::ofstream(bogus) << "this is not an mp3";
    EXPECT_FALSE(engine::AudioClip::openSong(bogus));
    EXPECT_FALSE(engine::AudioClip::loadFile(std::filesystem::temp_directory_path() / "arcroll_missing.wav"));
    auto empty = std::make_shared<std::vector<std::uint8_t>>();
    EXPECT_FALSE(engine::AudioClip::songFromMemory("empty", empty));
    std::filesystem::remove(bogus);
}

TEST(AudioDecode, EveryEffectClipLoadsFromThePackagedResources) {
    for (const char* name : {"tap_btn", "star1", "star2", "star3", "diamond", "add_diamond", "revive_count",
                             "cheer", "settlement_failed", "rewardpopup", "switch_page"}) {
        auto clip = engine::AudioClip::loadFile(std::filesystem::path(ARCROLL_ASSETS_DIR) / "Resources" /
                                                "Audios" / "soundeff" / (std::string(name) + ".wav"));
        ASSERT_TRUE(clip) << name;
        // The bounds catch a clip that loads but is nearly empty or far too long for an effect.
        EXPECT_GT(clip->length(), 0.05) << name;
        EXPECT_LT(clip->length(), 3.0) << name;
    }
}

}  // namespace
