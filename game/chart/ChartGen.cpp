/*
 * Turns a score into a timed list of chart notes, writes such a list as JSON and checks that it
 * can be played. Charter first reserves the spans of tunnels and spirals, then gathers and thins
 * the times for arches, clears those next to colour gates and picks the stars. A last walk in time
 * order gives each note its angle, keeping it within reach of the one before. checkChart replays
 * that walk on the finished list with the same turn and spiral constants.
 */
#include "game/chart/ChartGen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "game/chart/ChartRules.h"

namespace songgen {
namespace {

// These numbers are written to the chart as each note's type, so they must not be renumbered.
enum Type {
    Normal = 1,
    Move = 2,
    ChangeColor = 3,
    Star = 4,
    Diamond = 5,
    ShrinkArch = 6,
    SpiralArch = 7,
    Tunnel = 8
};

// The standard fixes mt19937's raw output but not that of its distributions, so reducing the raw
// numbers here gives the same draws for a seed with any library. Adding, removing or reordering a
// draw changes everything after it in the chart.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : gen_(seed) {}
    // Runs from 0 to 0.999999, so chance(0) is never true and chance(1) always is.
    double uniform() { return static_cast<double>(gen_() % 1000000u) / 1000000.0; }
    bool chance(double p) { return uniform() < p; }
    // Both ends are included: range(-10, 10) picks among 21 values. hi must not be below lo, as hi
    // = lo - 1 would divide by zero.
    int range(int lo, int hi) {
        return lo + static_cast<int>(gen_() % static_cast<std::uint32_t>(hi - lo + 1));
    }

private:
    std::mt19937 gen_;
};

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// fmod keeps the sign of its input, so -30 stays -30 until 360 is added to give 330.
double wrap360(double a) {
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

// Shortest way round the ring between two element angles.
double ringDistance(double a, double b) {
    // For 350 and 10 the wrapped difference is 340, which is over 180, so the answer is 20.
    double d = std::fabs(wrap360(a - b));
    return d > 180.0 ? 360.0 - d : d;
}

// Spirals and tunnels are left out: they hold the ball for a span and are not hit at one angle.
bool isArch(int type) {
    return type == Normal || type == Move || type == ShrinkArch;
}
bool isTarget(int type) {
    return isArch(type) || type == Star || type == Diamond;
}

// A time at which the chart wants something, and what the music says there.
struct Slot {
    double t;
    const Section* section;
    int midi = -1;        // lead pitch starting here, if any
    double leadDur = 0;   // how long that lead note is held
    bool accent = false;  // crash or loud downbeat
};

struct Span {
    double start, end;
};

// Makes one chart and is then spent, since run appends to its vectors. It keeps a reference to the
// score, and slots point at the score's sections, so the score must outlive it.
class Charter {
public:
    Charter(const Score& score, const ChartOptions& opt)
        : score_(score), opt_(opt), rng_(static_cast<std::uint32_t>(score.id) * 40503u + 7u) {
        // The clamp serves the table lookups only; later steps test opt_.difficulty as it was
        // given.
        const int d = std::clamp(opt.difficulty, 1, 4);
        // The gap is the larger of a fixed time and a share of a beat. Difficulty 2 with a 0.5 s
        // beat compares 0.3 with 0.25 and takes 0.3.
        minGap_ = std::max(std::array<double, 4>{0.5, 0.3, 0.22, 0.16}[static_cast<std::size_t>(d - 1)],
                           score.beatSeconds() *
                               std::array<double, 4>{1.0, 0.5, 0.5, 0.25}[static_cast<std::size_t>(d - 1)]);
        width_ = std::array<double, 4>{95, 80, 66, 56}[static_cast<std::size_t>(d - 1)];
        decoyChance_ = std::array<double, 4>{0.05, 0.16, 0.3, 0.45}[static_cast<std::size_t>(d - 1)];
        maxDecoys_ = std::array<int, 4>{1, 1, 2, 3}[static_cast<std::size_t>(d - 1)];
        moveChance_ = std::array<double, 4>{0.12, 0.2, 0.3, 0.36}[static_cast<std::size_t>(d - 1)];
        degPerSemitone_ = std::array<double, 4>{6, 8, 10, 12}[static_cast<std::size_t>(d - 1)];
        for (const Note& n : score.notes) {
            if (n.inst == Inst::Lead)
                lead_.push_back(n);
            if (isDrum(n.inst))
                drums_.push_back(n);
        }
    }

    // The order matters: collectSlots reads the held spans and tunnels, and stars are stored as
    // positions in slots_, so they can be picked only after placeGates has removed its slots.
    std::vector<ChartNote> run() {
        collectHeld();
        collectSlots();
        placeGates();
        pickStars();
        assignAndWalk();
        std::stable_sort(out_.begin(), out_.end(),
                         [](const ChartNote& a, const ChartNote& b) { return a.time < b.time; });
        return out_;
    }

private:
    const Note* leadAt(double t) const {
        for (const Note& n : lead_)
            if (std::fabs(n.t - t) < 1e-6)
                return &n;
        return nullptr;
    }

    // The margin widens the span at both ends: with 0.05, a span from 10 to 12 covers times
    // between 9.95 and 12.05.
    bool inHeld(double t, double margin) const {
        for (const Span& s : held_)
            if (t > s.start - margin && t < s.end + margin)
                return true;
        return false;
    }

    // Breaks become a tunnel and then a spiral; a chorus phrase that ends on a long
    // note may spin the ball through a short spiral on harder songs.
    void collectHeld() {
        for (const Section& s : score_.sections) {
            if (s.kind != SectionKind::Break)
                continue;
            double bar = score_.barSeconds();
            // Half the bars go to the tunnel and a quarter, at least one, to the spiral. In an
            // 8-bar break that is 4 and 2, which leaves about 2 bars for arches.
            if (s.bars >= 4) {
                int tunnelBars = s.bars / 2;
                double tEnd = s.start + tunnelBars * bar;
                tunnels_.push_back({s.start, tEnd - 0.05});
                held_.push_back({s.start, tEnd});
                double spStart = tEnd;
                double spEnd = spStart + std::max(1, s.bars / 4) * bar - 0.1;
                spirals_.push_back({spStart, spEnd});
                // Held longer than the spiral itself, so no arch is asked for until the player has
                // the ball back.
                held_.push_back({spStart, spEnd + kAfterSpiralSeconds});
            } else {
                double spEnd = s.start + bar - 0.1;
                spirals_.push_back({s.start, spEnd});
                held_.push_back({s.start, spEnd + kAfterSpiralSeconds});
            }
        }
        // Depends on the guide option alone: without it, long chorus notes may become spirals at
        // any difficulty.
        if (!opt_.guide) {
            int phrase = 0;
            for (const Note& n : lead_) {
                const Section* s = sectionAt(n.t);
                if (!s || s->kind != SectionKind::Chorus)
                    continue;
                if (n.dur < 1.6 * score_.beatSeconds())
                    continue;
                // A full second of margin keeps these spirals away from tunnels and from each
                // other.
                if (inHeld(n.t, 1.0))
                    continue;
                // Counts only the notes that passed the tests above, and uses the second, fourth
                // and so on.
                if (++phrase % 2)
                    continue;
                // The ball is handed back before the next downbeat, so the accent that follows a
                // held note (the first beat of the next phrase) stays an arch to hit.
                const double bar = score_.barSeconds();
                // The small addition makes a note right on a downbeat look to the following one.
                // With a lead-in of 1 s and 2 s bars, a note at 3 s gives a ratio of 1, rounds up
                // to 2 and yields 5 s.
                const double nextBar = score_.leadIn + std::ceil((n.t - score_.leadIn) / bar + 1e-6) * bar;
                double end = std::min(n.t + n.dur, nextBar - kAfterSpiralSeconds - 0.05);
                if (end - n.t < 0.5)
                    continue;
                spirals_.push_back({n.t, end});
                held_.push_back({n.t, end + kAfterSpiralSeconds});
            }
        }
    }

    // Both bounds sit a microsecond early, so a time that rounding put just before a boundary
    // belongs to the section that starts there. Times outside the song give null.
    const Section* sectionAt(double t) const {
        for (const Section& s : score_.sections)
            if (t >= s.start - 1e-6 && t < s.end - 1e-6)
                return &s;
        return nullptr;
    }

    void collectSlots() {
        const int d = opt_.difficulty;
        const double beat = score_.beatSeconds();
        std::vector<Slot> cands;
        auto addCand = [&](double t, bool accent) {
            const Section* s = sectionAt(t);
            if (!s)
                return;
            Slot slot{t, s};
            if (const Note* n = leadAt(t)) {
                slot.midi = n->midi;
                slot.leadDur = n->dur;
            }
            slot.accent = accent;
            cands.push_back(slot);
        };
        for (const Section& s : score_.sections) {
            for (int b = 0; b < s.bars; ++b) {
                double t0 = score_.at(s.firstBar + b);
                int per = 0;  // arches per bar on the beat grid
                switch (s.kind) {
                    case SectionKind::Intro:
                        per = d <= 1 ? 1 : 2;
                        break;
                    case SectionKind::Outro:
                        per = b < s.bars - 1 ? (d <= 2 ? 1 : 2) : 1;
                        break;
                    case SectionKind::Verse:
                        per = d <= 1 ? 2 : 4;
                        break;
                    case SectionKind::Build:
                        // From difficulty 3 the last bar of a build doubles to 8 arches, one each
                        // half beat.
                        per = d <= 1 ? 2 : (d == 2 ? 4 : (b == s.bars - 1 ? 8 : 4));
                        break;
                    case SectionKind::Chorus:
                        per = d <= 1 ? 2 : 4;
                        break;
                    case SectionKind::Break:
                        per = 2;
                        break;
                }
                // The bar's four beats are split evenly, so per = 2 puts arches on beats one and
                // three. Only the first beat of every fourth bar, counted within the section, is
                // an accent.
                for (int k = 0; k < per; ++k)
                    addCand(t0 + k * (4.0 * beat / per), k == 0 && b % 4 == 0);
            }
        }
        // The melody drives the faster parts: every lead onset is a candidate on harder songs.
        for (const Note& n : lead_) {
            const Section* s = sectionAt(n.t);
            if (!s)
                continue;
            bool want =
                (s->kind == SectionKind::Chorus && d >= 1) || (s->kind == SectionKind::Verse && d >= 3);
            if (want)
                addCand(n.t, false);
        }
        // These hits widen the choice of times; the gap rule below still thins them.
        if (d >= 4) {
            for (const Note& n : drums_)
                if (n.inst == Inst::Snare || n.inst == Inst::TomHi || n.inst == Inst::TomLo)
                    addCand(n.t, false);
        }
        // Equal times can come out in either order, which is harmless because the merge below
        // joins accent and pitch both ways.
        std::sort(cands.begin(), cands.end(), [](const Slot& a, const Slot& b) { return a.t < b.t; });
        double last = -1e9;
        for (const Slot& c : cands) {
            if (c.t < 0.9)
                continue;  // nothing before the player has found the ball
            if (inHeld(c.t, 0.05))
                continue;
            // The gap is measured from the last slot kept. With a gap of 0.3 and a slot at 2.0, a
            // candidate at 2.2 is dropped and one at 2.3 stays.
            if (c.t - last < minGap_ - 1e-6) {
                // Keep the melodic one of two close candidates.
                if (!slots_.empty() && std::fabs(c.t - last) < 1e-6) {
                    // Only candidates at the same time are merged, so a grid beat that is also a
                    // lead onset becomes one slot with both its accent and its pitch.
                    Slot& kept = slots_.back();
                    kept.accent = kept.accent || c.accent;
                    if (kept.midi < 0 && c.midi >= 0) {
                        kept.midi = c.midi;
                        kept.leadDur = c.leadDur;
                    }
                }
                continue;
            }
            slots_.push_back(c);
            last = c.t;
        }
        // Diamonds inside tunnels on the downbeats, and now and then on an off-beat of a verse.
        for (const Span& tn : tunnels_) {
            // Starts one bar in and stops 0.3 s before the end. A tunnel from 20 to 27.95 with 2 s
            // bars gets diamonds at 22, 24 and 26.
            for (double t = tn.start + score_.barSeconds(); t < tn.end - 0.3; t += score_.barSeconds())
                diamonds_.push_back(t);
        }
    }

    void placeGates() {
        // The first section has nothing to change from, so gates begin with the second; a one-bar
        // outro gets none.
        for (std::size_t i = 1; i < score_.sections.size(); ++i) {
            const Section& s = score_.sections[i];
            if (s.kind == SectionKind::Outro && s.bars < 2)
                continue;
            gates_.push_back(s.start);
        }
        // No arch shares its depth with a gate.
        std::vector<Slot> kept;
        for (const Slot& s : slots_) {
            bool clash = false;
            for (double g : gates_)
                if (std::fabs(s.t - g) < 0.15)
                    clash = true;
            if (!clash)
                kept.push_back(s);
        }
        slots_.swap(kept);
    }

    // Three stars spread over the song, each taking the place of an arch near
    // 30 %, 60 % and 88 % of the way.
    void pickStars() {
        // Needs a score with at least one section.
        double end = score_.sections.back().end;
        for (double frac : {0.3, 0.6, 0.88}) {
            double target = frac * end;
            std::size_t best = slots_.size();
            double bestDist = 1e9;
            for (std::size_t i = 0; i < slots_.size(); ++i) {
                double dist = std::fabs(slots_[i].t - target);
                // Slots already taken are passed over, so the stars are distinct, and on equal
                // distance the earlier slot wins. With too few slots, fewer stars are placed and
                // checkChart reports it.
                if (dist < bestDist && !isStarSlot(i)) {
                    best = i;
                    bestDist = dist;
                }
            }
            if (best < slots_.size())
                starSlots_.push_back(best);
        }
    }

    // Every fourth verse bar trades its third-beat arch for a diamond.
    bool isDiamondSlot(const Slot& slot) const {
        if (slot.section->kind != SectionKind::Verse)
            return false;
        // b runs 1, 5, 9, which is the second bar of each group of four.
        for (int b = 1; b < slot.section->bars; b += 4)
            if (std::fabs(slot.t - score_.at(slot.section->firstBar + b, 8)) < 1e-6)
                return true;
        return false;
    }

    bool isStarSlot(std::size_t i) const {
        return std::find(starSlots_.begin(), starSlots_.end(), i) != starSlots_.end();
    }

    // Walks every positional note in time order, keeping each reachable from the last.
    void assignAndWalk() {
        // index points into the vector that kind names, so those vectors must not change during
        // the walk.
        struct Item {
            double t;
            int kind;  // 0 slot, 1 gate, 2 tunnel, 3 spiral, 4 diamond
            std::size_t index;
        };
        std::vector<Item> items;
        for (std::size_t i = 0; i < slots_.size(); ++i)
            items.push_back({slots_[i].t, 0, i});
        for (std::size_t i = 0; i < gates_.size(); ++i)
            items.push_back({gates_[i], 1, i});
        for (std::size_t i = 0; i < tunnels_.size(); ++i)
            items.push_back({tunnels_[i].start, 2, i});
        for (std::size_t i = 0; i < spirals_.size(); ++i)
            items.push_back({spirals_[i].start, 3, i});
        for (std::size_t i = 0; i < diamonds_.size(); ++i)
            items.push_back({diamonds_[i], 4, i});
        // At equal times the order of the pushes above stands: slot, gate, tunnel, spiral,
        // diamond.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.t < b.t; });

        double ball = 180.0;  // an unturned ball sits at the bottom of the ring
        double ballTime = 0.0;
        int prevMidi = -1;
        int archCount = 0;
        int spiralDir = 1;
        const double limit = kMaxTurnDegreesPerSecond * 0.8;  // headroom for a human reaction
        // Takes the shorter way round and cuts it to what the time since the last note allows.
        // From 350 to a wanted 10, delta is 20; if only 12 can be turned, the note lands at 2.
        auto reachable = [&](double t, double desired) {
            double dt = std::max(0.0, t - ballTime);
            double maxTurn = limit * dt;
            double delta = wrap360(desired - ball + 180.0) - 180.0;
            delta = std::clamp(delta, -maxTurn, maxTurn);
            return std::round(wrap360(ball + delta) * 10.0) / 10.0;
        };
        // Degrees from the bottom of the ring for the ten guide arches. The archCount < 10 test
        // below keeps the index in range.
        const std::array<double, 10> guideOffsets = {0, 0, -30, -30, 0, 30, 30, 0, -40, 0};

        for (const Item& it : items) {
            ChartNote n;
            n.time = std::round(it.t * 100000.0) / 100000.0;
            // Gates and tunnels leave the ball where it was, so the turning time for the next note
            // still counts from the last one that moved it. Only slots go on past the switch.
            switch (it.kind) {
                case 1:
                    n.type = ChangeColor;
                    out_.push_back(n);
                    continue;
                case 2:
                    n.type = Tunnel;
                    n.p1 = num5(tunnels_[it.index].end);
                    out_.push_back(n);
                    continue;
                case 3: {
                    const Span& sp = spirals_[it.index];
                    n.type = SpiralArch;
                    n.pos = reachable(it.t, ball);
                    // A spiral longer than four beats makes a full turn, a shorter one half a
                    // turn.
                    double turns = (sp.end - sp.start) > 2.0 * score_.beatSeconds() * 2.0 ? 1.0 : 0.5;
                    // The sign flips with each spiral, so they turn in alternate directions.
                    n.size = turns * spiralDir;
                    spiralDir = -spiralDir;
                    n.p1 = num5(sp.end);
                    out_.push_back(n);
                    // The spiral carries the ball round and hands it back at its end.
                    ball = wrap360(n.pos - n.size * 360.0);
                    // Turning time counts from the moment control returns, not from the spiral's
                    // start.
                    ballTime = sp.end + kAfterSpiralSeconds;
                    continue;
                }
                case 4:
                    n.type = Diamond;
                    n.pos = reachable(it.t, ball + (rng_.chance(0.5) ? 20.0 : -20.0));
                    out_.push_back(n);
                    ball = n.pos;
                    ballTime = it.t;
                    continue;
                default:
                    break;
            }
            const Slot& slot = slots_[it.index];
            const bool guideArrow = opt_.guide && archCount < 10;
            // Follow the melody's contour; otherwise wander, drifting back towards the bottom.
            double delta;
            if (guideArrow) {
                // Cancels the ball's own angle, so the target is fixed: the third guide arch aims
                // at 180 - 30 = 150.
                delta = 180.0 + guideOffsets[static_cast<std::size_t>(archCount)] - ball;
            } else if (slot.midi >= 0 && prevMidi >= 0) {
                // At difficulty 2 a semitone is 8 degrees, so a rise of 3 semitones asks for a
                // turn of 24.
                delta = (slot.midi - prevMidi) * degPerSemitone_;
            } else {
                delta = (rng_.chance(0.5) ? 1 : -1) * (10.0 + 30.0 * rng_.uniform());
            }
            // The signed angle from the bottom, from -180 up to 180. A ball at 300 gives 120, so
            // the next step is pulled back by 36 degrees.
            double fromBottom = wrap360(ball - 180.0 + 180.0) - 180.0;
            if (!guideArrow && std::fabs(fromBottom) > 110.0)
                delta -= 0.3 * fromBottom;
            // Updated before the type is chosen, so a star or diamond on a melody note still
            // counts in the contour.
            if (slot.midi >= 0)
                prevMidi = slot.midi;
            n.pos = reachable(slot.t, ball + delta);

            // A star slot wins over a diamond slot, and the guide's arches are never traded for
            // diamonds.
            if (!guideArrow && !isStarSlot(it.index) && isDiamondSlot(slot)) {
                n.type = Diamond;
                out_.push_back(n);
                ball = n.pos;
                ballTime = slot.t;
                continue;
            }
            if (isStarSlot(it.index)) {
                n.type = Star;
                out_.push_back(n);
                ball = n.pos;
                ballTime = slot.t;
                continue;
            }
            // Up to 10 degrees either side of the difficulty's width: at difficulty 1, from 85 to
            // 105.
            double w = guideArrow ? 120.0 : std::round(width_ + rng_.range(-10, 10));
            n.size = w;
            n.type = Normal;
            n.moveAB = "0";
            if (!guideArrow) {
                const bool chorusish =
                    slot.section->kind == SectionKind::Chorus || slot.section->kind == SectionKind::Build;
                if (slot.accent && (opt_.difficulty >= 2 || chorusish)) {
                    n.type = ShrinkArch;
                    // The starting width is three times the final one: 80 gives 240, while 105
                    // would give 315 and is held at 300.
                    n.p1 = num(std::min(300.0, w * 3.0));
                    n.moveAB = "0";
                } else if (slot.midi >= 0 && (opt_.difficulty >= 2 || chorusish) &&
                           rng_.chance(moveChance_)) {
                    // A moving arch swings in from the side the melody comes from.
                    n.type = Move;
                    double span = 40.0 + 15.0 * opt_.difficulty + rng_.range(0, 20);
                    // The sweep ends at n.pos and starts span degrees before it. With pos 30, span
                    // 70 and a rising melody it starts at -40.
                    double dir = delta >= 0 ? 1.0 : -1.0;
                    // p1 "1": the angle decreases from start to end; "-1": it increases.
                    n.p1 = dir > 0 ? "-1" : "1";
                    // In the file the angles are unwrapped so the sweep goes the short way.
                    n.moveAB = num(n.pos - dir * span);
                }
                addDecoys(n);
            }
            ++archCount;
            out_.push_back(n);
            ball = n.pos;
            ballTime = slot.t;
        }
        // The last downbeat gets a full ring: everyone finishes on a hit.
        double finalT = score_.at(score_.bars);
        // Left out when the last note is too near. A full ring needs no turn, so its angle is not
        // put through reachable.
        if (finalT - ballTime > minGap_) {
            ChartNote n;
            n.time = std::round(finalT * 100000.0) / 100000.0;
            n.type = Normal;
            n.pos = 0;
            n.size = 360;
            n.moveAB = "0";
            out_.push_back(n);
        }
    }

    // Decoys come at the difficulty's rate over the whole song (a running quota with a
    // little jitter, not a coin per arch), so a harder song always has more of them.
    void addDecoys(ChartNote& n) {
        // The random factor averages 1, so each arch adds decoyChance_ on average. At difficulty 4
        // that is 0.45, or decoys on a little under half the arches.
        decoyQuota_ += decoyChance_ * (0.6 + 0.8 * rng_.uniform());
        if (decoyQuota_ < 1.0)
            return;
        decoyQuota_ -= 1.0;
        int k = rng_.range(1, maxDecoys_);
        // Drops one decoy at a time until the rest fit. The quota is spent even when none does.
        for (; k >= 1; --k) {
            int w = rng_.range(30, 45);
            // k decoys and the arch leave k + 1 gaps. An arch of 80 with two decoys of 40 leaves
            // 200 degrees, about 67 for each gap.
            double gap = (360.0 - (n.size + k * w)) / (k + 1);
            if (gap >= kMinDecoyGapDegrees) {
                n.fillAB = std::to_string(k) + "_" + std::to_string(w);
                return;
            }
        }
    }

    // The same five decimals that note times are rounded to, so an end time compares exactly with
    // them.
    static std::string num5(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.5f", v);
        return buf;
    }

    const Score& score_;
    ChartOptions opt_;
    Rng rng_;
    double minGap_ = 0.5;
    double width_ = 80;
    double decoyChance_ = 0;  // share of arches with decoys
    // Starting half full brings the first decoys sooner than an empty quota would.
    double decoyQuota_ = 0.5;
    int maxDecoys_ = 1;
    double moveChance_ = 0;
    double degPerSemitone_ = 8;
    std::vector<Note> lead_, drums_;
    std::vector<Span> held_, tunnels_, spirals_;
    std::vector<Slot> slots_;
    std::vector<double> gates_, diamonds_;
    std::vector<std::size_t> starSlots_;
    std::vector<ChartNote> out_;
};

}  // namespace

std::vector<ChartNote> generateChart(const Score& score, const ChartOptions& options) {
    return Charter(score, options).run();
}

// Writes the notes in the order given, without sorting or checking them; p1, moveAB and fillAB
// stay text even where they hold numbers.
nlohmann::json chartJson(const std::vector<ChartNote>& notes) {
    nlohmann::json arr = nlohmann::json::array();
    for (const ChartNote& n : notes) {
        arr.push_back({{"time", n.time},
                       {"type", n.type},
                       {"pos", n.pos},
                       {"size", n.size},
                       {"moveAB", n.moveAB},
                       {"fillAB", n.fillAB},
                       {"p1", n.p1},
                       {"isAddStar", false}});
    }
    return arr;
}

// Returns the first problem found, or an empty string when the chart passes.
std::string checkChart(const std::vector<ChartNote>& notes) {
    int stars = 0;
    double ball = 180.0, ballTime = 0.0, lastTime = -1.0;
    for (const ChartNote& n : notes) {
        // Equal times are allowed, as a gate may share its time with another note.
        if (n.time < lastTime)
            return "notes out of time order at " + std::to_string(n.time);
        lastTime = n.time;
        if (n.type < 1 || n.type > 8)
            return "bad note type";
        if (n.type == Star)
            ++stars;
        if (n.type == SpiralArch) {
            // Must match the spiral step in assignAndWalk: from 180, half a turn hands the ball
            // back at 0.
            ball = wrap360(n.pos - n.size * 360.0);
            // p1 has to hold a number here, since std::stod throws on other text.
            ballTime = std::stod(n.p1) + kAfterSpiralSeconds;
            continue;
        }
        // Gates, tunnels and full rings ask for no turn, so they leave ball and ballTime alone.
        if (!isTarget(n.type) || (isArch(n.type) && n.size >= 360.0))
            continue;
        double dist = ringDistance(ball, n.pos);
        // Uses the full turn speed, where the generator stays at 80 % of it. The 0.05 covers
        // angles rounded to a tenth of a degree.
        if (dist > kMaxTurnDegreesPerSecond * (n.time - ballTime) + 0.05)
            return "unreachable note at " + std::to_string(n.time);
        if (!n.fillAB.empty()) {
            int k = 0, w = 0;
            if (std::sscanf(n.fillAB.c_str(), "%d_%d", &k, &w) != 2)
                return "bad decoys";
            if ((360.0 - (n.size + k * w)) / (k + 1) < kMinDecoyGapDegrees)
                return "decoys too tight";
        }
        ball = n.pos;
        ballTime = n.time;
    }
    if (stars != kStarsPerChart)
        return "expected three stars, found " + std::to_string(stars);
    return {};
}

}  // namespace songgen
