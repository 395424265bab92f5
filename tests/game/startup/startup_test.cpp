// The start-up sequence with the remote configuration server absent and
// present, first launch against later launches.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/MessageBus.h"
#include "game/ads/AdsEventExecutor.h"
#include "game/data/EMessageType.h"
#include "game/data/LanguagesManager.h"
#include "game/resources/ResourceManager.h"
#include "game/startup/InitComponent.h"
#include "game/ui/LoadLayer.h"
#include "game/ui/MainLayer.h"
#include "tests/game/startup/StartupFixture.h"

using namespace arcroll;
using namespace arcroll::testsupport;

namespace {

// The entry for 0.1.0 carries "1" and turns audit mode on; the one for 0.9.9 carries "0" and must
// be passed over.
constexpr const char* kAuditOn =
    R"({"auditLst":[{"version":"0.9.9","value":"0"},{"version":"0.1.0","value":"1"}]})";
// A title line and a header line come before the tab-separated rows. DE appears twice, first with
// tier 1 and organic 0, then with tier 3 and organic 1, so three rows make two countries.
constexpr const char* kCountries =
    "countries served to this build\narea\tiso\ttier\torganic\n"
    "Europe\tDE\t1\t0\nAsia\tJP\t1\t1\nEurope\tDE\t3\t1\n";

class Startup : public StartupFixture {
protected:
    // Remote configuration and geolocation at a port where nothing listens.
    void goOffline() {
        // A loopback port without a listener refuses the connection at once, so the failure path
        // runs without waiting for a timeout.
        const std::string nowhere = "http://127.0.0.1:" + std::to_string(freePort());
        ASSERT_TRUE(engine::Config::set("remoteConfigBaseUrl", nowhere));
        ASSERT_TRUE(engine::Config::set("geolocationUrl", nowhere + "/geo"));
    }
    // Serves the audit file, the country list and the geolocation answer `geo`.
    std::unique_ptr<NginxServer> serve(const std::string& geo) {
        // The files are written before the server starts, and the settings come last because the
        // base URL is known only then. Call this before launch(), and keep the returned server
        // alive while requests are expected.
        writeFile(site.path() / "isReview/isReviewAn_0.1.0.json", kAuditOn);
        writeFile(site.path() / "nation_organic.txt", kCountries);
        writeFile(site.path() / "geo.json", geo);
        auto server = std::make_unique<NginxServer>(NginxServer::Options{site.path(), ""});
        // ASSERT_TRUE cannot be used in a function that returns a value, so a server that fails to
        // start is reported here but does not stop the test.
        EXPECT_TRUE(server->running()) << server->errorLog();
        EXPECT_TRUE(engine::Config::set("remoteConfigBaseUrl", server->baseUrl()));
        EXPECT_TRUE(engine::Config::set("geolocationUrl", server->baseUrl() + "/geo.json"));
        return server;
    }
    // Settings, preferences and game data that startup should see must be in place before this
    // call.
    InitComponent* launch() {
        createFirstScene();
        return InitComponent::Instance();
    }
    static bool requested(NginxServer& server, const std::string& path) {
        // The space after the path keeps a longer path with the same beginning from matching.
        return server.accessLog().find("GET " + path + " ") != std::string::npos;
    }

    // The server's document root. As a fixture member it outlives the servers held by the test
    // bodies.
    TempDir site;
};

TEST_F(Startup, FirstLaunchWithoutNetworkGoesStraightIntoTheGuideSong) {
    goOffline();
    // Taken before launch, as the measure for the list size after startup.
    const std::size_t packaged = AndroidDataManager::Instance()->nationOrganic.size();
    // What was ready when the level was entered: every earlier step.
    bool tablesLoaded = false, adsReady = false;
    // Notes the state at the moment of entry. Checked after Finished, the same values would not
    // show that these steps came before the level.
    host->onEnter = [&] {
        tablesLoaded = !ResourceManager::Instance()->loadedTexts.empty();
        adsReady = AdsManager::adMgr != nullptr;
    };
    InitComponent* init = launch();
    ASSERT_NE(init, nullptr);
    // The ad callback queue comes first, before any frame has run.
    EXPECT_NE(AdsEventExecutor::Instance(), nullptr);
    EXPECT_EQ(host->entries.size(), 0u);

    ASSERT_TRUE(runUntil([&] { return init->Finished; }));
    ASSERT_EQ(host->entries.size(), 1u);
    EXPECT_EQ(host->entries[0].songId, 1001);
    EXPECT_EQ(host->entries[0].from, "homepage");
    EXPECT_TRUE(GameData::IsNewUser);
    EXPECT_TRUE(tablesLoaded);
    EXPECT_TRUE(adsReady);
    EXPECT_EQ(LoadLayer::Instance(), nullptr);
    // Nothing from the network: no audit mode, no country, the packaged country list.
    settle();
    EXPECT_FALSE(AndroidDataManager::Instance()->AuditState);
    EXPECT_TRUE(GameData::CountryCode.empty());
    EXPECT_FALSE(init->LoadCountry);
    EXPECT_EQ(AndroidDataManager::Instance()->nationOrganic.size(), packaged);
    // Without this, an empty packaged list would also pass the size comparison above.
    EXPECT_GT(packaged, 100u);
}

TEST_F(Startup, SaysOnTheBusWhenItIsDoneAndWhyTheSongAskedForWasNotEntered) {
    goOffline();
    // Listens from before the scene is created, so an early message cannot be missed. The listener
    // holds a pointer to this object, which therefore must not be copied or moved, and said is
    // declared before token so that it exists when listening starts.
    struct Heard {
        std::vector<std::string> said;
        engine::ListenerToken token = engine::MessageBus::shared().addListenerOf<std::string>(
            EMessageType::StartupFinished, [this](const std::string& error) { said.push_back(error); });
        // The bus is shared and outlives this local, so a listener left behind would write into a
        // destroyed object.
        ~Heard() { engine::MessageBus::shared().removeListener(token); }
    } heard;
    createFirstScene(4242);
    InitComponent* init = InitComponent::Instance();
    ASSERT_NE(init, nullptr);
    ASSERT_TRUE(runUntil([&] { return init->Finished; }));
    EXPECT_EQ(heard.said, std::vector<std::string>{"no song 4242 in the song catalogue"});
    EXPECT_TRUE(host->entries.empty());
    // Two more frames show that the message is not sent again.
    runFrames(2);
    EXPECT_EQ(heard.said.size(), 1u);
}

TEST_F(Startup, LaterLaunchPassesTheLoadingScreenToTheMainScreen) {
    goOffline();
    // This stored 0 marks a later launch and has to be written before launch() reads it.
    engine::Preferences::setInt("isFirstEnter", 0);
    InitComponent* init = launch();
    ASSERT_TRUE(runUntil([&] { return init->Finished; }));
    EXPECT_TRUE(host->entries.empty());
    EXPECT_FALSE(GameData::IsNewUser);
    // Finished does not mean that loading is over for the player: the loading screen is still up
    // at this point.
    ASSERT_NE(LoadLayer::Instance(), nullptr);
    EXPECT_EQ(LoadLayer::Instance()->gameObject()->parent(), engine::GameObject::find("Canvas/SafeArea"));
    // Twelve seconds of frames fill the bar; the main screen follows.
    ASSERT_TRUE(runUntil([] { return MainLayer::Instance() != nullptr; }));
    // The loading screen may still be there when the main screen first appears, so it gets two
    // frames to go away.
    runFrames(2);
    EXPECT_EQ(LoadLayer::Instance(), nullptr);
    EXPECT_EQ(LayerManager::curShowLayer, Consts::Layer::MainLayer);
}

TEST_F(Startup, ServerAnswersFillAuditModeCountryListAndCountry) {
    LogCapture log;
    auto server = serve(R"({"country":"us","city":"Springfield"})");
    auto* remote = AndroidDataManager::Instance();
    InitComponent* init = launch();
    // Startup does not wait for the network, so each answer is awaited as well. A size of 2 can
    // only be the served list, since the packaged one has more than 100 entries.
    ASSERT_TRUE(runUntil([&] {
        return init->Finished && remote->AuditState && init->LoadCountry && remote->nationOrganic.size() == 2;
    }));
    // The served "us" is stored in capitals.
    EXPECT_EQ(GameData::CountryCode, "US");
    EXPECT_TRUE(log.contains(R"(LoadCountryInfo:{"country":"us","city":"Springfield"},US)"));
    // The remote list replaced the packaged one; the first row of a code wins.
    ASSERT_NE(remote->FindCountry("DE"), nullptr);
    EXPECT_EQ(remote->FindCountry("DE")->tier, 1);
    EXPECT_EQ(remote->FindCountry("DE")->organic, 0);
    // The player's own country need not be in the list: US came from geolocation, while the served
    // list has only DE and JP.
    EXPECT_EQ(remote->FindCountry("US"), nullptr);
    EXPECT_TRUE(log.contains("url :countries served to this build"));
    // The audit file's local copy.
    EXPECT_EQ(readFile(data.path() / "isReviewAn_0.1.0.json"), kAuditOn);
    EXPECT_EQ(host->entries.size(), 1u);
}

TEST_F(Startup, KnownCountrySendsNoGeolocationRequest) {
    // The answer differs from the known DE, so a geolocation request that did go out would also
    // show in CountryCode.
    auto server = serve(R"({"country":"fr"})");
    GameData::CountryCode = "DE";
    InitComponent* init = launch();
    // A missing request proves something only once the others have gone out, so both remaining
    // fetches are awaited before the log is searched.
    ASSERT_TRUE(runUntil([&] {
        return init->Finished && requested(*server, "/nation_organic.txt") &&
               requested(*server, "/isReview/isReviewAn_0.1.0.json");
    }));
    settle();
    EXPECT_FALSE(requested(*server, "/geo.json")) << server->accessLog();
    EXPECT_EQ(GameData::CountryCode, "DE");
    EXPECT_FALSE(init->LoadCountry);
}

// The parameter is the body served as the geolocation answer.
class GeolocationWithoutCountry : public Startup, public ::testing::WithParamInterface<const char*> {};

TEST_P(GeolocationWithoutCountry, IsIgnored) {
    auto server = serve(GetParam());
    InitComponent* init = launch();
    // Waits until the answer has really been requested; otherwise the empty country below would
    // only mean that nothing had arrived yet.
    ASSERT_TRUE(runUntil([&] { return init->Finished && requested(*server, "/geo.json"); }));
    settle();
    EXPECT_TRUE(GameData::CountryCode.empty());
    EXPECT_FALSE(init->LoadCountry);
}

// An object without a country, an array where an object is expected, and text that is not JSON.
INSTANTIATE_TEST_SUITE_P(Answers, GeolocationWithoutCountry,
                         ::testing::Values(R"({"city":"Springfield"})", R"(["us"])", "not json"));

TEST_F(Startup, GeolocationErrorIsLoggedAndStartupGoesOn) {
    LogCapture log;
    auto server = serve("{}");
    // Has to follow serve(), which sets geolocationUrl itself. The served body is never asked for;
    // this path has no file, so the server answers 404.
    ASSERT_TRUE(engine::Config::set("geolocationUrl", server->baseUrl() + "/no-such-answer"));
    InitComponent* init = launch();
    ASSERT_TRUE(runUntil([&] { return init->Finished && log.contains("HTTP/1.1 404 Not Found"); }));
    EXPECT_TRUE(GameData::CountryCode.empty());
}

// The fetches on their own, through the resource facade.
class RemoteConfig : public Startup {
protected:
    // Runs the audit fetch alone against a server that lives only for this call, and settles
    // before that server goes away. The callback keeps a reference to finishes, so the caller's
    // counter must outlive the fetch.
    void fetchAudit(const std::string& text, int& finishes) {
        writeFile(site.path() / "isReview/isReviewAn_0.1.0.json", text);
        NginxServer server({site.path(), ""});
        ASSERT_TRUE(server.running()) << server.errorLog();
        ASSERT_TRUE(engine::Config::set("remoteConfigBaseUrl", server.baseUrl()));
        AndroidDataManager::Instance()->InitAuditState([&] { ++finishes; });
        // Waits for the request and not for the callback, because a file without an entry for this
        // version never calls it.
        ASSERT_TRUE(runUntil([&] { return requested(server, "/isReview/isReviewAn_0.1.0.json"); }));
        settle();
    }
};

TEST_F(RemoteConfig, EveryEntryOfThisVersionSetsAuditModeInTurn) {
    auto* remote = AndroidDataManager::Instance();
    int finishes = 0;
    // Both entries match, so the callback runs twice and the state goes from "1" to "0".
    fetchAudit(R"({"auditLst":[{"version":"0.1.0","value":"1"},{"version":"0.1.0","value":"0"}]})", finishes);
    EXPECT_EQ(finishes, 2);
    EXPECT_FALSE(remote->AuditState);  // the last entry wins

    finishes = 0;
    // Starts from true so that an entry wrongly applied would show: its "0" would turn the state
    // off.
    remote->AuditState = true;
    fetchAudit(R"({"auditLst":[{"version":"2.0.0","value":"0"}]})", finishes);
    EXPECT_EQ(finishes, 0);  // no entry for this version: nothing changes, nobody is told
    EXPECT_TRUE(remote->AuditState);
}

TEST_F(RemoteConfig, OfflineKeepsThePackagedAnswersAndFinishes) {
    auto* remote = AndroidDataManager::Instance();
    const std::size_t packaged = remote->nationOrganic.size();
    int finishes = 0;
    // No frame runs before the count is checked, so both callbacks have to be called within these
    // two calls.
    remote->InitAuditState([&] { ++finishes; });
    remote->InitInstallType([&] { ++finishes; });
    EXPECT_EQ(finishes, 2);  // the base URL setting is empty: no request at all
    EXPECT_EQ(remote->nationOrganic.size(), packaged);
    // Without an answer no local copy may be written either.
    EXPECT_FALSE(std::filesystem::exists(remote->JsonPath));
}

TEST_F(RemoteConfig, UnreadableCountryListLeavesNoCountries) {
    // One line leaves no country rows. The callback must still come, and the packaged list is
    // emptied, unlike offline, where it is kept.
    writeFile(site.path() / "nation_organic.txt", "just one line");
    NginxServer server({site.path(), ""});
    ASSERT_TRUE(server.running()) << server.errorLog();
    ASSERT_TRUE(engine::Config::set("remoteConfigBaseUrl", server.baseUrl()));
    bool finished = false;
    AndroidDataManager::Instance()->InitInstallType([&] { finished = true; });
    ASSERT_TRUE(runUntil([&] { return finished; }));
    EXPECT_TRUE(AndroidDataManager::Instance()->nationOrganic.empty());
}

}  // namespace
