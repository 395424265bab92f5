#include <unistd.h>

#include <memory>
#include <vector>

#include "MenuHarness.h"
#include "SmallDisk.h"
#include "engine/ui/Text.h"
#include "game/ui/GameOverLayer.h"
#include "game/ui/RewardLayer.h"

namespace arcroll::testing {
namespace {

// The results screen over a store on a small file system of its own that runs
// full, as the preferences full-disk tests do.
class ResultsOnAFullDisk : public MenuScene {
protected:
    void SetUp() override {
        MenuScene::SetUp();
        at_ = std::filesystem::temp_directory_path() / ("arcroll_full_" + std::to_string(::getpid()));
        std::filesystem::create_directories(at_);
        disk_ = std::make_unique<test_support::SmallDisk>(at_, "1m");
        if (!disk_->mounted()) {
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk_->whyNot()
                         << "); the full-disk behaviour is not checked";
        }
    }
    void TearDown() override {
        MenuScene::TearDown();
        disk_.reset();
        std::error_code ec;
        std::filesystem::remove_all(at_, ec);
    }
    // The toasts on the pop-up canvas now.
    static std::vector<std::string> toasts() {
        std::vector<std::string> out;
        engine::GameObject* high = engine::GameObject::find("Canvas_High");
        for (std::size_t i = 0; high && i < high->childCount(); ++i) {
            engine::GameObject* toast = high->child(i);
            engine::GameObject* label = toast->isDestroyed() ? nullptr : toast->findChild("Text");
            if (auto* text = label ? label->getComponent<engine::ui::Text>() : nullptr) {
                out.push_back(text->text);
            }
        }
        return out;
    }

    std::filesystem::path at_;
    std::unique_ptr<test_support::SmallDisk> disk_;
};

// The disk ran full while the game was closed: the player's data still opens,
// the run plays out and its screen works, nothing of it is half stored, and
// the player is told once that progress cannot be saved.
TEST_F(ResultsOnAFullDisk, PlayGoesOnNothingIsHalfStoredAndThePlayerIsToldOnce) {
    const auto file = at_ / "prefs.db";
    ASSERT_TRUE(engine::Preferences::open(file));
    storeStars(1002, 1);
    GameData::changeMyDiamond(50);
    engine::Preferences::close();
    ASSERT_TRUE(disk_->fill());
    ASSERT_TRUE(engine::Preferences::open(file));

    RunResult ended;
    ended.songListData = *SongListEntity::getInstance().getDataBySongId(1002);
    ended.getStarCount = 3;
    ended.getDiamondCount = 5;
    ended.isEnd = true;
    GameOverLayer::SetRunSource([ended] { return ended; });
    LayerBase* base = LayerManager::ShowLayer(Consts::Layer::GameOverLayer);
    ASSERT_NE(base, nullptr);
    auto* screen = base->gameObject()->getComponent<GameOverLayer>();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->settlement().committed);
    run(2);
    const std::string told = "Progress not saved";  // the key: this scene loads no language
    EXPECT_EQ(toasts(), std::vector<std::string>{told});
    EXPECT_EQ(GameData::getLocalSongData(1002)->starNum, 1);
    EXPECT_EQ(GameData::getMyDiamond(), 50);
    EXPECT_EQ(GameData::getMyExp(), 0);

    GameData::changeMyDiamond(7);  // fails as well, and is not told again
    runSeconds(4.1);
    EXPECT_NE(RewardLayer::Instance(), nullptr) << "the show goes on to the reward popup";
    for (const auto& text : toasts()) {
        EXPECT_NE(text, told);
    }
}

}  // namespace
}  // namespace arcroll::testing
