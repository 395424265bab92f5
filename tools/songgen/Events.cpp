/*
 * Turns a score into a JSON document of sections, drum hits and lead notes, and reads such a
 * document back. The trip loses data on purpose: instruments without a drum name, other than the
 * lead, are not written, and drum notes keep just their time, kind and velocity. Both directions
 * take drum names from one switch, so the spelling cannot drift between writer and reader.
 */
#include "Events.h"

namespace songgen {
namespace {

// Null means the instrument is not exported as a drum, which is how hats and risers stay out of
// the document.
const char* drumName(Inst inst) {
    switch (inst) {
        case Inst::Kick:
            return "kick";
        case Inst::Snare:
            return "snare";
        case Inst::Clap:
            return "clap";
        case Inst::Crash:
            return "crash";
        case Inst::TomHi:
            return "tomhi";
        case Inst::TomLo:
            return "tomlo";
        default:
            return nullptr;
    }
}

bool drumFromName(const std::string& s, Inst& out) {
    // Each instrument listed here needs a name in drumName, because comparing a string with a null
    // pointer is undefined. A new exported drum has to be added in both places.
    for (Inst i : {Inst::Kick, Inst::Snare, Inst::Clap, Inst::Crash, Inst::TomHi, Inst::TomLo}) {
        if (s == drumName(i)) {
            out = i;
            return true;
        }
    }
    return false;
}

}  // namespace

nlohmann::json eventsJson(const Score& score, int difficulty) {
    nlohmann::json doc;
    doc["id"] = score.id;
    doc["bpm"] = score.bpm;
    doc["leadIn"] = score.leadIn;
    doc["length"] = score.length;
    doc["bars"] = score.bars;
    doc["difficulty"] = difficulty;
    auto& secs = doc["sections"] = nlohmann::json::array();
    for (const Section& s : score.sections)
        secs.push_back({{"kind", sectionName(s.kind)},
                        {"firstBar", s.firstBar},
                        {"bars", s.bars},
                        {"start", s.start},
                        {"end", s.end}});
    auto& drums = doc["drums"] = nlohmann::json::array();
    auto& lead = doc["lead"] = nlohmann::json::array();
    for (const Note& n : score.notes) {
        if (const char* name = drumName(n.inst))
            drums.push_back({{"t", n.t}, {"kind", name}, {"vel", n.vel}});
        if (n.inst == Inst::Lead)
            lead.push_back({{"t", n.t}, {"dur", n.dur}, {"midi", n.midi}, {"vel", n.vel}});
    }
    return doc;
}

bool scoreFromEvents(const nlohmann::json& doc, Score& score, int& difficulty, std::string& error) {
    try {
        // Clears notes and sections left from earlier use. After a failure the score holds
        // whatever was read up to that point, so callers should use it just when the result is
        // true.
        score = Score{};
        score.id = doc.at("id").get<int>();
        score.bpm = doc.at("bpm").get<double>();
        score.leadIn = doc.at("leadIn").get<double>();
        score.length = doc.at("length").get<double>();
        score.bars = doc.at("bars").get<int>();
        difficulty = doc.at("difficulty").get<int>();
        for (const auto& s : doc.at("sections")) {
            Section sec;
            if (!sectionFromName(s.at("kind").get<std::string>(), sec.kind)) {
                error = "unknown section kind";
                return false;
            }
            sec.firstBar = s.at("firstBar").get<int>();
            sec.bars = s.at("bars").get<int>();
            sec.start = s.at("start").get<double>();
            sec.end = s.at("end").get<double>();
            score.sections.push_back(sec);
        }
        for (const auto& d : doc.at("drums")) {
            Note n;
            // An unknown drum is skipped, while an unknown section kind rejects the whole
            // document.
            if (!drumFromName(d.at("kind").get<std::string>(), n.inst))
                continue;
            n.t = d.at("t").get<double>();
            n.vel = d.value("vel", 1.0f);
            score.notes.push_back(n);
        }
        // Lead notes are appended after the drums, so the note list is not in time order overall.
        for (const auto& l : doc.at("lead")) {
            Note n;
            n.inst = Inst::Lead;
            n.t = l.at("t").get<double>();
            n.dur = l.at("dur").get<double>();
            n.midi = l.at("midi").get<int>();
            n.vel = l.value("vel", 1.0f);
            score.notes.push_back(n);
        }
    } catch (const std::exception& e) {
        // Missing keys and wrong types arrive here as exceptions from the JSON library.
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace songgen
