#pragma once

namespace arcroll {

// Registers the frame screens around the song list (loading, main screen, top
// bar, welcome and guide popups) with the template registry (once).
void registerMainScreens();

// Makes every currency or name change refresh the open main screen's top bar.
void installMainScreenRefresher();

}  // namespace arcroll
