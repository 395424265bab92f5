// Imports on the worker thread: files from the music folder and drops are queued
// once, report their progress, and end as a song or a reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "SongFiles.h"
#include "game/music/ImportQueue.h"

namespace arcroll::testing {
namespace {

namespace fs = std::filesystem;
using music::ImportJob;

TEST(ImportQueue, ImportsTheMusicFolderAndADropOnceEachAndSaysWhyABadFileFailed) {
    // The process id keeps test programs running side by side out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("arcroll_import_queue_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data" / "music");
    ASSERT_TRUE(writeSongFile(dir / "data" / "music" / "beat.wav", clickTrack(124, 20, 44100), 44100, 1,
                              SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    std::ofstream(dir / "data" / "music" / "readme.txt") << "not music";
    // The extension gets this file into the queue; only its content makes the import fail, so it
    // ends as a job with an error, unlike readme.txt, which never becomes a job.
    std::ofstream(dir / "data" / "music" / "fake.mp3") << "not music either";
    const fs::path dropped = dir / "dropped.flac";
    ASSERT_TRUE(
        writeSongFile(dropped, clickTrack(90, 20, 48000), 48000, 1, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    {
        music::ImportQueue queue(dir / "data");
        EXPECT_EQ(queue.scanDropFolder(), 2) << "songs only, the text file is not queued";
        // A repeated add and a second scan must create no new jobs: two files from the folder and
        // one drop make the three counted below.
        queue.add(dropped);
        queue.add(dropped);
        EXPECT_EQ(queue.scanDropFolder(), 0);
        // Bounded wait: the worker finishes three small files long before this.
        for (int i = 0; i < 6000 && queue.busy(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The wait gives up after 6000 sleeps of 10 ms, about a minute, so a stuck worker fails
        // here instead of hanging the test.
        ASSERT_FALSE(queue.busy());
        const auto jobs = queue.jobs();
        ASSERT_EQ(jobs.size(), 3u);
        int done = 0;
        for (const ImportJob& j : jobs) {
            if (j.file.filename() == "fake.mp3") {
                EXPECT_EQ(j.state, ImportJob::State::Failed);
                EXPECT_FALSE(j.error.empty());
            } else {
                EXPECT_EQ(j.state, ImportJob::State::Done) << j.file << ": " << j.error;
                EXPECT_DOUBLE_EQ(j.progress, 1.0);
                ++done;
            }
        }
        EXPECT_EQ(done, 2);
    }
    // A fresh library reads the songs back from disk after the queue has gone out of scope, so
    // this checks what was stored and not what the queue remembers.
    EXPECT_EQ(music::MusicLibrary(dir / "data").songs().size(), 2u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace arcroll::testing
