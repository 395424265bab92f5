/*
 * Runs the real device path from song file to output file and compares the result with a direct
 * decode of the same song. The device is started, a voice plays until enough bytes are on disk,
 * and the system is shut down before the file is read. Both signals are then lined up at their
 * first audible sample.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/Mp3Decoder.h"
#include "engine/audio/SdlAudioDevice.h"

namespace {

// Plays a song through SDL with its "disk" driver, which writes what the card
// would have played to a file, and finds the song's own samples in that file.
TEST(SdlAudioDevice, PlaysASongWhoseSamplesReachTheOutput) {
    auto out =
        std::filesystem::temp_directory_path() / ("arcroll_disk_" + std::to_string(::getpid()) + ".raw");
    // Both variables have to be set before init, which is when SDL picks its driver and output
    // file.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    engine::DeviceFormat want;
    ASSERT_TRUE(engine::AudioSystem::init(std::make_unique<engine::SdlAudioDevice>(), want));
    const auto got = engine::AudioSystem::format();
    EXPECT_LE(got.bufferFrames, 512);
    EXPECT_GT(got.latency, 0.0);

    auto song = audiotest::generated() / "songs" / "Songs" / "1002.mp3";
    engine::AudioVoice voice;
    voice.setClip(engine::AudioClip::openSong(song));
    voice.play();
    // Two channels of float: at 44100 Hz this is 529200 bytes.
    const std::uintmax_t wanted =
        static_cast<std::uintmax_t>(got.sampleRate) * 2 * sizeof(float) * 3 / 2;  // 1.5 s
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline &&
           (!std::filesystem::exists(out) || std::filesystem::file_size(out) < wanted))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Shut down first, so that the file is no longer growing when it is measured and read.
    engine::AudioSystem::shutdown();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream in(out, std::ios::binary);
    std::vector<float> written((std::filesystem::file_size(out)) / sizeof(float));
    in.read(reinterpret_cast<char*>(written.data()),
            static_cast<std::streamsize>(written.size() * sizeof(float)));
    std::filesystem::remove(out);
    // The comparison is sample by sample, so a resampled output could not match.
    ASSERT_EQ(got.sampleRate, 44100) << "the disk driver should take the song's own rate";

    std::string error;
    auto dec = engine::Mp3Decoder::openFile(song, error);
    ASSERT_TRUE(dec);
    std::vector<float> ref(44100 * 2);
    ASSERT_EQ(dec->read(ref.data(), 44100), 44100u);
    // Index of the first interleaved value of magnitude 0.05 or more, or the size if there is
    // none.
    auto onset = [](const std::vector<float>& s) {
        std::size_t i = 0;
        while (i < s.size() && std::fabs(s[i]) < 0.05f)
            ++i;
        return i;
    };
    std::size_t a = onset(written), b = onset(ref);
    ASSERT_LT(a, written.size()) << "nothing audible was written";
    // 20000 stereo frames, about 0.45 s; the one-second reference must therefore have its onset
    // within its first 48200 values.
    const std::size_t compare = 2 * 20000;
    ASSERT_GE(written.size() - a, compare);
    ASSERT_GE(ref.size() - b, compare);
    for (std::size_t i = 0; i < compare; ++i)
        ASSERT_NEAR(written[a + i], ref[b + i], 1e-6f) << "sample " << i;
}

}  // namespace
