#pragma once

namespace arcroll {

// The player's timing offsets, in milliseconds, found on the calibration screen
// and kept in the preferences ("AudioOffset", "VisualOffset"; default 0).
// The audio offset is how late the player hears the music (positive: late); the
// level's clock runs that much behind the music voice, so the ball reaches an
// element when its beat is heard. The visual offset is how late the player sees
// a frame; the ball and the camera are drawn that much ahead of the clock.
// Hits stay on the clock either way.
namespace TimingOffsets {

// Offsets beyond this many milliseconds either way are clamped: no real device is later than that.
inline constexpr float kLimitMs = 500.0f;

float AudioOffsetMs();
void SetAudioOffsetMs(float ms);
float VisualOffsetMs();
void SetVisualOffsetMs(float ms);

}  // namespace TimingOffsets
}  // namespace arcroll
