// Imported songs played through the game itself: the loading screen reads the
// chart and the audio from My Music, the autoplay plays the song to its end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "SongFiles.h"
#include "game/music/MusicLibrary.h"

namespace arcroll::testing {
namespace {

namespace fs = std::filesystem;

// Runs the game headless on `dataDir` with the autoplay on song `id`; returns its standard output.
std::string playThrough(const fs::path& dataDir, int id) {
    // A run that never ends fails instead of holding the suite.
    const std::string command = "timeout 600 " + std::string(ARCROLL_EXE) +
                                " --headless --autoplay --exit-after-run --play " + std::to_string(id) +
                                " --data-dir '" + dataDir.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, pipe))
            out += buf;
        EXPECT_EQ(::pclose(pipe), 0) << out;
    }
    return out;
}

TEST(PlayOwnSong, AClickTrackAndAShippedSongAsOggArePlayedToTheEndWithThreeStars) {
    const fs::path dir = fs::temp_directory_path() / ("arcroll_play_own_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "in");
    int rate = 0;
    const std::vector<float> shipped = shippedSong(1005, rate);
    ASSERT_FALSE(shipped.empty());
    struct Case {
        const char* file;
        std::vector<float> samples;
        int rate;
        int channels;
        int format;
    } cases[] = {
        {"click.wav", clickTrack(128, 60, 44100), 44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"song.ogg", shipped, rate, 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each song on a first launch of its own, as the shipped songs' run checks do.
        const fs::path data = dir / (std::string("data-") + c.file);
        music::MusicLibrary library(data);
        const fs::path file = dir / "in" / c.file;
        ASSERT_TRUE(writeSongFile(file, c.samples, c.rate, c.channels, c.format));
        music::OwnSong song;
        std::string error;
        ASSERT_EQ(library.importFile(file, song, error), music::MusicLibrary::Outcome::Imported) << error;
        const std::string out = playThrough(data, song.id);
        EXPECT_NE(out.find("{\"song\":" + std::to_string(song.id)), std::string::npos) << out;
        EXPECT_NE(out.find("\"stars\":3,"), std::string::npos) << out;
        EXPECT_NE(out.find("\"isEnd\":true,\"misses\":0}"), std::string::npos) << out;
    }
    if (!HasFailure())
        fs::remove_all(dir);
}

}  // namespace
}  // namespace arcroll::testing
