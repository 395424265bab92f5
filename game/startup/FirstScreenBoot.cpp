#include "game/startup/FirstScreenBoot.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/GameObject.h"
#include "game/ads/AdsManager.h"
#include "game/audio/AudioMusicPlayer.h"
#include "game/audio/AudioScript.h"
#include "game/core/GameLog.h"
#include "game/data/Entities.h"
#include "game/data/GlobalFunc.h"
#include "game/data/LanguagesManager.h"
#include "game/data/ResourceTextSources.h"
#include "game/gameplay/GameplayComponents.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/resources/ResourceManager.h"
#include "game/ui/LevelScreens.h"

namespace arcroll {
namespace {

std::shared_ptr<engine::AudioClip> toClip(const AudioClip& data) {
    if (!data || data->bytes.empty()) {
        return nullptr;
    }
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data->bytes.begin(), data->bytes.end());
    return engine::AudioClip::songFromMemory(data->name, std::move(bytes));
}

}  // namespace

void FirstScreenBoot::wireServices() {
    registerGameplayComponents();
    registerUiLayers();
    static AudioMusicPlayer music;
    static HudPort hud;
    static LayerPort layers;
    GameplayPorts ports;
    ports.music = &music;
    ports.hud = &hud;
    ports.layers = &layers;
    GameplayPorts::install(ports);
    installEnterGameHost();
    AudioScript::setSongSource(
        [](const std::string& songPath, AudioScript::ClipCallback onLoad, AudioScript::ProgressCallback onProgress) {
            ResourceManager::Instance()->LoadAudio(
                songPath, [onLoad = std::move(onLoad)](const AudioClip& data) { onLoad(toClip(data)); },
                std::move(onProgress));
        },
        [](const std::string& songPath) { return toClip(ResourceManager::Instance()->LoadAudio(songPath)); });
}

FirstScreenBoot* FirstScreenBoot::begin(int song, const std::string& entry) {
    engine::GameObject* obj = engine::GameObject::create("FirstScreenBoot");
    engine::dontDestroyOnLoad(obj);
    auto* boot = obj->addComponent<FirstScreenBoot>();
    boot->songId = song;
    boot->from = entry;
    return boot;
}

void FirstScreenBoot::start() {
    startTask(run());
}

engine::Task FirstScreenBoot::run() {
    ResourceManager* resources = ResourceManager::Instance();
    // Shared: the store may answer after this boot is gone.
    auto ready = std::make_shared<bool>(false);
    resources->BeginInit([ready, resources] { resources->LoadAllConfig([ready] { *ready = true; }); });
    co_await engine::waitUntil([ready] { return *ready; });
    UseResourceManagerTexts();
    LanguagesManager::Instance().InitLanguage();
    AdsManager::Instance()->Init();
    const int song = songId > 0 ? songId : SongListEntity::getInstance().guideSongId;
    GameLog::Info("FirstScreenBoot: entering song " + std::to_string(song));
    GlobalFunc::enterGame(song, from);
    entered_ = true;
}

}  // namespace arcroll
