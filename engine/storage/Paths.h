#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Where the game's files live on this device.
namespace Paths {

// The persistent, writable data folder: $XDG_DATA_HOME/arcroll (or
// ~/.local/share/arcroll) unless setPersistentDataPath chose another. Created on first use.
std::filesystem::path persistentDataPath();
// Replaces the data folder (the --data-dir option, tests); a relative folder is
// taken from the current directory, an empty one returns to the default.
void setPersistentDataPath(const std::filesystem::path& dir);

// The packaged assets folder shipped with the program (settings, resources,
// the versioned folder): "assets" next to the executable unless set.
std::filesystem::path assetsPath();
void setAssetsPath(const std::filesystem::path& dir);

// The packaged resources root that Resources::load reads ("<assets>/Resources").
std::filesystem::path resourcesPath();
// The packaged read-only versioned folder ("<assets>/StreamingAssets"), read
// through file URLs as a phone reads its package.
std::filesystem::path streamingAssetsPath();
// streamingAssetsPath as a "file://" URL, without a trailing slash.
std::string streamingAssetsUrl();

// The folder of the running executable.
std::filesystem::path executableDir();

}  // namespace Paths
}  // namespace engine
