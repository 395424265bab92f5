/*
 * Builds the table of settings from up to four layers and answers typed lookups from it. load()
 * reads the shipped file into a local map, lays the override file, the environment and the command
 * line over it, and publishes the result only when every step succeeded. Texts from the
 * environment, the command line and set() pass through applyText(), which converts them by the
 * type of the value already there; JSON overrides are compared by kind instead. The getters share
 * one mutex with load() and set(), so they can be called from several threads.
 */
#include "engine/platform/Config.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>

#include "engine/platform/Log.h"
#include "engine/text/Numbers.h"

extern char** environ;

namespace engine {
namespace {

struct Setting {
    nlohmann::json value;
    bool secret = false;
    std::string doc;
    std::string pattern;  // a text value must match it whole; empty: any text
};

std::mutex g_mutex;
// The transparent std::less<> lets find() take a string_view without building a std::string for
// each lookup.
std::map<std::string, Setting, std::less<>> g_settings;

constexpr std::string_view kEnvPrefix = "ARCROLL_";

bool readJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read settings file " + file.string();
        return false;
    }
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
    // turns into an error message.
    out = nlohmann::json::parse(in, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        error = "settings file " + file.string() + " is not a JSON object";
        return false;
    }
    return true;
}

// Converts `text` to the type of `current`; false when it does not convert.
bool convertText(const nlohmann::json& current, std::string_view text, nlohmann::json& out) {
    // The present value decides the type, not the look of the text: "1" becomes true for a flag, 1
    // for an integer and "1" for a text.
    if (current.is_boolean()) {
        if (text == "true" || text == "1") {
            out = true;
        } else if (text == "false" || text == "0") {
            out = false;
        } else {
            return false;
        }
        return true;
    }
    // Must come before the is_number() test, which integers pass as well; in the other order "5"
    // would be stored as the floating-point 5.0.
    if (current.is_number_integer()) {
        auto v = text::parseInt64(text);
        if (!v) {
            return false;
        }
        out = *v;
        return true;
    }
    if (current.is_number()) {
        auto v = text::parseDouble(text);
        if (!v) {
            return false;
        }
        out = *v;
        return true;
    }
    out = std::string(text);
    return true;
}

// Numbers need their own rule because the JSON library gives 3 and -3 different types (unsigned
// and signed). The rule is one-sided: where `a` is 0.5, a `b` of 2 is accepted, but where `a` is
// 3, a `b` of 2.5 is refused since it would lose its fraction.
bool sameKind(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) {
        return !a.is_number_integer() || b.is_number_integer();
    }
    return a.type() == b.type();
}

// Whether `value` has the documented form of `s`. The message never quotes the value: it may be a secret.
bool hasForm(std::string_view name, const Setting& s, const nlohmann::json& value, std::string_view origin,
             std::string& error) {
    // Settings without a pattern and values that are not texts pass unchecked. regex_match needs
    // the whole text to fit: "[a-z]+" takes "abc" but not "abc1". Building the regex does not fail
    // on its syntax here, because parseShipped() has already compiled the same pattern once.
    if (s.pattern.empty() || !value.is_string() ||
        std::regex_match(value.get<std::string>(), std::regex(s.pattern))) {
        return true;
    }
    error = "setting " + std::string(name) + " (" + std::string(origin) + ") is not in its documented form" +
            (s.doc.empty() ? "" : ": " + s.doc);
    return false;
}

// Fills `out` entry by entry, so after a failure it may hold some of the settings; load() passes a
// local map and drops it in that case.
bool parseShipped(const nlohmann::json& doc, const std::filesystem::path& file,
                  std::map<std::string, Setting, std::less<>>& out, std::string& error) {
    auto it = doc.find("settings");
    if (it == doc.end() || !it->is_object()) {
        error = "settings file " + file.string() + " has no \"settings\" object";
        return false;
    }
    for (auto& [name, decl] : it->items()) {
        if (!decl.is_object() || !decl.contains("value")) {
            error = "setting " + name + " in " + file.string() + " has no \"value\"";
            return false;
        }
        Setting s;
        s.value = decl["value"];
        s.secret = decl.value("secret", false);
        if (auto text = decl.find("doc"); text != decl.end() && text->is_string()) {
            s.doc = text->get<std::string>();
        }
        if (auto pattern = decl.find("pattern"); pattern != decl.end()) {
            // A pattern makes sense only for a text default. It is compiled here as a trial, so
            // that a malformed one is reported with its setting's name at load time instead of
            // throwing later out of hasForm().
            bool usable = pattern->is_string() && s.value.is_string();
            if (usable) {
                s.pattern = pattern->get<std::string>();
                try {
                    (void)std::regex(s.pattern);
                } catch (const std::regex_error&) {
                    usable = false;
                }
            }
            if (!usable) {
                error = "setting " + name + " in " + file.string() +
                        " has a \"pattern\" that is not a regular expression for a text";
                return false;
            }
        }
        // The default has to satisfy its own pattern too, so a shipped file that contradicts
        // itself is refused.
        if (!hasForm(name, s, s.value, file.string(), error)) {
            return false;
        }
        out[name] = std::move(s);
    }
    return true;
}

// Stores the new value only after the lookup, the conversion and the pattern check have passed, so
// a refused text leaves the old value in place. `origin` serves only the error message. When
// `settings` is the live table, as in set(), the caller must hold g_mutex.
bool applyText(std::map<std::string, Setting, std::less<>>& settings, std::string_view name,
               std::string_view text, std::string_view origin, std::string& error) {
    auto it = settings.find(name);
    if (it == settings.end()) {
        error = "unknown setting " + std::string(name) + " (" + std::string(origin) + ")";
        return false;
    }
    nlohmann::json v;
    if (!convertText(it->second.value, text, v)) {
        error = "setting " + std::string(name) + " (" + std::string(origin) + ") expects a " +
                it->second.value.type_name() + " value";
        return false;
    }
    if (!hasForm(name, it->second, v, origin, error)) {
        return false;
    }
    it->second.value = std::move(v);
    return true;
}

// The caller must hold g_mutex for as long as it uses the returned pointer: load() replaces the
// whole table, and the entry goes with it.
const Setting* find(std::string_view name) {
    auto it = g_settings.find(name);
    return it == g_settings.end() ? nullptr : &it->second;
}

}  // namespace

// The environment must be turned off explicitly because Sources reads it by default; the override
// file and the command line are left empty and add nothing.
bool Config::loadDefaults(const std::filesystem::path& shippedFile, std::string& error) {
    Sources s;
    s.shippedFile = shippedFile;
    s.readEnvironment = false;
    return load(s, error);
}

// Each layer overwrites the one before: with 1 in the shipped file, 2 in the override file and 3
// from --set, the setting ends as 3. The first error ends the load, and g_settings is untouched
// until the last step.
bool Config::load(const Sources& sources, std::string& error) {
    nlohmann::json shipped;
    if (!readJsonFile(sources.shippedFile, shipped, error)) {
        return false;
    }
    std::map<std::string, Setting, std::less<>> settings;
    if (!parseShipped(shipped, sources.shippedFile, settings, error)) {
        return false;
    }

    std::error_code ec;
    // The error_code form of exists() does not throw for a path that cannot be examined; such a
    // path counts as absent and the layer is skipped.
    if (!sources.overrideFile.empty() && std::filesystem::exists(sources.overrideFile, ec)) {
        nlohmann::json overrides;
        if (!readJsonFile(sources.overrideFile, overrides, error)) {
            return false;
        }
        for (auto& [name, value] : overrides.items()) {
            auto it = settings.find(name);
            if (it == settings.end()) {
                error = "unknown setting " + name + " (" + sources.overrideFile.string() + ")";
                return false;
            }
            if (!sameKind(it->second.value, value)) {
                error = "setting " + name + " (" + sources.overrideFile.string() + ") expects a " +
                        it->second.value.type_name() + " value";
                return false;
            }
            if (!hasForm(name, it->second, value, sources.overrideFile.string(), error)) {
                return false;
            }
            it->second.value = value;
        }
    }

    if (sources.readEnvironment) {
        // The environment is an array of "name=value" texts closed by a null pointer; the array
        // pointer itself may also be null.
        for (char** e = environ; e && *e; ++e) {
            std::string_view entry(*e);
            if (!entry.starts_with(kEnvPrefix)) {
                continue;
            }
            auto eq = entry.find('=');
            if (eq == std::string_view::npos) {
                continue;
            }
            // For "ARCROLL_port=80" the prefix has 8 characters and `eq` is 12, so the name is the
            // 4 characters "port" and the text is "80". Only the first '=' separates, so the value
            // may contain more of them.
            std::string_view name = entry.substr(kEnvPrefix.size(), eq - kEnvPrefix.size());
            std::string origin = "environment variable " + std::string(entry.substr(0, eq));
            // Other programs' variables may share the prefix; only a wrong value of a known one stops the
            // start.
            if (settings.find(name) == settings.end()) {
                Log::warning("ignoring " + origin + ": there is no setting " + std::string(name));
                continue;
            }
            if (!applyText(settings, name, entry.substr(eq + 1), origin, error)) {
                return false;
            }
        }
    }

    // Pairs apply in the order given, so the last one for a name wins. Unlike in the environment,
    // an unknown name here fails the load.
    for (auto& [name, text] : sources.commandLine) {
        if (!applyText(settings, name, text, "--set", error)) {
            return false;
        }
    }

    // Locked only for the exchange: files are read and parsed without blocking the getters, which
    // see either the whole old table or the whole new one.
    std::lock_guard lock(g_mutex);
    g_settings = std::move(settings);
    return true;
}

bool Config::has(std::string_view name) {
    std::lock_guard lock(g_mutex);
    return find(name) != nullptr;
}

// The fallback is for unknown names only; a setting that holds an empty text returns that empty
// text. Other types come back as JSON text, such as "true" or "5".
std::string Config::getString(std::string_view name, std::string_view fallback) {
    std::lock_guard lock(g_mutex);
    const Setting* s = find(name);
    if (!s) {
        return std::string(fallback);
    }
    if (s->value.is_string()) {
        return s->value.get<std::string>();
    }
    return s->value.dump();
}

// A number with a fraction is cut towards zero, 2.7 to 2. A text such as "5" is not parsed and
// gives the fallback.
long long Config::getInt(std::string_view name, long long fallback) {
    std::lock_guard lock(g_mutex);
    const Setting* s = find(name);
    if (!s || !s->value.is_number()) {
        return fallback;
    }
    return s->value.get<long long>();
}

double Config::getDouble(std::string_view name, double fallback) {
    std::lock_guard lock(g_mutex);
    const Setting* s = find(name);
    if (!s || !s->value.is_number()) {
        return fallback;
    }
    return s->value.get<double>();
}

bool Config::getBool(std::string_view name, bool fallback) {
    std::lock_guard lock(g_mutex);
    const Setting* s = find(name);
    if (!s || !s->value.is_boolean()) {
        return fallback;
    }
    return s->value.get<bool>();
}

bool Config::isSecret(std::string_view name) {
    std::lock_guard lock(g_mutex);
    const Setting* s = find(name);
    return s && s->secret;
}

std::string Config::describe(std::string_view name) {
    std::lock_guard lock(g_mutex);
    const Setting* s = find(name);
    if (!s) {
        return "";
    }
    if (s->secret) {
        // An empty secret shows as empty, so a log can tell that it is not set; a secret that is
        // not a text is masked whatever it holds.
        return (s->value.is_string() && s->value.get<std::string>().empty()) ? "" : "***";
    }
    return s->value.is_string() ? s->value.get<std::string>() : s->value.dump();
}

std::vector<std::string> Config::names() {
    std::lock_guard lock(g_mutex);
    std::vector<std::string> out;
    for (auto& [name, s] : g_settings) {
        out.push_back(name);
    }
    return out;
}

// Applies the same type and pattern checks as load(), but the reason for a refusal is dropped and
// only false is returned.
bool Config::set(std::string_view name, std::string_view value) {
    std::lock_guard lock(g_mutex);
    std::string error;
    return applyText(g_settings, name, value, "set", error);
}

}  // namespace engine
