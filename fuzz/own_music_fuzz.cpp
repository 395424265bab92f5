// A player's song file is outside input: any bytes go through the decoders, and
// the same bytes read as raw samples go through the analysis and the chart writer.
// Nothing may crash, and whatever is accepted must come out sane.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "Check.h"
#include "engine/analysis/AudioFile.h"
#include "engine/analysis/SongAnalysis.h"
#include "game/music/OwnChart.h"

using namespace engine::analysis;

namespace {

void checkAnalysisAndCharts(const DecodedAudio& audio) {
    SongAnalysis analysis;
    if (!analyseSong(audio, analysis))
        return;
    FUZZ_CHECK(std::isfinite(analysis.bpm) && analysis.bpm >= 55 && analysis.bpm <= 210);
    for (const Onset& o : analysis.onsets)
        FUZZ_CHECK(o.time >= 0 && o.time <= analysis.seconds + 0.1 && std::isfinite(o.strength));
    std::vector<std::vector<songgen::ChartNote>> charts;
    std::string error;
    if (arcroll::music::chartsFromAnalysis(analysis, 1, charts, error)) {
        FUZZ_CHECK(charts.size() == 3);
        for (const auto& chart : charts)
            FUZZ_CHECK(songgen::checkChart(chart).empty());
    } else {
        FUZZ_CHECK(!error.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DecodedAudio audio;
    std::string error;
    if (decodeAudioFile(std::span<const std::uint8_t>(data, size), audio, error)) {
        FUZZ_CHECK(audio.sampleRate >= kMinSampleRate && audio.sampleRate <= kMaxSampleRate);
        FUZZ_CHECK(audio.seconds() <= kMaxSongSeconds);
        checkAnalysisAndCharts(audio);
    } else {
        FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos);
    }
    // The bytes as an 8-bit waveform, repeated to six seconds at 16 kHz: reaches the
    // analysis with shapes no real decoder would give.
    if (size >= 64) {
        DecodedAudio raw;
        raw.sampleRate = 16000;
        raw.channels = 1;
        raw.loudnessLufs = -20;
        raw.mono.resize(6 * 16000);
        for (std::size_t i = 0; i < raw.mono.size(); ++i)
            raw.mono[i] = (static_cast<float>(data[i % size]) - 128.0f) / 128.0f;
        checkAnalysisAndCharts(raw);
    }
    return 0;
}
