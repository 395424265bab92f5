#pragma once

namespace arcroll {

// Registers the frame screens around the song list (loading, main screen, top
// bar, welcome and guide popups) with the template registry (once).
void registerMainScreens();

}  // namespace arcroll
