/*
 * Runs start-up as two tasks that awake begins together: a country lookup, and a sequence that
 * brings up the resource store, the tables and the language before it opens a song or the loading
 * screen. Neither task waits for the other, so the first screen may open before the country is
 * known. The sequence waits by polling flags that callbacks set, so a callback that is not called
 * holds it at that step.
 */
#include "game/startup/InitComponent.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/net/Http.h"
#include "engine/platform/Config.h"
#include "engine/scene/MessageBus.h"
#include "engine/storage/Preferences.h"
#include "game/ads/AdsEventExecutor.h"
#include "game/ads/AdsManager.h"
#include "game/core/GameLog.h"
#include "game/data/AndroidDataManager.h"
#include "game/data/EMessageType.h"
#include "game/data/Entities.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/data/LanguagesManager.h"
#include "game/data/ResourceTextSources.h"
#include "game/resources/ResourceManager.h"
#include "game/ui/LayerManager.h"

namespace arcroll {
namespace {
engine::Ref<InitComponent> s_instance;

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

InitComponent* InitComponent::Instance() {
    return s_instance.get();
}

void InitComponent::awake() {
    AdsEventExecutor::Initialize();
    s_instance = this;
    startTask(LoadCountryInfo());
    startTask(Initialize());
}

void InitComponent::onDestroy() {
    // An instance that is no longer the registered one leaves the newer reference in place.
    if (s_instance.get() == this || !s_instance) {
        s_instance = nullptr;
    }
}

engine::Task InitComponent::LoadCountryInfo() {
    // A code that is already set skips the request, and LoadCountry then stays false.
    if (!GameData::CountryCode.empty()) {
        co_return;
    }
    const std::string endpoint = engine::Config::getString(kGeolocationSetting);
    if (endpoint.empty()) {
        co_return;
    }
    ResourceManager::Instance();  // makes sure finished transfers are handed over each frame
    auto request = engine::net::Request::create(endpoint);
    request->send();
    while (!request->isDone()) {
        co_await engine::nextFrame();
    }
    if (request->hasError()) {
        GameLog::Error(request->error());
        co_return;
    }
    const std::string answer = request->data();
    // With exceptions turned off, text that is not JSON gives a discarded value, which fails the
    // is_object test below instead of throwing inside the task.
    const auto json = nlohmann::json::parse(answer, nullptr, false);
    if (!json.is_object() || !json.contains("country")) {
        co_return;
    }
    const auto& member = json["country"];
    // A string is taken as it is and any other value as its JSON text: "us" becomes US, and a null
    // becomes NULL.
    const std::string code = upper(member.is_string() ? member.get<std::string>() : member.dump());
    LoadCountry = true;
    GameData::CountryCode = code;
    GameLog::Info("LoadCountryInfo:" + answer + "," + code);
}

engine::Task InitComponent::Initialize() {
    ResourceManager* resources = ResourceManager::Instance();
    // Shared with the callbacks: the store may answer after this component is gone. The waits
    // look through a plain pointer: this compiler destroys what a co_await temporary captures
    // twice, which would release the flag early.
    auto resInit = std::make_shared<bool>(false);
    const bool* ready = resInit.get();
    resources->BeginInit([resInit] { *resInit = true; });
    co_await engine::waitUntil([ready] { return *ready; });

    // A fresh flag for the tables: the version lists may report in more than once.
    auto configLoaded = std::make_shared<bool>(false);
    const bool* loaded = configLoaded.get();
    resources->LoadAllConfig([configLoaded] {
        *configLoaded = true;
        AdsManager::Instance()->Init();
    });
    // Both get empty callbacks: the sequence does not wait for either answer.
    AndroidDataManager::Instance()->InitAuditState([] {});
    AndroidDataManager::Instance()->InitInstallType([] {});
    co_await engine::waitUntil([loaded] { return *loaded; });
    UseResourceManagerTexts();

    LanguagesManager::Instance()->InitLanguage();

    if (playSongId > 0) {
        // A requested song comes before the first-launch check, so on a first launch with
        // playSongId 1002 the guide song is not entered and IsNewUser is not set here.
        if (SongListEntity::getInstance().getDataBySongId(playSongId)) {
            GlobalFunc::enterGame(playSongId, "homepage");
        } else {
            PlaySongError = "no song " + std::to_string(playSongId) + " in the song catalogue";
            GameLog::Error("InitComponent: " + PlaySongError);
        }
    } else if (engine::Preferences::getInt(kFirstEnterKey, 1) == 1) {
        // A missing flag reads as 1. The flag is only read here, so later launches take this
        // branch again until it is changed elsewhere.
        GameData::IsNewUser = true;
        GlobalFunc::enterGame(SongListEntity::getInstance().guideSongId, "homepage");
    } else {
        LayerManager::ShowLayer(Consts::Layer::LoadLayer);
    }
    // Reached on each branch, also when the requested song is unknown. It is set before the
    // message goes out, so listeners already see it as true, and they tell success from failure by
    // the text they receive.
    Finished = true;
    engine::MessageBus::shared().send(EMessageType::StartupFinished, PlaySongError);
}

}  // namespace arcroll
