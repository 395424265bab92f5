#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SmallDisk.h"
#include "StorageTestSupport.h"
#include "engine/storage/Preferences.h"

using engine::LogLevel;
using engine::PreferenceStore;
using storage_test::LogCapture;
using storage_test::TempDir;
using test_support::SmallDisk;

namespace {

// The store on a small file system of its own, so the disk can really run full.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        disk_ = std::make_unique<SmallDisk>(dir_.path(), "2m");
        if (!disk_->mounted()) {
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk_->whyNot()
                         << "); the full-disk behaviour is not checked";
        }
    }
    void TearDown() override {
        store_.reset();
        disk_.reset();
    }

    void fill() { ASSERT_TRUE(disk_->fill()); }
    std::filesystem::path file() const { return dir_.path() / "prefs.db"; }

    // What the player had before the disk ran full.
    void writeEarlierValues() {
        for (int i = 0; i < 200; ++i) {
            ASSERT_TRUE(store_->setInt("song_" + std::to_string(i), i));
        }
        ASSERT_TRUE(store_->setString("record", std::string(20000, 'r')));
        ASSERT_TRUE(store_->setInt("diamond", 500));
    }
    // Every value written before the disk ran full, as it should read.
    void expectEarlierValues(PreferenceStore& s) {
        for (int i = 0; i < 200; ++i) {
            ASSERT_EQ(s.getInt("song_" + std::to_string(i), -1), i);
        }
        EXPECT_EQ(s.getString("record"), std::string(20000, 'r'));
        EXPECT_EQ(s.getInt("diamond"), 500);
        EXPECT_FALSE(s.hasKey("skin_3"));
        EXPECT_FALSE(s.hasKey("big"));
    }

    TempDir dir_;
    std::unique_ptr<SmallDisk> disk_;
    LogCapture log_;
    std::unique_ptr<PreferenceStore> store_;
};

TEST_F(FullDisk, WritesFailLoudlyLoseNothingAndWorkAgainWithSpace) {
    store_ = PreferenceStore::open(file());
    ASSERT_TRUE(store_);
    writeEarlierValues();

    fill();
    const std::string big(512 * 1024, 'b');
    EXPECT_FALSE(store_->setString("big", big));
    const auto errors = log_.at(LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("\"big\""), std::string::npos) << errors.back();
    {
        // The debit must not land without its grant.
        // The writes are staged in memory; the commit is what needs the space.
        PreferenceStore::Transaction tx(*store_);
        store_->setInt("diamond", 100);
        store_->setString("skin_3", big);
        EXPECT_FALSE(tx.commit());
    }
    expectEarlierValues(*store_);

    // Starting the game again on the still full disk finds everything.
    store_.reset();
    store_ = PreferenceStore::open(file());
    ASSERT_TRUE(store_);
    expectEarlierValues(*store_);
    EXPECT_TRUE(store_->checkIntegrity());

    disk_->makeRoom();
    EXPECT_TRUE(store_->setString("big", big));
    {
        PreferenceStore::Transaction tx(*store_);
        EXPECT_TRUE(store_->setInt("diamond", 100));
        EXPECT_TRUE(store_->setInt("skin_3", 1));
        EXPECT_TRUE(tx.commit());
    }
    store_.reset();
    store_ = PreferenceStore::open(file());
    ASSERT_TRUE(store_);
    EXPECT_EQ(store_->getString("big"), big);
    EXPECT_EQ(store_->getInt("diamond"), 100);
    EXPECT_EQ(store_->getInt("skin_3"), 1);
    EXPECT_EQ(store_->getInt("song_199", -1), 199);
    EXPECT_TRUE(store_->checkIntegrity());
}

// The disk ran full while the game was not running: the store still opens
// (no shared-memory file to create), reads everything, refuses writes loudly,
// telling the listener, and writes again once space returns.
TEST_F(FullDisk, AFullDiskBeforeTheGameStartsStillOpensAndReads) {
    store_ = PreferenceStore::open(file());
    ASSERT_TRUE(store_);
    writeEarlierValues();
    store_.reset();

    fill();
    store_ = PreferenceStore::open(file());
    ASSERT_TRUE(store_) << (log_.at(LogLevel::Error).empty() ? "" : log_.at(LogLevel::Error).back());
    expectEarlierValues(*store_);
    int failures = 0;
    store_->setWriteFailureListener([&failures] { ++failures; });
    EXPECT_FALSE(store_->setString("big", std::string(512 * 1024, 'b')));
    EXPECT_EQ(failures, 1);
    {
        PreferenceStore::Transaction tx(*store_);
        store_->setInt("diamond", 100);
        store_->setString("skin_3", std::string(512 * 1024, 's'));
        EXPECT_FALSE(tx.commit());
    }
    EXPECT_EQ(failures, 2);
    expectEarlierValues(*store_);

    disk_->makeRoom();
    EXPECT_TRUE(store_->setInt("diamond", 100));
    EXPECT_EQ(failures, 2);
    store_.reset();
    store_ = PreferenceStore::open(file());
    ASSERT_TRUE(store_);
    EXPECT_EQ(store_->getInt("diamond"), 100);
    EXPECT_TRUE(store_->checkIntegrity());
}

}  // namespace
