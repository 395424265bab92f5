#pragma once

namespace arcroll {

// Registers the ad-side screens' components: the marquee, the ad waiting ring,
// the house ad views and the developer panel.
void registerAdScreens();
// Puts them to work in the first scene: the house ads follow the ad side, the
// waiting ring opens when the ad side waits, and the developer panel's object
// is placed.
void placeAdScreens();

}  // namespace arcroll
