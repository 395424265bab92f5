#pragma once

namespace engine {
class Engine;
}

namespace arcroll {

// The confirm and back keys of this frame, given to the open layers: confirm presses
// the focused popup's main button (or taps to play on the level's ready screen), back
// closes the focused popup as its close button would, leaves a tab for the song list,
// and pauses a run in play. Back on the main screen with nothing open does nothing.
void handleLayerKeys();

// Runs handleLayerKeys() in the Update stage of every frame of `engine`, after the
// components' own updates.
void attachLayerKeys(engine::Engine& engine);

}  // namespace arcroll
