// Renders the game's short sound effects, and the reference tone used by the
// audio tests, with the same instruments as the songs.
//   arcroll_sfxgen --out DIR                 every effect as DIR/<name>.wav
//   arcroll_sfxgen --tone HZ SECONDS FILE    a sine tone (test material)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Dsp.h"
#include "Synth.h"
#include "Wav.h"

namespace {

using namespace songgen;
using namespace songgen::dsp;

// A stereo buffer whose length is fixed at construction. Instruments mix into it by adding, so
// notes may overlap in any order. Clip(0.5) holds 22050 frames, which is 44100 floats.
struct Clip {
    std::vector<float> s;  // interleaved stereo
    explicit Clip(double seconds) : s(static_cast<std::size_t>(seconds * kSampleRate) * 2, 0.0f) {}
    std::size_t frames() const { return s.size() / 2; }
    void add(std::size_t f, double l, double r) {
        // Frames past the end are dropped, so a note whose tail outlasts the clip is cut there
        // instead of growing the buffer.
        if (2 * f + 1 < s.size()) {
            s[2 * f] += static_cast<float>(l);
            s[2 * f + 1] += static_cast<float>(r);
        }
    }
};

// A struck bell: two-operator FM with a decaying index, the sound of every pickup.
void bell(Clip& c, double t0, double midi, double len, double gain, double pan = 0) {
    double hz = midiToHz(midi);
    std::size_t f0 = static_cast<std::size_t>(t0 * kSampleRate);
    // Equal-power panning: pan -1 gives l = 1, r = 0, and pan 0 gives about 0.707 to both. The
    // squares sum to 1, so loudness holds steady across the field.
    double l = std::cos((pan + 1) * kPi / 4), r = std::sin((pan + 1) * kPi / 4);
    for (std::size_t i = 0; i < static_cast<std::size_t>(len * kSampleRate); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The modulation index starts at 2.9 and settles towards 0.4, so the strike is bright and
        // the ring purer. The modulator runs at 3.5 times the carrier, and that non-integer ratio
        // gives the inharmonic, metallic partials.
        double idx = 2.5 * std::exp(-t / 0.08) + 0.4;
        double v = std::sin(2 * kPi * hz * t + idx * std::sin(2 * kPi * hz * 3.5 * t));
        // The 2 ms ramp avoids a click at the start. The decay constant is 0.3 of len, which
        // leaves about 3.6% of the level when the loop stops.
        v *= std::exp(-t / (len * 0.3)) * (t < 0.002 ? t / 0.002 : 1.0) * gain;
        c.add(f0 + i, v * l, v * r);
    }
}

// Two saws detuned by 0.3% up and down beat slowly against each other, about 2.6 Hz at 440 Hz,
// which thickens the note. The loop runs 0.15 s past len to leave room for the release.
void brass(Clip& c, double t0, double midi, double len, double gain) {
    double hz = midiToHz(midi);
    std::size_t f0 = static_cast<std::size_t>(t0 * kSampleRate);
    Osc o1, o2;
    Svf lp;
    for (std::size_t i = 0; i < static_cast<std::size_t>((len + 0.15) * kSampleRate); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double x = o1.saw(hz * 1.003, kSampleRate) + o2.saw(hz * 0.997, kSampleRate);
        // The low-pass opens from 900 Hz to about 3200 Hz over the first 50 ms, then sinks back
        // towards 900 Hz, giving the swelling attack of a horn.
        double cut = 900 + 2500 * std::min(1.0, t / 0.05) * std::exp(-t / 0.6);
        double v = lp.process(x, cut, 0.8, kSampleRate).low * adsr(t, len, 0.02, 0.1, 0.8, 0.15) * gain * 0.4;
        c.add(f0 + i, v, v);
    }
}

// A single oscillator, square or sine, through a fixed 2200 Hz low-pass that softens the square's
// upper harmonics. As in brass, the note sounds beyond len, here by its 0.1 s release.
void tone(Clip& c, double t0, double midi, double len, double gain, bool square) {
    double hz = midiToHz(midi);
    std::size_t f0 = static_cast<std::size_t>(t0 * kSampleRate);
    Osc o, lfo;
    Svf lp;
    for (std::size_t i = 0; i < static_cast<std::size_t>((len + 0.1) * kSampleRate); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // Vibrato of up to 0.15 semitone at 5 Hz. Its depth grows over the first 0.3 s, so short
        // notes stay nearly steady.
        double f = hz * std::pow(2.0, 0.15 * lfo.sine(5.0, kSampleRate) * std::min(1.0, t / 0.3) / 12.0);
        double x = square ? o.square(f, kSampleRate) : o.sine(f, kSampleRate);
        double v = lp.process(x, 2200, 0.7, kSampleRate).low * adsr(t, len, 0.01, 0.1, 0.7, 0.1) * gain;
        c.add(f0 + i, v, v);
    }
}

// Each channel has its own noise seed and filter state, so left and right differ and the sweep
// sounds wide. Both frequencies must be above zero, since the sweep uses their ratio.
void noiseSweep(Clip& c, double t0, double len, double fromHz, double toHz, double gain, std::uint32_t seed) {
    std::size_t f0 = static_cast<std::size_t>(t0 * kSampleRate);
    std::size_t n = static_cast<std::size_t>(len * kSampleRate);
    Noise nl(seed), nr(seed * 3 + 1);
    Svf fl, fr;
    for (std::size_t i = 0; i < n; ++i) {
        double k = static_cast<double>(i) / static_cast<double>(n);
        // The cutoff moves by equal ratios in equal times: from 500 to 4000 Hz it passes about
        // 1414 Hz halfway, not 2250.
        double cut = fromHz * std::pow(toHz / fromHz, k);
        // Half a sine wave fades the noise in from zero and back out, so neither end clicks.
        double env = std::sin(kPi * k) * gain;
        c.add(f0 + i, fl.process(nl.next(), cut, 2.0, kSampleRate).band * env,
              fr.process(nr.next(), cut, 2.0, kSampleRate).band * env);
    }
}

// One factor, taken from the loudest sample of either channel, scales both and so keeps the stereo
// balance. Builders call it last, which lets them mix at any level before. A silent clip is left
// alone, avoiding a division by zero.
void normalise(Clip& c, float peakTarget) {
    float peak = 0;
    for (float x : c.s)
        peak = std::max(peak, std::fabs(x));
    if (peak > 0)
        for (float& x : c.s)
            x *= peakTarget / peak;
}

// The pitch drops from 1300 to 800 Hz in 30 ms while the level decays with an 18 ms constant, so
// it reads as a tap and not a note.
Clip tapBtn() {
    Clip c(0.09);
    Osc o;
    for (std::size_t i = 0; i < c.frames(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double v = o.sine(1300.0 - 500.0 * std::min(1.0, t / 0.03), kSampleRate) * std::exp(-t / 0.018);
        c.add(i, v, v);
    }
    normalise(c, 0.6f);
    return c;
}

// n must be 1 to 3, as it indexes roots directly. The three bells overlap and climb by a fourth
// and then to the octave: star 1 plays 76, 81 and 88.
Clip star(int n) {
    Clip c(0.9);
    const double roots[3] = {76, 79, 83};  // E5, G5, B5: each star a step brighter
    double r = roots[n - 1];
    bell(c, 0.0, r, 0.5, 0.5, -0.2);
    bell(c, 0.07, r + 5, 0.6, 0.5, 0.2);
    bell(c, 0.14, r + 12, 0.75, 0.55, 0.0);
    normalise(c, 0.7f);
    return c;
}

// Two bells a fifth apart, 50 ms between them, move from left to right.
Clip diamond() {
    Clip c(0.5);
    bell(c, 0.0, 96, 0.3, 0.5, -0.3);
    bell(c, 0.05, 103, 0.4, 0.45, 0.3);
    normalise(c, 0.6f);
    return c;
}

// The second note starts at 0.08 s, while the first is still in its release, so the rising fourth
// sounds joined.
Clip addDiamond() {
    Clip c(0.45);
    tone(c, 0.0, 83, 0.07, 0.5, true);
    tone(c, 0.08, 88, 0.25, 0.5, true);
    normalise(c, 0.55f);
    return c;
}

// A quieter octave at 0.3 brightens the beep. Both partials share the 50 ms decay, and at the
// clip's end under 2% of the level is left.
Clip reviveCount() {
    Clip c(0.2);
    Osc o;
    for (std::size_t i = 0; i < c.frames(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double v = (o.sine(880.0, kSampleRate) + 0.3 * std::sin(2 * kPi * 1760.0 * t)) * std::exp(-t / 0.05);
        c.add(i, v, v);
    }
    normalise(c, 0.6f);
    return c;
}

Clip cheer() {
    Clip c(2.0);
    const double arp[4] = {60, 64, 67, 72};
    // Three short notes lead to a held 72 at 0.27 s. The 64 and 67 added at 0.36 s then fill in
    // the chord beneath it.
    for (int i = 0; i < 4; ++i)
        brass(c, i * 0.09, arp[i], i == 3 ? 0.9 : 0.12, 0.7);
    brass(c, 0.36, 64, 0.9, 0.5);
    brass(c, 0.36, 67, 0.9, 0.5);
    // Applause: many short, filtered noise claps scattered over a fading second.
    Noise pick(424242u);
    for (int k = 0; k < 140; ++k) {
        // A draw from -1 to 1 maps to a start between 0.2 and 1.7 s. Gain falls with start time,
        // from 0.12 to 0.0075, so the clapping dies away, and the last 30 ms burst still fits in
        // the clip.
        double t0 = 0.2 + 1.5 * (pick.next() * 0.5 + 0.5);
        double pan = pick.next();
        double gain = 0.12 * (1.0 - (t0 - 0.2) / 1.6);
        std::size_t f0 = static_cast<std::size_t>(t0 * kSampleRate);
        // Each clap has its own seed, so the bursts differ from one another yet repeat exactly on
        // every run.
        Noise n(static_cast<std::uint32_t>(k * 7919 + 1));
        Svf bp;
        double l = std::cos((pan + 1) * kPi / 4), r = std::sin((pan + 1) * kPi / 4);
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.03 * kSampleRate); ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double v = bp.process(n.next(), 1500.0, 1.2, kSampleRate).band * std::exp(-t / 0.006) * gain;
            c.add(f0 + i, v * l, v * r);
        }
    }
    normalise(c, 0.7f);
    return c;
}

Clip settlementFailed() {
    Clip c(1.6);
    const double line[4] = {67, 64, 60, 59};
    // The last note starts at 0.84 s and would sound until 1.64 s; Clip::add drops the final 0.04
    // s of its release.
    for (int i = 0; i < 4; ++i)
        tone(c, i * 0.28, line[i], i == 3 ? 0.7 : 0.24, 0.5, true);
    normalise(c, 0.55f);
    return c;
}

Clip rewardPopup() {
    Clip c(1.2);
    // The three brass notes start together as a chord, so each gets a low gain; the bells then
    // rise over it from left to right to centre.
    for (double m : {72.0, 76.0, 79.0})
        brass(c, 0.0, m, 0.5, 0.35);
    bell(c, 0.1, 91, 0.6, 0.4, -0.3);
    bell(c, 0.2, 95, 0.6, 0.4, 0.3);
    bell(c, 0.3, 98, 0.7, 0.4, 0.0);
    normalise(c, 0.65f);
    return c;
}

Clip switchPage() {
    Clip c(0.3);
    noiseSweep(c, 0.0, 0.28, 500.0, 4000.0, 0.8, 99u);
    normalise(c, 0.5f);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    // Tone mode skips normalise, so the test file has a known peak of 0.5 at any frequency.
    if (argc == 5 && std::string(argv[1]) == "--tone") {
        double hz = std::atof(argv[2]), seconds = std::atof(argv[3]);
        Clip c(seconds);
        for (std::size_t i = 0; i < c.frames(); ++i) {
            double v = 0.5 * std::sin(2 * kPi * hz * static_cast<double>(i) / kSampleRate);
            c.add(i, v, v);
        }
        return writeWav16(argv[4], c.s, 2, kSampleRate) ? 0 : 1;
    }
    if (argc != 3 || std::string(argv[1]) != "--out") {
        std::fprintf(stderr, "usage: arcroll_sfxgen --out DIR | --tone HZ SECONDS FILE\n");
        return 2;
    }
    std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    // The first member becomes the file name. The star entries use lambdas because star takes an
    // argument and the table holds builders without any.
    const std::vector<std::pair<std::string, std::function<Clip()>>> clips = {
        {"tap_btn", tapBtn},
        {"star1", [] { return star(1); }},
        {"star2", [] { return star(2); }},
        {"star3", [] { return star(3); }},
        {"diamond", diamond},
        {"add_diamond", addDiamond},
        {"revive_count", reviveCount},
        {"cheer", cheer},
        {"settlement_failed", settlementFailed},
        {"rewardpopup", rewardPopup},
        {"switch_page", switchPage}};
    for (const auto& [name, make] : clips) {
        Clip c = make();
        // The first failure ends the run; effects already written stay on disk.
        if (!writeWav16(dir / (name + ".wav"), c.s, 2, kSampleRate)) {
            std::fprintf(stderr, "sfxgen: cannot write %s\n", (dir / (name + ".wav")).c_str());
            return 1;
        }
    }
    return 0;
}
