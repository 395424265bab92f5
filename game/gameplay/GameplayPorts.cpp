/*
 * Keeps the one set of ports the level uses, with a default service behind each pointer.
 * Installing copies pointers, not services, so a plugged-in service must outlive its use here.
 */
#include "game/gameplay/GameplayPorts.h"

namespace arcroll {

namespace {
IMusicPlayer g_music;
IGameHud g_hud;
IGameLayers g_layers;
IPlayerProgress g_progress;
IResourceTexts g_texts;
IDeviceFacts g_device;
GameplayPorts g_ports;
}  // namespace

GameplayPorts& GameplayPorts::current() {
    return g_ports;
}
void GameplayPorts::install(const GameplayPorts& ports) {
    g_ports = ports;
}

// Chosen afresh on each call: a later install changes the next answer, but not a reference already
// held.
IMusicPlayer& GameplayPorts::musicPlayer() const {
    return music ? *music : g_music;
}
IGameHud& GameplayPorts::gameHud() const {
    return hud ? *hud : g_hud;
}
IGameLayers& GameplayPorts::gameLayers() const {
    return layers ? *layers : g_layers;
}
IPlayerProgress& GameplayPorts::playerProgress() const {
    return progress ? *progress : g_progress;
}
IResourceTexts& GameplayPorts::resourceTexts() const {
    return texts ? *texts : g_texts;
}
IDeviceFacts& GameplayPorts::deviceFacts() const {
    return device ? *device : g_device;
}

}  // namespace arcroll
