// Every chart the build generates must load as the game reads charts, keep to
// the rules that make it clearable, and use the note types the way the music asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/chart/ChartRules.h"

namespace {

using nlohmann::json;

// Checks the generated charts as plain JSON, without the game's loader, against the catalogue, the
// limits in songgen and the composer's event files. The chart tests mostly loop over songs(),
// which joins each catalogue row to its chart, and walk the notes in file order, carrying state
// such as the last time or ball position from note to note. The song tests compare the sections
// and lead notes from songEvents() with fixed bounds. Each test reads its files afresh, so no
// state passes between tests and they can run in any order, but the generated directory must be
// filled first.
std::filesystem::path notesDir() {
    return std::filesystem::path(ARCROLL_GENERATED_DIR) / "songs" / "Notes";
}

// A file that can't be opened or parsed makes json::parse throw, so the calling test fails there
// instead of going on with an empty document.
json readJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

// These fields hold numbers as text. std::stod stops quietly at the first character it can't use,
// so the count of used characters is compared with the length: "12_3" yields 12 with 2 of 4 used
// and fails. Text with no leading number throws and ends the test.
double number(const json& note, const char* key) {
    const std::string& s = note.at(key).get_ref<const std::string&>();
    std::size_t used = 0;
    double v = std::stod(s, &used);
    EXPECT_EQ(used, s.size()) << key << " is not a plain number: " << s;
    return v;
}

// Gives the shorter way round the circle, from 0 to 180 degrees: 350 and 10 differ by 340, which
// becomes 20. The fmod drops whole turns, so angles outside 0 to 360 may be passed in.
double ringDistance(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

struct Song {
    int id;
    int difficulty;
    double seconds;
    json chart;
};

std::vector<Song> songs() {
    std::vector<Song> out;
    json cat = readJson(std::filesystem::path(ARCROLL_SOURCE_DIR) / "content" / "songs" / "catalogue.json");
    for (const auto& row : cat["songs"]) {
        // The chart starts out null and is filled on the next line from the file named by the bare
        // id, so a catalogue row without a chart throws here.
        Song s{row["id"].get<int>(), row["difficulty"].get<int>(), row["seconds"].get<double>(), {}};
        s.chart = readJson(notesDir() / std::to_string(s.id));
        out.push_back(std::move(s));
    }
    return out;
}

TEST(GeneratedCharts, EveryNoteHasTheFieldsOfTheFormatInTimeOrder) {
    for (const Song& song : songs()) {
        SCOPED_TRACE(song.id);
        ASSERT_TRUE(song.chart.is_array());
        ASSERT_GT(song.chart.size(), 20u);
        // Starting at 0 also rejects a negative time on the first note. Later notes may share a
        // time, since the order check allows equality.
        double last = 0;
        for (const auto& n : song.chart) {
            ASSERT_TRUE(n.at("time").is_number());
            ASSERT_TRUE(n.at("type").is_number_integer());
            ASSERT_TRUE(n.at("pos").is_number());
            ASSERT_TRUE(n.at("size").is_number());
            for (const char* k : {"moveAB", "fillAB", "p1"})
                ASSERT_TRUE(n.at(k).is_string()) << k;
            ASSERT_TRUE(n.at("isAddStar").is_boolean());
            const double t = n["time"].get<double>();
            const int type = n["type"].get<int>();
            ASSERT_GE(t, last);
            last = t;
            ASSERT_GE(type, 1);
            ASSERT_LE(type, 8);
            switch (type) {
                case 2: {  // moving arch: start angle in moveAB, direction in p1 agreeing with the sweep
                    double start = number(n, "moveAB"), end = n["pos"].get<double>();
                    const std::string& p1 = n["p1"].get_ref<const std::string&>();
                    ASSERT_TRUE(p1 == "1" || p1 == "-1") << p1;
                    // A sweep to a smaller angle needs "1" and any other needs "-1": 200 to 150
                    // takes "1", 150 to 200 takes "-1", and equal angles count as "-1".
                    EXPECT_EQ(p1 == "1", start > end) << "at " << t;
                    break;
                }
                case 6:
                    EXPECT_GT(number(n, "p1"), n["size"].get<double>());
                    break;  // shrinks, so starts wider
                case 7:
                case 8:
                    EXPECT_GT(number(n, "p1"), t);
                    break;  // ends after it starts
                default:
                    break;
            }
            // Called only for its check that moveAB is a plain number; the result is dropped. Type
            // 2 already had this check in the switch.
            if (type == 1 || type == 6)
                number(n, "moveAB");
        }
        // Compares the start of the last note, not the end time a spiral or tunnel keeps in p1.
        EXPECT_LE(last, song.seconds + 2.0) << "a note after the end of the music";
    }
}

TEST(GeneratedCharts, ExactlyThreeStarsSpreadOverTheSong) {
    for (const Song& song : songs()) {
        SCOPED_TRACE(song.id);
        std::vector<double> stars;
        for (const auto& n : song.chart)
            if (n["type"] == 4)
                stars.push_back(n["time"].get<double>());
        // Must stop the test on failure, because stars[0] to stars[2] are read below.
        ASSERT_EQ(stars.size(), static_cast<std::size_t>(songgen::kStarsPerChart));
        // The spread is measured against the last note's time, not the song's length. With an end
        // of 100, stars at 40, 56 and 72 pass: 40 is under 45, 72 is over 70 and both gaps are 16,
        // over 15.
        const double end = song.chart.back()["time"].get<double>();
        EXPECT_LT(stars[0], end * 0.45);
        EXPECT_GT(stars[2], end * 0.7);
        EXPECT_GT(stars[1] - stars[0], end * 0.15);
        EXPECT_GT(stars[2] - stars[1], end * 0.15);
    }
}

// Each position the ball must reach can be reached from the one before in time,
// turning no faster than a finger can, and every decoy leaves room for the ball.
TEST(GeneratedCharts, ClearableByAGoodPlayer) {
    for (const Song& song : songs()) {
        SCOPED_TRACE(song.id);
        // The ball starts at 180 degrees at time 0. A spiralEnd of -1 lets a note at time 0 pass
        // the strict comparisons below.
        double ball = 180.0, ballTime = 0.0, spiralEnd = -1.0;
        for (const auto& n : song.chart) {
            const int type = n["type"].get<int>();
            const double t = n["time"].get<double>();
            if (type == 7) {
                ASSERT_GT(t, spiralEnd) << "spirals overlap";
                spiralEnd = number(n, "p1");
                // A spiral's size counts turns, not degrees. With pos 90 and size 1.5 the ball
                // ends at 90 - 540 = -450, the same place as 270; ringDistance removes the extra
                // turns.
                ball = n["pos"].get<double>() - n["size"].get<double>() * 360.0;
                // Turning time for the next target counts only from here. A target earlier than
                // this gets a negative allowance and fails, even when the ball is already in
                // place.
                ballTime = spiralEnd + songgen::kAfterSpiralSeconds;
                continue;
            }
            const bool target = type == 1 || type == 2 || type == 4 || type == 5 || type == 6;
            if (!target)
                continue;
            ASSERT_GT(t, spiralEnd) << "a target inside a spiral, where steering is off, at " << t;
            // A full ring asks for no turn, so ball and ballTime stay as they were and the next
            // target is measured from the one before the ring. The spiral check above still
            // applies to it.
            if (n["size"].get<double>() >= 360.0)
                continue;
            const double dist = ringDistance(ball, n["pos"].get<double>());
            // The turn allowed grows with the time since the last target, plus 0.05 degrees for
            // rounding. For a moving arch, pos is the end of its sweep, so that is the angle to
            // reach.
            ASSERT_LE(dist, songgen::kMaxTurnDegreesPerSecond * (t - ballTime) + 0.05)
                << "unreachable at " << t << ": " << dist << " degrees in " << (t - ballTime) << " s";
            const std::string& fill = n["fillAB"].get_ref<const std::string&>();
            if (!fill.empty()) {
                ASSERT_TRUE(type == 1 || type == 2 || type == 6);
                auto us = fill.find('_');
                ASSERT_NE(us, std::string::npos);
                int k = std::stoi(fill.substr(0, us)), w = std::stoi(fill.substr(us + 1));
                // fillAB is "count_width". The degrees left over are shared between one more gap
                // than there are decoys: size 60 with "3_40" leaves 360 - 180 = 180, and 180 / 4
                // gives gaps of 45.
                double gap = (360.0 - (n["size"].get<double>() + k * w)) / (k + 1);
                EXPECT_GE(gap, songgen::kMinDecoyGapDegrees) << "at " << t;
            }
            ball = n["pos"].get<double>();
            ballTime = t;
        }
    }
}

// A harder song has decoys beside more of its arches than any easier song, and
// more of them beside one arch.
TEST(GeneratedCharts, DecoysGrowWithDifficulty) {
    // share is the fraction of a song's arches that have decoys, and most is the largest number
    // beside one arch.
    struct Decoys {
        int difficulty;
        double share;
        int most;
    };
    std::vector<Decoys> all;
    for (const Song& song : songs()) {
        int arches = 0, with = 0, most = 0;
        for (const auto& n : song.chart) {
            int type = n["type"].get<int>();
            if (type != 1 && type != 2 && type != 6)
                continue;
            ++arches;
            const std::string& fill = n["fillAB"].get_ref<const std::string&>();
            if (!fill.empty()) {
                ++with;
                // std::stoi stops at the underscore, so "3_40" gives the count 3.
                most = std::max(most, std::stoi(fill));
            }
        }
        all.push_back({song.difficulty, static_cast<double>(with) / arches, most});
    }
    // Compares each song with every harder one; songs of equal difficulty are not compared. The
    // share must rise strictly, while the largest count may tie.
    for (const Decoys& easy : all) {
        for (const Decoys& hard : all) {
            if (hard.difficulty <= easy.difficulty)
                continue;
            EXPECT_GT(hard.share, easy.share)
                << "difficulty " << easy.difficulty << " vs " << hard.difficulty;
            EXPECT_GE(hard.most, easy.most) << "difficulty " << easy.difficulty << " vs " << hard.difficulty;
        }
    }
    EXPECT_GE(
        std::max_element(all.begin(), all.end(), [](auto& x, auto& y) { return x.most < y.most; })->most, 3);
}

// The song's landmarks as the composer wrote them.
json songEvents(int id) {
    return readJson(std::filesystem::path(ARCROLL_GENERATED_DIR) / "songevents" /
                    (std::to_string(id) + ".json"));
}

// Every full song has every kind of element; the tutorial song keeps to the gentle ones.
TEST(GeneratedCharts, EverySongUsesEveryNoteType) {
    for (const Song& song : songs()) {
        SCOPED_TRACE(song.id);
        // Indexing a std::map adds a missing key with 0, so a type the chart lacks fails its
        // expectation instead of throwing.
        std::map<int, int> count;
        for (const auto& n : song.chart)
            ++count[n["type"].get<int>()];
        if (song.id == 1001) {
            for (int gentle : {1, 3, 4})
                EXPECT_GT(count[gentle], 0) << "type " << gentle;
            continue;
        }
        for (int type = 1; type <= 8; ++type)
            EXPECT_GT(count[type], 0) << "type " << type;
        EXPECT_GT(count[1], count[2] + count[6]) << "plain arches carry the song";
    }
}

// Tunnels and spirals take the ball through what the music holds: a breakdown's
// sustained chords, or a long held note of the melody. Colour gates open sections.
TEST(GeneratedCharts, TunnelsAndSpiralsSitOnSustainedPassagesAndGatesOnSectionChanges) {
    for (const Song& song : songs()) {
        SCOPED_TRACE(song.id);
        const json ev = songEvents(song.id);
        // True when a to b lies within from to to, with a millisecond of slack at each end for
        // rounded times.
        auto inside = [](double a, double b, double from, double to) {
            return a >= from - 1e-3 && b <= to + 1e-3;
        };
        // The whole passage must fit in one break section; two neighbouring sections are not
        // joined.
        auto inBreak = [&](double a, double b) {
            for (const auto& s : ev["sections"])
                if (s["kind"] == "break" && inside(a, b, s["start"].get<double>(), s["end"].get<double>()))
                    return true;
            return false;
        };
        // Only a lead note of at least half a second counts as held, and it must cover the passage
        // alone: 10.0 to 10.8 fits a note at 10.0 lasting 0.8.
        auto onHeldNote = [&](double a, double b) {
            for (const auto& l : ev["lead"]) {
                double t = l["t"].get<double>();
                if (l["dur"].get<double>() >= 0.5 && inside(a, b, t, t + l["dur"].get<double>()))
                    return true;
            }
            return false;
        };
        // Starts are rounded to whole milliseconds so the set can be searched by equality: 12.3456
        // and 12.3461 both become 12.346. The gate lookup below must round the same way.
        std::set<double> sectionStarts;
        for (const auto& s : ev["sections"])
            sectionStarts.insert(std::round(s["start"].get<double>() * 1000.0) / 1000.0);
        for (const auto& n : song.chart) {
            const int type = n["type"].get<int>();
            const double t = n["time"].get<double>();
            if (type == 8) {
                EXPECT_TRUE(inBreak(t, number(n, "p1"))) << "tunnel at " << t;
            } else if (type == 7) {
                EXPECT_TRUE(inBreak(t, number(n, "p1")) || onHeldNote(t, number(n, "p1")))
                    << "spiral at " << t;
            } else if (type == 3) {
                EXPECT_TRUE(sectionStarts.count(std::round(t * 1000.0) / 1000.0)) << "gate at " << t;
            }
        }
    }
}

TEST(GeneratedCharts, TheGuideSongOpensWithTenGentleArrowArches) {
    json chart = readJson(notesDir() / "1001");
    int arches = 0;
    // The first arch is measured from the ball's starting angle at time 0, so it must lie between
    // 135 and 225 degrees and come no sooner than 1 second in.
    double lastPos = 180.0, lastTime = 0.0;
    for (const auto& n : chart) {
        int type = n["type"].get<int>();
        if (type != 1 && type != 2 && type != 6)
            continue;
        SCOPED_TRACE(arches);
        EXPECT_EQ(type, 1);
        EXPECT_TRUE(n["fillAB"].get_ref<const std::string&>().empty());
        EXPECT_GE(n["size"].get<double>(), 90.0);
        EXPECT_LE(ringDistance(lastPos, n["pos"].get<double>()), 45.0);
        EXPECT_GE(n["time"].get<double>() - lastTime, 1.0);
        lastPos = n["pos"].get<double>();
        lastTime = n["time"].get<double>();
        // Arches after the tenth are free of these limits. A chart with fewer leaves the loop
        // early and fails the count below.
        if (++arches == 10)
            break;
    }
    EXPECT_EQ(arches, 10);
    EXPECT_NEAR(chart.back()["time"].get<double>(), 40.0, 5.0);
}

TEST(GeneratedCharts, OnlyTheServerSongIsListedAsServerOnly) {
    json manifest = readJson(std::filesystem::path(ARCROLL_GENERATED_DIR) / "songs" / "manifest.json");
    // Compares whole arrays, so an extra entry or another order fails too.
    EXPECT_EQ(manifest["serverOnly"], json({"Songs/1010.mp3", "Notes/1010"}));
    // Covers every catalogue song, with no exception for one listed as server only.
    for (const Song& song : songs())
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(ARCROLL_GENERATED_DIR) / "songs" / "Songs" /
                                            (std::to_string(song.id) + ".mp3")));
}

}  // namespace

namespace {

// The song list previews [mp3_start, mp3_end): the composer puts the first chorus there.
TEST(GeneratedSongs, ThePreviewWindowOpensOnTheFirstChorus) {
    json cat = readJson(std::filesystem::path(ARCROLL_SOURCE_DIR) / "content" / "songs" / "catalogue.json");
    for (const auto& row : cat["songs"]) {
        const int id = row["id"].get<int>();
        const double start = row["mp3_start"].get<double>();
        if (start <= 0)
            continue;
        SCOPED_TRACE(id);
        const json events = songEvents(id);
        // Stays -1 when there is no chorus, which fails the comparison below because start is
        // above 0 here and the tolerance is 0.6.
        double chorus = -1;
        for (const auto& s : events["sections"]) {
            if (s["kind"] == "chorus") {
                chorus = s["start"].get<double>();
                break;
            }
        }
        EXPECT_NEAR(chorus, start, 0.6);
        EXPECT_GE(events["length"].get<double>(), 60.0);
        EXPECT_LE(events["length"].get<double>(), 150.0);
    }
}

// The shape a listener expects: intro, at least two choruses with a breakdown
// before the last, an outro; a lead that sings in the treble, not in whistle range.
TEST(GeneratedSongs, ShapedLikeASongWithTheLeadInASingingRegister) {
    for (int id = 1001; id <= 1010; ++id) {
        SCOPED_TRACE(id);
        const json events = songEvents(id);
        std::vector<std::string> kinds;
        for (const auto& s : events["sections"])
            kinds.push_back(s["kind"].get<std::string>());
        EXPECT_EQ(kinds.front(), "intro");
        EXPECT_EQ(kinds.back(), "outro");
        // Searching backwards finds the last chorus, and going on from it towards rend looks only
        // at earlier sections. In intro, chorus, break, chorus, outro it stops at the fourth and
        // then finds the third. With no chorus the range is empty and the check fails.
        auto lastChorus = std::find(kinds.rbegin(), kinds.rend(), "chorus");
        EXPECT_GE(std::count(kinds.begin(), kinds.end(), "chorus"), 2);
        EXPECT_NE(std::find(lastChorus, kinds.rend(), "break"), kinds.rend())
            << "no breakdown before the last chorus";
        std::vector<int> lead;
        for (const auto& l : events["lead"])
            lead.push_back(l["midi"].get<int>());
        ASSERT_GT(lead.size(), 20u);
        std::sort(lead.begin(), lead.end());
        // After sorting, the middle element is the median pitch, so a few stray notes don't decide
        // the register. In MIDI numbers, with middle C at 60, it must lie from the G above that to
        // the B an octave higher; the highest note may reach 91.
        EXPECT_GE(lead[lead.size() / 2], 67);
        EXPECT_LE(lead[lead.size() / 2], 83);
        EXPECT_LE(lead.back(), 91);
    }
}

}  // namespace
