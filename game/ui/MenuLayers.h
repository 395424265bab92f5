#pragma once

namespace arcroll {

// Registers the results screen, the song list with its cells and the reward
// popup with the template registry and their button actions; called by
// registerUiLayers.
void registerMenuLayers();

}  // namespace arcroll
