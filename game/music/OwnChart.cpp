/*
 * Turns the analysis of a song into a score and the score into one chart per difficulty.
 * scoreFromAnalysis() lays the segments on a bar grid tied to the first downbeat, joins neighbours
 * of the same kind and keeps the strong onsets close to the grid as notes. chartsFromAnalysis()
 * feeds that one score to the generator for each difficulty and stops at the first chart that
 * fails a check, so the list is complete only when it returns true.
 */
#include "game/music/OwnChart.h"

#include <algorithm>
#include <cmath>

#include "game/chart/ChartRules.h"

namespace arcroll::music {
namespace {

using engine::analysis::Band;
using engine::analysis::Segment;
using songgen::Inst;
using songgen::SectionKind;

// Loud segments are choruses, quiet ones in the middle breakdowns, the phrase that
// climbs into a chorus a build; the quiet ends are intro and outro.
SectionKind kindOf(const std::vector<Segment>& segs, std::size_t i) {
    // The order of the tests decides: an opening at 0.5 is an intro, but at 0.9 it falls through
    // to chorus. A lone segment at 0.7 is both first and last and becomes an intro.
    const double e = segs[i].energy;
    const bool first = i == 0, last = i + 1 == segs.size();
    if (first && e < 0.8)
        return SectionKind::Intro;
    if (last && e < 0.8)
        return SectionKind::Outro;
    if (e >= 0.85)
        return SectionKind::Chorus;
    if (e < 0.45 && !first && !last)
        return SectionKind::Break;
    // Four bars at 0.7 before a segment at 0.9 make a build; eight such bars stay a verse.
    if (!last && segs[i + 1].energy >= 0.85 && e > 0.6 && segs[i].bars <= 4)
        return SectionKind::Build;
    return SectionKind::Verse;
}

}  // namespace

songgen::Score scoreFromAnalysis(const engine::analysis::SongAnalysis& a, int seed) {
    songgen::Score score;
    score.id = seed;
    score.bpm = a.bpm;
    score.length = a.seconds;
    const double bar = score.barSeconds();
    // Bar 0 of the score is the first whole bar from the start of the file.
    const int barsBefore = static_cast<int>(std::floor(a.firstDownbeat / bar));
    // With 2-second bars and a first downbeat at 5.0, two whole bars fit before it and the lead-in
    // is 1.0 second.
    score.leadIn = a.firstDownbeat - barsBefore * bar;
    if (barsBefore > 0) {
        score.sections.push_back({SectionKind::Intro, 0, barsBefore, 0, 0});
    }
    for (std::size_t i = 0; i < a.segments.size(); ++i) {
        SectionKind kind = kindOf(a.segments, i);
        // The bars before the downbeat are already an intro; a second one would be merged into it
        // below.
        if (barsBefore > 0 && i == 0 && kind == SectionKind::Intro)
            kind = SectionKind::Verse;
        score.sections.push_back({kind, a.segments[i].firstBar + barsBefore, a.segments[i].bars, 0, 0});
    }
    // A run of the same kind reads as one section.
    std::vector<songgen::Section> merged;
    for (const songgen::Section& s : score.sections) {
        // The merged section keeps the first one's start bar, so adding up bars is right only
        // while sections follow each other without gaps.
        if (!merged.empty() && merged.back().kind == s.kind)
            merged.back().bars += s.bars;
        else
            merged.push_back(s);
    }
    score.sections = merged;
    // Times are worked out after merging, since merging changes the bar counts; until here they
    // are zero.
    for (songgen::Section& s : score.sections) {
        s.start = score.at(s.firstBar);
        s.end = score.at(s.firstBar + s.bars);
    }
    score.bars = score.sections.empty() ? 0 : score.sections.back().firstBar + score.sections.back().bars;

    // Strong onsets on or near the eighth-note grid are the song's melody and drums:
    // the chart writer puts arches on them, to the millisecond.
    const double eighth = score.beatSeconds() / 2;
    for (std::size_t i = 0; i < a.onsets.size(); ++i) {
        const auto& o = a.onsets[i];
        // The distance is to the nearer grid line. With eighths of 0.25 s, an onset 1.23 s after
        // the lead-in leaves 0.23, so it is 0.02 off and stays; one at 1.10 is 0.10 off and is
        // dropped.
        const double fromGrid = std::fmod(std::fabs(o.time - score.leadIn), eighth);
        const double off = std::min(fromGrid, eighth - fromGrid);
        if (o.strength < 1.0 || off > 0.04)
            continue;
        songgen::Note n;
        n.t = o.time;
        n.vel = static_cast<float>(std::min(1.0, o.strength / 4));
        if (o.band == Band::Low) {
            n.inst = Inst::Kick;
        } else if (o.band == Band::High) {
            n.inst = Inst::Snare;
        } else {
            n.inst = Inst::Lead;
            // Pitch becomes a MIDI number: 440 Hz gives 69 and 880 Hz gives 81. Without a pitch it
            // is 60.
            n.midi =
                o.pitchHz > 0 ? static_cast<int>(std::lround(69 + 12 * std::log2(o.pitchHz / 440.0))) : 60;
            // The note lasts until the next onset of whatever band, even one the filter drops; the
            // last runs to the end of the song.
            const double next = i + 1 < a.onsets.size() ? a.onsets[i + 1].time : a.seconds;
            n.dur = std::max(0.05, next - o.time);
        }
        score.notes.push_back(n);
    }
    return score;
}

bool chartsFromAnalysis(const engine::analysis::SongAnalysis& analysis, int seed,
                        std::vector<std::vector<songgen::ChartNote>>& charts, std::string& error) {
    charts.clear();
    const songgen::Score score = scoreFromAnalysis(analysis, seed);
    if (score.sections.empty() || score.bars < 4) {
        error = "it has too few bars to make a level";
        return false;
    }
    for (int d = 1; d <= kOwnDifficulties; ++d) {
        songgen::ChartOptions opt;
        opt.difficulty = d;
        auto chart = songgen::generateChart(score, opt);
        const std::string problem = songgen::checkChart(chart);
        if (!problem.empty()) {
            error = "its level breaks a chart rule (" + problem + ")";
            return false;
        }
        const auto stars =
            std::count_if(chart.begin(), chart.end(), [](const auto& n) { return n.type == 4; });
        if (stars != songgen::kStarsPerChart) {
            error = "its level has too few notes";
            return false;
        }
        charts.push_back(std::move(chart));
    }
    return true;
}

}  // namespace arcroll::music
