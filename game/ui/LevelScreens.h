#pragma once

#include <string_view>

#include "game/core/Consts.h"
#include "game/gameplay/GameplayPorts.h"

namespace arcroll {

// Registers every layer component of the game with the template registry and
// their button actions (once; later calls do nothing).
void registerUiLayers();

// The level's view of the HUD, forwarded to the HUD while it exists.
class HudPort final : public IGameHud {
public:
    void miss() override;
    void HpDie() override;
    void refreshScore(int value, int collisionLevel) override;
    void AddKey() override;
    void getStar(int index) override;
    void AddHp() override;
};

// The screens a level run opens and closes, through the layer manager.
class LayerPort final : public IGameLayers {
public:
    void showGameUI() override;
    void closeGameUI() override;
    void showGuide() override;
    void showGameOver() override;
    void showRelive() override;
    void showWelcome() override;
    void toast(std::string_view text) override;
    void backToMain() override;
};

// Installs the screens behind entering a level (GlobalFunc::enterGame).
void installEnterGameHost();

// Closes every open layer of `layer` under the main canvas.
void closeOpenLayers(Consts::Layer layer);

}  // namespace arcroll
