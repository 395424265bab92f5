#pragma once

namespace arcroll {

// Registers the settings screen, the language screen with its items, the
// rating prompt and the timing calibration with the template registry (once).
void registerSettingsScreens();

}  // namespace arcroll
