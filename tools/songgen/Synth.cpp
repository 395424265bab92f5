/*
 * Renders a score to interleaved stereo samples. Each note is synthesised on its own and added to
 * one of four dry buses (drums, bass, harmony, lead), and many voices also feed a shared reverb
 * send. Once all notes are in, the harmony bus is ducked by the kicks and the lead gets its echo;
 * then the buses are mixed, the reverb is added and the result is levelled. Effects work on whole
 * buses, so they must wait until the last note is written. Noise seeds are fixed or come from note
 * start times, so the same score gives the same audio.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"

namespace songgen {
namespace {

using namespace dsp;

// A stereo mix buffer that voices add into, so overlapping notes sum.
struct Bus {
    std::vector<float> s;  // interleaved stereo
    explicit Bus(std::size_t frames) : s(frames * 2, 0.0f) {}
    void add(std::size_t frame, double l, double r) {
        // Frames past the end are dropped, so a voice can let its release or decay run beyond the
        // song without checking the length itself.
        if (2 * frame + 1 >= s.size())
            return;
        s[2 * frame] += static_cast<float>(l);
        s[2 * frame + 1] += static_cast<float>(r);
    }
    std::size_t frames() const { return s.size() / 2; }
};

// Equal-power pan: -1 left, +1 right.
void panGains(double pan, double& l, double& r) {
    // Maps pan to an angle from 0 to a quarter turn, so the squares of l and r sum to 1. Centre
    // gives about 0.707 on each side.
    double a = (pan + 1.0) * kPi / 4.0;
    l = std::cos(a);
    r = std::sin(a);
}

// Good for one run: the buses accumulate, so a second run would add the notes again on top of the
// processed audio. It keeps a reference to the score, which must outlive it.
class Renderer {
public:
    explicit Renderer(const Score& score)
        : score_(score),
          frames_(static_cast<std::size_t>(std::ceil(score.length * kSampleRate))),
          drums_(frames_),
          bass_(frames_),
          harm_(frames_),
          lead_(frames_),
          send_(frames_) {}

    Stereo run() {
        for (const Note& n : score_.notes)
            renderNote(n);
        // Ducking and echo change the dry buses alone. The send was filled while the notes were
        // rendered, so the reverb hears neither the pumping nor the repeats.
        applyDucking();
        applyEcho();
        Stereo out;
        out.samples.assign(frames_ * 2, 0.0f);
        for (std::size_t i = 0; i < out.samples.size(); ++i)
            out.samples[i] = 0.9f * drums_.s[i] + 0.75f * bass_.s[i] + 0.55f * harm_.s[i] + 0.5f * lead_.s[i];
        Reverb rev(kSampleRate);
        // The reverb adds to the mix already in out.samples, so it has to come after the bus sum
        // and before the final levelling.
        rev.process(send_.s, out.samples, 0.9f);
        master(out.samples);
        return out;
    }

private:
    // Rounds to the nearest frame. Times must not be negative, because the result is unsigned.
    static std::size_t startFrame(double t) {
        return static_cast<std::size_t>(std::llround(t * kSampleRate));
    }

    void renderNote(const Note& n) {
        switch (n.inst) {
            case Inst::Kick:
                kick(n);
                break;
            case Inst::Snare:
                snare(n);
                break;
            case Inst::Clap:
                clap(n);
                break;
            case Inst::Hat:
                // Closed and open hats share one voice and differ in decay time, 35 ms against 220
                // ms, and slightly in pan.
                hat(n, 0.035, 0.25);
                break;
            case Inst::OpenHat:
                hat(n, 0.22, 0.3);
                break;
            case Inst::Crash:
                crash(n);
                break;
            case Inst::TomHi:
                tom(n, 170.0, -0.35);
                break;
            case Inst::TomLo:
                tom(n, 110.0, 0.35);
                break;
            case Inst::Riser:
                riser(n);
                break;
            case Inst::Bass:
                bass(n);
                break;
            case Inst::Keys:
                keys(n);
                break;
            case Inst::Pad:
                pad(n);
                break;
            case Inst::Arp:
                arp(n);
                break;
            case Inst::Lead:
            case Inst::Harmony:
                lead(n);
                break;
        }
    }

    // A sine whose pitch drops quickly from 151 Hz towards 46 Hz, passing about 85 Hz after 35 ms,
    // with a very short noise click on top. It sends nothing to the reverb, which keeps the low
    // end dry.
    void kick(const Note& n) {
        std::size_t s0 = startFrame(n.t);
        std::size_t len = static_cast<std::size_t>(0.45 * kSampleRate);
        double phase = 0;
        Noise noise(static_cast<std::uint32_t>(s0) | 1u);
        for (std::size_t i = 0; i < len; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double f = 46.0 + 105.0 * std::exp(-t / 0.035);
            double v = fastSin(phase) * std::exp(-t / 0.3);
            // Phase is accumulated step by step because the frequency changes; computing it as f *
            // t would bend the sweep.
            phase += f / kSampleRate;
            v += 0.12 * noise.next() * std::exp(-t / 0.002);
            // Soft saturation adds harmonics. Dividing by tanh(1.6) maps an input of 1 back to 1.
            v = std::tanh(1.6 * v) / std::tanh(1.6);
            v *= n.vel * 0.95;
            drums_.add(s0 + i, v, v);
        }
    }

    // Mixes a short tone, sliding from about 231 Hz to 185 Hz, with high-passed noise that decays
    // half as fast, so the rattle outlasts the body.
    void snare(const Note& n) {
        std::size_t s0 = startFrame(n.t);
        std::size_t len = static_cast<std::size_t>(0.32 * kSampleRate);
        Noise noise(static_cast<std::uint32_t>(s0 * 7u) | 1u);
        Svf hp;
        Osc tone;
        for (std::size_t i = 0; i < len; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double body =
                tone.sine(185.0 * (1.0 + 0.25 * std::exp(-t / 0.01)), kSampleRate) * std::exp(-t / 0.055);
            double sn = hp.process(noise.next(), 1800.0, 0.7, kSampleRate).high * std::exp(-t / 0.11);
            double v = (0.45 * body + 0.6 * sn) * n.vel * 0.8;
            drums_.add(s0 + i, v, v);
            send_.add(s0 + i, v * 0.25, v * 0.25);
        }
    }

    void clap(const Note& n) {
        std::size_t s0 = startFrame(n.t);
        std::size_t len = static_cast<std::size_t>(0.3 * kSampleRate);
        Noise noise(static_cast<std::uint32_t>(s0 * 13u) | 1u);
        Svf bp;
        for (std::size_t i = 0; i < len; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double env = 0;
            // Three 4 ms bursts, 11 ms apart, imitate several hands that do not land together. The
            // longer tail from 30 ms on stands for the room.
            for (double b : {0.0, 0.011, 0.022})
                if (t >= b)
                    env += std::exp(-(t - b) / 0.004);
            if (t >= 0.03)
                env += 0.7 * std::exp(-(t - 0.03) / 0.09);
            double v = bp.process(noise.next(), 1300.0, 1.4, kSampleRate).band * env * n.vel * 0.9;
            drums_.add(s0 + i, v * 0.9, v);
            send_.add(s0 + i, v * 0.3, v * 0.3);
        }
    }

    void hat(const Note& n, double decay, double pan) {
        std::size_t s0 = startFrame(n.t);
        // Six decay times bring the envelope down to about 0.0025, so cutting the note there is
        // hardly audible. A closed hat lasts 0.21 s.
        std::size_t len = static_cast<std::size_t>((decay * 6.0) * kSampleRate);
        Noise noise(static_cast<std::uint32_t>(s0 * 31u) | 1u);
        Svf hp;
        // A few detuned square partials give the metallic edge that plain noise lacks.
        Osc partials[4];
        const double ratios[4] = {1.0, 1.342, 1.2312, 1.6532};
        double l, r;
        panGains(pan, l, r);
        for (std::size_t i = 0; i < len; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double metal = 0;
            for (int k = 0; k < 4; ++k)
                metal += partials[k].square(540.0 * ratios[k], kSampleRate);
            double x = 0.6 * noise.next() + 0.1 * metal;
            double v = hp.process(x, 7500.0, 0.8, kSampleRate).high * std::exp(-t / decay) * n.vel * 0.45;
            drums_.add(s0 + i, v * l, v * r);
        }
    }

    void crash(const Note& n) {
        std::size_t s0 = startFrame(n.t);
        std::size_t len = static_cast<std::size_t>(2.2 * kSampleRate);
        // Separate noise for left and right makes the crash wide; one shared source would sit in
        // the centre.
        Noise nl(static_cast<std::uint32_t>(s0 * 3u) | 1u), nr(static_cast<std::uint32_t>(s0 * 5u) | 1u);
        Svf hl, hr;
        for (std::size_t i = 0; i < len; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            // The 3 ms ramp keeps the noise from starting with a hard step.
            double env = std::exp(-t / 0.75) * (t < 0.003 ? t / 0.003 : 1.0);
            double l = hl.process(nl.next(), 4500.0, 0.6, kSampleRate).high * env * n.vel * 0.35;
            double r = hr.process(nr.next(), 4500.0, 0.6, kSampleRate).high * env * n.vel * 0.35;
            drums_.add(s0 + i, l, r);
            send_.add(s0 + i, l * 0.2, r * 0.2);
        }
    }

    void tom(const Note& n, double base, double pan) {
        std::size_t s0 = startFrame(n.t);
        std::size_t len = static_cast<std::size_t>(0.4 * kSampleRate);
        Osc o;
        double l, r;
        panGains(pan, l, r);
        for (std::size_t i = 0; i < len; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            // Pitch starts 1.6 times above the base and settles onto it: the high tom goes from
            // 272 Hz to 170 Hz.
            double v = o.sine(base * (1.0 + 0.6 * std::exp(-t / 0.04)), kSampleRate) * std::exp(-t / 0.18) *
                       n.vel * 0.8;
            drums_.add(s0 + i, v * l, v * r);
            send_.add(s0 + i, v * 0.15, v * 0.15);
        }
    }

    // Filtered noise that rises over the length of the note and stops at its loudest point, with
    // no release. A zero duration skips the loop, so the division by len is never reached.
    void riser(const Note& n) {
        std::size_t s0 = startFrame(n.t);
        std::size_t len = static_cast<std::size_t>(n.dur * kSampleRate);
        Noise nl(0x1234567u), nr(0x7654321u);
        Svf fl, fr;
        for (std::size_t i = 0; i < len; ++i) {
            double k = static_cast<double>(i) / static_cast<double>(len);
            // An exponential sweep from 300 Hz to 6000 Hz sounds even to the ear: halfway through
            // it is at about 1342 Hz, while the squared envelope is at a quarter of its final
            // level.
            double cut = 300.0 * std::pow(20.0, k);
            double env = k * k * n.vel * 0.5;
            double l = fl.process(nl.next(), cut, 2.5, kSampleRate).band * env;
            double r = fr.process(nr.next(), cut, 2.5, kSampleRate).band * env;
            harm_.add(s0 + i, l, r);
            send_.add(s0 + i, l * 0.4, r * 0.4);
        }
    }

    void bass(const Note& n) {
        std::size_t s0 = startFrame(n.t);
        double rel = 0.05;
        // The release time is added to the length so the envelope can reach zero before the loop
        // ends. The other voices that use adsr do the same.
        std::size_t len = static_cast<std::size_t>((n.dur + rel) * kSampleRate);
        double hz = midiToHz(n.midi);
        Osc saw, sub;
        Svf lp;
        for (std::size_t i = 0; i < len; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double x = 0.55 * saw.saw(hz, kSampleRate) + 0.7 * sub.sine(hz, kSampleRate);
            // Velocity opens the filter as well as raising the level. At velocity 1 the cutoff
            // starts at 1460 Hz and falls towards 160 Hz, which gives the pluck.
            double cut = 160.0 + 1300.0 * n.vel * std::exp(-t / 0.12);
            double v = lp.process(x, cut, 1.1, kSampleRate).low * adsr(t, n.dur, 0.004, 0.12, 0.8, rel) *
                       n.vel * 0.8;
            bass_.add(s0 + i, v, v);
        }
    }

    // Two-operator FM with the modulator at the same frequency as the carrier, so the overtones
    // stay harmonic. The falling index makes the note bright at first and mellow later.
    void keys(const Note& n) {
        std::size_t s0 = startFrame(n.t);
        double rel = 0.2;
        std::size_t len = static_cast<std::size_t>((n.dur + rel) * kSampleRate);
        double hz = midiToHz(n.midi);
        double l, r;
        // Spreads notes by pitch around MIDI 62: note 69 sits at 0.5 to the right, and from 71 up
        // the pan is held at 0.6.
        panGains(std::clamp((n.midi - 62) / 14.0, -0.6, 0.6), l, r);
        double pc = 0, pm = 0;
        for (std::size_t i = 0; i < len; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double index = 1.6 * std::exp(-t / 0.35) + 0.25;
            double mod = fastSin(pm) * index;
            // The index is in radians but fastSin takes cycles, hence the division by 2 pi. The
            // phases may grow without wrapping because fastSin uses just the fractional part.
            double v = fastSin(pc + mod / (2.0 * kPi)) * adsr(t, n.dur, 0.002, 0.5, 0.35, rel) * n.vel * 0.3;
            pc += hz / kSampleRate;
            pm += hz / kSampleRate;
            harm_.add(s0 + i, v * l, v * r);
            send_.add(s0 + i, v * l * 0.35, v * r * 0.35);
        }
    }

    // Left and right are detuned by 0.4 % in opposite directions for width, while a saw an octave
    // below is shared by both and stays centred.
    void pad(const Note& n) {
        std::size_t s0 = startFrame(n.t);
        double rel = 0.7;
        std::size_t len = static_cast<std::size_t>((n.dur + rel) * kSampleRate);
        double hz = midiToHz(n.midi);
        Osc a, b, c;
        a.reset(0.13 * (n.midi % 7));
        b.reset(0.29 * (n.midi % 5));
        Svf fa, fb;
        double cut = 1100.0;
        for (std::size_t i = 0; i < len; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            if (i % 64 == 0)
                cut = 1100.0 + 350.0 * std::sin(2.0 * kPi * 0.25 * (n.t + t));
            double env = adsr(t, n.dur, 0.4, 0.6, 0.8, rel) * n.vel * 0.16;
            double sub = c.saw(hz * 0.5, kSampleRate) * 0.3;
            double xl = a.saw(hz * 0.996, kSampleRate) + sub;
            double xr = b.saw(hz * 1.004, kSampleRate) + sub;
            double l = fa.process(xl, cut, 0.8, kSampleRate).low * env;
            double r = fb.process(xr, cut, 0.8, kSampleRate).low * env;
            harm_.add(s0 + i, l, r);
            send_.add(s0 + i, l * 0.5, r * 0.5);
        }
    }

    void arp(const Note& n) {
        std::size_t s0 = startFrame(n.t);
        std::size_t len = static_cast<std::size_t>((n.dur + 0.12) * kSampleRate);
        double hz = midiToHz(n.midi);
        Osc o;
        Svf lp;
        double l, r;
        // Odd notes go right and even notes left, so the arpeggio moves across the stereo field as
        // its pitches change.
        panGains((n.midi % 2) ? 0.45 : -0.45, l, r);
        for (std::size_t i = 0; i < len; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double cut = 700.0 + 3200.0 * std::exp(-t / 0.05);
            double v = lp.process(o.saw(hz, kSampleRate), cut, 1.3, kSampleRate).low * std::exp(-t / 0.14) *
                       (t < 0.002 ? t / 0.002 : 1.0) * n.vel * 0.22;
            harm_.add(s0 + i, v * l, v * r);
            send_.add(s0 + i, v * l * 0.4, v * r * 0.4);
        }
    }

    // Plays both the lead and the harmony line. Each sample goes equally to left and right, and
    // applyEcho relies on that.
    void lead(const Note& n) {
        std::size_t s0 = startFrame(n.t);
        double rel = 0.14;
        std::size_t len = static_cast<std::size_t>((n.dur + rel) * kSampleRate);
        double hz = midiToHz(n.midi);
        Osc a, b;
        Svf lp;
        double f = hz;
        for (std::size_t i = 0; i < len; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            if (i % 16 == 0) {
                // Vibrato is absent for the first 0.2 s, so short notes stay steady, then deepens
                // to 0.22 semitone at 0.5 s. At 0.35 s the depth is 0.11.
                double vibDepth = t < 0.2 ? 0.0 : std::min(1.0, (t - 0.2) / 0.3) * 0.22;
                // Recomputed every 16 samples to save the pow and sin calls. The oscillators carry
                // their phase on, so a change of f makes no jump in the wave.
                f = hz * std::pow(2.0, vibDepth * std::sin(2.0 * kPi * 5.5 * t) / 12.0);
            }
            double x = 0.55 * a.saw(f * 1.003, kSampleRate) + 0.45 * b.square(f * 0.997, kSampleRate);
            double cut = 1600.0 + 2600.0 * n.vel * std::exp(-t / 0.25);
            double v = lp.process(x, cut, 0.9, kSampleRate).low * adsr(t, n.dur, 0.012, 0.2, 0.75, rel) *
                       n.vel * 0.35;
            lead_.add(s0 + i, v, v);
            send_.add(s0 + i, v * 0.3, v * 0.3);
        }
    }

    // The harmony bus breathes with the kick so the beat stays in front.
    void applyDucking() {
        std::vector<float> gain(frames_, 1.0f);
        for (const Note& n : score_.notes) {
            if (n.inst != Inst::Kick)
                continue;
            std::size_t s0 = startFrame(n.t);
            std::size_t len = static_cast<std::size_t>(0.25 * kSampleRate);
            for (std::size_t i = 0; i < len && s0 + i < frames_; ++i) {
                double t = static_cast<double>(i) / kSampleRate;
                float g = static_cast<float>(1.0 - 0.45 * n.vel * std::exp(-t / 0.09));
                // Takes the lower gain instead of multiplying, so close kicks do not stack their
                // dips. A full-velocity kick starts at 0.55 and is back to about 0.83 after 90 ms.
                gain[s0 + i] = std::min(gain[s0 + i], g);
            }
        }
        for (std::size_t f = 0; f < frames_; ++f) {
            harm_.s[2 * f] *= gain[f];
            harm_.s[2 * f + 1] *= gain[f];
        }
    }

    // A ping-pong echo on the lead at a dotted eighth.
    void applyEcho() {
        // Three quarters of a beat: with a beat of 0.5 s the delay is 0.375 s.
        std::size_t d = static_cast<std::size_t>(0.75 * score_.beatSeconds() * kSampleRate);
        std::vector<float> l(frames_, 0.0f), r(frames_, 0.0f);
        for (std::size_t f = 0; f < frames_; ++f) {
            // Reading the left channel is enough because the lead voice writes the same signal to
            // both.
            float in = lead_.s[2 * f];
            // The test on f also keeps the unsigned f - d from wrapping below zero.
            float fromR = f >= d ? r[f - d] : 0.0f;
            float fromL = f >= d ? l[f - d] : 0.0f;
            // One full trip through both lines scales the signal by 0.38 * 0.9, about 0.34, so the
            // repeats die away.
            l[f] = in * 0.5f + fromR * 0.38f;
            r[f] = fromL * 0.9f;
        }
        for (std::size_t f = 0; f < frames_; ++f) {
            lead_.s[2 * f] += 0.3f * (f >= d ? l[f - d] : 0.0f);
            lead_.s[2 * f + 1] += 0.3f * r[f];
        }
    }

    static void master(std::vector<float>& s) {
        float peak = 0;
        for (float& x : s) {
            // Soft clipping comes first and rounds off the peaks, keeping them below 1 / 1.2. The
            // peak is measured after it, so the gain below brings the loudest sample to 0.89.
            x = std::tanh(1.2f * x) / 1.2f;
            peak = std::max(peak, std::fabs(x));
        }
        // A silent song would otherwise divide by zero.
        if (peak <= 0)
            return;
        float g = 0.89f / peak;
        for (float& x : s)
            x *= g;
    }

    const Score& score_;
    // Must stay declared before the buses: members are initialised in declaration order, and the
    // buses take their size from it.
    std::size_t frames_;
    Bus drums_, bass_, harm_, lead_, send_;
};

}  // namespace

// A new Renderer for each call gives every song empty buses and a fresh reverb.
Stereo render(const Score& score) {
    return Renderer(score).run();
}

}  // namespace songgen
