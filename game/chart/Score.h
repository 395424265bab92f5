#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the composer writes and the renderer plays: timed notes per instrument,
// plus the musical landmarks the chart generator turns into track elements.
namespace songgen {

// `Harmony`: a second line under the lead, on the lead's sound; not part of the melody the charts follow.
enum class Inst {
    Kick,
    Snare,
    Clap,
    Hat,
    OpenHat,
    Crash,
    TomHi,
    TomLo,
    Riser,
    Bass,
    Keys,
    Pad,
    Arp,
    Lead,
    Harmony
};

struct Note {
    double t = 0;    // seconds from sample 0 of the song
    double dur = 0;  // seconds the note is held (drums: ignored)
    int midi = 60;
    float vel = 1.0f;
    Inst inst = Inst::Kick;
};

enum class SectionKind { Intro, Verse, Build, Chorus, Break, Outro };

struct Section {
    SectionKind kind = SectionKind::Verse;
    int firstBar = 0;
    int bars = 4;
    double start = 0;  // seconds
    double end = 0;
};

struct Score {
    int id = 0;
    double bpm = 120;
    double leadIn = 0;  // silence before the first downbeat
    double length = 0;  // seconds of audio to render (with the tail)
    int bars = 0;
    std::vector<Section> sections;
    std::vector<Note> notes;

    double beatSeconds() const { return 60.0 / bpm; }
    double barSeconds() const { return 4.0 * beatSeconds(); }
    // Time of a position given in bars and sixteenth steps.
    double at(int bar, double step16 = 0) const {
        return leadIn + bar * barSeconds() + step16 * beatSeconds() / 4.0;
    }
};

const char* sectionName(SectionKind kind);
bool sectionFromName(const std::string& name, SectionKind& out);
bool isDrum(Inst inst);

}  // namespace songgen
