#pragma once

namespace arcroll {

// Registers the daily login popup with its day tiles and login bonus row, and
// the key chest screen with its chests, with the template registry.
void registerRewardScreens();

}  // namespace arcroll
