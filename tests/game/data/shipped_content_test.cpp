// Loads every table and list the game ships through the real readers and
// checks what the screens that use them rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "DataTestSupport.h"
#include "engine/scene/Scene.h"
#include "engine/text/Numbers.h"
#include "engine/text/Utf8.h"
#include "game/data/CatalogueRows.h"
#include "game/data/JsonUtils.h"
#include "game/data/LangEnum.h"
#include "game/data/LanguagesManager.h"
#include "game/data/Tables.h"

namespace arcroll {
namespace {

// Fixture that points the readers at the shipped files. Members are built in declaration order
// before SetUp and destroyed after TearDown, so the scene is current only while it exists.
class ShippedContentTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Scene::setCurrent(&scene); }
    void TearDown() override { engine::Scene::setCurrent(nullptr); }

    // Parses one shipped table. A failed parse is recorded and answered with an empty vector,
    // because gtest's ASSERT macros can't be used in a function that returns a value; callers that
    // index the rows check the size themselves.
    template <typename Row>
    std::vector<Row> table(const std::string& name) {
        auto rows = TableParser::Parse<Row>(name);
        EXPECT_TRUE(rows) << name;
        return rows.value_or(std::vector<Row>{});
    }
    // The JSON reader hands back a plain vector, so an empty one is the sign of failure here.
    template <typename Row>
    std::vector<Row> list(const std::string& name) {
        auto rows = JsonUtils::LoadLocalJsonToList<Row>(name);
        EXPECT_FALSE(rows.empty()) << name;
        return rows;
    }
    testsupport::AssetsFolder assets{ARCROLL_ASSETS_DIR};
    testsupport::ResourceRoot resources{testsupport::ResourceRoot::packaged()};
    test::LogCapture log;
    testsupport::ShippedTables tables_;
    engine::Scene scene;  // where the language manager lives
};

// Reads a comma-separated weight text: "0.1,0.2" gives {0.1, 0.2}, and an empty text gives an
// empty list, which callers take as no weights. A piece that is not a number is recorded as a
// failure and stands as -1, which also fails the caller's check for positive weights.
std::vector<double> weights(const std::string& text) {
    std::vector<double> out;
    if (text.empty())
        return out;
    for (const auto& piece : engine::text::split(text, ',')) {
        const auto v = engine::text::parseDouble(piece);
        EXPECT_TRUE(v) << "weight '" << piece << "'";
        out.push_back(v.value_or(-1));
    }
    return out;
}

// "2_150" -> amount; -1 when not a diamond reward.
int diamondAmount(const std::string& reward) {
    // "2_150" splits into "2" and "150" and gives 150. Another kind such as "1_1002", a missing
    // part or an amount that is not a number gives -1, so the callers' single check for more than
    // 0 turns down malformed and zero rewards alike.
    const auto parts = engine::text::split(reward, '_');
    if (parts.size() != 2 || parts[0] != "2")
        return -1;
    return engine::text::parseInt(parts[1]).value_or(-1);
}

TEST_F(ShippedContentTest, BallList) {
    const auto skins = table<SkinData>("ballList");
    ASSERT_GE(skins.size(), 12u);
    std::set<int> unlockTypes;
    for (std::size_t i = 0; i < skins.size(); ++i) {
        const auto& s = skins[i];
        // Row 0 must be 5001 and row 11 must be 5012, so a gap, a repeat or a swapped row fails
        // here.
        EXPECT_EQ(s.ID, 5001 + static_cast<int>(i)) << "skins are numbered from 5001 in order";
        EXPECT_TRUE(s.unlockType >= 1 && s.unlockType <= 3) << s.ID;
        // Type 1 is unlocked by ads and needs no price, and 5001 is the default ball, so both are
        // exempt.
        if (s.ID != 5001 && s.unlockType != 1) {
            EXPECT_GT(s.unlockNum, 0) << s.ID << " needs a diamond price";
        }
        EXPECT_FALSE(s.des.empty()) << s.ID;
        unlockTypes.insert(s.unlockType);
    }
    // Set equality means that each of the three unlock types is used by at least one skin.
    EXPECT_EQ(unlockTypes, (std::set<int>{1, 2, 3})) << "ads, diamonds and either";
}

TEST_F(ShippedContentTest, KeyRewardWeightsCoverEveryDrawAndStayWithinOne) {
    constexpr int kDraws = 9;  // three keys open a chest screen of nine chests
    const auto rows = table<KeyRewardData>("keyReward");
    ASSERT_GE(rows.size(), static_cast<std::size_t>(kDraws));
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.id == 1; }), 1)
        << "exactly one big reward";
    // A row can still be live when the weights are worked out after c draws, c up to min(draws, rows - 1).
    const std::size_t needed =
        static_cast<std::size_t>(std::min<int>(kDraws, static_cast<int>(rows.size()) - 1)) + 1;
    // Normal draws take their weights from rate and special draws from rate_0, so each column has
    // to hold up by itself.
    for (const bool special : {false, true}) {
        std::vector<double> sum(needed, 0.0);
        for (const auto& r : rows) {
            EXPECT_TRUE(r.type == "1" || r.type == "2") << r.id;
            EXPECT_GT(engine::text::parseInt(r.value).value_or(0), 0) << r.id;
            const auto w = weights(special ? r.rate_0 : r.rate);
            // A row without a weight text has no list to measure and adds nothing to the sums.
            if (w.empty())
                continue;
            // Stops the test before w[c] could be read past the end of a short list.
            ASSERT_GE(w.size(), needed) << "row " << r.id << (special ? " rate_0" : " rate");
            for (std::size_t c = 0; c < needed; ++c) {
                EXPECT_GT(w[c], 0.0) << "a lone weighted row must stay drawable, row " << r.id;
                // Adds up by draw rather than by row: sum[c] collects the c-th weight of every
                // weighted row, as those rows share one draw.
                sum[c] += w[c];
            }
        }
        for (std::size_t c = 0; c < needed; ++c) {
            // Decimal fractions such as 0.1 have no exact binary form, so weights meant to total 1
            // can add up to slightly more; the small margin allows for that.
            EXPECT_LE(sum[c], 1.0 + 1e-9) << "draw " << c << (special ? " special" : "");
        }
    }
}

TEST_F(ShippedContentTest, LoginRewards) {
    const auto daily = table<DailyLoginRewardData>("DailyLoginRewardTable");
    // The loop below reads daily[0] to daily[6], so a wrong row count must end the test here.
    ASSERT_EQ(daily.size(), 7u);
    for (int day = 1; day <= 7; ++day) {
        EXPECT_EQ(daily[day - 1].id, day);
        EXPECT_TRUE(daily[day - 1].type == "1" || daily[day - 1].type == "2");
        // value_or(0) turns a value that is not a number into 0, which fails the same check as a
        // real zero.
        EXPECT_GT(engine::text::parseInt(daily[day - 1].value).value_or(0), 0);
    }
    const auto accrual = table<AccrualLoginRewardData>("AccualLoginRewardTable");
    ASSERT_GE(accrual.size(), 5u);
    // Starting from 0 forces the first day to be positive. Rising, even days no higher than 10
    // leave room for five values at most, and at least five rows are required, so the table must
    // read 2, 4, 6, 8, 10.
    int previous = 0;
    for (const auto& r : accrual) {
        // Milestones sit on even claim counts within a block of ten.
        EXPECT_GT(r.day, previous);
        EXPECT_LE(r.day, 10);
        EXPECT_EQ(r.day % 2, 0) << r.day;
        EXPECT_GT(diamondAmount(r.value), 0) << r.value;
        previous = r.day;
    }
}

TEST_F(ShippedContentTest, ChapterLevelAndShop) {
    const auto songs = list<SongListData>("songListO");
    const auto chapter = list<ChapterData>("chapter");
    ASSERT_GE(chapter.size(), 15u);
    EXPECT_EQ(chapter.size() % 5, 0u) << "the header shows milestones five to a page";
    // Thresholds must rise strictly from above 0, so after the loop this holds the highest one.
    int previous = 0;
    for (const auto& c : chapter) {
        EXPECT_EQ(c.chapter, 1);
        EXPECT_GT(c.star, previous) << "strictly rising thresholds keep the bar formula defined";
        EXPECT_GT(diamondAmount(c.reward), 0) << c.reward;
        previous = c.star;
    }
    // A song counts for at most three stars: 20 songs would give 60, and the last threshold could
    // then be no higher than 60.
    EXPECT_LE(previous, static_cast<int>(songs.size()) * 3) << "every milestone is reachable";

    const auto levels = list<LevelData>("level");
    // Two rows are the least that let the loop compare a level with the one before it.
    ASSERT_GE(levels.size(), 2u);
    EXPECT_EQ(levels[0].lv, 1);
    EXPECT_EQ(levels[0].exp, 0);
    // Level numbers go up by exactly one while experience must rise strictly, so neither a skipped
    // level nor two levels at the same experience passes.
    for (std::size_t i = 1; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].lv, levels[i - 1].lv + 1);
        EXPECT_GT(levels[i].exp, levels[i - 1].exp);
    }

    const auto shop = list<ShopData>("shopList");
    std::set<std::pair<int, int>> seen;
    for (const auto type : {ShopType::Scene, ShopType::Ball}) {
        const auto first = std::find_if(shop.begin(), shop.end(),
                                        [&](const ShopData& d) { return d.type == type && d.id == 1; });
        // The iterator is dereferenced on the next line, so a missing item has to stop the test.
        ASSERT_NE(first, shop.end()) << "item 1 is what a new player has in use";
        EXPECT_TRUE(first->unlockType.starts_with('1'));
    }
    for (const auto& d : shop) {
        // The key is the pair of type and id, so a scene and a ball may share an id, but two balls
        // may not.
        EXPECT_TRUE(seen.insert({static_cast<int>(d.type), d.id}).second) << "duplicate shop item " << d.id;
        const auto parts = engine::text::split(d.unlockType, '_');
        ASSERT_EQ(parts.size(), 3u) << d.unlockType;
        for (const auto& p : parts)
            EXPECT_TRUE(engine::text::parseInt(p)) << d.unlockType;
        // The unlock text has three numbers: owned from the start, price, and ads. "0_300_0" is
        // not owned but has a price, so it passes; "0_0_0" offers no way to get the item and
        // fails.
        const bool owned = parts[0] == "1";
        const bool priced = parts[1] != "0";
        const bool byAd = engine::text::parseInt(parts[2]).value_or(0) > 0;
        EXPECT_TRUE(owned || priced || byAd) << "item " << d.id << " can never be had";
    }
}

TEST_F(ShippedContentTest, SongListsRepeatTheSongCatalogue) {
    const auto catalogue = nlohmann::json::parse(
        test::readFile(std::filesystem::path(ARCROLL_SOURCE_DIR) / "content/songs/catalogue.json"))["songs"];
    for (const auto* edition : {"songListO", "songList"}) {
        SCOPED_TRACE(edition);
        const auto songs = list<SongListData>(edition);
        // Keeps the order of the catalogue, so that row i of the list can be compared with entry i
        // here.
        std::vector<nlohmann::json> expected;
        for (const auto& s : catalogue) {
            if (s["id"].get<int>() != 1001)
                expected.push_back(s);  // the guide song is built in
        }
        // The loop uses one index for both lists, so their sizes must match first.
        ASSERT_EQ(songs.size(), expected.size());
        for (std::size_t i = 0; i < songs.size(); ++i) {
            const auto& row = songs[i];
            const auto& s = expected[i];
            EXPECT_EQ(row.id, s["id"].get<int>());
            EXPECT_EQ(row.name, s["name"].get<std::string>());
            EXPECT_EQ(row.singer, s["singer"].get<std::string>());
            EXPECT_EQ(row.difficluty, s["difficulty"].get<int>());
            EXPECT_EQ(row.speed, s["speed"].get<int>());
            EXPECT_EQ(row.hp, s["hp"].get<int>());
            // EXPECT_FLOAT_EQ allows a few units in the last place, so a tiny rounding difference
            // between the two readers does not fail the test.
            EXPECT_FLOAT_EQ(row.mp3_start, s["mp3_start"].get<float>());
            EXPECT_FLOAT_EQ(row.mp3_end, s["mp3_end"].get<float>());
            // The note configuration is named after the song id: row 1002 must hold "1002".
            EXPECT_EQ(row.configNote, std::to_string(row.id));
            EXPECT_TRUE(row.unlockType >= 0 && row.unlockType <= 3);
            // Types 2 and 3 need a positive unlockNum; for types 0 and 1 the number is not
            // checked.
            if (row.unlockType >= 2) {
                EXPECT_GT(row.unlockNum, 0) << row.id;
            }
            EXPECT_LT(row.id, 5001) << "song and skin ids share one key space";
        }
        EXPECT_EQ(songs.front().unlockType, 0) << "the first song after the guide is free";
    }
}

TEST_F(ShippedContentTest, CountryListHasEveryCountryOnce) {
    const auto countries = list<NationOrganic>("nation_organic");
    EXPECT_EQ(countries.size(), 249u) << "ISO 3166-1 assigns 249 codes";
    // The row count above and the check for repeats here together mean 249 different codes.
    std::set<std::string> codes;
    for (const auto& c : countries) {
        EXPECT_TRUE(codes.insert(c.iso).second) << "duplicate " << c.iso;
        EXPECT_EQ(c.iso.size(), 2u);
        EXPECT_TRUE(std::all_of(c.iso.begin(), c.iso.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
            << c.iso;
        EXPECT_FALSE(c.area.empty()) << c.iso;
        EXPECT_TRUE(c.tier >= 1 && c.tier <= 3) << c.iso;
        EXPECT_TRUE(c.organic == 0 || c.organic == 1) << c.iso;
    }
    // A sample of codes that must be present, from large countries to small territories and
    // Antarctica; the checks on form above would not notice a wrong but well-formed code.
    for (const char* code : {"US", "GB", "DE", "CN", "BR", "IN", "ZA", "AU", "AQ", "AX", "SS", "VA"}) {
        EXPECT_TRUE(codes.count(code)) << code;
    }
    // At least one country must have organic 0, so a column filled with 1 throughout fails.
    EXPECT_TRUE(
        std::any_of(countries.begin(), countries.end(), [](const auto& c) { return c.organic == 0; }));
}

TEST_F(ShippedContentTest, TablesLoadThroughTheirManagers) {
    auto& skins = *SkinTable::Instance();
    skins.Reload();
    ASSERT_TRUE(skins.GetSkinData(5001)) << "the default ball";
    // Compares the manager's count with a fresh parse of the same table, so a row lost on the way
    // into the manager shows up.
    EXPECT_EQ(skins.GetAllCount(), static_cast<int>(table<SkinData>("ballList").size()));

    auto& keys = *KeyRewardTable::Instance();
    keys.Reload();
    // The big reward must be in the pool exactly once for both kinds of draw.
    for (const bool special : {false, true}) {
        const auto infos = keys.GetRewardInfos(special);
        ASSERT_GE(infos.size(), 9u);
        EXPECT_EQ(std::count_if(infos.begin(), infos.end(),
                                [](const auto& i) { return i->items->_randomValue->isBigReward; }),
                  1);
    }
    DailyLoginDataManager::Instance()->Reload();
    for (int day = 1; day <= 7; ++day) {
        EXPECT_TRUE(DailyLoginDataManager::Instance()->GetRewardData(day)) << day;
    }
    AccualLoginDataManager::Instance()->Reload();
    EXPECT_TRUE(AccualLoginDataManager::Instance()->GetRewardData(2));
}

TEST_F(ShippedContentTest, EveryToastHasATextInEveryShippedLanguage) {
    auto& texts = *LanguagesManager::Instance();
    texts.Initialize(LanguagesManager::TableName(), "English");
    const std::vector<std::string> languages(kLangNames.begin(), kLangNames.end());
    ASSERT_EQ(texts.supportedList, languages);
    // The enum value serves as the index into the display names, so this ties the enum's order to
    // the table's. at() throws on a bad index instead of reading past the end.
    EXPECT_EQ(texts.supportedListShow.at(static_cast<int>(LangEnum::Russian)), "Русский");
    const std::vector<std::string> toasts = {"Songs not ready",
                                             "Ads not ready",
                                             "Not Enough Stars",
                                             "Not Enough Diamonds",
                                             "You don't have enough diamonds!",
                                             "3 more keys needed",
                                             "Progress not saved"};
    for (const std::string& language : texts.supportedList) {
        texts.Initialize(LanguagesManager::TableName(), language);
        // Confirms that the switch took effect; otherwise the checks below could pass on the texts
        // of another language.
        ASSERT_EQ(texts.currentLanguage, language);
        for (const std::string& key : toasts) {
            // Checked first because at() on the next line throws for a key that is absent.
            ASSERT_TRUE(texts.localizedText.contains(key)) << language << ": " << key;
            EXPECT_FALSE(texts.localizedText.at(key).empty()) << language << ": " << key;
        }
    }
    // Compared in the language loaded last; the same text under both keys would tell the player
    // the wrong thing is missing.
    EXPECT_NE(texts.Name("Not Enough Stars"), texts.Name("Not Enough Diamonds"));
    texts.Initialize(LanguagesManager::TableName(), "English");
}

// Reads two tables, a list and the languages again for the sake of the log. gtest builds a new
// fixture for each test, so the captured lines come from this test alone.
TEST_F(ShippedContentTest, NothingWasLoggedAsAnError) {
    table<SkinData>("ballList");
    table<KeyRewardData>("keyReward");
    list<SongListData>("songList");
    LanguagesManager::Instance()->InitLanguage();
    // Error lines carry this prefix, so lines of other kinds may appear without failing the test.
    for (const auto& line : log.lines()) {
        EXPECT_FALSE(line.starts_with("[ERROR]")) << line;
    }
}

}  // namespace
}  // namespace arcroll
