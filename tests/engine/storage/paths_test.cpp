/*
 * Checks which folder is chosen for persistent data and that asking for it creates the folder.
 * XDG_DATA_HOME is used first, then HOME, and a path set in code overrides both. ScopedEnv changes
 * the environment for one block at a time, so the real values are back when the block ends.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "StorageTestSupport.h"
#include "engine/storage/Paths.h"

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = ::getenv(name)) {
            // Copied, because the text getenv returns may change or vanish once the variable is
            // set again. If the variable was not set, old_ stays empty and the destructor unsets
            // the name.
            old_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Paths, DataFolderFollowsXdgThenHomeAndTheOverrideWins) {
    storage_test::TempDir dir;
    // An empty path means no override, so the environment decides.
    engine::Paths::setPersistentDataPath({});
    {
        ScopedEnv xdg("XDG_DATA_HOME", (dir.path() / "xdg").c_str());
        EXPECT_EQ(engine::Paths::persistentDataPath(), dir.path() / "xdg" / "arcroll");
        EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "xdg" / "arcroll"));
    }
    engine::Paths::setPersistentDataPath({});
    {
        // An empty value counts as not set, which makes the lookup go on to HOME.
        ScopedEnv xdg("XDG_DATA_HOME", "");
        ScopedEnv home("HOME", dir.path().c_str());
        EXPECT_EQ(engine::Paths::persistentDataPath(), dir.path() / ".local" / "share" / "arcroll");

        // The override is used as given, without an "arcroll" folder added.
        engine::Paths::setPersistentDataPath(dir.path() / "chosen");
        EXPECT_EQ(engine::Paths::persistentDataPath(), dir.path() / "chosen");
        EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "chosen"));

        // A relative override is resolved against the current folder, so the result is an absolute
        // path.
        engine::Paths::setPersistentDataPath("relative-data");
        EXPECT_EQ(engine::Paths::persistentDataPath(), std::filesystem::current_path() / "relative-data");
        std::filesystem::remove(std::filesystem::current_path() / "relative-data");
    }
    // Clears the override, which would otherwise stay in force for later tests.
    engine::Paths::setPersistentDataPath({});
}

}  // namespace
