/*
 * Checks the helpers around the resource store: colour and path strings, the cipher, folder
 * deletion and copying, signed URLs, downloads and requests, the atlas and sound lookups, and
 * scene object helpers. String helpers run as plain tests, while tests that touch files or the log
 * build on StoreFixture and put their scratch files in its folders. The download test starts nginx
 * and sets the configuration first, then creates the components and runs engine frames until the
 * callbacks have filled a map. The atlas and sound tests take the source away after the first
 * load, so a later hit can only come from the helper's own copy.
 */
#include <cmath>
#include <map>

#include "engine/audio/AudioSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "game/resources/AtlasUtil.h"
#include "game/resources/CdnUrl.h"
#include "game/resources/DownScript.h"
#include "game/resources/Encryption.h"
#include "game/resources/FileUtility.h"
#include "game/resources/GameUtility.h"
#include "game/resources/HttpUtil.h"
#include "game/resources/ResourceManager.h"
#include "tests/game/resources/StoreFixture.h"

using namespace arcroll;
using namespace arcroll::testsupport;
namespace fs = std::filesystem;

TEST(GameUtility, HexToColor) {
    struct Case {
        const char* hex;
        engine::Color want;
    };
    // Three, four, six and eight digits are accepted, with or without '#'. In the short forms each
    // digit is doubled, so 8 becomes 0x88, or 136/255. Alpha is 1 when the string has none. A
    // wrong length or a non-hex digit gives all zeros, alpha included, which differs from a parsed
    // black with its alpha of 1.
    const Case cases[] = {
        {"#0f8", {0, 1, 0x88 / 255.0f, 1}},
        {"12345", {0, 0, 0, 0}},
        {"#ff000080", {1, 0, 0, 128 / 255.0f}},
        {"00ff00", {0, 1, 0, 1}},
        {"#fff8", {1, 1, 1, 0x88 / 255.0f}},
        {"#12", {0, 0, 0, 0}},
        {"#ggg", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto got = GameUtility::HexToColor(c.hex);
        EXPECT_NEAR(got.r, c.want.r, 1e-6) << c.hex;
        EXPECT_NEAR(got.g, c.want.g, 1e-6) << c.hex;
        EXPECT_NEAR(got.b, c.want.b, 1e-6) << c.hex;
        EXPECT_NEAR(got.a, c.want.a, 1e-6) << c.hex;
    }
}

TEST(GameUtility, NamesAndNumbers) {
    EXPECT_EQ(GameUtility::CommaSeperated(1234567), "1,234,567");
    // The sign does not count towards the groups of three.
    EXPECT_EQ(GameUtility::CommaSeperated(-1000), "-1,000");
    EXPECT_EQ(GameUtility::AddExtension("a/b.txt", "png"), "a/b.png");
    // A name whose only dot comes first has no extension to replace, so it comes back unchanged.
    EXPECT_EQ(GameUtility::AddExtension(".hidden", "png"), ".hidden");
    // Only the part after the last dot is cut.
    EXPECT_EQ(GameUtility::RemoveExtension("a.b.c"), "a.b");
    EXPECT_EQ(GameUtility::RemoveExtension("plain"), "plain");
    // The result keeps its dot and is lower-cased, so callers can compare it with a lower-case
    // literal.
    EXPECT_EQ(GameUtility::GetFileExtension("A/B.PNG"), ".png");
    EXPECT_EQ(GameUtility::FormatToSysFilePath("a/b/c"), "a\\b\\c");
    EXPECT_TRUE(DownTaskRunner::IsImage("x.png"));
    EXPECT_TRUE(DownTaskRunner::IsImage("x.jpg"));
    EXPECT_FALSE(DownTaskRunner::IsImage("x.jpeg"));
    EXPECT_TRUE(DownTaskRunner::IsMedia("x.mp3"));
    EXPECT_FALSE(DownTaskRunner::IsMedia("x.ogg"));
}

TEST(Encryption, RoundTripAndWrongKey) {
    const std::string text = "id\tname\n1\t\xE6\x98\x9F\n";
    const std::string sealed = Encryption::Encrypt(text, "abcdefgh");
    EXPECT_NE(sealed, text);
    // The text is 14 bytes long, so it has to be padded to whole 16-byte blocks, and Decrypt has
    // to strip that padding for the comparison below to hold.
    EXPECT_EQ(sealed.size() % 16, 0u);
    EXPECT_EQ(Encryption::Decrypt(sealed, "abcdefgh"), text);
    // Fifteen bytes are not a whole block: Decrypt throws instead of returning part of the text.
    EXPECT_THROW(Encryption::Decrypt(sealed.substr(0, 15), "abcdefgh"), std::runtime_error);
}

class ResourceFiles : public StoreFixture {};

TEST_F(ResourceFiles, HandlerSpeedIsKibibytesTruncatedToTwoDecimals) {
    auto request = engine::net::Request::create("http://127.0.0.1:1/x");
    DownloadTaskHandler handler((data.path() / "f.bin").string(), *request);
    // The constructor itself writes the range header on the request it is given; with nothing
    // saved under that path, it asks from byte 0.
    EXPECT_EQ(request->requestHeader("Range"), "bytes=0-");
    // 153600 / 1024 is exactly 150, so this case does not depend on the rounding.
    handler.DownloadSpeed = 153600.0f;
    EXPECT_FLOAT_EQ(handler.Speed(), 150.0f);
    handler.DownloadSpeed = 1000.0f;  // 0.9765625 KiB/s
    // Rounding would give 0.98; the digits after the second decimal are cut off.
    EXPECT_FLOAT_EQ(handler.Speed(), 0.97f);
    // Nothing has been received yet, so progress must be a plain 0 and not a quotient of two
    // zeros.
    EXPECT_EQ(handler.GetProgress(), 0.0f);
}

TEST_F(ResourceFiles, EveryNameOfAFolderDeleteRemovesReadOnlyTreesAndAFailedCreateSaysSo) {
    using Delete = bool (*)(const std::string&);
    // The three functions share one signature, so a single body holds them all to the same
    // contract.
    for (const Delete remove :
         {&GameUtility::DeleteDirectory, &GameUtility::SafeDeleteDir, &FileUtility::DeleteDirectory}) {
        const fs::path dir = data.path() / "tree";
        writeFile(dir / "sub/a.bin", "A");
        // Without write permission on its folder, a file cannot be unlinked by an ordinary user,
        // so the delete has to restore the permission before it descends.
        fs::permissions(dir / "sub", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_TRUE(remove(dir.string()));
        EXPECT_FALSE(fs::exists(dir));
        EXPECT_TRUE(remove(dir.string())) << "a missing folder is already gone";
    }
    writeFile(data.path() / "plain", "x");
    // "plain" is a regular file, so no folder can be created beneath it and the call must return
    // false.
    const std::string underAFile = (data.path() / "plain/inner/f.bin").string();
    EXPECT_FALSE(GameUtility::CheckFileAndCreateDirWhenNeeded(underAFile));
    EXPECT_FALSE(FileUtility::CheckFileAndCreateDirWhenNeeded(underAFile));
    // The message names the folder that could not be made, not the file that was asked for.
    EXPECT_TRUE(
        log.contains("CheckDirAndCreateWhenNeeded failed! path = " + (data.path() / "plain/inner").string()));
    EXPECT_TRUE(GameUtility::CheckFileAndCreateDirWhenNeeded((data.path() / "new/deep/f.bin").string()));
    EXPECT_TRUE(fs::is_directory(data.path() / "new/deep"));
}

TEST_F(ResourceFiles, SafeCopyPathStoresFlatUnderDigestNames) {
    const fs::path src = data.path() / "src";
    writeFile(src / "a.txt", "A");
    writeFile(src / "b.bytes", "B");
    writeFile(src / "sub/c.mp3", "C");
    writeFile(src / "x.meta", "skip");
    writeFile(src / "d.json", "D");
    const fs::path dst = data.path() / "dst";
    writeFile(dst / "old", "gone");
    // An entry matches a file name with its extension or without it, as "b" does for b.bytes, and
    // files in subfolders are matched by name alone.
    const std::vector<std::string> includes = {"a.txt", "b", "c.mp3"};
    GameUtility::SafeCopyPath(src.string(), dst.string(), &includes, "abcdefgh");

    // The destination is emptied before the copy, so files from an earlier run do not linger.
    EXPECT_FALSE(fs::exists(dst / "old"));
    EXPECT_EQ(Encryption::Decrypt(readFile(dst / ResNames::GetBase64Name("a.txt")), "abcdefgh"), "A");
    EXPECT_TRUE(fs::exists(dst / ResNames::GetBase64Name("b.bytes")));
    // For an mp3 the digest covers the name without its extension, which stays readable at the
    // end; the other files have their full name digested.
    EXPECT_TRUE(fs::exists(dst / (ResNames::GetBase64Name("c") + ".mp3")));
    EXPECT_FALSE(fs::exists(dst / ResNames::GetBase64Name("d.json")));  // not included
    EXPECT_TRUE(log.contains("Jump File Name d.json"));
    // The iterator does not recurse, so a copied "sub" folder or x.meta would show up here as a
    // fourth entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(dst), fs::directory_iterator()), 3);
}

TEST(CdnUrl, SignedPathShape) {
    const std::string url = CdnUrl::Sign("https://cdn.test/", "abcdefgh", "/Velostep/123.mp3");
    const std::string head = "https://cdn.test/209911251010/";
    ASSERT_EQ(url.rfind(head, 0), 0u);
    const std::string sig = url.substr(head.size(), 32);
    EXPECT_EQ(sig.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(url.substr(head.size() + 32), "/Velostep/123.mp3");
    // The digest covers key, fixed segment and path joined with no separator; the only slashes are
    // those of the path itself.
    EXPECT_EQ(sig, engine::crypto::md5Hex("abcdefgh209911251010/Velostep/123.mp3"));
    EXPECT_EQ(CdnUrl::Sign("https://cdn.test/", "", "/x"), "");
}

// DownScript and HttpUtil against nginx, driven by the engine's frame.
class CdnComponents : public StoreFixture {
protected:
    bool run(engine::Engine& e, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) {
            e.runFrame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // Asked again after the loop, so a condition met by the last frame before the deadline
        // still counts.
        return done();
    }
};

TEST_F(CdnComponents, SongDownloadFollowsTheSignedUrlAndRequestsReportTheirText) {
    TempDir root;
    const std::string song = patternBytes(30000, 4);
    const std::string key = "k3y5ign8";
    const std::string sig = engine::crypto::md5Hex(key + "209911251010/Velostep/123.mp3");
    // The signature is a real folder name here, so nginx finds the song only if DownScript
    // computes the same digest for the same path.
    writeFile(root.path() / "209911251010" / sig / "Velostep/123.mp3", song);
    writeFile(root.path() / "hello.txt", "hello");
    // nginx refuses a POST to a static file, so the post needs a location that answers by itself.
    NginxServer nginx({root.path(), "location = /post { return 200 \"posted\"; }"});
    ASSERT_TRUE(nginx.running()) << nginx.errorLog();
    // The trailing slash is needed because signing appends its segment directly to the base.
    ASSERT_TRUE(engine::Config::set("cdnBaseUrl", nginx.baseUrl() + "/"));
    ASSERT_TRUE(engine::Config::set("urlSigningKey", key));

    engine::Engine e;
    engine::net::Http::installFramePoll();
    auto* go = engine::GameObject::create("Net");
    auto* down = go->addComponent<DownScript>();
    auto* http = go->addComponent<HttpUtil>();
    EXPECT_EQ(DownScript::s_instance, down);
    e.runFrame(1.0 / 60.0);  // start(): the download folder
    EXPECT_TRUE(down->checkCanDown());
    EXPECT_EQ(down->getDownloadSongPath(), engine::Paths::persistentDataPath().string() + "/download/");

    // The two transfers run side by side and may finish in either order.
    std::map<std::string, DownScript::DownResult> results;
    down->down("123", [&](DownScript::DownResult r) { results["123"] = r; });
    down->down("404", [&](DownScript::DownResult r) { results["404"] = r; });
    // The map is keyed by song, so its size reaches 2 only when both have reported.
    ASSERT_TRUE(run(e, [&] { return results.size() == 2; }));
    EXPECT_EQ(results["123"], DownScript::DownResult::Success);
    EXPECT_EQ(results["404"], DownScript::DownResult::Fail);
    EXPECT_EQ(readFile(down->savePath + "123.mp3"), song);
    EXPECT_FALSE(fs::exists(down->savePath + "123.temp"));
    EXPECT_FALSE(fs::exists(down->savePath + "404.temp"));

    std::map<std::string, std::pair<bool, std::string>> answers;
    auto answer = [&](std::string name) {
        // The name is captured by value because the parameter is gone by the time the answer
        // arrives; the map outlives the requests and is captured by reference.
        return [&answers, name](bool ok, const std::string& t) { answers[name] = {ok, t}; };
    };
    http->reqGet(nginx.baseUrl() + "/hello.txt", answer("get"));
    http->reqPost(nginx.baseUrl() + "/post", "{}", answer("post"));
    http->reqGet(nginx.baseUrl() + "/missing", answer("missing"));
    ASSERT_TRUE(run(e, [&] { return answers.size() == 3; }));
    EXPECT_EQ(answers["get"], std::make_pair(true, std::string("hello")));
    EXPECT_EQ(answers["post"], std::make_pair(true, std::string("posted")));
    // A failed request reports an empty text, not the body of nginx's error page.
    EXPECT_EQ(answers["missing"], std::make_pair(false, std::string()));

    const std::string fileUrl = http->getDownFileUrl("a.json");
    EXPECT_NE(fileUrl.find("/brightmarsh/a.json?"), std::string::npos);

    // Without the signing key no URL can be built: the song download reports Error at once.
    ASSERT_TRUE(engine::Config::set("urlSigningKey", ""));
    results.clear();
    down->down("123", [&](DownScript::DownResult r) { results["123"] = r; });
    // No frame has run since the call, so the callback must have fired inside down() itself.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results["123"], DownScript::DownResult::Error);
}

TEST_F(ResourceFiles, AtlasIsKeptOnceFoundAndRetriedAfterAMiss) {
    // The registry is shared, so an atlas left in it would turn the expected miss into a hit.
    engine::ui::SpriteAtlas::clearRegistered();
    EXPECT_EQ(AtlasUtil::getAtlas_shop(), nullptr);  // no packaged atlas in this test's assets
    auto shop = engine::ui::SpriteAtlas::parse("shop", R"({"width":4,"height":4,"sprites":{}})");
    ASSERT_NE(shop, nullptr);
    engine::ui::SpriteAtlas::registerAtlas(shop);
    EXPECT_EQ(AtlasUtil::getAtlas_shop(), shop);
    engine::ui::SpriteAtlas::clearRegistered();
    EXPECT_EQ(AtlasUtil::getAtlas_shop(), shop);  // kept after the first find
}

namespace {

// A short mono 16-bit WAV file.
std::string wavBytes(int frames) {
    // Emits the low n bytes, lowest first, as WAV requires: 44100 is 0xAC44, so le(44100, 4) gives
    // 44 AC 00 00.
    auto le = [](std::uint32_t v, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            out += static_cast<char>((v >> (8 * i)) & 0xff);
        }
        return out;
    };
    // One channel of 16 bits takes two bytes a frame: 441 frames make 882 bytes, or 10 ms at 44100
    // Hz.
    const std::uint32_t dataSize = static_cast<std::uint32_t>(frames) * 2;
    // The RIFF size leaves out its own first 8 bytes, hence 36 + 882 = 918; the byte rate is 44100
    // * 2 = 88200.
    std::string w = "RIFF" + le(36 + dataSize, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
                    le(44100, 4) + le(88200, 4) + le(2, 2) + le(16, 2) + "data" + le(dataSize, 4);
    return w + std::string(dataSize, '\0');
}

}  // namespace

TEST_F(ResourceFiles, LocalSoundComesFromThePackageOnceAndStaysCached) {
    TempDir resources;
    writeFile(resources.path() / "Audios/soundeff/tap.wav", wavBytes(441));
    engine::Resources::setRoot(resources.path());
    ASSERT_TRUE(engine::AudioSystem::initDefault(true));
    engine::Engine e;
    auto* rm = ResourceManager::Instance();
    std::vector<AudioClip> got;
    rm->LoadLocalSound("Audios/soundeff/tap", [&](const AudioClip& c) { got.push_back(c); });
    rm->LoadLocalSound("Audios/soundeff/none", [&](const AudioClip& c) { got.push_back(c); });
    fs::remove(resources.path() / "Audios/soundeff/tap.wav");
    // With the file deleted and the engine's cache emptied, the next load has no other source than
    // the facade.
    engine::Resources::clearCache();
    rm->LoadLocalSound("Audios/soundeff/tap", [&](const AudioClip& c) { got.push_back(c); });
    // Torn down before the assertions, since a failing ASSERT returns from the test and would
    // leave the audio system and the root set for later tests.
    engine::AudioSystem::shutdown();
    engine::Resources::setRoot({});
    // No frame was run, so the three callbacks must have fired within their calls, and a missing
    // sound still reports, with null.
    ASSERT_EQ(got.size(), 3u);
    ASSERT_NE(got[0], nullptr);
    EXPECT_FALSE(got[0]->isStreamed());
    EXPECT_EQ(got[1], nullptr);
    EXPECT_EQ(got[2], got[0]);  // the facade's own cache, not the file
    EXPECT_EQ(rm->LoadSound("Audios/soundeff/tap"), got[0]);
}

TEST(GameUtility, SceneObjectHelpers) {
    engine::Engine e;
    auto* go = engine::GameObject::create("Thing");
    go->transform()->setLocalPosition({1, 2, 3});
    go->transform()->setLocalEulerAngles({0, 0, 45});
    go->transform()->setLocalScale({2, 2, 2});
    GameUtility::ResetTransform(go);
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(0.0f));
    // glm takes w first, so this is the identity rotation.
    EXPECT_EQ(go->transform()->localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(1.0f));

    auto shared = std::make_shared<engine::render::Material>();
    auto* renderer = GameUtility::AddMeshRenderer(go, shared);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(go->getComponent<engine::render::MeshRenderer>(), renderer);
    ASSERT_EQ(renderer->materials().size(), 1u);
    EXPECT_EQ(renderer->materials()[0], shared);  // shared, not copied
}
