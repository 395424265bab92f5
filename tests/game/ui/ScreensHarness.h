#pragma once

// A level with its real screens: the level harness (fixed-step engine, fake
// music clock, test charts) plus the UI roots, the tweens, the layer templates
// and the HUD and layer ports that reach the real layers.

#include <filesystem>
#include <string>

#include "LevelHarness.h"
#include "engine/tween/SceneTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/GameReliveLayer.h"
#include "game/ui/GameUILayer.h"
#include "game/ui/LayerManager.h"
#include "game/ui/LevelScreens.h"
#include "game/ui/ToastScript.h"
#include "tests/support/GameStateGuards.h"

namespace arcroll::testing {

class ScreensHarness {
    // The game's singletons as a new process has them and a fresh data folder with the
    // preferences open in it, from before the level is made until after it is gone.
    testsupport::GameState state_;
    testsupport::DataFolder data_;
    testsupport::OpenPreferences preferences_{data_.path() / "prefs.db"};

public:
    const std::filesystem::path dataDir = data_.path();
    HudPort hudPort;
    LayerPort layerPort;
    LevelHarness h;

    explicit ScreensHarness(int speed = 24, int hp = 3) : h(speed, hp) {
        engine::tween::attachToEngine(*h.engine);
        engine::ui::UiSystem::install(*h.engine);
        engine::ui::UiSystem::ensureRoots();
        registerUiLayers();
        GameplayPorts ports;
        ports.music = &h.music;
        ports.hud = &hudPort;
        ports.layers = &layerPort;
        ports.progress = &h.progress;
        ports.texts = &h.texts;
        ports.device = &h.device;
        h.installed.install(ports);
    }

    // Loads `chart` (or the chart file `name`) and runs the frame in which the HUD starts.
    GameLayer* load(std::vector<NodeData> chart) {
        GameLayer* level = h.load(std::move(chart));
        h.run(1);
        return level;
    }
    GameLayer* loadFile(const std::string& name) {
        GameLayer* level = h.loadFile(name);
        h.run(1);
        return level;
    }
    // The first tap, through the HUD.
    void tapToPlay() {
        GameUILayer::Instance()->StartGame();
        h.run(1);
    }
    // Seconds of fixed frames.
    void runSeconds(double seconds) { h.run(static_cast<int>(seconds * 120.0 + 0.5)); }
    template <class Pred>
    int runUntil(Pred done, int maxFrames = 100000) {
        return h.runUntil(done, maxFrames);
    }

    // Open layers of `layer` under either canvas.
    static int openLayers(Consts::Layer layer) {
        int n = 0;
        for (const char* root : {"Canvas/SafeArea", "Canvas_High"}) {
            engine::GameObject* r = engine::GameObject::find(root);
            for (std::size_t i = 0; r && i < r->childCount(); ++i) {
                engine::GameObject* c = r->child(i);
                LayerBase* b = c && !c->isDestroyed() ? c->getComponent<LayerBase>() : nullptr;
                n += b && b->mLayer == layer && c->activeSelf() ? 1 : 0;
            }
        }
        return n;
    }
    static int sounds(const FakeMusic& music, const std::string& name) {
        return static_cast<int>(std::count(music.sounds.begin(), music.sounds.end(), name));
    }
};

// The text of a label (empty when missing).
inline std::string textOf(const engine::Ref<engine::ui::Text>& t) {
    return t ? t->text : std::string();
}

// Whether a heart shows full: the lit heart of the painted "game" atlas, untinted.
inline bool heartFull(const engine::ui::Image& img) {
    return img.atlas == "game" && img.sprite == "icn_ax" && img.color == engine::Color::white();
}

}  // namespace arcroll::testing
