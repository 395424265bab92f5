#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// The game's settings (server addresses, keys, ids, the application version).
// The shipped file declares every setting with its default:
//   { "settings": { "name": { "value": <default>, "secret": true, "doc": "...", "pattern": "^[a-z]{8}$" } } }
// and is overridden, in this order, by "settings.json" in the data folder
// (a flat { "name": value } object), by environment variables ARCROLL_<name>,
// and by --set name=value. An override keeps the type of the default, and a
// text setting with a "pattern" (an ECMAScript regular expression) takes only
// texts it matches whole: any other value is refused where it comes from.
// An environment variable with the prefix that names no setting is only a warning.
// Secrets are never written to the log; describe() masks them.
class Config {
public:
    struct Sources {
        std::filesystem::path shippedFile;
        std::filesystem::path overrideFile;  // may be absent on disk
        bool readEnvironment = true;
        std::vector<std::pair<std::string, std::string>> commandLine;  // --set pairs in order
    };

    // Loads every layer. On failure returns false and sets `error` to a one-line
    // reason that names the offending setting or file; the previous settings stay.
    static bool load(const Sources& sources, std::string& error);
    // Loads the shipped defaults only (tests); false when the file is unusable.
    static bool loadDefaults(const std::filesystem::path& shippedFile, std::string& error);

    // True when `name` is a declared setting.
    static bool has(std::string_view name);
    static std::string getString(std::string_view name, std::string_view fallback = "");
    static long long getInt(std::string_view name, long long fallback = 0);
    static double getDouble(std::string_view name, double fallback = 0.0);
    static bool getBool(std::string_view name, bool fallback = false);
    // True when the setting is marked secret.
    static bool isSecret(std::string_view name);
    // The value as text for logs and --help: "***" for a non-empty secret.
    static std::string describe(std::string_view name);
    // Every declared name, sorted.
    static std::vector<std::string> names();
    // Replaces a value for tests and tools; false when `name` is unknown or the value does not convert.
    static bool set(std::string_view name, std::string_view value);
};

}  // namespace engine
