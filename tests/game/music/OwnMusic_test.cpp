// The player's own songs: files the test makes are imported, their tempo found,
// their charts stored and played through the real level by the autoplay; bad
// files are refused with a reason and leave nothing behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../gameplay/LevelHarness.h"
#include "SongFiles.h"
#include "engine/analysis/AudioFile.h"
#include "game/chart/ChartRules.h"
#include "game/gameplay/AutoplayInput.h"
#include "game/music/MusicLibrary.h"

namespace arcroll::testing {
namespace {

namespace fs = std::filesystem;
using music::MusicLibrary;
using music::OwnSong;

class OwnMusic : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name give each test its own folder, so neither parallel
        // runs nor neighbouring tests share a store.
        dir = fs::temp_directory_path() /
              ("arcroll_own_" + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "in");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::size_t storedEntries() const {
        // A store folder that was never created sets ec and counts as 0 instead of throwing. The
        // count takes in every directory entry, half-written folders too.
        std::error_code ec;
        std::size_t n = 0;
        for (auto it = fs::directory_iterator(dir / "data" / "MyMusic", ec);
             !ec && it != fs::directory_iterator(); ++it)
            ++n;
        return n;
    }

    fs::path dir;
};

// Plays one stored chart start to end with a finger no faster than a good player's.
void expectAutoplayClears(const OwnSong& song, int difficulty) {
    std::ifstream in(song.chartFile(difficulty));
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    auto chart = NoteChart::ParseNoteList(text.str());
    ASSERT_TRUE(chart) << "difficulty " << difficulty;
    SongEntity::prepareChart(*chart);
    const float last = chart->back().time;
    LevelHarness h(30, 3);
    AutoplayInput autoplay;
    // The autoplay may turn no faster than the limit the chart generator works with, so a chart
    // that asks for quicker turns shows up as misses.
    autoplay.maxDegreesPerSecond = static_cast<float>(songgen::kMaxTurnDegreesPerSecond);
    engine::input::Input::setSource(&autoplay);
    ASSERT_TRUE(h.load(*chart));
    ASSERT_TRUE(h.start());
    // The level ends itself two seconds after the last note. The budget of five seconds, converted
    // to frames, leaves room for that and still stops a run that never ends.
    h.runUntil([] { return GameLayer::Instance() == nullptr; }, static_cast<int>((last + 5.0f) / kStep));
    const RunResult& r = GameLayer::lastRun();
    EXPECT_TRUE(r.isEnd) << "difficulty " << difficulty;
    // The message is only evaluated when the check fails, that is when there is at least one miss,
    // so front() is not called on an empty list.
    EXPECT_TRUE(h.hud.missClocks.empty())
        << "difficulty " << difficulty << ": first miss at " << h.hud.missClocks.front();
    EXPECT_EQ(r.getStarCount, 3) << "difficulty " << difficulty;
    engine::input::Input::setSource(nullptr);
}

TEST_F(OwnMusic, ClickTrackAt128BpmImportsOnTempoAndEveryDifficultyIsCleared) {
    const fs::path file = dir / "in" / "click.wav";
    ASSERT_TRUE(writeSongFile(file, clickTrack(128, 60, 44100), 44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    MusicLibrary library(dir / "data");
    OwnSong song;
    std::string error;
    ASSERT_EQ(library.importFile(file, song, error), MusicLibrary::Outcome::Imported) << error;
    // 1.28 is one percent of 128, tight enough to reject half or double the tempo.
    EXPECT_NEAR(song.bpm, 128.0, 1.28);
    EXPECT_EQ(song.title, "click");
    EXPECT_GE(song.id, music::kFirstOwnSongId);
    // notes is indexed from 0 while chartFile takes difficulties from 1, so this compares
    // difficulty 1 with 3.
    EXPECT_LT(song.notes[0], song.notes[2]) << "harder charts have more notes";
    for (int d = 1; d <= 3; ++d)
        expectAutoplayClears(song, d);
}

TEST_F(OwnMusic, ShippedSongReencodedAsOggKeepsItsTempoTagsAndIsCleared) {
    int rate = 0;
    // shippedSong also fills in the sample rate, which the new file has to reuse: at another rate
    // the song would play faster or slower and its tempo would no longer be 128.
    const std::vector<float> pcm = shippedSong(1005, rate);
    ASSERT_FALSE(pcm.empty());
    const fs::path file = dir / "in" / "song.ogg";
    ASSERT_TRUE(
        writeSongFile(file, pcm, rate, 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ночной поезд", "Arcroll"));
    MusicLibrary library(dir / "data");
    OwnSong song;
    std::string error;
    ASSERT_EQ(library.importFile(file, song, error), MusicLibrary::Outcome::Imported) << error;
    EXPECT_NEAR(song.bpm, 128.0, 1.28);
    // The title tag wins over the file name, which would have given "song".
    EXPECT_EQ(song.title, "Ночной поезд");
    EXPECT_EQ(song.artist, "Arcroll");
    EXPECT_EQ(song.audioFile, "audio.ogg");
    expectAutoplayClears(song, 3);
}

TEST_F(OwnMusic, TheSameFileIsNotAnalysedTwiceAndSurvivesARestart) {
    const fs::path file = dir / "in" / "曲 — Песня ♪.flac";
    ASSERT_TRUE(writeSongFile(file, clickTrack(100, 30, 48000), 48000, 1, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    OwnSong first, again;
    std::string error;
    {
        // The first library lives only in this block, so the one made afterwards can know the song
        // only from disk.
        MusicLibrary library(dir / "data");
        ASSERT_EQ(library.importFile(file, first, error), MusicLibrary::Outcome::Imported) << error;
    }
    EXPECT_EQ(first.title, "曲 — Песня ♪") << "a file without tags is named after the file";
    MusicLibrary restarted(dir / "data");
    int progressCalls = 0;
    // The callback returns true on every call and so never cancels; the count alone shows whether
    // an analysis took place.
    auto progress = [&](double) { return ++progressCalls > 0; };
    ASSERT_EQ(restarted.importFile(file, again, error, progress), MusicLibrary::Outcome::AlreadyThere);
    EXPECT_EQ(progressCalls, 0) << "a cached song is not analysed again";
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.notes, first.notes);
    ASSERT_EQ(restarted.songs().size(), 1u);
    EXPECT_EQ(restarted.songs()[0].hash, first.hash);
}

TEST_F(OwnMusic, ACancelledOrCrashedImportLeavesNothing) {
    const fs::path file = dir / "in" / "click.wav";
    ASSERT_TRUE(writeSongFile(file, clickTrack(120, 30, 44100), 44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    MusicLibrary library(dir / "data");
    OwnSong song;
    std::string error;
    // Returning false from the progress callback stops the import, here at the first report of 30
    // percent or more, when work is already under way.
    auto cancel = [](double share) { return share < 0.3; };
    EXPECT_EQ(library.importFile(file, song, error, cancel), MusicLibrary::Outcome::Refused);
    EXPECT_EQ(error, "the import was cancelled");
    // A folder half written when the game was killed is cleared on the next look.
    fs::create_directories(library.storeDir() / ".partial-0123456789abcdef0123456789abcdef");
    // songs() has to run before the count: it is the look that clears the half-written folder, and
    // storedEntries would otherwise still see it.
    EXPECT_TRUE(library.songs().empty());
    EXPECT_EQ(storedEntries(), 0u);
}

// One way a file can be unusable. make writes it at the given path and returns whether that
// worked, so a failed set-up is not mistaken for a refused import.
struct BadFile {
    const char* name;
    std::function<bool(const fs::path&)> make;
    const char* reason;  // part of the message the player reads
};

std::vector<float> silence(double seconds, int rate, int channels) {
    // Samples are interleaved, so the length counts every channel: 30 seconds of stereo at 44100
    // Hz are 2,646,000 floats.
    return std::vector<float>(static_cast<std::size_t>(seconds * rate * channels), 0.0f);
}

TEST_F(OwnMusic, BadFilesAreRefusedWithAReasonAndNothingIsStored) {
    const std::vector<BadFile> cases = {
        {"notes.txt",
         [](const fs::path& f) { return static_cast<bool>(std::ofstream(f) << "not a song at all"); },
         "not MP3"},
        {"empty.mp3", [](const fs::path& f) { return static_cast<bool>(std::ofstream(f)); }, "empty"},
        {"truncated.ogg",
         [](const fs::path& f) {
             if (!writeSongFile(f, clickTrack(120, 20, 44100), 44100, 1, SF_FORMAT_OGG | SF_FORMAT_VORBIS))
                 return false;
             // The file is written whole and then cut to 3000 bytes, so it begins as a real Ogg
             // stream and breaks off.
             fs::resize_file(f, 3000);
             return true;
         },
         ""},
        {"silent.wav",
         [](const fs::path& f) {
             return writeSongFile(f, silence(30, 44100, 2), 44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
         },
         "silent"},
        {"hour.wav",
         [](const fs::path& f) {
             // 21 minutes is one past the limit. The low rate and 8-bit samples keep the file near
             // 20 MB, as 1260 s x 16000 is 20,160,000 bytes.
             return writeSongFile(f, clickTrack(120, 21 * 60, 16000), 16000, 1,
                                  SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
         },
         "longer than 20 minutes"},
        {"phone.wav",
         [](const fs::path& f) {
             return writeSongFile(f, clickTrack(120, 30, 8000), 8000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
         },
         "8000 Hz"},
        {"studio.wav",
         [](const fs::path& f) {
             return writeSongFile(f, clickTrack(120, 10, 192000), 192000, 1,
                                  SF_FORMAT_WAV | SF_FORMAT_PCM_16);
         },
         "192000 Hz"},
        {"broken-tags.mp3",
         [](const fs::path& f) {
             // An ID3 header that claims more tag than the file holds, then nothing.
             std::ofstream out(f, std::ios::binary);
             const char header[] = {'I', 'D', '3', 4, 0, 0, 0x7f, 0x7f, 0x7f, 0x7f};
             // The array holds zero bytes and has no terminator, so it is written by its size;
             // streaming it as text would not stop at the right place.
             out.write(header, sizeof header);
             out << std::string(500, '\xff');
             return static_cast<bool>(out);
         },
         ""},
    };
    // One library takes all the cases in turn, so a refusal that left something behind would also
    // show in the counts of the cases after it.
    MusicLibrary library(dir / "data");
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "in" / c.name;
        ASSERT_TRUE(c.make(file));
        OwnSong song;
        std::string error;
        EXPECT_EQ(library.importFile(file, song, error), MusicLibrary::Outcome::Refused);
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The reason has to stay a single line of text.
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(storedEntries(), 0u);
    }
}

// Every clip plays in stereo, mono ones on both speakers: a mono file and its
// two-channel copy sound alike and so get the same gain, whatever decoder reads them.
TEST_F(OwnMusic, AMonoFileGetsTheGainOfItsStereoCopy) {
    const std::vector<float> mono = clickTrack(128, 20, 44100);
    std::vector<float> stereo;
    for (float v : mono) {
        // Each sample is written twice in a row, which in interleaved order is the same signal on
        // left and right.
        stereo.push_back(v);
        stereo.push_back(v);
    }
    struct Case {
        const char* name;
        int format;
    } formats[] = {{"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                   {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                   {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}};
    for (const Case& c : formats) {
        SCOPED_TRACE(c.name);
        const fs::path one = dir / "in" / (std::string("mono.") + c.name);
        const fs::path two = dir / "in" / (std::string("stereo.") + c.name);
        ASSERT_TRUE(writeSongFile(one, mono, 44100, 1, c.format));
        ASSERT_TRUE(writeSongFile(two, stereo, 44100, 2, c.format));
        engine::analysis::DecodedAudio a, b;
        std::string error;
        ASSERT_TRUE(engine::analysis::decodeAudioFile(readBytes(one), a, error)) << error;
        ASSERT_TRUE(engine::analysis::decodeAudioFile(readBytes(two), b, error)) << error;
        // Loudness sums the power of the channels, so a mono file counted once would measure about
        // 3 LU below its two-channel copy. The 0.2 allowed here leaves room for encoding
        // differences but not for that.
        EXPECT_NEAR(a.loudnessLufs, b.loudnessLufs, 0.2);
    }
}

}  // namespace
}  // namespace arcroll::testing
