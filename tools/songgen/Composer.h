#pragma once

#include <string>

#include "game/chart/Score.h"

namespace songgen {

// The catalogue facts a song is composed from.
struct SongFacts {
    int id = 0;
    double bpm = 120;
    double seconds = 60;
    int difficulty = 1;
    std::string key = "A minor";
    double previewStart = 0;  // where the song list's preview starts: the first chorus is put there
};

// Root pitch class (C = 0) and mode of a key such as "F# minor"; false when unreadable.
bool parseKey(const std::string& key, int& rootPitchClass, bool& minor);

// Composes a whole song: sections, drums with fills, bass, chords, pad, arpeggio and a
// lead melody built from repeated motifs. Deterministic for the same facts.
Score compose(const SongFacts& facts);

}  // namespace songgen
