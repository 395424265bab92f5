#pragma once

namespace arcroll {

// Registers every gameplay component (and the engine's render and collider
// components) with the template registry; later calls do nothing.
void registerGameplayComponents();

}  // namespace arcroll
