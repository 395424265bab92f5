#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// Small building blocks shared by the song and effect renderers.
namespace songgen::dsp {

constexpr double kPi = 3.14159265358979323846;

inline double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// sin(2 pi x) from a table with linear interpolation: the synthesiser calls it
// millions of times per song and needs no more than 1e-6 accuracy.
inline double fastSin(double cycles) {
    constexpr int kSize = 4096;
    static const std::vector<double> table = [] {
        std::vector<double> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i)
            t[static_cast<std::size_t>(i)] = std::sin(2.0 * kPi * i / kSize);
        return t;
    }();
    double x = (cycles - std::floor(cycles)) * kSize;
    auto i = static_cast<std::size_t>(x);
    double f = x - static_cast<double>(i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

// Deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9e3779b9u) : s_(seed ? seed : 1u) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(static_cast<std::int32_t>(s_)) / 2147483648.0f;
    }

private:
    std::uint32_t s_;
};

// Band-limited step correction so saw and square waves do not alias into hiss.
inline double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class Osc {
public:
    void reset(double phase = 0) { phase_ = phase; }
    double saw(double hz, double rate) {
        double dt = hz / rate;
        double v = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
        step(dt);
        return v;
    }
    double square(double hz, double rate) {
        double dt = hz / rate;
        double v = phase_ < 0.5 ? 1.0 : -1.0;
        v += polyBlep(phase_, dt);
        double p2 = phase_ + 0.5;
        if (p2 >= 1.0)
            p2 -= 1.0;
        v -= polyBlep(p2, dt);
        step(dt);
        return v;
    }
    double sine(double hz, double rate) {
        double v = fastSin(phase_);
        step(hz / rate);
        return v;
    }
    double phase() const { return phase_; }

private:
    void step(double dt) {
        phase_ += dt;
        if (phase_ >= 1.0)
            phase_ -= std::floor(phase_);
    }
    double phase_ = 0;
};

// Topology-preserving state-variable filter (stable under fast cutoff sweeps).
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    Out process(double x, double cutoffHz, double q, double rate) {
        // tan() is the costly part; a cutoff within 0.3 % of the last one reuses its coefficients.
        if (std::fabs(cutoffHz - lastCutoff_) > 0.003 * lastCutoff_ || q != lastQ_) {
            double c = std::min(cutoffHz, rate * 0.45);
            g_ = std::tan(kPi * c / rate);
            k_ = 1.0 / q;
            a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
            a2_ = g_ * a1_;
            a3_ = g_ * a2_;
            lastCutoff_ = cutoffHz;
            lastQ_ = q;
        }
        const double k = k_, a1 = a1_, a2 = a2_, a3 = a3_;
        double v3 = x - ic2_;
        double v1 = a1 * ic1_ + a2 * v3;
        double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {v2, v1, x - k * v1 - v2};
    }

private:
    double ic1_ = 0, ic2_ = 0;
    double lastCutoff_ = -1.0, lastQ_ = -1.0;
    double g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
};

// Attack / decay / sustain / release, in seconds since the note started.
inline double adsr(double t, double held, double a, double d, double s, double r) {
    double level;
    if (t < a)
        level = t / a;
    else if (t < a + d)
        level = 1.0 - (1.0 - s) * (t - a) / d;
    else
        level = s;
    if (t > held) {
        double atRelease = held < a ? held / a : (held < a + d ? 1.0 - (1.0 - s) * (held - a) / d : s);
        double k = (t - held) / r;
        level = k >= 1.0 ? 0.0 : atRelease * (1.0 - k);
    }
    return level;
}

// A plain Schroeder-Moorer reverb: four damped combs and two allpasses per side.
class Reverb {
public:
    explicit Reverb(int rate);
    void process(const std::vector<float>& in, std::vector<float>& out, float wet);

private:
    struct Comb {
        std::vector<float> buf;
        std::size_t i = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> buf;
        std::size_t i = 0;
    };
    Comb combs_[2][4];
    Allpass aps_[2][2];
};

}  // namespace songgen::dsp
