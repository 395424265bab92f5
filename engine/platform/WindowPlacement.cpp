/*
 * Keeps the window's geometry between runs as a small JSON file. Loading turns a missing,
 * malformed or empty-sized record into no value, so the caller falls back to its defaults; saving
 * goes through a temporary file beside the target and reports failure as false after logging it.
 */
#include "engine/platform/WindowPlacement.h"

#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"

namespace engine {

std::filesystem::path windowPlacementFile(const std::filesystem::path& dataDir) {
    return dataDir / "window.json";
}

std::optional<WindowGeometry> loadWindowPlacement(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        return std::nullopt;
    }
    // With exceptions off, bad JSON gives a discarded value, which fails the object test below
    // instead of throwing.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    const auto whole = [&j](const char* key) { return j.contains(key) && j[key].is_number_integer(); };
    if (!j.is_object() || !whole("x") || !whole("y") || !whole("width") || !whole("height")) {
        Log::warning("ignoring the window placement in " + file.string() + ": not readable");
        return std::nullopt;
    }
    WindowGeometry g;
    g.x = j["x"].get<int>();
    g.y = j["y"].get<int>();
    g.width = j["width"].get<int>();
    g.height = j["height"].get<int>();
    g.fullscreen = j.value("fullscreen", false);
    if (g.width <= 0 || g.height <= 0) {
        return std::nullopt;
    }
    return g;
}

bool saveWindowPlacement(const std::filesystem::path& file, const WindowGeometry& g) {
    const nlohmann::json j = {
        {"x", g.x}, {"y", g.y}, {"width", g.width}, {"height", g.height}, {"fullscreen", g.fullscreen}};
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << j.dump() << '\n';
        // Closing flushes the buffer, so a full disk shows up in the stream state before the
        // rename replaces the old file.
        out.close();
        if (!out) {
            Log::warning("cannot save the window placement to " + temporary.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        Log::warning("cannot save the window placement to " + file.string() + ": " + ec.message());
        // This call overwrites `ec`, so the rename's message has to be logged first.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace engine
