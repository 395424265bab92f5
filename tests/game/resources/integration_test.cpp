// End to end: the real packer builds a packaged folder and a server folder;
// nginx serves the server folder; the facade loads tables and a song that is
// only on the server, and a second run without the server plays it from the cache.
#include <cstdlib>

#include "engine/scene/Engine.h"
#include "game/core/Consts.h"
#include "game/resources/Encryption.h"
#include "game/resources/ResourceManager.h"
#include "tests/game/resources/StoreFixture.h"

using namespace arcroll;
using namespace arcroll::testsupport;
namespace fs = std::filesystem;

namespace {

class Packed : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        tableA = "id\tname\n1\tMoonwake\n";
        tableB = "key\tvalue\n\xE6\x98\x9F\t3\n";  // UTF-8 survives the cipher
        // Two of the game's rendered songs, so the audio layer can open the clips.
        const fs::path rendered = fs::path(ARCROLL_GENERATED_SONGS) / "Songs";
        packagedSong = readFile(rendered / "1001.mp3");
        serverSong = readFile(rendered / "1010.mp3");
        ASSERT_FALSE(packagedSong.empty() || serverSong.empty()) << "songs not rendered in " << rendered;
        chart = "{\"notes\":[{\"t\":1.5,\"type\":1}]}";
        writeFile(content.path() / "Tables/A.txt", tableA);
        writeFile(content.path() / "Tables/B.txt", tableB);
        writeFile(content.path() / "Tables/.hidden", "skipped");
        writeFile(songs.path() / "Songs/1001.mp3", packagedSong);
        writeFile(songs.path() / "Songs/1010.mp3", serverSong);
        writeFile(songs.path() / "Notes/1010", chart);
        writeFile(songs.path() / "manifest.json", R"({"serverOnly": ["Songs/1010.mp3", "Notes/1010"]})");
        const std::string cmd = std::string(ARCROLL_RESPACK) + " --settings '" + ARCROLL_SOURCE_DIR +
                                "/content/config/settings.json' --tables '" +
                                (content.path() / "Tables").string() + "' --songs '" + songs.path().string() +
                                "' --package '" + streaming().string() + "' --server '" +
                                server.path().string() + "' >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    // Runs engine frames until `done`, each as long as it really took (so the
    // store's stall watchdog counts wall time on a loaded machine too).
    bool run(engine::Engine& e, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto last = std::chrono::steady_clock::now();
        while (!done()) {
            const auto now = std::chrono::steady_clock::now();
            if (now > end) {
                return false;
            }
            e.runFrame(std::max(1e-4, std::chrono::duration<double>(now - last).count()));
            last = now;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }

    // A fresh facade and store, initialised with every table loaded.
    ResourceManager* start(engine::Engine& e) {
        ResmgrNative::ResetForTests();
        auto* rm = ResourceManager::Instance();
        bool ready = false;
        rm->BeginInit([&] { rm->LoadAllConfig([&] { ready = true; }); });
        EXPECT_TRUE(run(e, [&] { return ready; }));
        return rm;
    }

    TempDir content;
    TempDir songs;
    TempDir server;
    std::string tableA, tableB, packagedSong, serverSong, chart;
};

TEST_F(Packed, PackerLaysOutBothFoldersAsTheStoreReadsThem) {
    const std::string config = ResNames::RES_GROUP_CONFIG();
    const std::string a = "Tables/" + ResNames::GetBase64Name("A.txt");
    const std::string song = ResNames::StoredMediaPath("Songs/1010.mp3");
    EXPECT_TRUE(fs::exists(streaming() / config / a));
    EXPECT_EQ(Encryption::Decrypt(readFile(streaming() / config / a), ResNames::EncryptionKey()), tableA);
    EXPECT_FALSE(fs::exists(streaming() / "resources" / song));           // server only
    EXPECT_EQ(readFile(server.path() / "resources" / song), serverSong);  // audio is stored plain
    const std::string list = readFile(server.path() / "resources.ver.txt");
    EXPECT_NE(list.find(song + "|" + sha1(serverSong) + "|" + std::to_string(serverSong.size()) + "\n"),
              std::string::npos)
        << list;
    EXPECT_EQ(readFile(server.path() / ResNames::FILE_VERSION()).find("Ver:1\n"), 0u);
    EXPECT_NE(readFile(streaming() / ResNames::FILE_VERSION())
                  .find("resources|" + sha1(readFile(streaming() / "resources.ver.txt")) + "|1\n"),
              std::string::npos);
}

TEST_F(Packed, ServerOnlySongIsDownloadedOnceAndThenPlayedFromTheCache) {
    NginxServer nginx({server.path(), ""});
    ASSERT_TRUE(nginx.running()) << nginx.errorLog();
    ASSERT_TRUE(engine::Config::set("remoteResourceUrl", nginx.baseUrl() + "/{0}"));
    const std::string stored = ResNames::StoredMediaPath("Songs/1010.mp3");
    {
        engine::Engine e;
        auto* rm = start(e);
        EXPECT_EQ(rm->LoadText("Tables/A"), tableA);
        EXPECT_EQ(rm->LoadText("Tables/B.txt"), tableB);
        EXPECT_FALSE(log.contains("(Ver)hash 不匹配"));

        AudioClip clip;
        bool called = false;
        float progress = 0;
        rm->LoadAudio(
            "1010", [&](const AudioClip& c) { clip = c, called = true; }, [&](float p) { progress = p; });
        ASSERT_TRUE(run(e, [&] { return called; }));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), stored);
        EXPECT_TRUE(clip->isStreamed());
        EXPECT_GT(clip->length(), 1.0);
        EXPECT_EQ(progress, 1.0f);
        EXPECT_TRUE(rm->IsLoadAudio(1010));
        EXPECT_EQ(readFile(cache() / "resources" / stored), serverSong);
        EXPECT_EQ(store().FlushVersionFiles(), "");
        auto info = store().GetResInfo("resources", stored);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->state, ResState_UseDownloaded);
        EXPECT_EQ(info->hash, sha1(serverSong));
        EXPECT_NE(
            readFile(cache() / "resources.ver.txt")
                .find(stored + "|" + sha1(serverSong) + "|" + std::to_string(serverSong.size()) + "|2\n"),
            std::string::npos);
        EXPECT_NE(readFile(cache() / "vercache.ver.txt").find("resources|"), std::string::npos);
        EXPECT_TRUE(nginx.logged("GET /resources/" + stored + " 206"));
        // Only the server lists the song: its list says what the body must be.
        EXPECT_TRUE(nginx.logged("GET /resources.ver.txt 200"));

        // The chart of that song comes the same way and is deciphered.
        std::optional<std::string> text;
        rm->LoadText(Consts::GetNotePath("1010"),
                     [&](const std::optional<std::string>& t) { text = t.value_or("<null>"); });
        ASSERT_TRUE(run(e, [&] { return text.has_value(); }));
        EXPECT_EQ(*text, chart);

        // A packaged song is read from the package, never from the server.
        AudioClip local;
        rm->LoadAudio("Songs/1001.mp3", [&](const AudioClip& c) { local = c; });
        ASSERT_TRUE(run(e, [&] { return local != nullptr; }));
        EXPECT_EQ(local->name(), ResNames::StoredMediaPath("Songs/1001.mp3"));
        EXPECT_EQ(nginx.accessLog().find(ResNames::StoredMediaPath("Songs/1001.mp3")), std::string::npos);
    }
    nginx.stop();
    {
        engine::Engine e;
        auto* rm = start(e);
        AudioClip clip;
        bool called = false;
        rm->LoadAudio("1010", [&](const AudioClip& c) { clip = c, called = true; });
        ASSERT_TRUE(run(e, [&] { return called; }));
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->length(), 1.0);
        EXPECT_EQ(store().GetResInfo("resources", stored)->state, ResState_UseDownloaded);
    }
}

// The server's song is not the one its own list announces: it is refused, not played.
TEST_F(Packed, ServerOnlySongThatDoesNotMatchTheServersListIsRefused) {
    const std::string stored = ResNames::StoredMediaPath("Songs/1010.mp3");
    writeFile(server.path() / "resources" / stored, packagedSong);  // a real song, but another one
    NginxServer nginx({server.path(), ""});
    ASSERT_TRUE(nginx.running()) << nginx.errorLog();
    ASSERT_TRUE(engine::Config::set("remoteResourceUrl", nginx.baseUrl() + "/{0}"));
    engine::Engine e;
    auto* rm = start(e);
    bool called = false;
    AudioClip clip;
    rm->LoadAudio("1010", [&](const AudioClip& c) { clip = c, called = true; });
    ASSERT_TRUE(run(e, [&] { return called; }));
    EXPECT_EQ(clip, nullptr);
    EXPECT_TRUE(log.contains("(Res)Download of resources/" + stored + " failed: Download does not match"));
    EXPECT_FALSE(fs::exists(cache() / "resources" / stored));
    EXPECT_FALSE(fs::exists(cache() / "resources" / (stored + ".temp")));
}

// A cached copy that no longer loads is deleted and its entry dropped: the next
// load downloads it again instead of failing for good.
TEST_F(Packed, BrokenCachedCopiesAreDownloadedAgain) {
    NginxServer nginx({server.path(), ""});
    ASSERT_TRUE(nginx.running()) << nginx.errorLog();
    ASSERT_TRUE(engine::Config::set("remoteResourceUrl", nginx.baseUrl() + "/{0}"));
    const std::string song = ResNames::StoredMediaPath("Songs/1010.mp3");
    const std::string notes = Consts::GetNotePath("1010");
    const fs::path cachedChart = cache() / "resources" / ResNames::StoredTextPath(notes);
    auto loadSong = [&](engine::Engine& e, ResourceManager* rm) {
        AudioClip clip;
        bool called = false;
        rm->LoadAudio("1010", [&](const AudioClip& c) { clip = c, called = true; });
        EXPECT_TRUE(run(e, [&] { return called; }));
        return clip;
    };
    auto loadChart = [&](engine::Engine& e, ResourceManager* rm) {
        std::optional<std::string> text;
        bool called = false;
        rm->LoadText(notes, [&](const std::optional<std::string>& t) { text = t, called = true; });
        EXPECT_TRUE(run(e, [&] { return called; }));
        return text;
    };
    {
        engine::Engine e;
        auto* rm = start(e);
        ASSERT_NE(loadSong(e, rm), nullptr);
        ASSERT_EQ(loadChart(e, rm), chart);
    }
    // Garbage where the song was; a chart that no longer deciphers.
    writeFile(cache() / "resources" / song, patternBytes(serverSong.size(), 31));
    writeFile(cachedChart, "not enciphered at all");
    {
        engine::Engine e;
        auto* rm = start(e);
        EXPECT_EQ(loadSong(e, rm), nullptr);
        EXPECT_FALSE(fs::exists(cache() / "resources" / song));
        EXPECT_EQ(store().GetResInfo("resources", song), nullptr);
        EXPECT_EQ(loadChart(e, rm), std::nullopt);
        EXPECT_FALSE(fs::exists(cachedChart));

        auto again = loadSong(e, rm);
        ASSERT_NE(again, nullptr);
        EXPECT_GT(again->length(), 1.0);
        EXPECT_EQ(readFile(cache() / "resources" / song), serverSong);
        EXPECT_EQ(loadChart(e, rm), chart);
    }
    // A chart that deciphers but is no chart: the level's loader reports it and it goes too.
    writeFile(cachedChart, Encryption::Encrypt("[not a chart", ResNames::EncryptionKey()));
    {
        engine::Engine e;
        auto* rm = start(e);
        EXPECT_EQ(loadChart(e, rm), "[not a chart");
        rm->EvictBrokenText(notes);
        EXPECT_FALSE(fs::exists(cachedChart));
        EXPECT_EQ(loadChart(e, rm), chart);
    }
    EXPECT_EQ(store().FlushVersionFiles(), "");
}

TEST_F(Packed, OfflineFirstPlayOfAServerOnlySongGivesNoClip) {
    ASSERT_TRUE(engine::Config::set("remoteResourceUrl", ""));
    engine::Engine e;
    auto* rm = start(e);
    bool called = false;
    AudioClip clip;
    rm->LoadAudio("1010", [&](const AudioClip& c) { clip = c, called = true; });
    ASSERT_TRUE(run(e, [&] { return called; }));
    EXPECT_EQ(clip, nullptr);
    EXPECT_FALSE(rm->IsLoadAudio(1010));
}

}  // namespace
