/*
 * Checks what the table managers do with their rows after a load, and how JSON lists and list
 * cells are read. The managers are reached through Instance(), so their rows can outlast a test;
 * the manager tests therefore set a text in memory and call Reload before they look anything up. A
 * table that can't be read ends up empty with errors in the log, and the lookups then find
 * nothing.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "game/data/CatalogueRows.h"
#include "game/data/JsonUtils.h"
#include "game/data/TableUtil.h"
#include "game/data/Tables.h"

namespace arcroll {
namespace {

using test::LogCapture;
using test::MemoryTables;

class TablesTest : public ::testing::Test {
protected:
    MemoryTables tables;
    LogCapture log;
};

// Three rows are loaded, two of them with key 5001. Both lookups give the later one, yet the count
// and TableData keep all three. Key 0 is found by GetSkinData but not by GetItem or ContainsItem.
TEST_F(TablesTest, LaterRowWithTheSameKeyWinsAndKeyZeroOnlyInTheOwnIndex) {
    tables.set("ballList",
               "ID\tunlockType\tunlockNum\tdes\n5001\t2\t0\tfirst\n0\t1\t0\tzero\n5001\t3\t100\tsecond\n");
    auto& skins = *SkinTable::Instance();
    skins.Reload();
    EXPECT_EQ(skins.GetAllCount(), 3);
    ASSERT_TRUE(skins.GetItem(5001));
    EXPECT_EQ(skins.GetItem(5001)->des, "second");
    EXPECT_EQ(skins.GetSkinData(5001)->des, "second");
    EXPECT_FALSE(skins.GetItem(0));
    EXPECT_FALSE(skins.ContainsItem(0));
    ASSERT_TRUE(skins.GetSkinData(0));
    EXPECT_EQ(skins.GetSkinData(0)->des, "zero");
    EXPECT_FALSE(skins.GetSkinData(4242));
    EXPECT_EQ(skins.TableData().size(), 3u);
}

TEST_F(TablesTest, RowsHeldByCallersOutliveAReloadAndTheOwnIndexFollowsIt) {
    tables.set("DailyLoginRewardTable", "id\ttype\tvalue\n1\t2\t50\n2\t2\t80\n");
    auto& daily = *DailyLoginDataManager::Instance();
    daily.Reload();
    // Taken before the second Reload, this keeps showing 50, while both lookups move on to 999.
    const auto held = daily.GetRewardData(1);
    tables.set("DailyLoginRewardTable", "id\ttype\tvalue\n1\t2\t999\n2\t2\t80\n");
    daily.Reload();
    EXPECT_EQ(held->value, "50");
    EXPECT_EQ(daily.GetRewardData(1)->value, "999");
    EXPECT_EQ(daily.GetItem(1)->value, "999");
}

TEST_F(TablesTest, BadTablesLeaveTheTableEmptyAndTheGameRunning) {
    auto& accrual = *AccualLoginDataManager::Instance();

    tables.erase("AccualLoginRewardTable");
    accrual.Reload();
    EXPECT_EQ(accrual.GetAllCount(), 0);
    EXPECT_TRUE(log.has("[ERROR]--无法加载表格文件：AccualLoginRewardTable"));
    EXPECT_TRUE(log.has("[ERROR]--Table paser err: AccualLoginRewardTable is null."));

    // Loads good rows first, so that the failed parse after it has something to clear.
    tables.set("AccualLoginRewardTable", "day\tvalue\n2\t2_20\n4\t2_30\n");
    accrual.Reload();
    ASSERT_EQ(accrual.GetAllCount(), 2);
    // "two" is not a number, so the whole table fails, including the valid row for day 2.
    tables.set("AccualLoginRewardTable", "day\tvalue\n2\t2_20\ntwo\t2_30\n");
    accrual.Reload();
    EXPECT_EQ(accrual.GetAllCount(), 0) << "a failed parse must not leave the old rows half-replaced";
    EXPECT_FALSE(accrual.GetRewardData(2));
    EXPECT_FALSE(accrual.GetItem(2));

    tables.set("empty", "");
    // An empty text counts as no table. With a name passed in, the message puts "SongData_" before
    // it.
    accrual.Reload("empty");
    EXPECT_EQ(accrual.GetAllCount(), 0);
    EXPECT_TRUE(log.has("[ERROR]--Table paser err: SongData_empty is null."));
}

// A normal draw reads rate and a special one rate_0. Row 1 has both, row 2 only rate, and row 3
// neither, so the same row can have weights in one pool and none in the other.
TEST_F(TablesTest, KeyRewardPoolEntriesFollowTheDrawKind) {
    tables.set(
        "keyReward",
        "id\trate\trate_0\ttype\tvalue\n1\t0.1,0.2\t0.5,0.6\t1\t1002\n2\t0.3\t\t2\t50\n3\t\t\t2\t20\n");
    auto& keys = *KeyRewardTable::Instance();
    keys.Reload();

    const auto normal = keys.GetRewardInfos(false);
    ASSERT_EQ(normal.size(), 3u);
    ASSERT_TRUE(normal[0]->weights);
    EXPECT_EQ(*normal[0]->weights, (std::vector<float>{0.1f, 0.2f}));
    EXPECT_TRUE(normal[0]->items->_randomValue->isBigReward);
    EXPECT_EQ(normal[0]->items->_randomValue->type, "1");
    EXPECT_EQ(normal[0]->items->_randomValue->value, "1002");
    EXPECT_FALSE(normal[1]->items->_randomValue->isBigReward);
    EXPECT_FALSE(normal[2]->weights) << "an empty weight text gives no list at all";

    const auto special = keys.GetRewardInfos(true);
    EXPECT_EQ(*special[0]->weights, (std::vector<float>{0.5f, 0.6f}));
    EXPECT_FALSE(special[1]->weights);
    // Compares the pointers, not the contents.
    EXPECT_NE(special[0]->items->_randomValue, normal[0]->items->_randomValue)
        << "every build makes new rewards";
}

TEST(JsonListTest, NoteFolderListsArriveThroughTheAsyncLoader) {
    std::vector<std::string> asked;
    std::optional<std::string> answer =
        R"([{"chapter": 1, "star": 3, "reward": "2_10", "extra": true}, {"star": "x"}])";
    TableTextSource::SetAsyncLoader([&](const std::string& path, auto done) {
        asked.push_back(path);
        done(answer);
    });
    std::vector<ChapterData> got;
    int calls = 0;
    JsonUtils::LoadJsonToList<ChapterData>("1002", [&](std::vector<ChapterData> rows) {
        ++calls;
        got = std::move(rows);
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"Notes/1002.json"}));
    ASSERT_EQ(calls, 1);
    // The unknown member "extra" is ignored, and the row with a bad star is kept rather than
    // dropped.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].star, 3);
    EXPECT_EQ(got[0].reward, "2_10");
    EXPECT_EQ(got[1].star, 0) << "a member of the wrong kind leaves the default";

    // The loader holds answer by reference, so from here on it reports that there is no text.
    answer.reset();
    JsonUtils::LoadJsonToList<ChapterData>("1003", [&](std::vector<ChapterData>) { ++calls; });
    EXPECT_EQ(calls, 1) << "no text, no call";
    // The loader refers to local variables of this test, so it has to be removed before they go
    // out of scope.
    TableTextSource::SetAsyncLoader(nullptr);
}

// Cells split at "|". A piece that is not a number becomes 0 and an empty piece is kept, so
// positions in the list stay as written.
TEST(TableUtilTest, ListCells) {
    EXPECT_EQ(TableUtil::IntArray("1|x|-3"), (std::vector<int>{1, 0, -3}));
    EXPECT_EQ(TableUtil::FloatArray("0.5|2.5|bad"), (std::vector<float>{0.5f, 2.5f, 0.0f}));
    EXPECT_EQ(TableUtil::StringArray("a||b"), (std::vector<std::string>{"a", "", "b"}));
}

}  // namespace
}  // namespace arcroll
