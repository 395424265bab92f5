#pragma once

namespace arcroll {

// Registers every component of the game with the template registry and plugs
// the services into each other: the level's ports (music, HUD, screens, the
// platform's memory figure), the screens behind entering a level. Call once
// before the first frame.
void wireGameServices();

}  // namespace arcroll
