/*
 * Checks which log calls write a line at each configured level, and the exact text and severity of
 * that line. The tests set the static GameLog::DebugLevel, make the calls and compare what the
 * capture took with an expected list.
 */
#include "core_test_support.h"
#include "game/core/GameLog.h"

using arcroll::GameLog;
using engine::LogLevel;
using Level = GameLog::EDebugLevel;

namespace {

class GameLogTest : public ::testing::Test {
protected:
    // The level is static and outlives the test, so it is put back to None for the next one.
    ~GameLogTest() override { GameLog::DebugLevel = Level::None; }
    coretest::LogLines log;
};

TEST_F(GameLogTest, EachLevelLetsThroughItsLineAndTheMoreSevereOnes) {
    // Rows: the configured level; columns: is a Debug / Info / Warn / Error line written?
    const struct {
        Level level;
        bool debug, info, warn, error;
    } rows[] = {
        {Level::None, true, true, true, true},     {Level::Debug, true, true, true, true},
        {Level::Info, false, true, true, true},    {Level::Warn, false, false, true, true},
        {Level::Error, false, false, false, true}, {Level::Exception, false, false, false, false},
    };
    for (const auto& r : rows) {
        GameLog::DebugLevel = r.level;
        GameLog::Debug("d");
        GameLog::Info("i");
        GameLog::Warn("w");
        GameLog::Error("e");
        std::vector<std::pair<LogLevel, std::string>> expected;
        // Debug lines arrive at Info severity; only the prefix tells them from Info lines.
        if (r.debug)
            expected.emplace_back(LogLevel::Info, "[DEBUG]--d");
        if (r.info)
            expected.emplace_back(LogLevel::Info, "[INFO]--i");
        if (r.warn)
            expected.emplace_back(LogLevel::Warning, "[WARN]--w");
        if (r.error)
            expected.emplace_back(LogLevel::Error, "[ERROR]--e");
        // Taking the lines also empties the capture, so each row is compared with its own lines
        // only.
        EXPECT_EQ(log.take(), expected) << "level " << static_cast<int>(r.level);
    }
}

TEST_F(GameLogTest, FormatsArgumentsAndExceptionWritesNothing) {
    GameLog::DebugLevel = Level::Warn;
    GameLog::Info("skipped {0}", 1);
    // D2 pads the 7 to two digits, giving 07.
    GameLog::Warn("song {0} at {1:D2}", 1003, 7);
    GameLog::Exception("ignored");
    EXPECT_EQ(
        log.take(),
        (std::vector<std::pair<LogLevel, std::string>>{{LogLevel::Warning, "[WARN]--song 1003 at 07"}}));
}

}  // namespace
