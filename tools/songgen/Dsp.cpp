/*
 * Builds and runs a stereo reverb whose delay lines keep their contents between calls, so a tail
 * carries over into the next block.
 */
#include "Dsp.h"

namespace songgen::dsp {

// Lengths are samples at 44100 Hz, scaled to the actual rate. The second side is 23 samples longer
// (1116 becomes 1139), so the two tails differ.
Reverb::Reverb(int rate) {
    const int combLen[4] = {1116, 1188, 1277, 1356};
    const int apLen[2] = {556, 441};
    double scale = rate / 44100.0;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 4; ++i)
            combs_[side][i].buf.assign(static_cast<std::size_t>((combLen[i] + side * 23) * scale), 0.0f);
        for (int i = 0; i < 2; ++i)
            aps_[side][i].buf.assign(static_cast<std::size_t>((apLen[i] + side * 23) * scale), 0.0f);
    }
}

// Adds the wet signal to out and leaves its existing content in place, so out must be at least as
// long as in.
void Reverb::process(const std::vector<float>& in, std::vector<float>& out, float wet) {
    const float feedback = 0.84f;
    const float damp = 0.25f;
    std::size_t frames = in.size() / 2;
    for (std::size_t f = 0; f < frames; ++f) {
        float x = (in[2 * f] + in[2 * f + 1]) * 0.05f;
        for (int side = 0; side < 2; ++side) {
            float acc = 0;
            for (Comb& c : combs_[side]) {
                float y = c.buf[c.i];
                // A one-pole low-pass inside the feedback loop makes highs fade faster than lows.
                c.store = y * (1.0f - damp) + c.store * damp;
                c.buf[c.i] = x + c.store * feedback;
                if (++c.i == c.buf.size())
                    c.i = 0;
                acc += y;
            }
            for (Allpass& a : aps_[side]) {
                float b = a.buf[a.i];
                float y = -acc + b;
                a.buf[a.i] = acc + b * 0.5f;
                if (++a.i == a.buf.size())
                    a.i = 0;
                acc = y;
            }
            out[2 * f + static_cast<std::size_t>(side)] += acc * wet;
        }
    }
}

}  // namespace songgen::dsp
