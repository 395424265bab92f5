/*
 * Drives the vibration calls with a vibrator that only counts and a clock that moves only when a
 * test changes now_. Each test asks for buzzes at chosen moments and then reads count_ and last_,
 * so a dropped request shows as a count that did not grow. The gate and the setting lie behind
 * static calls, so the fixture puts its own preferences, clock and vibrator in place first.
 */
#include "game/audio/Vibration.h"

#include <gtest/gtest.h>

#include "engine/audio/Haptics.h"
#include "engine/storage/Preferences.h"
#include "tests/support/GameStateGuards.h"

namespace arcroll {
namespace {

struct CountingVibrator : engine::Vibrator {
    int* count;
    std::int64_t* last;
    CountingVibrator(int* c, std::int64_t* l) : count(c), last(l) {}
    bool vibrate(std::int64_t ms) override {
        ++*count;
        *last = ms;
        return true;
    }
};

class VibrationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(preferences_.opened()); }

    double now_ = 10.0;
    int count_ = 0;
    std::int64_t last_ = 0;
    testsupport::DataFolder data_;
    // Opened inside data_'s folder, so data_ must stay declared above it.
    testsupport::OpenPreferences preferences_{data_.path() / "prefs.db"};
    testsupport::VibratorFor vibrator_{std::make_unique<CountingVibrator>(&count_, &last_),
                                       [this] { return now_; }};
};

TEST_F(VibrationTest, HitsCloserThanTheGateBuzzOnce) {
    struct Case {
        double gap;
        int buzzes;
    };
    // The gate lies above 0.02 s and no higher than 0.031 s.
    for (Case c : {Case{0.02, 1}, Case{0.05, 2}, Case{0.0, 1}, Case{0.031, 2}}) {
        SCOPED_TRACE(c.gap);
        Vibration::reset();
        count_ = 0;
        now_ += 1.0;
        Vibration::Vibrate(40);
        now_ += c.gap;
        Vibration::Vibrate(40);
        EXPECT_EQ(count_, c.buzzes);
    }
    EXPECT_EQ(last_, 40);
}

TEST_F(VibrationTest, TheGateCountsFromTheLastBuzzLetThrough) {
    Vibration::Vibrate(40);
    now_ += 0.02;
    Vibration::Vibrate(40);  // dropped; does not move the gate
    // This is 0.035 s after the first buzz but only 0.015 s after the dropped one, so the call
    // passes only if the dropped one left the gate alone.
    now_ += 0.015;
    Vibration::Vibrate(1500);
    EXPECT_EQ(count_, 2);
    EXPECT_EQ(last_, 1500);
}

TEST_F(VibrationTest, NothingBuzzesWithTheSettingOff) {
    engine::Preferences::setInt("vibrate", 0);
    Vibration::Vibrate(40);
    now_ += 1.0;
    Vibration::Vibrate(40);
    EXPECT_EQ(count_, 0);
}

}  // namespace
}  // namespace arcroll

#include "game/audio/AudioMusicPlayer.h"

namespace arcroll {
namespace {

TEST_F(VibrationTest, TheLevelsBuzzOfZeroIsTheShortFortyMillisecondOne) {
    AudioMusicPlayer port;
    port.vibrate(0);
    EXPECT_EQ(last_, 40);
    now_ += 1.0;
    port.vibrate(1960);  // a spiral's length
    EXPECT_EQ(last_, 1960);
}

}  // namespace
}  // namespace arcroll
