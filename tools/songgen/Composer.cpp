/*
 * Turns a song's facts into a timed score. compose fixes the number of bars, planSections divides
 * them into sections, and SongWriter fills those with drums, bass, chords and melody. The random
 * choices come from one generator seeded with the song id, so the same facts give the same notes,
 * and adding, dropping or moving a draw changes what follows it. The section list has to be
 * complete before the writer runs, and the notes are sorted by time at the end because the parts
 * are written one after another.
 */
#include "Composer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace songgen {
namespace {

// Every song opens with a short silence and then its first kick, so the first
// hit has a sharp, findable onset (the sync test measures it after decoding).
constexpr double kLeadIn = 0.25;
// Room after the last bar for the reverb and the final crash to ring out.
constexpr double kTail = 1.75;

// std distributions differ between library versions; songs must not.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : gen_(seed) {}
    // Both ends are included, and hi must not be below lo, or the divisor would be zero or wrap.
    // For the same reason pick needs a non-empty vector.
    int range(int lo, int hi) {
        return lo + static_cast<int>(gen_() % static_cast<std::uint32_t>(hi - lo + 1));
    }
    // Works in steps of one ten-thousandth: 0.75 passes for remainders below 7500. Each call uses
    // up one draw, whatever the outcome.
    bool chance(double p) { return (gen_() % 10000u) < static_cast<std::uint32_t>(p * 10000.0); }
    template <typename T>
    const T& pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(range(0, static_cast<int>(v.size()) - 1))];
    }

private:
    std::mt19937 gen_;
};

struct Harmony {
    int root = 9;  // pitch class
    bool minor = true;
    std::array<int, 7> scale{};

    // MIDI pitch of a scale degree counted from the root in octave `octave` (degree may be negative or > 6).
    int pitch(int degree, int octave) const {
        // C++ division rounds towards zero, so negative degrees are rounded down by hand. In A
        // minor, degree -1 at octave 4 gives oct -1 and d 6, hence 12 * 4 + 9 + 10 = 67, the G
        // just below the tonic at 69.
        int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
        int d = degree - oct * 7;
        return 12 * (octave + 1 + oct) + root + scale[static_cast<std::size_t>(d)];
    }
};

struct Plan {
    SectionKind kind;
    int bars;
};

// A song that is too short for the break of the long form still gets a breakdown before
// its last chorus: the held chords there are the breath a listener expects before the
// final hook (and where the track opens into a tunnel and a spiral). A long last chorus
// lends it four bars; otherwise the verse before the last chorus becomes the breakdown.
void addBreakdown(std::vector<Plan>& plan) {
    auto isBreak = [](const Plan& p) { return p.kind == SectionKind::Break; };
    // base() of the reverse iterator points one past the chorus found, or at begin() when there is
    // none; that is why the chorus itself is last - 1.
    auto last = std::find_if(plan.rbegin(), plan.rend(), [](const Plan& p) {
                    return p.kind == SectionKind::Chorus;
                }).base();
    if (last == plan.begin())
        return;
    auto lastChorus = last - 1;
    // Nothing is added when the chorus opens the plan or a break already comes before it.
    if (lastChorus == plan.begin() || std::any_of(plan.begin(), lastChorus, isBreak))
        return;
    // The breakdown goes before the build that leads into the last chorus, if there is one.
    auto before = lastChorus - 1;
    auto at = before->kind == SectionKind::Build ? before : lastChorus;
    // A break the long form left after the last chorus would sag into the outro: it goes
    // before that chorus instead, which then closes the song.
    if (isBreak(plan.back())) {
        // The copy is taken before pop_back destroys the element. at lies in front of it and stays
        // valid, but insert may move the storage, so no iterator is used afterwards.
        Plan brk = plan.back();
        plan.pop_back();
        plan.insert(at, brk);
        return;
    }
    if (lastChorus->bars >= 12) {
        // Shortened before the insert, which may invalidate lastChorus. The total is kept: for 32
        // bars without a chorus wish, build 4 and chorus 12 become break 4, build 4 and chorus 8.
        lastChorus->bars -= 4;
        plan.insert(at, Plan{SectionKind::Break, 4});
    } else if (before->kind == SectionKind::Verse && before != plan.begin() &&
               (before - 1)->kind == SectionKind::Chorus) {
        // Only a verse between two choruses is turned into a break; a verse that follows the intro
        // stays, or the song would have none before its chorus.
        before->kind = SectionKind::Break;
    }
}

// `chorusBar`: where the first chorus should start (the preview window), 0 for no wish.
std::vector<Plan> planSections(int totalBars, int chorusBar) {
    std::vector<Plan> out;
    if (totalBars < 24) {
        // A short song: a quick intro, one verse, a chorus with a breath in the middle.
        int body = totalBars - 2 - 2;
        // The verse is about a third of the body, rounded up to an even count. For 20 bars the
        // body is 16, giving verse 6, chorus 5, break 2 and chorus 3 between the two-bar intro and
        // outro. The minimums of 2 need at least 8 bars in total, which compose guarantees.
        int verse = std::max(2, body / 3 + (body / 3) % 2);
        int chorusA = std::max(2, (body - verse) / 2);
        int rest = body - verse - chorusA;
        int brk = std::min(2, std::max(0, rest - 2));
        out = {{SectionKind::Intro, 2}, {SectionKind::Verse, verse}, {SectionKind::Chorus, chorusA}};
        if (brk > 0)
            out.push_back({SectionKind::Break, brk});
        if (rest - brk > 0)
            out.push_back({SectionKind::Chorus, rest - brk});
        out.push_back({SectionKind::Outro, 2});
        return out;
    }
    std::vector<Plan> first;
    // The verse length is chosen so that intro, verse and build add up to chorusBar: for 20 that
    // is 4 + 12 + 4. From 8 to 11 there is no room for a build, so the verse runs straight into
    // the chorus. Below 8 the wish is dropped and the first chorus starts at bar 16.
    if (chorusBar >= 16) {
        first = {{SectionKind::Intro, 4}, {SectionKind::Verse, chorusBar - 8}, {SectionKind::Build, 4}};
    } else if (chorusBar >= 12) {
        first = {{SectionKind::Intro, 4}, {SectionKind::Verse, chorusBar - 8}, {SectionKind::Build, 4}};
    } else if (chorusBar >= 8) {
        first = {{SectionKind::Intro, 4}, {SectionKind::Verse, chorusBar - 4}};
    } else {
        first = {{SectionKind::Intro, 4}, {SectionKind::Verse, 8}, {SectionKind::Build, 4}};
    }
    for (Plan p : {Plan{SectionKind::Chorus, 8}, Plan{SectionKind::Verse, 8}, Plan{SectionKind::Build, 4},
                   Plan{SectionKind::Chorus, 8}})
        first.push_back(p);
    const std::vector<Plan> cycle = {
        {SectionKind::Break, 8}, {SectionKind::Build, 4}, {SectionKind::Chorus, 8}};
    int outro = 4;
    int left = totalBars - outro;
    std::size_t i = 0;
    while (left > 0) {
        Plan p = i < first.size() ? first[i] : cycle[(i - first.size()) % cycle.size()];
        ++i;
        // Stops at the first section that does not fit, without trying a shorter one; left then
        // holds the bars still to be placed.
        if (p.bars > left)
            break;
        out.push_back(p);
        left -= p.bars;
    }
    // Leftover bars lengthen the last chorus; a song never drops into the outro from a build.
    while (!out.empty() && out.back().kind == SectionKind::Build) {
        left += out.back().bars;
        out.pop_back();
    }
    // Nor from a verse: its second half becomes the last chorus.
    if (!out.empty() && out.back().kind == SectionKind::Verse && out.back().bars + left >= 12) {
        int span = out.back().bars + left;
        out.back().bars = 4;
        out.push_back({SectionKind::Chorus, span - 4});
        left = 0;
    }
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
        if (it->kind == SectionKind::Chorus) {
            it->bars += left;
            left = 0;
            break;
        }
    }
    // Runs before the outro is appended, because it looks at the last element to find a trailing
    // break.
    addBreakdown(out);
    // left is still above zero here only if the plan has no chorus to take the spare bars; the
    // outro then absorbs them, so the total always matches.
    out.push_back({SectionKind::Outro, outro + left});
    return out;
}

// One melodic note: onset and length in sixteenth steps from the phrase start, scale degree.
struct MelNote {
    int step;
    int len;
    int degree;
};

// Makes its lasting choices in the constructor (key, progressions, hooks, octaves) and only then
// writes notes, so a hook returns unchanged each time its section does. It keeps references to the
// facts and the score, which must outlive it.
class SongWriter {
public:
    SongWriter(const SongFacts& facts, Score& score)
        : facts_(facts), score_(score), rng_(static_cast<std::uint32_t>(facts.id) * 2654435761u + 17u) {
        bool minor = true;
        int root = 9;
        // parseKey leaves its outputs alone when it fails, so an unusable key falls back to the A
        // minor set above.
        parseKey(facts.key, root, minor);
        h_.root = root;
        h_.minor = minor;
        h_.scale =
            minor ? std::array<int, 7>{0, 2, 3, 5, 7, 8, 10} : std::array<int, 7>{0, 2, 4, 5, 7, 9, 11};
        gentle_ = facts.difficulty <= 1 && facts.bpm < 100;
        fourOnFloor_ = facts.bpm >= 118;
        busyHats_ = facts.difficulty >= 3;
        // The order matters: makePhrase reads the progressions, and singingOctave needs both the
        // finished hooks and the scale.
        chooseProgressions();
        verseHook_ = makePhrase(false);
        chorusHook_ = makePhrase(true);
        // Each hook sings in the octave that centres it nearest its register whatever the key:
        // the verse round C5-D5, the chorus a third higher. A line centred up near B5 and
        // above is whistle range, shrill over a whole song.
        leadOctave_ = singingOctave(chorusHook_, 77);
        verseOctave_ = singingOctave(verseHook_, 73);
    }

    // Drums and harmony are written bar by bar, but the melody a section at a time, since its
    // phrases span four bars.
    void write() {
        for (const Section& s : score_.sections) {
            for (int b = 0; b < s.bars; ++b)
                writeBar(s, b);
            writeMelody(s);
        }
        // The last downbeat: a crash and a held tonic chord to close the song.
        int endBar = score_.bars;
        // score_.bars is the downbeat just after the last planned bar. The longest of these notes
        // lasts 1.5 s, which fits inside the 1.75 s tail.
        add(Inst::Crash, score_.at(endBar), 1.5, 60, 0.7f);
        add(Inst::Kick, score_.at(endBar), 0.3, 36, 0.9f);
        for (int d : {0, 2, 4})
            add(Inst::Pad, score_.at(endBar), 1.2, h_.pitch(d, 4), 0.5f);
        add(Inst::Bass, score_.at(endBar), 1.0, h_.pitch(0, 2), 0.8f);
    }

private:
    void add(Inst inst, double t, double dur, int midi, float vel) {
        // Velocities are clamped here, so callers can scale or ramp them freely.
        score_.notes.push_back(Note{t, dur, midi, std::clamp(vel, 0.05f, 1.0f), inst});
    }

    // The octave (4 or 5) that puts the phrase's median pitch nearest `centre` (MIDI).
    int singingOctave(const std::vector<MelNote>& phrase, int centre) const {
        std::vector<int> pitches;
        for (const MelNote& n : phrase)
            pitches.push_back(h_.pitch(n.degree, 5));
        // nth_element places only the median, which is all that is needed; the phrase must not be
        // empty. Octave 4 is simply 12 semitones lower, and a tie stays in octave 5: for centre 77
        // a median of 83 is 6 away either way and stays, while 84 drops.
        auto mid = pitches.begin() + static_cast<std::ptrdiff_t>(pitches.size() / 2);
        std::nth_element(pitches.begin(), mid, pitches.end());
        return std::abs(*mid - centre) <= std::abs(*mid - 12 - centre) ? 5 : 4;
    }

    void chooseProgressions() {
        // Scale degrees of the chord roots, one chord per bar.
        const std::vector<std::array<int, 4>> minorProgs = {
            {0, 5, 2, 6}, {0, 6, 5, 6}, {0, 3, 6, 2}, {5, 6, 0, 0}, {0, 5, 3, 4}};
        const std::vector<std::array<int, 4>> majorProgs = {
            {0, 4, 5, 3}, {0, 5, 3, 4}, {3, 0, 4, 5}, {0, 3, 5, 4}, {5, 3, 0, 4}};
        const auto& progs = h_.minor ? minorProgs : majorProgs;
        verseProg_ = rng_.pick(progs);
        chorusProg_ = rng_.pick(progs);
        if (chorusProg_ == verseProg_)
            chorusProg_ = progs[(static_cast<std::size_t>(rng_.range(1, 4)) + 0) % progs.size()];
        // Breaks take the first two chords of the verse and the last two of the chorus: {0, 5, 2,
        // 6} and {0, 6, 5, 6} give {0, 5, 5, 6}.
        breakProg_ = {verseProg_[0], verseProg_[1], chorusProg_[2], chorusProg_[3]};
    }

    const std::array<int, 4>& progFor(SectionKind k) const {
        switch (k) {
            case SectionKind::Chorus:
            case SectionKind::Build:
                return chorusProg_;
            case SectionKind::Break:
                return breakProg_;
            default:
                return verseProg_;
        }
    }

    int chordRoot(const Section& s, int bar) const {
        // bar counts from the start of the section, so each section begins on the first chord of
        // its progression, in step with the four-bar phrases that also restart there.
        return progFor(s.kind)[static_cast<std::size_t>(bar % 4)];
    }

    // A four-bar phrase: a two-bar motif, then the motif again with its ending bent towards
    // the chord of the fourth bar. Repetition is what makes a line singable.
    std::vector<MelNote> makePhrase(bool chorus) {
        // Each pair is an onset and a length in sixteenths within two bars. Onsets must ascend and
        // stay below 32: the repeat of the motif is placed 32 steps later, and writeMelody stops
        // at the first note beyond a section's end.
        const std::vector<std::vector<std::pair<int, int>>> busy = {
            {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}, {16, 4}, {20, 2}, {22, 2}, {24, 8}},
            {{0, 3}, {3, 3}, {6, 2}, {8, 4}, {12, 2}, {14, 2}, {16, 6}, {22, 2}, {24, 4}, {28, 4}},
            {{0, 4}, {4, 2}, {6, 2}, {8, 4}, {12, 4}, {16, 2}, {18, 2}, {20, 4}, {24, 8}},
            {{2, 2}, {4, 2}, {6, 2}, {8, 6}, {14, 2}, {16, 4}, {20, 4}, {24, 6}, {30, 2}}};
        const std::vector<std::vector<std::pair<int, int>>> calm = {
            {{0, 4}, {4, 4}, {8, 8}, {16, 4}, {20, 4}, {24, 8}},
            {{0, 6}, {6, 2}, {8, 8}, {16, 8}, {24, 8}},
            {{0, 4}, {4, 2}, {6, 2}, {8, 8}, {16, 6}, {22, 2}, {24, 8}}};
        const auto& rhythm = (chorus && !gentle_) ? rng_.pick(busy) : rng_.pick(calm);
        std::vector<MelNote> motif;
        // The chorus line starts on a higher degree than the verse, or at most on the same one.
        int degree = chorus ? rng_.range(2, 4) : rng_.range(0, 2);
        int dir = rng_.chance(0.5) ? 1 : -1;
        for (auto [step, len] : rhythm) {
            const auto& prog = chorus ? chorusProg_ : verseProg_;
            int chord = prog[static_cast<std::size_t>(step / 16)];
            if (step % 8 == 0) {
                // Strong beats land on a chord tone near the line.
                int best = degree;
                int bestDist = 99;
                // Tries root, third and fifth in three octaves and keeps the nearest one from -2
                // to 9. Candidates come in ascending order and only a strictly smaller distance
                // wins, so ties go down: from degree 3 over chord 0, 2 and 4 are equally near and
                // 2 is taken.
                for (int oct = -7; oct <= 7; oct += 7) {
                    for (int ct : {0, 2, 4}) {
                        int cand = chord + ct + oct;
                        int dist = std::abs(cand - degree);
                        if (cand >= -2 && cand <= 9 && dist < bestDist) {
                            best = cand;
                            bestDist = dist;
                        }
                    }
                }
                degree = best;
            } else {
                // Between strong beats the line mostly keeps its direction and moves by one
                // degree, now and then by two.
                if (rng_.chance(0.3))
                    dir = -dir;
                degree += dir * (rng_.chance(0.75) ? 1 : 2);
            }
            // A step past either end is pulled back inside and the direction reversed, so the line
            // turns round instead of sticking to the limit.
            if (degree > 9) {
                degree = 8;
                dir = -1;
            }
            if (degree < -2) {
                degree = -1;
                dir = 1;
            }
            motif.push_back({step, len, degree});
        }
        std::vector<MelNote> phrase = motif;
        for (std::size_t i = 0; i < motif.size(); ++i) {
            MelNote n = motif[i];
            n.step += 32;
            bool tail = i + 2 >= motif.size();
            if (tail) {
                int chord = (chorus ? chorusProg_ : verseProg_)[3];
                // The last two notes of the repeat become the third and then the root of the
                // fourth chord: over chord 6 they are degrees 8 and 6. The rest of the motif
                // returns as it was, although the chords beneath it have changed.
                n.degree = chord + (i + 1 == motif.size() ? 0 : 2);
            }
            phrase.push_back(n);
        }
        return phrase;
    }

    void writeDrums(const Section& s, int b) {
        const bool last = b == s.bars - 1;
        const bool phraseEnd = (b % 4) == 3;
        const double beat = score_.beatSeconds();
        // Steps are sixteenths from the start of the bar. Drum hits share one nominal pitch and a
        // length of one beat; only velocity and position vary.
        auto hit = [&](Inst inst, double step, float vel) {
            add(inst, score_.at(s.firstBar + b, step), beat, 60, vel);
        };
        switch (s.kind) {
            case SectionKind::Intro:
                hit(Inst::Kick, 0, 0.95f);
                if (!gentle_)
                    hit(Inst::Kick, 8, 0.8f);
                // A four-bar intro holds the hats back until its second bar, while the two-bar
                // intro of a short song has them from the start.
                if (b > 0 || s.bars <= 2)
                    for (int st = 0; st < 16; st += 2)
                        hit(Inst::Hat, st, st % 4 == 0 ? 0.35f : 0.25f);
                if (b == 0)
                    hit(Inst::Crash, 0, 0.5f);
                break;
            case SectionKind::Verse:
                hit(Inst::Kick, 0, 1.0f);
                hit(Inst::Kick, 8, 0.85f);
                if (!gentle_ && b % 2 == 1)
                    hit(Inst::Kick, 10, 0.7f);
                // The extra kick just before the middle of the bar comes at random in about three
                // bars of ten. Gentle songs skip the draw as well as the hit.
                if (!gentle_ && rng_.chance(0.3))
                    hit(Inst::Kick, 7, 0.55f);
                hit(gentle_ ? Inst::Clap : Inst::Snare, 4, gentle_ ? 0.45f : 0.85f);
                hit(gentle_ ? Inst::Clap : Inst::Snare, 12, gentle_ ? 0.45f : 0.85f);
                for (int st = 0; st < 16; st += 2)
                    hit(Inst::Hat, st, st % 4 == 2 ? 0.45f : 0.3f);
                break;
            case SectionKind::Build: {
                for (int st = 0; st < 16; st += 4)
                    hit(Inst::Kick, st, 0.85f);
                // The roll doubles its rate through the build: quarters, eighths, sixteenths.
                int stride = b < s.bars / 2 ? 4 : (b < s.bars - 1 ? 2 : 1);
                // In a four-bar build the stride is 4, 4, 2, 1. The ramp runs over the whole
                // section, from 0.35 on the first step to about 0.94 on the last.
                for (int st = 0; st < 16; st += stride) {
                    float ramp =
                        0.35f + 0.6f * static_cast<float>((b * 16 + st)) / static_cast<float>(s.bars * 16);
                    hit(Inst::Snare, st, ramp);
                }
                // A single riser covers the entire build, so it is added once, on the first bar.
                if (b == 0)
                    add(Inst::Riser, score_.at(s.firstBar), s.bars * score_.barSeconds(), 60, 0.5f);
                break;
            }
            case SectionKind::Chorus:
                // Fast songs get a kick on each beat; slower ones a broken pattern with an extra
                // push on odd bars.
                if (fourOnFloor_) {
                    for (int st = 0; st < 16; st += 4)
                        hit(Inst::Kick, st, st == 0 ? 1.0f : 0.9f);
                } else {
                    hit(Inst::Kick, 0, 1.0f);
                    hit(Inst::Kick, 6, 0.75f);
                    hit(Inst::Kick, 8, 0.9f);
                    if (b % 2)
                        hit(Inst::Kick, 11, 0.65f);
                }
                hit(Inst::Snare, 4, gentle_ ? 0.55f : 0.9f);
                hit(Inst::Snare, 12, gentle_ ? 0.55f : 0.9f);
                if (!gentle_) {
                    hit(Inst::Clap, 4, 0.6f);
                    hit(Inst::Clap, 12, 0.6f);
                }
                if (busyHats_) {
                    for (int st = 0; st < 16; ++st)
                        hit(Inst::Hat, st, st % 4 == 2 ? 0.5f : (st % 2 ? 0.22f : 0.32f));
                } else {
                    for (int st = 0; st < 16; st += 2) {
                        if (st % 4 == 2 && !gentle_)
                            hit(Inst::OpenHat, st, 0.4f);
                        else
                            hit(Inst::Hat, st, 0.35f);
                    }
                }
                if (b == 0)
                    hit(Inst::Crash, 0, 0.8f);
                break;
            case SectionKind::Break:
                if (b == 0) {
                    hit(Inst::Crash, 0, 0.6f);
                    hit(Inst::Kick, 0, 0.9f);
                }
                // The break is otherwise almost without drums; four rising hats in the second half
                // of its last bar, from 0.25 to 0.49, lead out of it.
                if (b == s.bars - 1)
                    for (int st = 8; st < 16; st += 2)
                        hit(Inst::Hat, st, 0.25f + 0.04f * static_cast<float>(st - 8));
                break;
            case SectionKind::Outro:
                if (b < s.bars - 1) {
                    // Over a four-bar outro the factor goes 1, 0.875, 0.75, and the last bar has
                    // just one kick, leaving room for the closing chord that write adds after it.
                    float fade = 1.0f - 0.5f * static_cast<float>(b) / static_cast<float>(s.bars);
                    hit(Inst::Kick, 0, 0.9f * fade);
                    hit(Inst::Kick, 8, 0.75f * fade);
                    hit(Inst::Snare, 12, 0.6f * fade);
                    for (int st = 0; st < 16; st += 2)
                        hit(Inst::Hat, st, 0.3f * fade);
                } else {
                    hit(Inst::Kick, 0, 0.8f);
                }
                if (b == 0)
                    hit(Inst::Crash, 0, 0.7f);
                break;
        }
        // Fills lead the ear into the next section; smaller ones mark every fourth bar.
        bool canFill = s.kind == SectionKind::Verse || s.kind == SectionKind::Chorus;
        // The larger fill wins when the last bar is also a fourth bar. Fills are laid over the
        // normal pattern, not put in its place.
        if (canFill && last) {
            const std::vector<std::vector<std::pair<int, Inst>>> fills = {
                {{12, Inst::Snare}, {13, Inst::Snare}, {14, Inst::TomHi}, {15, Inst::TomLo}},
                {{8, Inst::TomHi},
                 {10, Inst::TomHi},
                 {12, Inst::TomLo},
                 {14, Inst::TomLo},
                 {15, Inst::Snare}},
                {{12, Inst::Snare}, {13, Inst::TomHi}, {14, Inst::Snare}, {15, Inst::TomLo}}};
            for (auto [st, inst] : rng_.pick(fills))
                hit(inst, st, gentle_ ? 0.5f : 0.8f);
        } else if (canFill && phraseEnd && !gentle_) {
            hit(Inst::Snare, 14, 0.45f);
            hit(Inst::Snare, 15, 0.6f);
        }
    }

    void writeHarmony(const Section& s, int b) {
        const int bar = s.firstBar + b;
        const int chord = chordRoot(s, b);
        const double barLen = score_.barSeconds();
        const double t0 = score_.at(bar);
        const double six = score_.beatSeconds() / 4.0;
        // Keeps the bass root at 36 or above, so it stays within one octave, 36 to 47. In A minor
        // the tonic's 33 moves up to 45, while the chord on degree 2 is already at 36 and stays.
        const int bassRoot = h_.pitch(chord, 1) < 36 ? h_.pitch(chord, 2) : h_.pitch(chord, 1);
        // Bass
        switch (s.kind) {
            case SectionKind::Intro:
                if (b >= s.bars / 2)
                    add(Inst::Bass, t0, barLen * 0.95, bassRoot, 0.6f);
                break;
            case SectionKind::Break:
                add(Inst::Bass, t0, barLen * 0.98, bassRoot, 0.45f);
                break;
            case SectionKind::Outro:
                if (b < s.bars - 1)
                    add(Inst::Bass, t0, barLen * 0.5, bassRoot, 0.6f);
                break;
            case SectionKind::Build:
                for (int st = 0; st < 16; st += 2)
                    add(Inst::Bass, t0 + st * six, six * 1.6, bassRoot, 0.7f);
                break;
            case SectionKind::Verse:
                if (gentle_) {
                    add(Inst::Bass, t0, barLen * 0.48, bassRoot, 0.7f);
                    // On odd bars the second note is the fifth, 7 semitones up, which keeps the
                    // slow line moving.
                    add(Inst::Bass, t0 + 8 * six, barLen * 0.45, bassRoot + (b % 2 ? 7 : 0), 0.6f);
                } else {
                    for (int st : {0, 3, 6, 8, 11, 14})
                        add(Inst::Bass, t0 + st * six, six * 2.2, bassRoot + (st == 14 ? 12 : 0),
                            st == 0 ? 0.85f : 0.65f);
                }
                break;
            case SectionKind::Chorus:
                if (fourOnFloor_) {
                    // The bass falls halfway between the four kicks, so the two do not cover each
                    // other. A softer note marks the downbeat, and one an octave higher on the
                    // last sixteenth leads into the next bar.
                    for (int st = 2; st < 16; st += 4)
                        add(Inst::Bass, t0 + st * six, six * 1.8, bassRoot, 0.85f);
                    add(Inst::Bass, t0, six * 1.5, bassRoot, 0.6f);
                    add(Inst::Bass, t0 + 15 * six, six * 0.9, bassRoot + 12, 0.5f);
                } else {
                    for (int st : {0, 2, 6, 8, 10, 14})
                        add(Inst::Bass, t0 + st * six, six * 1.8, bassRoot + (st == 10 ? 12 : 0), 0.8f);
                }
                break;
        }
        // Chords: pad under calm parts, keys stabs in verses, pad and arpeggio in choruses.
        std::vector<int> voicing;
        // Stacking scale degrees two apart makes each triad major, minor or diminished as the key
        // dictates.
        for (int d : {0, 2, 4})
            voicing.push_back(h_.pitch(chord + d, 4));
        // Chords whose root lies above 67 move down an octave as a whole, out of the lead's way:
        // the A minor tonic 69, 72, 76 becomes 57, 60, 64.
        if (voicing.front() > 67)
            for (int& v : voicing)
                v -= 12;
        const bool wantPad = s.kind != SectionKind::Verse || gentle_;
        if (wantPad) {
            float v = s.kind == SectionKind::Chorus ? 0.45f : 0.55f;
            // Each pad runs 2% past its bar, so successive chords overlap slightly and leave no
            // gap.
            for (int p : voicing)
                add(Inst::Pad, t0, barLen * 1.02, p, v);
            if (s.kind == SectionKind::Break)
                add(Inst::Pad, t0, barLen * 1.02, voicing.front() - 12, 0.4f);
        }
        if (s.kind == SectionKind::Verse || (s.kind == SectionKind::Chorus && !gentle_)) {
            const std::vector<int> stabs =
                gentle_ ? std::vector<int>{0, 8} : std::vector<int>{0, 3, 6, 10, 12};
            for (int st : stabs)
                for (int p : voicing)
                    add(Inst::Keys, t0 + st * six, six * (st == 0 ? 3.0 : 1.8), p, st == 0 ? 0.55f : 0.4f);
        }
        if ((s.kind == SectionKind::Chorus && facts_.difficulty >= 2) || s.kind == SectionKind::Build) {
            // The shape indexes the three chord tones plus the root an octave higher, all raised
            // by 12. Over A minor voiced at 57, 60, 64 it plays 69, 72, 76, 81, 76, 72, 69, 76
            // twice a bar.
            const std::array<int, 8> shape = {0, 1, 2, 3, 2, 1, 0, 2};
            std::vector<int> tones = voicing;
            tones.push_back(voicing.front() + 12);
            for (int st = 0; st < 16; ++st) {
                int p = tones[static_cast<std::size_t>(shape[static_cast<std::size_t>(st % 8)])] + 12;
                add(Inst::Arp, t0 + st * six, six * 0.9, p, st % 4 == 0 ? 0.5f : 0.32f);
            }
        }
    }

    void writeBar(const Section& s, int b) {
        writeDrums(s, b);
        writeHarmony(s, b);
    }

    // writeMelody compares addresses with this result, so the section passed to it must be the
    // element in score_.sections and not a copy.
    const Section* lastChorus() const {
        for (auto it = score_.sections.rbegin(); it != score_.sections.rend(); ++it)
            if (it->kind == SectionKind::Chorus)
                return &*it;
        return nullptr;
    }

    void writeMelody(const Section& s) {
        const double six = score_.beatSeconds() / 4.0;
        auto emit = [&](const std::vector<MelNote>& phrase, int firstBar, int bars, float vel, int octave) {
            // Repeats the phrase every four bars and cuts the last pass at the section's end: in a
            // six-bar section the second pass plays only its first two bars. Breaking out is
            // enough because a phrase is in ascending step order.
            for (int start = 0; start < bars; start += 4) {
                for (const MelNote& n : phrase) {
                    int bar = start + n.step / 16;
                    if (bar >= bars)
                        break;
                    double t = score_.at(firstBar + start) + n.step * six;
                    add(Inst::Lead, t, n.len * six * 0.92, h_.pitch(n.degree, octave), vel);
                }
            }
        };
        switch (s.kind) {
            case SectionKind::Chorus: {
                emit(chorusHook_, s.firstBar, s.bars, 0.8f, leadOctave_);
                // The last chorus lifts: a third under the hook, as a second singer would.
                if (&s == lastChorus()) {
                    for (int start = 0; start < s.bars; start += 4) {
                        for (const MelNote& n : chorusHook_) {
                            if (start + n.step / 16 >= s.bars)
                                break;
                            // Two scale degrees lower is a third within the key, so the interval
                            // is major or minor as the scale requires. Timing and cut-off match
                            // the hook exactly.
                            add(Inst::Harmony, score_.at(s.firstBar + start) + n.step * six,
                                n.len * six * 0.92, h_.pitch(n.degree - 2, leadOctave_), 0.45f);
                        }
                    }
                }
                break;
            }
            case SectionKind::Verse:
                emit(verseHook_, s.firstBar, s.bars, 0.5f, verseOctave_);
                break;
            case SectionKind::Break: {
                // Long held notes over the pad: one chord tone per bar.
                for (int b = 0; b < s.bars; ++b) {
                    int chord = chordRoot(s, b);
                    // Alternates the chord's fifth and third from bar to bar. Degrees above 9 drop
                    // an octave to stay in the hook's range: chord 6 on an even bar gives 10,
                    // which becomes 3.
                    int deg = chord + (b % 2 ? 2 : 4);
                    if (deg > 9)
                        deg -= 7;
                    add(Inst::Lead, score_.at(s.firstBar + b), score_.barSeconds() * 0.96,
                        h_.pitch(deg, leadOctave_), 0.55f);
                }
                break;
            }
            case SectionKind::Outro: {
                // Recalls the first bar of the chorus hook and then holds the tonic for the
                // remaining bars.
                if (s.bars >= 2) {
                    std::vector<MelNote> head;
                    for (const MelNote& n : chorusHook_)
                        if (n.step < 16)
                            head.push_back(n);
                    emit(head, s.firstBar, 1, 0.55f, leadOctave_);
                    add(Inst::Lead, score_.at(s.firstBar + 1), score_.barSeconds() * (s.bars - 1),
                        h_.pitch(0, leadOctave_), 0.5f);
                }
                break;
            }
            default:
                break;
        }
    }

    const SongFacts& facts_;
    Score& score_;
    Rng rng_;
    Harmony h_;
    // Set for slow, easy songs; it thins the kicks, softens the backbeat, skips the small fills
    // and gives the chorus a calm rhythm.
    bool gentle_ = false;
    bool fourOnFloor_ = false;
    bool busyHats_ = false;
    int leadOctave_ = 5;  // the chorus hook's, and the held notes' of breaks and the outro
    int verseOctave_ = 5;
    std::array<int, 4> verseProg_{};
    std::array<int, 4> chorusProg_{};
    std::array<int, 4> breakProg_{};
    std::vector<MelNote> verseHook_;
    std::vector<MelNote> chorusHook_;
};

}  // namespace

// Reads a letter in either case, an optional # or b, and the word "minor" anywhere in the text;
// without that word the key is major. On false neither output has been touched.
bool parseKey(const std::string& key, int& rootPitchClass, bool& minor) {
    if (key.empty())
        return false;
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    if (letter < 'A' || letter > 'G')
        return false;
    int pc = base[letter - 'A'];
    std::size_t i = 1;
    if (i < key.size() && key[i] == '#') {
        ++pc;
        ++i;
    } else if (i < key.size() && key[i] == 'b') {
        --pc;
        ++i;
    }
    // Adding 12 first keeps the remainder from going negative: Cb is -1 and becomes 11, while B#
    // is 12 and becomes 0.
    rootPitchClass = (pc + 12) % 12;
    minor = key.find("minor") != std::string::npos;
    return true;
}

Score compose(const SongFacts& facts) {
    Score score;
    score.id = facts.id;
    score.bpm = facts.bpm;
    score.leadIn = kLeadIn;
    double bar = score.barSeconds();
    // Rounds to whole bars, so the song only comes close to the requested length. With 2 s bars,
    // 90 s gives (90 - 2) / 2 = 44. An odd count goes up by one, and 8 is the least planSections
    // can divide.
    int bars = static_cast<int>(std::lround((facts.seconds - kLeadIn - kTail) / bar));
    bars = std::max(8, bars + (bars % 2));
    score.bars = bars;
    int at = 0;
    // The preview start becomes the nearest bar: with 2 s bars, 40 s gives 19.875 and so bar 20.
    // Without a preview it is 0, meaning no wish.
    int chorusBar =
        facts.previewStart > 0 ? static_cast<int>(std::lround((facts.previewStart - kLeadIn) / bar)) : 0;
    for (const Plan& p : planSections(bars, chorusBar)) {
        Section s;
        s.kind = p.kind;
        s.firstBar = at;
        s.bars = p.bars;
        s.start = score.at(at);
        s.end = score.at(at + p.bars);
        score.sections.push_back(s);
        at += p.bars;
    }
    score.length = score.at(bars) + kTail;
    // The writer reads the section list, the bar count and the tempo from score, so all of them
    // must be set by now.
    SongWriter(facts, score).write();
    // A stable sort keeps notes that start together in the order they were written; a plain sort
    // could order them differently from one library to another.
    std::stable_sort(score.notes.begin(), score.notes.end(),
                     [](const Note& a, const Note& b) { return a.t < b.t; });
    return score;
}

}  // namespace songgen
