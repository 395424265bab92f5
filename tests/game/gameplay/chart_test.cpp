/*
 * Checks the way of a chart from text to playable notes, one stage per test. Parsing turns JSON
 * into notes or gives a reason for refusing it, preparation rewrites notes and drops those that
 * cannot be built, and SongEntity runs both on a text fetched through the ports. The last test
 * replaces the text loader and the layers with recorders, so it sees what was requested and what
 * the player would be shown. Since the ports are global, that test has to uninstall its own before
 * it ends.
 */
#include <map>
#include <mutex>

#include <gtest/gtest.h>

#include "LevelHarness.h"
#include "engine/platform/Log.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/NoteChart.h"
#include "game/gameplay/SongEntity.h"

namespace arcroll {
namespace {

TEST(Chart, ParsesNotesWithDefaults) {
    // The second note leaves out pos, fillAB and isAddStar, which must come back as 0, an empty
    // text and false rather than fail the parse.
    auto list = NoteChart::ParseNoteList(R"([
        {"time": 1.5, "type": 1, "pos": 30, "size": 60, "moveAB": "0", "fillAB": "2_40", "p1": "", "isAddStar": true},
        {"time": 2, "type": 7, "size": -0.5, "p1": "4.5"},
        {"type": 2, "moveAB": 12.5}
    ])");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    const NodeData& a = (*list)[0];
    EXPECT_EQ(a.time, 1.5f);
    EXPECT_EQ(a.type, BlockType::Normal);
    EXPECT_EQ(a.pos, 30.0f);
    EXPECT_EQ(a.fillAB, "2_40");
    EXPECT_TRUE(a.isAddStar);
    const NodeData& b = (*list)[1];
    EXPECT_EQ(b.pos, 0.0f);
    EXPECT_EQ(b.fillAB, "");
    EXPECT_FALSE(b.isAddStar);
    EXPECT_EQ(b.p1, "4.5");
    EXPECT_EQ((*list)[2].moveAB, "12.5");  // a bare number is taken as its text
}

TEST(Chart, TextsThatAreNotChartsAreRejectedWithTheReason) {
    // Byte positions count from 1 and notes from 0. "not json" fails at byte 2, where the "o"
    // breaks the expected "null"; the unclosed array is 12 bytes long, so its error is at byte 13,
    // just past the end.
    for (const auto& [text, reason] : {
             std::pair{"", "not JSON (syntax error at byte 1)"},
             {"not json", "not JSON (syntax error at byte 2)"},
             {"[{\"time\": 1}", "not JSON (syntax error at byte 13)"},
             {"{}", "not a JSON array"},
             {"[1, 2]", "note 0 is not an object"},
             {R"([{"time": 1}, {"time": "soon"}])", "note 1: \"time\" is not a number"},
             {R"([{"type": 1.5}])", "note 0: \"type\" is not an integer code"},
             {R"([{"fillAB": []}])", "note 0: \"fillAB\" is neither a text nor a number"},
             {R"([{"isAddStar": 1}])", "note 0: \"isAddStar\" is not a boolean"},
         }) {
        std::string why;
        EXPECT_FALSE(NoteChart::ParseNoteList(text, &why)) << text;
        EXPECT_EQ(why, reason) << text;
    }
    // An array without notes is a valid chart: the result holds an empty list, unlike the rejected
    // texts above, which give no list at all.
    auto empty = NoteChart::ParseNoteList("[]");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

// Only fillAB has a default, so each row below spells out moveAB and p1, the texts that decide
// whether most of these notes can be built.
NodeData note(float time, BlockType type, float pos, float size, std::string moveAB, std::string p1,
              std::string fillAB = "") {
    NodeData n;
    n.time = time;
    n.type = type;
    n.pos = pos;
    n.size = size;
    n.moveAB = std::move(moveAB);
    n.p1 = std::move(p1);
    n.fillAB = std::move(fillAB);
    return n;
}

using testing::LogCapture;

TEST(Chart, PrepareRewritesMovesAndDropsNotesThatCannotBeBuilt) {
    LogCapture log;
    // The times run from 1 to 10, so a survivor can be recognised by its time. For the spirals,
    // size is in full turns and a segment covers 3 degrees: 0.005 is 1.8 degrees and too short,
    // while -0.5 is half a turn the other way and passes.
    std::vector<NodeData> notes = {
        note(1, BlockType::Move, 30, 60, "90", "1"),             // kept, rewritten
        note(2, BlockType::Move, 30, 60, "left", "1"),           // dropped
        note(3, BlockType::ShrinkArch, 0, 40, "", "120"),        // kept
        note(4, BlockType::ShrinkArch, 0, 40, "", "wide"),       // dropped
        note(5, BlockType::SpiralArch, 0, 0.5f, "", "x"),        // dropped
        note(6, BlockType::SpiralArch, 0, 0.005f, "", "8"),      // dropped: under one segment
        note(7, BlockType::SpiralArch, 0, -0.5f, "", "8"),       // kept
        note(8, BlockType::Tunnel, 0, 0, "", ""),                // dropped
        note(9, BlockType::Normal, 0, 60, "", "", "a_b"),        // kept, no decoys
        note(10, BlockType::Normal, 0, 60, "junk", "", "2_40"),  // kept: its moveAB is only an offset
    };
    SongEntity::prepareChart(notes);
    ASSERT_EQ(notes.size(), 5u);
    // A Move note has its two angles swapped: pos 30 with moveAB "90" becomes pos 90 with moveAB
    // "30", because in memory pos is the start angle and moveAB the end.
    EXPECT_EQ(notes[0].pos, 90.0f);
    EXPECT_EQ(notes[0].moveAB, "30");
    EXPECT_EQ(notes[1].time, 3.0f);
    EXPECT_EQ(notes[2].time, 7.0f);
    EXPECT_EQ(notes[3].time, 9.0f);
    // An unreadable fillAB costs the note only its decoys: the text is emptied and the arch stays.
    EXPECT_EQ(notes[3].fillAB, "");
    EXPECT_EQ(notes[4].fillAB, "2_40");
    // The log numbers notes by their place in the original list, not in the shrinking one: the
    // note at time 4 is still note 3 although note 1 went before it.
    EXPECT_TRUE(log.contains("chart note 1 at time 2 dropped"));
    EXPECT_TRUE(log.contains("chart note 3 at time 4 dropped"));
    EXPECT_TRUE(log.contains("chart note 5 at time 6 dropped: spiral"));
    EXPECT_TRUE(log.contains("chart note 7 at time 8 dropped"));
}

// Serves texts from a map, as the resource loader would.
class MapTexts : public IResourceTexts {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
    std::vector<std::string> evicted;
    void LoadText(const std::string& path, std::function<void(std::optional<std::string>)> onLoad) override {
        // The request is recorded before the lookup, so missing files show up in the list too.
        asked.push_back(path);
        auto it = files.find(path);
        // The answer arrives before LoadText returns, which lets the test check results right
        // after each getSongData call.
        onLoad(it == files.end() ? std::nullopt : std::optional<std::string>(it->second));
    }
    void EvictBrokenText(const std::string& path) override { evicted.push_back(path); }
};

class RecordingLayers : public IGameLayers {
public:
    // Both kinds of call share one list, so a comparison also checks their order.
    std::vector<std::string> calls;
    void toast(std::string_view t) override { calls.push_back("toast:" + std::string(t)); }
    void backToMain() override { calls.push_back("backToMain"); }
};

TEST(Chart, SongEntityLoadsOrSendsThePlayerBack) {
    MapTexts texts;
    RecordingLayers layers;
    texts.files["Notes/good.json"] =
        R"([{"time": 1, "type": 2, "pos": 30, "size": 60, "moveAB": "90", "p1": "1"}])";
    texts.files["Notes/broken.json"] = R"({"time": 1})";
    GameplayPorts ports;
    // The ports hold plain pointers to these locals, so they must not stay installed after the
    // test returns.
    ports.texts = &texts;
    ports.layers = &layers;
    GameplayPorts::install(ports);

    // Counts successful deliveries over the whole test; it must stay at 1 through the four failing
    // loads that follow.
    int delivered = 0;
    SongEntity::Instance().getSongData("good", [&](std::vector<NodeData>& list) {
        ++delivered;
        // A failed ASSERT here leaves only the lambda, not the test; it keeps list[0] from being
        // read on an empty list.
        ASSERT_EQ(list.size(), 1u);
        // The file says pos 30 and moveAB "90", so 90 shows that the chart was prepared before
        // delivery, not just parsed.
        EXPECT_EQ(list[0].pos, 90.0f);
    });
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(SongEntity::Instance().currentChart().size(), 1u);
    EXPECT_TRUE(layers.calls.empty());

    for (const char* name : {"missing", "broken"}) {
        layers.calls.clear();
        SongEntity::Instance().getSongData(name, [&](std::vector<NodeData>&) { ++delivered; });
        // Without a failure handler, a missing file and a broken one look the same to the player:
        // first the toast, then the main screen.
        EXPECT_EQ(layers.calls, (std::vector<std::string>{"toast:Songs not ready", "backToMain"})) << name;
    }
    EXPECT_EQ(delivered, 1);
    // Each call asks for its text exactly once, under "Notes/" and with ".json" added to the name.
    EXPECT_EQ(texts.asked,
              (std::vector<std::string>{"Notes/good.json", "Notes/missing.json", "Notes/broken.json"}));
    // Only the text that loaded and is no chart is dropped, so the next try fetches it again.
    EXPECT_EQ(texts.evicted, (std::vector<std::string>{"Notes/broken.json"}));

    // A caller that takes the failure itself gets the reason instead, and the log has it.
    for (const auto& [name, reason] :
         {std::pair{"missing", "chart Notes/missing.json did not load"},
          {"broken", "chart Notes/broken.json is not a chart: not a JSON array"}}) {
        // A fresh capture for each case, so the reason has to be logged by this very call.
        LogCapture log;
        layers.calls.clear();
        std::string why;
        SongEntity::Instance().getSongData(
            name, [&](std::vector<NodeData>&) { ++delivered; }, [&](const std::string& w) { why = w; });
        EXPECT_EQ(why, reason);
        EXPECT_TRUE(log.contains(reason)) << name;
        EXPECT_TRUE(layers.calls.empty()) << name;
    }
    EXPECT_EQ(delivered, 1);
    // Takes out the pointers to texts and layers before both are destroyed, so later tests cannot
    // reach them.
    GameplayPorts::install({});
}

}  // namespace
}  // namespace arcroll
