// The executable over broken content, as an operator's tools run it: a level that
// cannot load ends the run with exit status 1 and its reason as one line on
// standard error, never a loop that waits for ever; a run that ends well is
// stored in the player's data before its result line is printed.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/Preferences.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes a new file in place of `file` (the copy's files are hard links to the
// build's own assets: writing through one would break them too).
void rewrite(const fs::path& file, const std::string& bytes) {
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << bytes;
}

// The shipped assets' stored names (the digests of the logical names).
const char* const kChart1002 = "StreamingAssets/resources/Notes/d21773bed39247ba047bcf0f5afa0bb2";
const char* const kSong1002 = "StreamingAssets/resources/Songs/fba9d88164f3e2d9109ee770223212a0.mp3";

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;

    // The lines of standard error the program wrote itself (the log's lines carry a time stamp).
    std::vector<std::string> ownLines() const {
        std::vector<std::string> lines;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("arcroll: ")) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

class Runs : public ::testing::Test {
protected:
    fs::path work;
    fs::path assets;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        work = fs::path(ARCROLL_TEST_WORK) / "runs" /
               (std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(work);
        fs::create_directories(work);
        assets = work / "assets";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(work, ec);
    }

    // A copy of the shipped assets to break (hard links: it costs no disk).
    void copyAssets() {
        fs::copy(ARCROLL_ASSETS_DIR, assets,
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
    }

    // Runs the program on the copy (when made) with a data folder of its own. A program
    // that would wait for ever is stopped after two minutes and fails the case.
    Outcome run(const std::string& args) {
        std::string command = "timeout 120 " + std::string(ARCROLL_EXE) +
                              " --headless --set stderrLogLevel=info --data-dir " + (work / "data").string();
        if (fs::exists(assets)) {
            command += " --assets " + assets.string();
        }
        command += " " + args + " >" + (work / "out").string() + " 2>" + (work / "err").string();
        Outcome o;
        const int raw = std::system(command.c_str());
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = readAll(work / "out");
        o.err = readAll(work / "err");
        return o;
    }
};

// Exit status 1, one line of the program's own on standard error starting with `line`, no result line.
void expectFailedWith(const Outcome& o, const std::string& line) {
    EXPECT_EQ(o.status, 1) << o.err.substr(o.err.size() > 3000 ? o.err.size() - 3000 : 0);
    const auto lines = o.ownLines();
    ASSERT_EQ(lines.size(), 1u) << o.err.substr(o.err.size() > 3000 ? o.err.size() - 3000 : 0);
    EXPECT_TRUE(lines[0].starts_with(line)) << lines[0];
    EXPECT_EQ(o.out.find("\"song\":"), std::string::npos) << o.out;
}

// Which of a level's loads fails first, and so the reason after "did not load: ", can
// change on a busy machine (a file read that outlasts its watchdog); the reason of each
// fault is checked where it is made, in the loading screen's and the chart's own tests.
struct Fault {
    const char* name;
    std::function<void(const fs::path& assets)> breakAssets;  // null: the shipped assets as they are
    const char* args;
    const char* line;  // how the program's one line starts
};

TEST_F(Runs, ALevelThatCannotLoadEndsTheRunWithItsReason) {
    const std::string song1002 = "arcroll: song 1002 did not load: ";
    const std::string song1010 = "arcroll: song 1010 did not load: ";
    const char* const play1002 = "--play 1002 --autoplay --exit-after-run";
    const Fault faults[] = {
        {"flipped chart bytes",
         [](const fs::path& a) {
             // The cipher still takes it (the padding at the end is intact), the text is noise.
             std::string bytes = readAll(a / kChart1002);
             for (std::size_t i = 100; i < 110; ++i) {
                 bytes[i] = static_cast<char>(~bytes[i]);
             }
             rewrite(a / kChart1002, bytes);
         },
         play1002, song1002.c_str()},
        {"chart that does not decipher",
         [](const fs::path& a) { rewrite(a / kChart1002, readAll(a / kChart1002).substr(0, 37)); }, play1002,
         song1002.c_str()},
        {"song that does not decode",
         [](const fs::path& a) { rewrite(a / kSong1002, std::string(50000, 'x')); }, play1002,
         song1002.c_str()},
        {"missing version index",
         [](const fs::path& a) { fs::remove(a / "StreamingAssets/resources.ver.txt"); }, play1002,
         song1002.c_str()},
        {"broken version index",
         [](const fs::path& a) { rewrite(a / "StreamingAssets/allver_010.ver.txt", "\x01garbage\n"); },
         play1002, song1002.c_str()},
        {"missing results screen template",
         [](const fs::path& a) { fs::remove(a / "Resources/Prefabs/Layers/GameOverLayer.json"); }, play1002,
         "arcroll: song 1002 did not load: the results screen template Prefabs/Layers/GameOverLayer did not "
         "load"},
        {"wrong key", nullptr, "--play 1002 --autoplay --exit-after-run --set EncryptionKey=abcdefgh",
         song1002.c_str()},
        {"server-only song offline", nullptr, "--play 1010 --autoplay --exit-after-run", song1010.c_str()},
        {"server-only song, server down", nullptr,
         "--play 1010 --autoplay --exit-after-run --set remoteResourceUrl=http://127.0.0.1:9/{0}",
         song1010.c_str()},
        {"scenario over a broken song",
         [](const fs::path& a) { rewrite(a / kSong1002, std::string(50000, 'x')); },
         "--play 1002 --autoplay --script " ARCROLL_SOURCE_DIR "/tests/app/scenarios/results_next.txt",
         song1002.c_str()},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        fs::remove_all(work / "data");
        fs::remove_all(assets);
        if (f.breakAssets) {
            copyAssets();
            f.breakAssets(assets);
        }
        expectFailedWith(run(f.args), f.line);
    }
}

TEST_F(Runs, AFrameCountedRunOverAFailedLoadDoesNotPass) {
    copyAssets();
    rewrite(assets / kSong1002, std::string(50000, 'x'));
    // Enough frames for start-up's file reads to be done on a busy machine too.
    const Outcome o = run("--play 1002 --autoplay --frames 6000");
    expectFailedWith(o, "arcroll: song 1002 did not load: ");
    // It went on to the frame asked for, back on the main screen.
    EXPECT_NE(o.err.find("headless run ended after 6000 frames"), std::string::npos);
}

TEST_F(Runs, SettingsOutOfTheirDocumentedFormAreRefusedAtStartUp) {
    for (const auto& [set, name] : {std::pair{"EncryptionKey=short", "EncryptionKey"},
                                    {"EncryptionKey=ABCDEFGH", "EncryptionKey"},
                                    {"logLevel=verbose", "logLevel"},
                                    {"stderrLogLevel=loud", "stderrLogLevel"}}) {
        SCOPED_TRACE(set);
        const Outcome o = run(std::string("--frames 5 --set ") + set);
        EXPECT_EQ(o.status, 1);
        const auto lines = o.ownLines();
        ASSERT_EQ(lines.size(), 1u) << o.err;
        EXPECT_NE(lines[0].find("setting " + std::string(name) + " (--set) is not in its documented form"),
                  std::string::npos)
            << lines[0];
        // The refused value is a secret for all the program knows: never repeated.
        EXPECT_EQ(o.err.find(std::string(set).substr(std::string(name).size() + 1)), std::string::npos);
    }
}

TEST_F(Runs, TheResultLineComesOnceTheRunIsStored) {
    const Outcome o = run("--play 1002 --autoplay --exit-after-run");
    ASSERT_EQ(o.status, 0) << o.err.substr(o.err.size() > 3000 ? o.err.size() - 3000 : 0);
    EXPECT_NE(o.out.find("{\"song\":1002,"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"stars\":3,"), std::string::npos) << o.out;
    ASSERT_TRUE(engine::Preferences::open(work / "data" / "prefs.db"));
    // Three stars as the song's best, their experience, and the run's diamonds with the 100 bonus.
    EXPECT_EQ(engine::Preferences::getString("1002", ""), "1002_1_3_0");
    EXPECT_EQ(engine::Preferences::getInt("exp", 0), 30);
    EXPECT_GE(engine::Preferences::getInt("diamond", 0), 100);
    engine::Preferences::close();
}

}  // namespace
