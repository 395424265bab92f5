// An imported song plays from its own file, whatever its format: the streamed
// clip reads it whole, in stereo, with the song's gain on every sample.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "SongFiles.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/StreamBuffer.h"

namespace arcroll::testing {
namespace {

namespace fs = std::filesystem;

// Writes the same three-second tone in each format, opens it at gain 0.5 and pulls it through the
// stream on this thread, measuring length, loudness and the difference between the channels.
TEST(StreamedSong, EveryFormatStreamsWholeInStereoWithItsGain) {
    const fs::path dir = fs::temp_directory_path() / ("arcroll_streamed_song_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case {
        const char* file;
        int format;
        int rate;
        int channels;
        std::int64_t slack;  // frames a lossy codec may add or drop at the ends
    } cases[] = {
        {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0},
        {"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2, 0},
        {"a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 2048},
        {"a.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 2, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int frames = c.rate * 3;
        std::vector<float> samples;
        // Each channel gets the same value, so the mono file and the stereo files must all stream
        // with equal left and right.
        for (int i = 0; i < frames; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                samples.push_back(0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * i / c.rate)));
        const fs::path file = dir / c.file;
        ASSERT_TRUE(writeSongFile(file, samples, c.rate, c.channels, c.format));
        auto clip = engine::AudioClip::openSong(file, 0.5f);
        ASSERT_TRUE(clip);
        ASSERT_TRUE(clip->isStreamed());
        EXPECT_EQ(clip->sampleRate(), c.rate);
        engine::StreamBuffer stream(static_cast<const engine::StreamedClip&>(*clip));
        ASSERT_TRUE(stream.ok());
        stream.seek(0);
        std::vector<float> chunk(engine::StreamBuffer::kChunkFrames * 2);
        std::int64_t got = 0;
        double power = 0;
        float sideways = 0;
        // The bound keeps a stream that never reports End from hanging the test.
        for (int guard = 0; guard < 100000; ++guard) {
            // The buffer is topped up before every pop, so a pop must give data until the song
            // ends; an answer other than Data or End fails.
            stream.fill(8 * engine::StreamBuffer::kChunkFrames);
            std::size_t n = 0;
            std::int64_t start = 0;
            const auto pop = stream.pop(chunk.data(), n, start);
            if (pop == engine::StreamBuffer::Pop::End)
                break;
            ASSERT_EQ(pop, engine::StreamBuffer::Pop::Data);
            for (std::size_t i = 0; i < n; ++i) {
                // Loudness is measured on the left channel alone; the comparison below covers the
                // right one.
                power += static_cast<double>(chunk[2 * i]) * chunk[2 * i];
                sideways = std::max(sideways, std::fabs(chunk[2 * i] - chunk[2 * i + 1]));
            }
            got += static_cast<std::int64_t>(n);
        }
        // Three seconds at 44100 Hz are 132300 frames. WAV and FLAC must match to the frame, as
        // their slack is 0.
        EXPECT_NEAR(static_cast<double>(got), frames, static_cast<double>(c.slack));
        // A half-loud tone at half gain: a quarter of full scale at its peaks.
        EXPECT_NEAR(std::sqrt(power / static_cast<double>(std::max<std::int64_t>(got, 1))),
                    0.25 / std::sqrt(2.0), 0.01);
        EXPECT_LT(sideways, 0.01f) << "both channels carry the same tone";
    }
    fs::remove_all(dir);
}

// The content begins with the Ogg marker and the name ends in .ogg, so recognising either is not
// enough to open it.
TEST(StreamedSong, AFileThatIsNoSongDoesNotOpen) {
    const fs::path file =
        fs::temp_directory_path() / ("arcroll_not_a_song_" + std::to_string(::getpid()) + ".ogg");
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // clip opens it.
    std::ofstream(file) << "OggS but not really";
    EXPECT_FALSE(engine::AudioClip::openSong(file));
    fs::remove(file);
}

}  // namespace
}  // namespace arcroll::testing
