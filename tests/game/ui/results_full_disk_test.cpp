#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "MenuHarness.h"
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
        disk_ = std::filesystem::temp_directory_path() / ("arcroll_full_" + std::to_string(::getpid()));
        std::filesystem::create_directories(disk_);
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700") != 0) {
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                         << "); the full-disk behaviour is not checked";
        }
        mounted_ = true;
    }
    void TearDown() override {
        MenuScene::TearDown();
        if (mounted_) {
            ::umount2(disk_.c_str(), MNT_DETACH);
        }
        std::error_code ec;
        std::filesystem::remove_all(disk_, ec);
    }
    void fill() {
        const int fd = ::open((disk_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        std::vector<char> chunk(64 * 1024, 'f');
        for (size_t size = chunk.size(); size > 0; size /= 2) {
            while (::write(fd, chunk.data(), size) == static_cast<ssize_t>(size)) {
            }
        }
        ::close(fd);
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

    std::filesystem::path disk_;
    bool mounted_ = false;
};

// The disk ran full while the game was closed: the player's data still opens,
// the run plays out and its screen works, nothing of it is half stored, and
// the player is told once that progress cannot be saved.
TEST_F(ResultsOnAFullDisk, PlayGoesOnNothingIsHalfStoredAndThePlayerIsToldOnce) {
    const auto file = disk_ / "prefs.db";
    ASSERT_TRUE(engine::Preferences::open(file));
    storeStars(1002, 1);
    GameData::changeMyDiamond(50);
    engine::Preferences::close();
    fill();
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
