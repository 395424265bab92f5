/*
 * Fills the table of services that the gameplay code reads.
 */
#include "game/startup/GameServices.h"

#include "game/audio/AudioMusicPlayer.h"
#include "game/gameplay/GameplayComponents.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/music/OwnSongFiles.h"
#include "game/startup/StartupScene.h"
#include "game/ui/LevelScreens.h"

namespace arcroll {

void wireGameServices() {
    registerGameplayComponents();
    registerUiLayers();
    registerStartupComponents();
    music::installOwnSongs();
    // Static because the ports hold plain pointers to these three after this function returns.
    static AudioMusicPlayer music;
    static HudPort hud;
    static LayerPort layers;
    GameplayPorts ports;
    ports.music = &music;
    ports.hud = &hud;
    ports.layers = &layers;
    GameplayPorts::install(ports);
    // Has to follow the install above: it reads the current ports back and adds the device.
    installPlatformDeviceFacts();
    installEnterGameHost();
}

}  // namespace arcroll
