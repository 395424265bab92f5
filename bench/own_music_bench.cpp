// Own-music goals:
//   decode + analysis + charting of a 3-minute song on one core <= 1.5 s (each step shown),
//   peak memory for it <= 100 MB over the game's
//   on the game's own songs, whose composed events are known exactly: onset F-measure
//   within +-25 ms, the share of chart notes within 10 ms of a composed event, and tempo
//   within 1 %; the same WAV files through aubioonset and `aubio tempo` (Debian's
//   aubio-tools, run as outside programs, for comparison only): ours at least as good.
// A plain program, not Google Benchmark: the figures are a table, and the timing
// runs each step five times and keeps the median.
#include <sndfile.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/analysis/AudioFile.h"
#include "engine/analysis/SongAnalysis.h"
#include "engine/audio/Mp3Decoder.h"
#include "game/music/OwnChart.h"

namespace fs = std::filesystem;
using namespace engine::analysis;

namespace {

// The folder sits beside the assets folder: with ARCROLL_ASSETS_DIR as "x/assets" the result is
// "x/generated". The macro must not end in a slash, since parent_path() of "x/assets/" is
// "x/assets".
fs::path generated() {
    return fs::path(ARCROLL_ASSETS_DIR).parent_path() / "generated";
}

// A file that cannot be opened gives an empty vector, because the iterators of a failed stream are
// equal at once; main takes an empty result to mean that the test data has not been built.
std::vector<std::uint8_t> readBytes(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ru_maxrss is the process's high-water mark, in kilobytes on Linux. It does not fall when memory
// is freed, so two readings differ only by how far the peak rose between them.
long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Calls f five times and returns the middle time, so one slow run does not count: 9, 3, 4, 5 and 8
// ms give 5. f must stand being repeated on the same outputs, and what the fifth call leaves in
// them is what the caller goes on with.
template <class F>
double medianMs(F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[2];
}

// Greedy one-to-one matching of detected to reference times within `tol` seconds.
int matches(const std::vector<double>& ref, const std::vector<double>& det, double tol) {
    std::vector<bool> used(det.size());
    int hit = 0;
    for (double r : ref) {
        // det.size() stands for "no match yet".
        std::size_t best = det.size();
        // Starting at tol with <= below makes the window inclusive, and each closer unused
        // detection then narrows it.
        double bestD = tol;
        for (std::size_t i = 0; i < det.size(); ++i)
            if (!used[i] && std::fabs(det[i] - r) <= bestD) {
                bestD = std::fabs(det[i] - r);
                best = i;
            }
        if (best < det.size()) {
            // A detection is spent once matched, so a burst of reference times cannot all score on
            // the same one.
            used[best] = true;
            ++hit;
        }
    }
    return hit;
}

// Mean signed offset (detected - reference) of the pairs within 50 ms.
double meanOffset(const std::vector<double>& ref, const std::vector<double>& det) {
    double sum = 0;
    int n = 0;
    for (double r : ref) {
        // The binary search needs det in ascending order. It takes the first detection from 50 ms
        // before r onwards, and the next line drops it if it lies more than 50 ms after r.
        auto it = std::lower_bound(det.begin(), det.end(), r - 0.05);
        if (it != det.end() && *it <= r + 0.05) {
            sum += *it - r;
            ++n;
        }
    }
    return n ? sum / n : 0;
}

// Harmonic mean of precision and recall at 25 ms. With 100 references, 80 detections and 60
// matches, p = 0.75, r = 0.6 and F = 0.667. Either list being empty scores 0, which also keeps the
// divisions below from dividing by zero.
double fMeasure(const std::vector<double>& ref, const std::vector<double>& det) {
    if (ref.empty() || det.empty())
        return 0;
    const double m = matches(ref, det, 0.025);
    const double p = m / det.size(), r = m / ref.size();
    // Without a single match p and r are both 0, and the formula would be 0/0.
    return p + r > 0 ? 2 * p * r / (p + r) : 0;
}

// Composed events: every drum hit and lead note start, one per 5 ms.
std::vector<double> composedEvents(int id) {
    std::ifstream in(generated() / "songevents" / (std::to_string(id) + ".json"));
    const auto doc = nlohmann::json::parse(in);
    // The set puts drum and lead times into one ascending order, which the thinning below relies
    // on.
    std::set<double> times;
    for (const auto& d : doc["drums"])
        times.insert(d["t"].get<double>());
    for (const auto& n : doc["lead"])
        times.insert(n["t"].get<double>());
    // The gap is measured from the last time kept, not the last one seen: 1.000, 1.004 and 1.008
    // leave 1.000 and 1.008.
    std::vector<double> out;
    for (double t : times)
        if (out.empty() || t - out.back() > 0.005)
            out.push_back(t);
    return out;
}

// Runs a shell command and returns the number that starts each line of its output; atof ignores
// text after the number and gives 0 for a line without one. A command that prints nothing yields
// an empty list.
std::vector<double> run(const std::string& command) {
    std::vector<double> out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char line[256];
    while (std::fgets(line, sizeof line, p))
        out.push_back(std::atof(line));
    pclose(p);
    return out;
}

bool writeWav(const fs::path& file, const fs::path& mp3) {
    std::string error;
    auto dec = engine::Mp3Decoder::openFile(mp3, error);
    if (!dec)
        return false;
    SF_INFO info{};
    info.samplerate = dec->sampleRate();
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!sf)
        return false;
    // Room for 4096 stereo frames of two floats. The count from read() goes to sf_writef_float as
    // frames, not as single samples.
    std::vector<float> buf(8192);
    for (std::size_t got; (got = dec->read(buf.data(), 4096)) > 0;)
        sf_writef_float(sf, buf.data(), static_cast<sf_count_t>(got));
    return sf_close(sf) == 0;
}

}  // namespace

int main() {
    // Timing and memory on the 3-minute song.
    const auto bytes = readBytes(generated() / "audiotest" / "long.mp3");
    if (bytes.empty()) {
        std::fprintf(stderr, "own_music_bench: build the audio test data first\n");
        return 1;
    }
    // Taken after the MP3 is in memory, so the compressed bytes belong to the baseline and not to
    // the import.
    const long rssBefore = peakRssKb();
    DecodedAudio audio;
    SongAnalysis analysis;
    std::vector<std::vector<songgen::ChartNote>> charts;
    std::string error;
    // The three steps feed each other and must stay in this order: decoding fills audio, analysis
    // reads it, and charting reads the analysis.
    const double decodeMs = medianMs([&] { decodeAudioFile(bytes, audio, error); });
    const double analysisMs = medianMs([&] { analyseSong(audio, analysis); });
    const double chartMs = medianMs([&] { arcroll::music::chartsFromAnalysis(analysis, 7, charts, error); });
    // Has to be read before the loop over the songs below, whose own decoding could raise the peak
    // further.
    const long rssAfter = peakRssKb();
    std::printf("3-minute song (%.1f s, %.2f BPM found):\n", audio.seconds(), analysis.bpm);
    std::printf(
        "  decode %.0f ms, analysis %.0f ms, charting (3 difficulties) %.0f ms, total %.0f ms (goal <= "
        "1500)\n",
        decodeMs, analysisMs, chartMs, decodeMs + analysisMs + chartMs);
    std::printf("  peak memory %.1f MB above the process before the import (goal <= 100)\n",
                (rssAfter - rssBefore) / 1024.0);

    // Accuracy on the game's own songs.
    const bool haveAubio =
        std::system("command -v aubioonset >/dev/null 2>&1 && command -v aubio >/dev/null 2>&1") == 0;
    std::printf("\n%-6s %6s | %8s %8s %8s | %9s %9s %6s\n", "song", "bpm", "ours F", "aubio F", "chart10",
                "ours bpm", "aubio bpm", "");
    double sumOffset = 0, sumF = 0, sumAubioF = 0, sumChart = 0;
    int tempoOk = 0, aubioTempoOk = 0, songs = 0;
    // One scratch file, overwritten for each song and removed after the loop.
    const fs::path wav = fs::temp_directory_path() / "arcroll_own_music_bench.wav";
    for (int id = 1001; id <= 1010; ++id) {
        const fs::path mp3 = generated() / "songs" / "Songs" / (std::to_string(id) + ".mp3");
        std::ifstream ev(generated() / "songevents" / (std::to_string(id) + ".json"));
        const double bpm = nlohmann::json::parse(ev)["bpm"].get<double>();
        const std::vector<double> ref = composedEvents(id);
        DecodedAudio a;
        SongAnalysis s;
        // A song that fails here is left out of the sums and of the song count, so the means cover
        // only the songs analysed.
        if (!decodeAudioFile(readBytes(mp3), a, error) || !analyseSong(a, s)) {
            std::printf("%-6d: %s\n", id, error.c_str());
            continue;
        }
        std::vector<double> det;
        for (const Onset& o : s.onsets)
            det.push_back(o.time);
        const double f = fMeasure(ref, det);
        std::vector<std::vector<songgen::ChartNote>> c;
        double chartShare = 0;
        if (arcroll::music::chartsFromAnalysis(s, id, c, error)) {
            std::vector<double> noteTimes;
            // Only the second of the charts is scored.
            for (const auto& n : c[1])
                noteTimes.push_back(n.time);
            // The notes take the reference role here, so the hits are divided by the number of
            // notes: 190 hits for 200 notes give 0.95, printed as 95.0%.
            chartShare = static_cast<double>(matches(noteTimes, ref, 0.010)) / noteTimes.size();
        }
        // -1 marks a figure that was not measured, and the tempo check below requires a value
        // above 0.
        double aubioF = -1, aubioBpm = -1;
        if (haveAubio && writeWav(wav, mp3)) {
            aubioF = fMeasure(ref, run("aubioonset -i '" + wav.string() + "' 2>/dev/null"));
            const auto t = run("aubio tempo '" + wav.string() + "' 2>/dev/null");
            aubioBpm = t.empty() ? -1 : t.front();
        }
        // The tolerance is relative: at 120 BPM, 118.8 to 121.2 passes. Half or double the tempo
        // counts as off.
        const bool ok = std::fabs(s.bpm / bpm - 1) <= 0.01;
        const bool aubioOk = aubioBpm > 0 && std::fabs(aubioBpm / bpm - 1) <= 0.01;
        std::printf("%-6d %6.1f | %8.3f %8.3f %7.1f%% | %9.2f %9.2f %s%s\n", id, bpm, f, aubioF,
                    100 * chartShare, s.bpm, aubioBpm, ok ? "ok" : "OFF", aubioOk ? "" : " (aubio off)");
        sumOffset += meanOffset(ref, det);
        sumF += f;
        sumAubioF += aubioF;
        sumChart += chartShare;
        tempoOk += ok;
        aubioTempoOk += aubioOk;
        ++songs;
    }
    fs::remove(wav);
    // The means below divide by songs.
    if (songs == 0)
        return 1;
    std::printf(
        "\nmean onset F-measure: ours %.3f, aubio %.3f; chart notes within 10 ms of an event: %.1f%%\n",
        sumF / songs, haveAubio ? sumAubioF / songs : -1.0, 100 * sumChart / songs);
    // A positive figure means our onsets come later than the composed events.
    std::printf("mean onset offset (ours - composed): %+.1f ms\n", 1000 * sumOffset / songs);
    std::printf("tempo within 1 %%: ours %d of %d, aubio %d of %d\n", tempoOk, songs, aubioTempoOk, songs);
    return 0;
}
