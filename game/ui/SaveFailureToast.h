#pragma once

namespace arcroll {

// From now on the first failed write of the player's data shows the toast
// "Progress not saved" once: play goes on, the player knows it is not kept.
void WatchSaveFailures();

}  // namespace arcroll
