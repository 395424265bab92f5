#pragma once

// The menu scene with what a level needs around it: physics, input, a fake music
// clock driven by the frame loop, the gameplay components and their pools, and the
// level's ports over the real screens.

#include "LevelHarness.h"
#include "MenuHarness.h"
#include "engine/input/InputStage.h"
#include "engine/physics/Colliders.h"
#include "game/gameplay/GameLayer.h"
#include "game/gameplay/GameplayComponents.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/PoolManager.h"

namespace arcroll::testing {

class LevelOnMenuScene : public MenuScene {
protected:
    void SetUp() override {
        MenuScene::SetUp();
        engine::physics::attachToEngine(*engine_);
        engine::input::attachToEngine(*engine_);
        engine_->addStage(engine::FrameStage::Time,
                          [this] { music_.advance(engine::Time::unscaledDeltaTime()); });
        registerGameplayComponents();
        GameLayer::setRandomSeed(7);
        usePorts(layers_);
        PoolManager& pools = PoolManager::Instance();
        pools.Clear();
        for (const char* name :
             {"Arch", "Arrow", "BianSeArch", "diamond", "Key", "LuoXuanArch", "star", "Tunnel"}) {
            pools.PoolExpansion(name, 4);
        }
    }
    void TearDown() override {
        PoolManager::Instance().Clear();  // while the scene that holds the pooled elements is there
        MenuScene::TearDown();
    }
    // The level's ports: the fake music and `layers` for the screens.
    void usePorts(IGameLayers& layers) {
        GameplayPorts ports;
        ports.music = &music_;
        ports.layers = &layers;
        ports_.install(ports);
    }

    testsupport::InstalledPorts ports_;
    FakeMusic music_;
    LayerPort layers_;
};

}  // namespace arcroll::testing
