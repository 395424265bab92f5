// The generated charts read through the game's own chart loader, and played the
// way autoplay plays them: the ball centred on each true arch at its time takes
// it as a perfect hit and touches none of that arch's decoys.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/gameplay/NoteChart.h"
#include "game/gameplay/NoteMath.h"
#include "game/gameplay/SongEntity.h"

namespace arcroll {
namespace {

TEST(GeneratedChartsInGame, LoadWholeAndAutoplayHitsEveryTrueArchWithoutTouchingADecoy) {
    int charts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(ARCROLL_GENERATED_DIR) / "songs" / "Notes")) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = NoteChart::ParseNoteList(text.str());
        ASSERT_TRUE(parsed);
        std::vector<NodeData> notes = *parsed;
        const std::size_t before = notes.size();
        SongEntity::prepareChart(notes);
        ASSERT_EQ(notes.size(), before) << "the loader dropped notes it cannot build";
        std::vector<NoteMath::Decoy> decoys;
        int arches = 0;
        for (const NodeData& n : notes) {
            if (n.type != BlockType::Normal && n.type != BlockType::Move && n.type != BlockType::ShrinkArch)
                continue;
            float target = n.pos;
            if (n.type == BlockType::Move)
                target = NoteMath::number(n.moveAB).value_or(n.pos);  // in memory: the end
            float roll = std::fmod(target - 180.0f + 720.0f, 360.0f);
            ASSERT_EQ(NoteMath::collisionLevel(roll, n), 3) << "at " << n.time;
            NoteMath::makeDecoys(n, 0, 4, decoys);
            for (const auto& d : decoys) {
                NodeData decoy = d.note;
                if (n.type == BlockType::Move)
                    decoy.pos = NoteMath::number(decoy.moveAB).value_or(decoy.pos);
                if (decoy.type == BlockType::Move)
                    decoy.type = BlockType::Normal;  // where it stands at the hit
                ASSERT_EQ(NoteMath::collisionLevel(roll, decoy), 0) << "decoy touched at " << n.time;
            }
            ++arches;
        }
        EXPECT_GT(arches, 10);
        ++charts;
    }
    EXPECT_EQ(charts, 10);
}

}  // namespace
}  // namespace arcroll
