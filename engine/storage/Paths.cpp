/*
 * Works out the data and assets folders on first request and caches each until a setter replaces
 * it. One mutex guards both cached values, and callers receive copies. The resource and streaming
 * paths are derived from the assets folder on each call, so they follow a change at once.
 */
#include "engine/storage/Paths.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>

namespace engine::Paths {
namespace {

std::mutex g_mutex;
std::optional<std::filesystem::path> g_dataPath;
std::optional<std::filesystem::path> g_assetsPath;

std::filesystem::path defaultDataPath() {
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "arcroll";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "arcroll";
    }
    return std::filesystem::temp_directory_path() / "arcroll";
}

}  // namespace

std::filesystem::path persistentDataPath() {
    std::filesystem::path dir;
    {
        // The lock covers only the cached value; the copy lets the folder be created without
        // holding it.
        std::lock_guard lock(g_mutex);
        if (!g_dataPath) {
            g_dataPath = defaultDataPath();
        }
        dir = *g_dataPath;
    }
    std::error_code ec;
    // Runs on every call, so a folder deleted meanwhile is made again. An error is not reported
    // here; the path is returned regardless.
    std::filesystem::create_directories(dir, ec);
    return dir;
}

void setPersistentDataPath(const std::filesystem::path& dir) {
    std::lock_guard lock(g_mutex);
    if (dir.empty()) {
        g_dataPath.reset();
        return;
    }
    // Made absolute now, so a later change of the current directory does not move the data folder.
    g_dataPath = std::filesystem::absolute(dir);
}

std::filesystem::path executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::filesystem::current_path();
    }
    return exe.parent_path();
}

std::filesystem::path assetsPath() {
    // The mutex is not recursive, so nothing called below, `executableDir` included, may lock it.
    std::lock_guard lock(g_mutex);
    if (!g_assetsPath) {
        // A build keeps the assets beside the executable; an installed copy keeps them
        // in <prefix>/share/arcroll/assets, beside <prefix>/bin.
        const std::filesystem::path beside = executableDir() / "assets";
        const std::filesystem::path installed =
            executableDir().parent_path() / "share" / "arcroll" / "assets";
        std::error_code ec;
        // The installed folder is chosen only if it exists and the one beside the executable does
        // not; with neither present, the latter is cached.
        g_assetsPath =
            !std::filesystem::is_directory(beside, ec) && std::filesystem::is_directory(installed, ec)
                ? installed
                : beside;
    }
    return *g_assetsPath;
}

void setAssetsPath(const std::filesystem::path& dir) {
    std::lock_guard lock(g_mutex);
    g_assetsPath = std::filesystem::absolute(dir);
}

std::filesystem::path resourcesPath() {
    return assetsPath() / "Resources";
}

std::filesystem::path streamingAssetsPath() {
    return assetsPath() / "StreamingAssets";
}

std::string streamingAssetsUrl() {
    return "file://" + streamingAssetsPath().string();
}

}  // namespace engine::Paths
