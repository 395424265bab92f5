#pragma once

namespace arcroll {

// Stops the game's sound and clock while an ad covers it, and brings back
// exactly what the ad stopped: a voice the game had paused itself stays paused.
namespace AdAudioPause {
// Pauses every playing voice and remembers them.
void PauseAll();
// Plays again the voices PauseAll stopped.
void ResumeAll();
// Whether an ad holds voices paused.
bool IsPaused();
}  // namespace AdAudioPause

}  // namespace arcroll
