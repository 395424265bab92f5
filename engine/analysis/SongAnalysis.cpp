/*
 * Turns decoded audio into onsets, a tempo with its beats, bars and energy segments. analyseSong
 * drives one pass: the audio is resampled and levelled, cut into overlapping FFT frames, and
 * reduced to a per-frame onset curve that both the onset picker and the tempo steps read. The
 * tempo steps run in a fixed order, since the period feeds the beat tracker, the tracked beats
 * feed the grid fit, and bars and segments are laid on that grid. Frame indices are the common
 * currency between the helpers; they become seconds only through the hop, half the window and the
 * flux lead. The helpers keep no state between calls.
 */
#include "engine/analysis/SongAnalysis.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace engine::analysis {
namespace {

// At 22050 Hz a frame spans 46 ms and its bins lie about 21.5 Hz apart. Changing the size or the
// hop also shifts every frame-based constant below, such as the pitch look-ahead.
constexpr int kFftSize = 1024;
constexpr int kHop = 128;  // 5.8 ms at the analysis rate
// About 172.27 frames per second, so one beat at 120 BPM is roughly 86.1 frames.
constexpr double kFrameRate = static_cast<double>(kAnalysisRate) / kHop;
// The flux of a Hann-windowed frame peaks this long before the hit reaches the
// frame's centre; measured on the game's own songs, whose hits are known exactly.
constexpr double kFluxPeakLeadSeconds = 0.009;
// Five edges make four bands, and their order must match the Band enum, because pickOnsets casts a
// band index straight to it.
constexpr std::array<double, 5> kBandEdgesHz{0, 200, 800, 3000, 11025};

// log(1 + x) to about 0.3 %, several times cheaper than the library's: the flux
// only compares neighbouring frames, and this runs half a million times a minute.
inline float fastLog1p(float x) {
    // Needs x >= 0: the bit tricks below assume y is a positive, normal float and ignore the sign
    // bit.
    const float y = 1.0f + x;
    std::uint32_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    // Splits y into 2^exponent times m with m in [1, 2). For x = 5, y = 6 gives exponent 2 and m =
    // 1.5.
    const float exponent = static_cast<float>(static_cast<int>(bits >> 23) - 127);
    bits = (bits & 0x7fffffu) | 0x3f800000u;
    float m;
    std::memcpy(&m, &bits, sizeof m);
    // A parabola stands in for log2 on [1, 2). It is not exactly 0 at m = 1, so fastLog1p(0)
    // returns about 0.0034; in the flux this cancels, as both frames carry it.
    const float log2m = (-0.34484843f * m + 2.02466578f) * m - 1.67487759f;
    return (exponent + log2m) * 0.69314718f;
}

// Takes a copy because nth_element reorders its input. With an even count it returns the upper of
// the two middle values, so {1, 2, 3, 4} gives 3; an empty list gives 0.
double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// Downmixed audio at the analysis rate, with the loudness gain applied. A box
// filter as wide as the rate ratio keeps what folds back small.
std::vector<float> resample(const DecodedAudio& audio, double gain) {
    // Source samples per output sample: 44100 Hz gives 2, 48000 Hz about 2.18. The box is then 2
    // or 3 samples wide, and a source below the analysis rate gets width 1, which is plain linear
    // interpolation.
    const double ratio = static_cast<double>(audio.sampleRate) / kAnalysisRate;
    const std::size_t n = static_cast<std::size_t>(static_cast<double>(audio.mono.size()) / ratio);
    std::vector<float> out(n);
    const int width = std::max(1, static_cast<int>(std::ceil(ratio)));
    // Wraps around on empty audio, so the caller has to reject that first; analyseSong does.
    const std::size_t last = audio.mono.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
        const double src = static_cast<double>(i) * ratio;
        const auto base = static_cast<std::size_t>(src);
        const double frac = src - static_cast<double>(base);
        double acc = 0;
        for (int k = 0; k < width; ++k) {
            // Both indices are clamped to the last sample, so the box repeats it at the end of the
            // song instead of reading past it.
            const std::size_t a = std::min(base + static_cast<std::size_t>(k), last);
            const std::size_t b = std::min(a + 1, last);
            acc += audio.mono[a] * (1.0 - frac) + audio.mono[b] * frac;
        }
        out[i] = static_cast<float>(acc / width * gain);
    }
    return out;
}

// The four lists have the same length and share one frame index; frame f starts at sample f *
// kHop.
struct Spectrum {
    std::vector<std::array<float, 4>> bandFlux;   // per frame and band
    std::vector<float> energy;                    // per frame, mean square of the samples
    std::vector<float> pitch;                     // per frame, strongest 150-2000 Hz partial
    std::vector<std::array<float, 4>> bandLevel;  // per frame and band, mean log magnitude
};

// Returns false when the FFT cannot be allocated or progress asks to stop. In the second case the
// frames not reached stay zero, so the spectrum must not be used.
bool computeSpectrum(const std::vector<float>& x, Spectrum& s, const std::function<bool(double)>& progress) {
    // Only frames that fit entirely are counted: 1023 samples give 0, 1024 give 1 and 1152 give 2.
    // That keeps the read of kFftSize samples below inside x.
    const std::size_t frames = x.size() < kFftSize ? 0 : (x.size() - kFftSize) / kHop + 1;
    kiss_fftr_cfg cfg = kiss_fftr_alloc(kFftSize, 0, nullptr, nullptr);
    if (!cfg)
        return false;
    std::vector<float> window(kFftSize), frame(kFftSize);
    for (int i = 0; i < kFftSize; ++i)
        window[static_cast<std::size_t>(i)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2 * M_PI * i / kFftSize));
    std::vector<kiss_fft_cpx> spec(kFftSize / 2 + 1);
    std::vector<float> prev(kFftSize / 2 + 1, 0.0f), cur(kFftSize / 2 + 1);
    // Band edges as bin numbers: 0, 9, 37, 139 and 512. Each band runs from its own edge up to,
    // not including, the next.
    std::array<int, 5> edge{};
    for (std::size_t b = 0; b < kBandEdgesHz.size(); ++b)
        edge[b] = std::min(kFftSize / 2 + 1, static_cast<int>(kBandEdgesHz[b] * kFftSize / kAnalysisRate));
    // Truncation puts the search on bins 6 to 92.
    const int pitchLo = static_cast<int>(150.0 * kFftSize / kAnalysisRate);
    const int pitchHi = static_cast<int>(2000.0 * kFftSize / kAnalysisRate);
    s.bandFlux.assign(frames, {});
    s.bandLevel.assign(frames, {});
    s.energy.assign(frames, 0.0f);
    s.pitch.assign(frames, 0.0f);
    bool ok = true;
    for (std::size_t f = 0; f < frames && ok; ++f) {
        const float* in = x.data() + f * kHop;
        double e = 0;
        for (int i = 0; i < kFftSize; ++i) {
            frame[static_cast<std::size_t>(i)] = in[i] * window[static_cast<std::size_t>(i)];
            // Energy is taken from the samples before the window, so the Hann taper does not lower
            // it.
            e += static_cast<double>(in[i]) * in[i];
        }
        s.energy[f] = static_cast<float>(e / kFftSize);
        kiss_fftr(cfg, frame.data(), spec.data());
        int peakBin = 0;
        float peak = 0;
        for (std::size_t k = 0; k < spec.size(); ++k) {
            const float mag = std::sqrt(spec[k].r * spec[k].r + spec[k].i * spec[k].i);
            // The log makes flux follow relative change, so a quiet attack is not dwarfed by a
            // loud one; the factor 100 sets how small a magnitude still registers.
            cur[k] = fastLog1p(100.0f * mag);
            if (static_cast<int>(k) >= pitchLo && static_cast<int>(k) <= pitchHi && mag > peak) {
                peak = mag;
                peakBin = static_cast<int>(k);
            }
        }
        // Bin centre without interpolation: bin 20 gives about 431 Hz. It is 0 when no bin in the
        // range rises above zero.
        s.pitch[f] = static_cast<float>(peakBin) * kAnalysisRate / kFftSize;
        for (int b = 0; b < 4; ++b) {
            float flux = 0, level = 0;
            // Starts at bin 1 at the lowest, which leaves the DC bin out of flux and level.
            for (int k = std::max(1, edge[static_cast<std::size_t>(b)]);
                 k < edge[static_cast<std::size_t>(b) + 1]; ++k) {
                // Only rises count. A decaying note would otherwise cancel the attack of another
                // one in the same band.
                flux += std::max(0.0f, cur[static_cast<std::size_t>(k)] - prev[static_cast<std::size_t>(k)]);
                level += cur[static_cast<std::size_t>(k)];
            }
            const int width =
                std::max(1, edge[static_cast<std::size_t>(b) + 1] - edge[static_cast<std::size_t>(b)]);
            // Frame 0 has no predecessor and prev is still all zeros, so its flux would be the
            // whole spectrum and look like a huge onset. It is forced to 0.
            s.bandFlux[f][static_cast<std::size_t>(b)] = f == 0 ? 0.0f : flux / static_cast<float>(width);
            s.bandLevel[f][static_cast<std::size_t>(b)] = level / static_cast<float>(width);
        }
        // Swapping avoids a copy; the old contents left in cur are overwritten bin by bin in the
        // next frame.
        prev.swap(cur);
        // Roughly every 12 seconds of audio, starting with frame 0. The spectrum takes the first
        // 70 % of the reported share. A refusal ends the loop through ok rather than a return, so
        // the FFT state below is still freed.
        if (progress && f % 2048 == 0)
            ok = progress(0.7 * static_cast<double>(f) / static_cast<double>(frames));
    }
    kiss_fftr_free(cfg);
    return ok;
}

// One onset-strength curve from the bands, each band weighed by its own typical flux
// so a quiet hi-hat counts next to a loud kick.
std::vector<double> onsetStrength(const Spectrum& s) {
    // A band with mean flux 0.02 that reaches 0.06 adds 3 to the curve, however loud it is. The
    // floor of 1e-9 keeps a silent band at 0 / 1e-9 = 0 instead of dividing by zero.
    std::array<double, 4> mean{};
    for (const auto& f : s.bandFlux)
        for (std::size_t b = 0; b < 4; ++b)
            mean[b] += f[b];
    for (double& m : mean)
        m = std::max(1e-9, m / std::max<std::size_t>(1, s.bandFlux.size()));
    std::vector<double> odf(s.bandFlux.size());
    for (std::size_t i = 0; i < odf.size(); ++i)
        for (std::size_t b = 0; b < 4; ++b)
            odf[i] += s.bandFlux[i][b] / mean[b];
    return odf;
}

// A frame becomes an onset if it is the highest within 5 frames either way, exceeds a local
// threshold and comes at least 40 ms after the last accepted onset. odf and s must describe the
// same frames.
std::vector<Onset> pickOnsets(const std::vector<double>& odf, const Spectrum& s) {
    const int half = static_cast<int>(0.1 * kFrameRate);  // threshold window: 0.2 s
    const int near = static_cast<int>(0.03 * kFrameRate);
    const double globalMean =
        std::accumulate(odf.begin(), odf.end(), 0.0) / std::max<std::size_t>(1, odf.size());
    std::vector<Onset> out;
    double lastT = -1;
    const int n = static_cast<int>(odf.size());
    std::vector<double> win;
    // The first and last frames are skipped because the parabola needs a neighbour on each side.
    for (int i = 1; i + 1 < n; ++i) {
        bool isMax = true;
        for (int k = std::max(0, i - near); k <= std::min(n - 1, i + near) && isMax; ++k)
            if (odf[static_cast<std::size_t>(k)] > odf[static_cast<std::size_t>(i)] ||
                (k < i && odf[static_cast<std::size_t>(k)] == odf[static_cast<std::size_t>(i)]))
                isMax = false;
        if (!isMax)
            continue;
        win.clear();
        for (int k = std::max(0, i - half); k <= std::min(n - 1, i + half); ++k)
            win.push_back(odf[static_cast<std::size_t>(k)]);
        // The median follows the local level and is barely moved by the peak itself; the global
        // mean keeps ripples in quiet passages from passing. With a median of 2 and a mean of 4
        // the threshold is 3 + 3.6 = 6.6.
        const double threshold = 1.5 * median(win) + 0.9 * globalMean;
        const double v = odf[static_cast<std::size_t>(i)];
        if (v <= threshold)
            continue;
        // Sub-frame position from a parabola through the peak and its neighbours.
        const double a = odf[static_cast<std::size_t>(i) - 1], c = odf[static_cast<std::size_t>(i) + 1];
        // For a = 4, v = 10, c = 6 the denominator is -10 and the shift 0.1 frames, toward the
        // higher neighbour.
        const double denom = a - 2 * v + c;
        const double shift = denom != 0 ? std::clamp(0.5 * (a - c) / denom, -0.5, 0.5) : 0.0;
        // From frame start to frame centre, plus the flux lead. Frame 100 with shift 0.1 gives
        // (12812.8 + 512) / 22050 + 0.009, about 0.613 s. analyseSong applies the same offset to
        // beats, so the two stay aligned.
        const double t = ((i + shift) * kHop + kFftSize / 2.0) / kAnalysisRate + kFluxPeakLeadSeconds;
        if (lastT >= 0 && t - lastT < 0.04)
            continue;
        Onset o;
        o.time = std::round(std::max(0.0, t) * 1000.0) / 1000.0;
        o.strength = v - threshold;
        const auto& bf = s.bandFlux[static_cast<std::size_t>(i)];
        // Compares raw flux, not the weighted flux of the curve; on a tie the lower band wins.
        o.band = static_cast<Band>(std::max_element(bf.begin(), bf.end()) - bf.begin());
        // Reads the pitch 4 frames, about 23 ms, later, when less of the window is filled by the
        // attack. Clamped for onsets at the very end.
        const std::size_t after = std::min(s.pitch.size() - 1, static_cast<std::size_t>(i + 4));
        o.pitchHz = s.pitch[after];
        out.push_back(o);
        lastT = t;
    }
    std::vector<double> st;
    for (const Onset& o : out)
        st.push_back(o.strength);
    // Each strength is above 0 here, and dividing by the median makes songs comparable: 1, 2 and 6
    // become 0.5, 1 and 3. The floor only matters for tiny medians.
    const double med = std::max(1e-9, median(st));
    for (Onset& o : out)
        o.strength /= med;
    return out;
}

// Beat period in frames: the onset curve's autocorrelation, its half and double
// lags added in, weighed by a prior that favours the tempi of dance and pop music.
double estimatePeriod(const std::vector<double>& odf) {
    // Lags 51 to 172 cover roughly 200 down to 60 BPM.
    const int minLag = static_cast<int>(kFrameRate * 60.0 / 200.0);
    const int maxLag = static_cast<int>(kFrameRate * 60.0 / 60.0);
    const std::size_t n = odf.size();
    const double mean = std::accumulate(odf.begin(), odf.end(), 0.0) / std::max<std::size_t>(1, n);
    std::vector<double> x(n);
    // With the mean left in, every lag would share a large constant and the peaks would hardly
    // stand out.
    for (std::size_t i = 0; i < n; ++i)
        x[i] = odf[i] - mean;
    // Long enough for at(2 * maxLag) and its right neighbour: 346 entries, with 344 and 345 the
    // last ones read. Lags the song is too short for stay 0.
    std::vector<double> acf(static_cast<std::size_t>(2 * maxLag + 2), 0.0);
    for (std::size_t lag = 1; lag < acf.size() && lag < n; ++lag) {
        double sum = 0;
        for (std::size_t i = lag; i < n; ++i)
            sum += x[i] * x[i - lag];
        // Divides by the number of products, so long lags, which have fewer, are not put at a
        // disadvantage.
        acf[lag] = sum / static_cast<double>(n - lag);
    }
    auto at = [&](double lag) {
        const auto l = static_cast<std::size_t>(lag);
        if (l + 1 >= acf.size())
            return 0.0;
        const double f = lag - static_cast<double>(l);
        return acf[l] * (1 - f) + acf[l + 1] * f;
    };
    double best = 0, bestScore = -1e300;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        const double bpm = 60.0 * kFrameRate / lag;
        const double octaves = std::log2(bpm / 120.0);
        // A bell curve over octaves from 120 BPM with a width of half an octave: 120 BPM weighs 1,
        // while 60 BPM, a full octave away, weighs exp(-2), about 0.14. This settles most half or
        // double tempo ambiguities.
        const double prior = std::exp(-0.5 * octaves * octaves / (0.5 * 0.5));
        const double score = (at(lag) + 0.5 * at(2.0 * lag) + 0.25 * at(lag / 2.0)) * prior;
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    // Refine to a fraction of a frame on the peak's neighbours.
    const double a = at(best - 1), b = at(best), c = at(best + 1);
    const double denom = a - 2 * b + c;
    // Only a true peak curves downward. At the edge of the lag range the best lag may lie on a
    // slope, and then the whole-frame value stands.
    if (denom < 0)
        best += std::clamp(0.5 * (a - c) / denom, -0.5, 0.5);
    return best;
}

// Dynamic-programming beat tracking: the best chain of strong frames whose gaps stay near the period.
std::vector<double> trackBeats(const std::vector<double>& odf, double period) {
    const std::size_t n = odf.size();
    double sd = 0, mean = std::accumulate(odf.begin(), odf.end(), 0.0) / std::max<std::size_t>(1, n);
    for (double v : odf)
        sd += (v - mean) * (v - mean);
    sd = std::sqrt(sd / std::max<std::size_t>(1, n));
    std::vector<double> score(n), local(n);
    std::vector<int> back(n, -1);
    // Measured in standard deviations, so the fixed tightness weighs the same whatever the scale
    // of the curve.
    for (std::size_t i = 0; i < n; ++i)
        local[i] = sd > 0 ? odf[i] / sd : 0;
    // Cost of an uneven gap. Against a period of 86, a gap of 90 costs about 0.2, while a gap of
    // twice the period costs about 48.
    constexpr double tightness = 100.0;
    const int lo = static_cast<int>(std::round(period / 2)), hi = static_cast<int>(std::round(period * 2));
    for (int i = 0; i < static_cast<int>(n); ++i) {
        double bestPrev = 0;
        int arg = -1;
        for (int j = i - hi; j <= i - lo; ++j) {
            if (j < 0)
                continue;
            const double l = std::log((i - j) / period);
            const double v = score[static_cast<std::size_t>(j)] - tightness * l * l;
            if (arg < 0 || v > bestPrev) {
                bestPrev = v;
                arg = j;
            }
        }
        score[static_cast<std::size_t>(i)] =
            local[static_cast<std::size_t>(i)] + (arg >= 0 ? std::max(0.0, bestPrev) : 0);
        // A chain worth nothing is not continued: the frame starts a new one, and -1 ends the walk
        // back below.
        back[static_cast<std::size_t>(i)] = arg >= 0 && bestPrev > 0 ? arg : -1;
    }
    // End on the best-scoring frame of the last period.
    int end = static_cast<int>(n) - 1;
    for (int i = std::max(0, static_cast<int>(n) - static_cast<int>(period)); i < static_cast<int>(n); ++i)
        if (score[static_cast<std::size_t>(i)] > score[static_cast<std::size_t>(end)])
            end = i;
    std::vector<double> beats;
    // Follows the links from the last beat to the first, hence the reversal afterwards.
    for (int i = end; i >= 0; i = back[static_cast<std::size_t>(i)])
        beats.push_back(i);
    std::reverse(beats.begin(), beats.end());
    return beats;
}

// A steady grid through the tracked beats (least squares on beat number), so the
// tempo comes out to a fraction of a percent even though frames are 6 ms apart.
void fitGrid(const std::vector<double>& beatFrames, double period, double& gridPeriod, double& gridPhase) {
    gridPeriod = period;
    gridPhase = beatFrames.empty() ? 0 : beatFrames.front();
    // Each pass picks the beats again with the improved grid, so some rejected at first may join
    // later. With fewer than 4 beats the estimated period and the first beat are kept.
    for (int pass = 0; pass < 3 && beatFrames.size() >= 4; ++pass) {
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        int m = 0;
        for (double b : beatFrames) {
            const double k = std::round((b - gridPhase) / gridPeriod);
            const double predicted = gridPhase + k * gridPeriod;
            if (std::fabs(b - predicted) > 0.2 * gridPeriod)
                continue;  // a beat the tracker put off the grid
            sx += k;
            sy += b;
            sxx += k * k;
            sxy += k * b;
            ++m;
        }
        // The slope of b over k is the period. Beats 10, 96, 183, 269 with period 86 get k = 0 to
        // 3, and the fit gives det 20, period 86.4 and phase 9.9.
        const double det = m * sxx - sx * sx;
        if (m < 4 || det == 0)
            break;
        gridPeriod = (m * sxy - sx * sy) / det;
        gridPhase = (sy - gridPeriod * sx) / m;
    }
}

}  // namespace

// False means unusable audio, a song that is too short, an FFT failure or a stop by progress. out
// is reset first and may be partly filled in those cases, so callers should read it only after
// true.
bool analyseSong(const DecodedAudio& audio, SongAnalysis& out, const std::function<bool(double)>& progress) {
    out = SongAnalysis{};
    if (audio.sampleRate <= 0 || audio.mono.empty())
        return false;
    out.seconds = audio.seconds();
    // A song at -20 LUFS gets +6 dB, an amplitude factor of about 2. The clamp keeps near-silent
    // audio from being raised without limit.
    out.gainDb = std::clamp(kTargetLoudnessLufs - audio.loudnessLufs, -30.0, 30.0);
    const std::vector<float> x = resample(audio, std::pow(10.0, out.gainDb / 20.0));
    Spectrum spec;
    if (!computeSpectrum(x, spec, progress))
        return false;
    const std::vector<double> odf = onsetStrength(spec);
    // 689 frames, a little over 4 seconds. This also stops an empty curve from reaching the steps
    // below.
    if (odf.size() < static_cast<std::size_t>(4 * kFrameRate))
        return false;
    out.onsets = pickOnsets(odf, spec);
    if (progress && !progress(0.8))
        return false;

    const double period = estimatePeriod(odf);
    const std::vector<double> beatFrames = trackBeats(odf, period);
    double gridPeriod = period, gridPhase = 0;
    fitGrid(beatFrames, period, gridPeriod, gridPhase);
    const double beatSec = gridPeriod / kFrameRate;
    out.bpm = 60.0 / beatSec;
    const double latency = (kFftSize / 2.0) / kAnalysisRate + kFluxPeakLeadSeconds;
    double phase = gridPhase / kFrameRate + latency;
    // Extends the grid backwards to the first beat after 0, so an intro without clear attacks
    // still gets beats: phase 1.7 with beats of 0.5 s becomes 0.2.
    while (phase - beatSec > 0)
        phase -= beatSec;
    for (double t = phase; t < out.seconds; t += beatSec)
        if (t >= 0)
            out.beats.push_back(t);
    if (progress && !progress(0.9))
        return false;

    // Downbeats: of the four ways to group the beats into bars, the one whose first
    // beats carry the most low-band attack (kick drums, bass notes).
    std::array<double, 4> bandWeight{};
    for (std::size_t i = 0; i < out.beats.size(); ++i) {
        // Back from seconds to the frame whose flux shows this beat. The maximum over 2 frames
        // either side absorbs small deviations from the steady grid.
        const auto f = static_cast<std::size_t>(std::max(0.0, (out.beats[i] - latency) * kFrameRate));
        double v = 0;
        for (std::size_t k = f > 2 ? f - 2 : 0; k < std::min(spec.bandFlux.size(), f + 3); ++k)
            v = std::max(v, static_cast<double>(spec.bandFlux[k][0]) + 0.25 * odf[k]);
        // Beat i votes for grouping i % 4, which assumes four beats to the bar throughout the
        // song.
        bandWeight[i % 4] += v;
    }
    const auto offset =
        static_cast<std::size_t>(std::max_element(bandWeight.begin(), bandWeight.end()) - bandWeight.begin());
    out.firstDownbeat = out.beats.size() > offset ? out.beats[offset] : phase;

    // Bars: loudness of each, then four-bar phrases grouped where loudness or the
    // spectrum's balance moves.
    const double barSec = 4 * beatSec;
    const int bars = static_cast<int>((out.seconds - out.firstDownbeat) / barSec);
    std::vector<double> barDb, barTilt;
    for (int b = 0; b < bars; ++b) {
        const auto f0 =
            static_cast<std::size_t>(std::max(0.0, (out.firstDownbeat + b * barSec) * kFrameRate));
        const auto f1 =
            std::min(spec.energy.size(),
                     static_cast<std::size_t>((out.firstDownbeat + (b + 1) * barSec) * kFrameRate));
        double e = 0, lowLevel = 0, highLevel = 0;
        for (std::size_t f = f0; f < f1; ++f) {
            e += spec.energy[f];
            lowLevel += spec.bandLevel[f][0] + spec.bandLevel[f][1];
            highLevel += spec.bandLevel[f][2] + spec.bandLevel[f][3];
        }
        const double count = std::max<double>(1, static_cast<double>(f1 > f0 ? f1 - f0 : 0));
        // The floor puts digital silence at -100 dB instead of minus infinity.
        barDb.push_back(10 * std::log10(e / count + 1e-10));
        // Positive when the two upper bands have the higher log level; a filter sweep or entering
        // cymbals move it even if loudness stays put.
        barTilt.push_back((highLevel - lowLevel) / count);
    }
    const double loudest = barDb.empty() ? 0 : *std::max_element(barDb.begin(), barDb.end());
    for (int b = 0; b < bars;) {
        Segment seg{b, 0, 0};
        // The song's last phrase may be shorter: 10 bars split into 4, 4 and 2.
        const int phrase = std::min(4, bars - b);
        auto phraseMean = [&](const std::vector<double>& v, int from, int len) {
            double s = 0;
            for (int k = from; k < from + len; ++k)
                s += v[static_cast<std::size_t>(k)];
            return s / len;
        };
        const double db = phraseMean(barDb, b, phrase), tilt = phraseMean(barTilt, b, phrase);
        seg.bars = phrase;
        int next = b + phrase;
        while (next < bars) {
            const int len = std::min(4, bars - next);
            const double db2 = phraseMean(barDb, next, len), tilt2 = phraseMean(barTilt, next, len);
            // Compares with the segment's first phrase, not the one just before, so a slow
            // build-up is still split: phrases at -20, -18 and -16.5 dB start a new segment at the
            // third, 3.5 dB from the first.
            if (std::fabs(db2 - db) > 3.0 || std::fabs(tilt2 - tilt) > 0.35)
                break;  // novelty: the next phrase sounds different
            seg.bars += len;
            next += len;
        }
        seg.energy = phraseMean(barDb, b, seg.bars);
        out.segments.push_back(seg);
        // next is at least one bar further on, so the loop ends and the segments follow each other
        // without gaps.
        b = next;
    }
    // From dB to amplitude, then scaled so the loudest segment is exactly 1. Averages of -12 and
    // -18 dB end up as 1 and about 0.5.
    for (Segment& s : out.segments)
        s.energy = std::pow(10.0, (s.energy - loudest) / 20.0);
    double maxEnergy = 0;
    for (const Segment& s : out.segments)
        maxEnergy = std::max(maxEnergy, s.energy);
    for (Segment& s : out.segments)
        s.energy = maxEnergy > 0 ? s.energy / maxEnergy : 0;
    if (progress && !progress(1.0))
        return false;
    // Fewer than two whole bars counts as a failure even though out is filled by now.
    return bars >= 2 && out.bpm > 0;
}

}  // namespace engine::analysis
