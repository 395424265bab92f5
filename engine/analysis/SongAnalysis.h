#pragma once

#include <functional>
#include <vector>

#include "engine/analysis/AudioFile.h"

// Musical landmarks of a song: onsets, tempo and beats, bars and their energy.
// Pure signal processing; what a level makes of them is the game's business.
namespace engine::analysis {

// Bands the onset detector listens to, low to high.
enum class Band { Low, LowMid, HighMid, High };

struct Onset {
    double time = 0;      // seconds from sample 0, to the millisecond
    double strength = 0;  // peak height over the adaptive threshold, 1 = the song's median onset
    Band band = Band::Low;
    double pitchHz = 0;  // strongest partial between 150 and 2000 Hz just after the onset
};

// A run of bars that sound alike; a new segment starts where energy or timbre changes.
struct Segment {
    int firstBar = 0;
    int bars = 0;
    double energy = 0;  // mean loudness of its bars, 1 = the song's loudest segment
};

struct SongAnalysis {
    double seconds = 0;
    double gainDb = 0;  // brings the song to the game's playback loudness
    double bpm = 0;
    double firstDownbeat = 0;  // seconds; bar 0 starts here
    std::vector<double> beats;
    std::vector<Onset> onsets;
    std::vector<Segment> segments;  // cover bar 0 to the last whole bar
};

// Loudness every imported song is brought to, in LUFS.
constexpr double kTargetLoudnessLufs = -14.0;
// Rate the analysis runs at: enough for a hi-hat, cheap enough for a phone.
constexpr int kAnalysisRate = 22050;

// `progress` (may be empty) is told the share done, 0 to 1, now and then; it
// returns false to stop the analysis, which then returns false.
bool analyseSong(const DecodedAudio& audio, SongAnalysis& out,
                 const std::function<bool(double)>& progress = {});

}  // namespace engine::analysis
