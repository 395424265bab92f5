#pragma once

#include <cstdint>

#include "engine/scene/GameObject.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/gameplay/GameplayPorts.h"

namespace arcroll {

// Registers the start-up and platform components with the template registry (once).
void registerStartupComponents();

// The level's device facts from the platform service, so the machine's memory
// figure picks the arch detail and the bloom.
class PlatformDeviceFacts final : public IDeviceFacts {
public:
    std::int64_t totalRam() const override;
    // Sets the platform's `totalRam`; the phone's answer stays fixed.
    void setTotalRam(std::int64_t bytes) override;
};

// Puts PlatformDeviceFacts into the gameplay ports, keeping the other ports.
void installPlatformDeviceFacts();

// What analytics reports about the player (test group, days since the first
// launch, first install; the play date is brought up to today first) and the
// platform's total memory.
AnalyticProfile ReadAnalyticProfile();

// Builds the first scene: the UI roots with the idle watcher on "Canvas", the
// GlobalComponent, and last the InitComponent, whose creation starts the game.
// `playSongId` above 0 enters that song once start-up is done instead of the
// first screen. Returns the InitComponent's object.
engine::GameObject* createFirstScene(int playSongId = 0);

}  // namespace arcroll
