/*
 * Maps section kinds to their lower-case names and back, and tells percussion from the other
 * instruments. Reading a name has no table of its own: it compares against what the kind-to-name
 * switch returns, so both directions share one spelling.
 */
#include "game/chart/Score.h"

namespace songgen {

const char* sectionName(SectionKind kind) {
    switch (kind) {
        case SectionKind::Intro:
            return "intro";
        case SectionKind::Verse:
            return "verse";
        case SectionKind::Build:
            return "build";
        case SectionKind::Chorus:
            return "chorus";
        case SectionKind::Break:
            return "break";
        case SectionKind::Outro:
            return "outro";
    }
    return "verse";
}

bool sectionFromName(const std::string& name, SectionKind& out) {
    // A new kind belongs in this list as well as in the switch, or its name will not be
    // recognised.
    for (SectionKind k : {SectionKind::Intro, SectionKind::Verse, SectionKind::Build, SectionKind::Chorus,
                          SectionKind::Break, SectionKind::Outro}) {
        if (name == sectionName(k)) {
            out = k;
            return true;
        }
    }
    // No exact, case-sensitive match: `out` keeps its old value.
    return false;
}

bool isDrum(Inst inst) {
    switch (inst) {
        case Inst::Kick:
        case Inst::Snare:
        case Inst::Clap:
        case Inst::Hat:
        case Inst::OpenHat:
        case Inst::Crash:
        case Inst::TomHi:
        case Inst::TomLo:
        case Inst::Riser:
            return true;
        default:
            return false;
    }
}

}  // namespace songgen
