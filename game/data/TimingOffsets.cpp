/*
 * Applies the same limit when reading and writing both offsets, so even a stored value that
 * bypassed the setters comes back in range: 620 reads as 500.
 */
#include "game/data/TimingOffsets.h"

#include <algorithm>
#include <cmath>

#include "engine/storage/Preferences.h"

namespace arcroll::TimingOffsets {
namespace {

float read(const char* key) {
    const float v = engine::Preferences::getFloat(key, 0.0f);
    // The finite check comes first because clamp would pass NaN through; infinity gives 0, not the
    // limit.
    return std::isfinite(v) ? std::clamp(v, -kLimitMs, kLimitMs) : 0.0f;
}

void write(const char* key, float ms) {
    engine::Preferences::setFloat(key, std::isfinite(ms) ? std::clamp(ms, -kLimitMs, kLimitMs) : 0.0f);
}

}  // namespace

float AudioOffsetMs() {
    return read("AudioOffset");
}
void SetAudioOffsetMs(float ms) {
    write("AudioOffset", ms);
}
float VisualOffsetMs() {
    return read("VisualOffset");
}
void SetVisualOffsetMs(float ms) {
    write("VisualOffset", ms);
}

}  // namespace arcroll::TimingOffsets
