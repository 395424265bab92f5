/*
 * Takes the game from an empty scene into a song. wireServices() registers the components and
 * installs the ports; begin() makes an object that survives scene changes and carries the song and
 * entry point. From start(), the task run() waits for the resources, sets up texts, language and
 * ads, then enters the song or stops with an error.
 */
#include "game/startup/FirstScreenBoot.h"

#include "engine/scene/GameObject.h"
#include "game/ads/AdsManager.h"
#include "game/audio/AudioMusicPlayer.h"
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
void FirstScreenBoot::wireServices() {
    registerGameplayComponents();
    registerUiLayers();
    // Static because the installed ports hold plain pointers to these objects, which must stay
    // valid after this function returns.
    static AudioMusicPlayer music;
    static HudPort hud;
    static LayerPort layers;
    GameplayPorts ports;
    ports.music = &music;
    ports.hud = &hud;
    ports.layers = &layers;
    GameplayPorts::install(ports);
    installEnterGameHost();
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
    // The configuration load is chained to the end of the store's initialisation, as it works on
    // the lists read there. If both finish within this call, the loop below waits no frame at all.
    resources->BeginInit([ready, resources] { resources->LoadAllConfig([ready] { *ready = true; }); });
    // A plain loop: a lambda temporary inside the co_await would have its captures
    // destroyed twice by this compiler's coroutines.
    while (!*ready) {
        co_await engine::nextFrame();
    }
    UseResourceManagerTexts();
    LanguagesManager::Instance().InitLanguage();
    AdsManager::Instance()->Init();
    // A song id of zero or less selects the guide song.
    const int song = songId > 0 ? songId : SongListEntity::getInstance().guideSongId;
    // Checked before entering, so an unknown song ends the task with error_ set and entered_
    // untouched.
    if (!SongListEntity::getInstance().getDataBySongId(song)) {
        error_ = "no song " + std::to_string(song) + " in the song catalogue";
        GameLog::Error("FirstScreenBoot: " + error_);
        co_return;
    }
    GameLog::Info("FirstScreenBoot: entering song " + std::to_string(song));
    GlobalFunc::enterGame(song, from);
    entered_ = true;
}

}  // namespace arcroll
