// The shipped tables as the game reads them: packed and enciphered by the
// build into its packaged folder, loaded by the resource facade, parsed by the tables.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "DataTestSupport.h"
#include "engine/scene/Engine.h"
#include "game/data/LangEnum.h"
#include "game/data/LanguagesManager.h"
#include "game/data/ResourceTextSources.h"
#include "game/data/TableParser.h"
#include "game/data/Tables.h"
#include "game/resources/ResmgrNative.h"
#include "game/resources/ResourceManager.h"

namespace arcroll {
namespace {

// Fixture for tests that need a running engine. The table text hooks and the resource facade are
// shared by the whole process, so TearDown clears them for the next test.
class PackedTablesTest : public test::DataFolderTest {
protected:
    void TearDown() override {
        TableTextSource::SetTableTexts(nullptr);
        TableTextSource::SetAsyncLoader(nullptr);
        ResmgrNative::ResetForTests();
        // Overriding TearDown hides the base version, so it has to be called by hand.
        DataFolderTest::TearDown();
    }
    // Steps the engine until done() holds and returns true, or gives up after 20 seconds of real
    // time and returns false. The condition is tested before the first frame, so one that already
    // holds costs no frame.
    bool run(engine::Engine& e, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // The engine is told that 1/60 s has passed whatever the clock says; the short sleep
            // leaves processor time for other threads between frames.
            e.runFrame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }
    // Starts the resource facade from the packaged folder and loads every table text through it.
    bool loadPackedTables(engine::Engine& e) {
        ResmgrNative::ResetForTests();
        auto* rm = ResourceManager::Instance();
        bool ready = false;
        // LoadAllConfig is asked for inside the completion callback of BeginInit, so the two steps
        // run in order. Both depend on the frames that run() steps below.
        rm->BeginInit([&] { rm->LoadAllConfig([&] { ready = true; }); });
        return run(e, [&] { return ready; });
    }
};

TEST_F(PackedTablesTest, ShippedTablesLoadThroughTheResourceFacade) {
    engine::Engine e;
    ASSERT_TRUE(loadPackedTables(e));

    // Has to come before the Reload calls, which read their text through the source chosen here.
    UseResourceManagerTexts();
    auto& skins = *SkinTable::Instance();
    skins.Reload();
    ASSERT_TRUE(skins.GetSkinData(5001));
    // A lower bound lets the table gain skins without a change here.
    EXPECT_GE(skins.GetAllCount(), 12);

    auto& keys = *KeyRewardTable::Instance();
    keys.Reload();
    EXPECT_GE(keys.GetAllCount(), 9);
    DailyLoginDataManager::Instance()->Reload();
    EXPECT_TRUE(DailyLoginDataManager::Instance()->GetRewardData(7));
    AccualLoginDataManager::Instance()->Reload();
    EXPECT_GE(AccualLoginDataManager::Instance()->GetAllCount(), 5);
}

// Every key of the packed Languages table has a text in every language column, and every key a
// template or the code shows is in the table.
TEST_F(PackedTablesTest, EveryTextHasEveryLanguage) {
    engine::Engine e;
    ASSERT_TRUE(loadPackedTables(e));
    UseResourceManagerTexts();

    const auto grid = TableParser::ParseTable(LanguagesManager::TableName());
    ASSERT_TRUE(grid);
    // The header names every language; the grid keeps one spare column after it.
    const int languages = static_cast<int>(kLangNames.size());
    // Column 0 holds the key and columns 1 to N the N languages. This check stops the test before
    // the cells past the key column are read.
    ASSERT_GE(grid->columns(), 1 + languages);
    ASSERT_TRUE(grid->Get(languages, 0) && !grid->Get(languages + 1, 0));
    std::set<std::string> keys;
    // Row 0 is the header, so keys start at row 1.
    for (int r = 1; r < grid->rows(); ++r) {
        const std::string* key = grid->Get(0, r);
        if (!key || key->empty()) {
            continue;  // the grid's spare row
        }
        // insert() reports false for a key already in the set, which is how a repeated key shows
        // up.
        EXPECT_TRUE(keys.insert(*key).second) << "twice: " << *key;
        for (int c = 1; c <= languages; ++c) {
            const std::string* text = grid->Get(c, r);
            // Columns count from 1 and kLangNames from 0, so column 1 is named by kLangNames[0].
            EXPECT_TRUE(text && !text->empty()) << *key << " has no " << kLangNames[c - 1] << " text";
        }
    }
    auto* texts = LanguagesManager::Instance();
    texts->Initialize(LanguagesManager::TableName(), "Japanese");
    // Vector equality compares order as well as content, so the header must list the languages in
    // the order of kLangNames.
    EXPECT_EQ(texts->SupportedList(), std::vector<std::string>(kLangNames.begin(), kLangNames.end()));
    EXPECT_EQ(texts->Name("Settings"), "設定");

    // Starts with keys listed by hand; the walk over the templates adds those found in
    // LocalizationText components. In a set, a key found in both places is checked once.
    std::set<std::string> shown = {"Songs not ready",
                                   "Ads not ready",
                                   "Not Enough Stars",
                                   "Not Enough Diamonds",
                                   "You don't have enough diamonds!",
                                   "3 more keys needed",
                                   "Easy",
                                   "Normal",
                                   "Hard",
                                   "Crazy",
                                   "Lv{0}"};
    const auto prefabs = std::filesystem::path(ARCROLL_SOURCE_DIR) / "content/Resources";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(prefabs)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        // A std::function can capture itself by reference and so recurse into children. A missing
        // "components" or "children" member reads as an empty array, which ends the recursion at a
        // leaf.
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& object) {
            for (const auto& component : object.value("components", nlohmann::json::array())) {
                if (component.value("type", "") == "LocalizationText") {
                    const std::string key = component["fields"].value("key", "");
                    if (!key.empty()) {
                        shown.insert(key);
                    }
                }
            }
            for (const auto& child : object.value("children", nlohmann::json::array())) {
                walk(child);
            }
        };
        std::ifstream in(entry.path());
        // The last argument turns exceptions off: text that doesn't parse gives a discarded value,
        // which is not an object and is passed over.
        const auto json = nlohmann::json::parse(in, nullptr, false);
        if (json.is_object()) {
            walk(json);
        }
    }
    for (const std::string& key : shown) {
        EXPECT_TRUE(keys.contains(key)) << "no text for " << key;
    }
}

}  // namespace
}  // namespace arcroll
