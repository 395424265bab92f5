// The shipped tables as the game reads them: packed and enciphered by the
// build into its packaged folder, loaded by the resource facade, parsed by the tables.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "DataTestSupport.h"
#include "engine/scene/Engine.h"
#include "game/data/ResourceTextSources.h"
#include "game/data/Tables.h"
#include "game/resources/ResmgrNative.h"
#include "game/resources/ResourceManager.h"

namespace arcroll {
namespace {

class PackedTablesTest : public test::DataFolderTest {
protected:
    void TearDown() override {
        TableTextSource::SetTableTexts(nullptr);
        TableTextSource::SetAsyncLoader(nullptr);
        ResmgrNative::ResetForTests();
        DataFolderTest::TearDown();
    }
    bool run(engine::Engine& e, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            e.runFrame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }
};

TEST_F(PackedTablesTest, ShippedTablesLoadThroughTheResourceFacade) {
    engine::Engine e;
    ResmgrNative::ResetForTests();
    auto* rm = ResourceManager::Instance();
    bool ready = false;
    rm->BeginInit([&] { rm->LoadAllConfig([&] { ready = true; }); });
    ASSERT_TRUE(run(e, [&] { return ready; }));

    UseResourceManagerTexts();
    auto& skins = *SkinTable::Instance();
    skins.Reload();
    ASSERT_TRUE(skins.GetSkinData(5001));
    EXPECT_GE(skins.GetAllCount(), 12);

    auto& keys = *KeyRewardTable::Instance();
    keys.Reload();
    EXPECT_GE(keys.GetAllCount(), 9);
    DailyLoginDataManager::Instance()->Reload();
    EXPECT_TRUE(DailyLoginDataManager::Instance()->GetRewardData(7));
    AccualLoginDataManager::Instance()->Reload();
    EXPECT_GE(AccualLoginDataManager::Instance()->GetAllCount(), 5);
}

}  // namespace
}  // namespace arcroll
