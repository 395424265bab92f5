/*
 * Exercises settings read from a shipped JSON file and overridden by a second file, environment
 * variables and the command line, then the log's sinks and file output. A fixture writes the
 * shipped file to a temporary directory for each config test, and takes the directory and the
 * variables away afterwards. Settings and log options are reached through static calls rather than
 * objects owned by a test, so each test that reads settings loads them first, and the log tests
 * turn stderr output back on when they are done.
 */
#include "engine/platform/Config.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Log.h"

namespace {

namespace fs = std::filesystem;

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two runs at the same time apart. Tests within one process share the
        // path and rely on TearDown to empty it.
        dir_ = fs::temp_directory_path() / ("arcroll_config_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        shipped_ = dir_ / "settings.json";
        // A setting is an object with a value and, where wanted, a pattern, a doc text and a
        // secret mark. The pattern of EncryptionKey takes exactly nine characters, which
        // "k3y-value" has.
        write(shipped_, R"({"settings": {
            "serverUrl": {"value": "http://127.0.0.1/{0}"},
            "retries": {"value": 3},
            "volume": {"value": 0.5},
            "noAds": {"value": true},
            "level": {"value": "info", "pattern": "^(debug|info)$", "doc": "debug or info"},
            "EncryptionKey": {"value": "k3y-value", "secret": true, "pattern": "^[a-z0-9-]{9}$"}
        }})");
    }
    // A variable left set would override the files of the next test in this process, since the
    // environment outranks them.
    void TearDown() override {
        ::unsetenv("ARCROLL_retries");
        ::unsetenv("ARCROLL_bogus");
        ::unsetenv("ARCROLL_level");
        fs::remove_all(dir_);
    }
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before anything loads it.
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

    // The override file is named even when a test has not written it; loading accepts its absence,
    // as the test of the unknown variable shows.
    engine::Config::Sources sources() {
        engine::Config::Sources s;
        s.shippedFile = shipped_;
        s.overrideFile = dir_ / "override.json";
        return s;
    }

    fs::path dir_;
    fs::path shipped_;
};

TEST_F(ConfigTest, DefaultsKeepTheirTypes) {
    std::string error;
    ASSERT_TRUE(engine::Config::loadDefaults(shipped_, error)) << error;
    EXPECT_EQ(engine::Config::getString("serverUrl"), "http://127.0.0.1/{0}");
    EXPECT_EQ(engine::Config::getInt("retries"), 3);
    EXPECT_DOUBLE_EQ(engine::Config::getDouble("volume"), 0.5);
    EXPECT_TRUE(engine::Config::getBool("noAds"));
    EXPECT_EQ(engine::Config::getString("missing", "fallback"), "fallback");
}

TEST_F(ConfigTest, LayersOverrideInOrder) {
    // retries is 3 in the shipped file, 5 here and 7 in the environment, so reading 7 shows that
    // the last of these wins. serverUrl is set here and on the command line, but not in the
    // environment.
    write(dir_ / "override.json", R"({"retries": 5, "serverUrl": "http://example.invalid/{0}"})");
    ::setenv("ARCROLL_retries", "7", 1);
    auto s = sources();
    s.commandLine = {{"serverUrl", "http://10.0.0.1/{0}"}};
    std::string error;
    ASSERT_TRUE(engine::Config::load(s, error)) << error;
    EXPECT_EQ(engine::Config::getInt("retries"), 7);                           // environment beats the file
    EXPECT_EQ(engine::Config::getString("serverUrl"), "http://10.0.0.1/{0}");  // --set beats everything
}

// One faulty source per case; null pointers and an empty command line name mean that the source is
// left out.
struct BadOverride {
    const char* overrideFile;  // nullptr: none
    const char* envName;
    const char* envValue;
    std::pair<std::string, std::string> commandLine;
    const char* expectedInError;
};

// Deriving from ConfigTest gives every case a fresh, valid shipped file, so a failed load comes
// from the override alone.
class ConfigErrors : public ConfigTest, public ::testing::WithParamInterface<BadOverride> {};

TEST_P(ConfigErrors, NameTheOffendingSetting) {
    const auto& c = GetParam();
    if (c.overrideFile) {
        write(dir_ / "override.json", c.overrideFile);
    }
    if (c.envName) {
        ::setenv(c.envName, c.envValue, 1);
    }
    auto s = sources();
    if (!c.commandLine.first.empty()) {
        s.commandLine = {c.commandLine};
    }
    std::string error;
    EXPECT_FALSE(engine::Config::load(s, error));
    // Only a fragment is looked for, so the message may say more around it.
    EXPECT_NE(error.find(c.expectedInError), std::string::npos) << error;
}

// The text "debug " fails through its trailing space alone, because the pattern is anchored at
// both ends. "short" has five characters where the pattern of EncryptionKey wants nine.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigErrors,
    ::testing::Values(BadOverride{R"({"colour": 1})", nullptr, nullptr, {}, "unknown setting colour"},
                      BadOverride{R"({"retries": "many"})", nullptr, nullptr, {}, "setting retries"},
                      BadOverride{"not json", nullptr, nullptr, {}, "not a JSON object"},
                      BadOverride{nullptr, "ARCROLL_retries", "three", {}, "setting retries"},
                      BadOverride{nullptr, nullptr, nullptr, {"nosuch", "x"}, "unknown setting nosuch"},
                      BadOverride{nullptr, nullptr, nullptr, {"noAds", "maybe"}, "setting noAds"},
                      // A text out of its documented form, wherever it comes from.
                      BadOverride{R"({"level": "loud"})",
                                  nullptr,
                                  nullptr,
                                  {},
                                  "override.json) is not in its documented form: debug or info"},
                      BadOverride{
                          nullptr,
                          "ARCROLL_level",
                          "debug ",
                          {},
                          "setting level (environment variable ARCROLL_level) is not in its documented form"},
                      BadOverride{nullptr,
                                  nullptr,
                                  nullptr,
                                  {"EncryptionKey", "short"},
                                  "setting EncryptionKey (--set) is not in its documented form"}));

// Another program's variable may share the prefix: it is named in a warning, and the start goes on.
TEST_F(ConfigTest, AnUnknownEnvironmentVariableIsAWarningOnly) {
    ::setenv("ARCROLL_bogus", "1", 1);
    ::setenv("ARCROLL_retries", "7", 1);
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    // The sink refers to the local vector, so it is removed before the ASSERT below, which could
    // return early and leave the reference dangling.
    const int token = engine::Log::addSink(
        [&lines](engine::LogLevel level, std::string_view m) { lines.emplace_back(level, std::string(m)); });
    std::string error;
    const bool loaded = engine::Config::load(sources(), error);
    engine::Log::removeSink(token);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(engine::Config::getInt("retries"), 7);
    // Exactly one line means that the known variable ARCROLL_retries caused no warning. Another
    // unknown variable with this prefix in the surrounding environment would break the count.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, engine::LogLevel::Warning);
    EXPECT_EQ(lines[0].second, "ignoring environment variable ARCROLL_bogus: there is no setting bogus");
}

TEST_F(ConfigTest, APatternHoldsForDefaultsAndLaterChanges) {
    std::string error;
    ASSERT_TRUE(engine::Config::loadDefaults(shipped_, error)) << error;
    EXPECT_FALSE(engine::Config::set("level", "loud"));
    EXPECT_TRUE(engine::Config::set("level", "debug"));
    EXPECT_EQ(engine::Config::getString("level"), "debug");
    // The shipped file itself must keep to its patterns, and give ones that are patterns for texts.
    for (const auto& [decl, expected] :
         {std::pair{R"({"value": "loud", "pattern": "^(debug|info)$"})",
                    "settings.json) is not in its documented form"},
          {R"({"value": "info", "pattern": "^(debug"})",
           "has a \"pattern\" that is not a regular expression"},
          {R"({"value": 3, "pattern": "^[0-9]$"})", "has a \"pattern\" that is not a regular expression"}}) {
        // Each round replaces the shipped file with one that declares only level. "^(debug" is
        // refused for its unclosed group, while "^[0-9]$" is well formed but stands beside a
        // number instead of a text; both give the same message.
        write(shipped_, std::string(R"({"settings": {"level": )") + decl + "}}");
        EXPECT_FALSE(engine::Config::loadDefaults(shipped_, error)) << decl;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST_F(ConfigTest, SecretsAreMaskedAndNeverLogged) {
    std::string error;
    ASSERT_TRUE(engine::Config::loadDefaults(shipped_, error)) << error;
    EXPECT_TRUE(engine::Config::isSecret("EncryptionKey"));
    EXPECT_EQ(engine::Config::describe("EncryptionKey"), "***");
    EXPECT_EQ(engine::Config::getString("EncryptionKey"), "k3y-value");

    // A failed override must not echo the secret value back in its error.
    auto s = sources();
    // No setting called nosuch exists to be marked secret, so the message has to leave out the
    // value of an unknown name as well.
    s.commandLine = {{"nosuch", "k3y-value"}};
    EXPECT_FALSE(engine::Config::load(s, error));
    EXPECT_EQ(error.find("k3y-value"), std::string::npos);
    // The capitals, the exclamation mark and the length of eleven all break the pattern. The error
    // must still name the setting without quoting the refused text.
    s.commandLine = {{"EncryptionKey", "Secret-Key!"}};
    EXPECT_FALSE(engine::Config::load(s, error));
    EXPECT_NE(error.find("EncryptionKey"), std::string::npos);
    EXPECT_EQ(error.find("Secret-Key!"), std::string::npos) << error;
}

TEST(LogTest, SinksSeeLinesAboveTheMinimumLevel) {
    engine::Log::setStderrEnabled(false);
    std::vector<std::pair<engine::LogLevel, std::string>> seen;
    int token =
        engine::Log::addSink([&](engine::LogLevel l, std::string_view m) { seen.emplace_back(l, m); });
    engine::Log::setMinimumLevel(engine::LogLevel::Warning);
    engine::Log::info("dropped");
    engine::Log::warning("kept");
    engine::Log::setMinimumLevel(engine::LogLevel::Debug);
    engine::Log::removeSink(token);
    // An error passes the minimum level, so its absence from the collected lines can only come
    // from the removed sink.
    engine::Log::error("after removal");
    engine::Log::setStderrEnabled(true);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, engine::LogLevel::Warning);
    EXPECT_EQ(seen[0].second, "kept");
}

TEST(LogTest, WritesLinesToTheLogFile) {
    auto file = fs::temp_directory_path() / ("arcroll_log_" + std::to_string(::getpid()) + ".log");
    // A leftover file from an earlier process with the same id could otherwise supply the first
    // line, the only one read below.
    fs::remove(file);
    engine::Log::setStderrEnabled(false);
    ASSERT_TRUE(engine::Log::openFile(file));
    engine::Log::error("disk is full");
    engine::Log::closeFile();
    engine::Log::setStderrEnabled(true);
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    // Searching instead of comparing leaves room for whatever the log puts before the level.
    EXPECT_NE(line.find("ERROR disk is full"), std::string::npos) << line;
    fs::remove(file);
}

}  // namespace
