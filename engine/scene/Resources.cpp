/*
 * Turns a type and a resource path into a shared object by way of a table of type-erased loaders.
 * A load picks the loader by type, tries the cache if that loader wants one, then runs the loader
 * on the root directory, and the built-in loaders find their file through resolve. Root, loaders
 * and cache sit in one process-wide state behind one mutex. Each entry point that touches the
 * loader table first puts in the built-in loaders, so no set-up call is needed before the first
 * load.
 */
#include "engine/scene/Resources.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "engine/platform/Log.h"
#include "engine/scene/Template.h"
#include "engine/storage/Paths.h"

namespace engine {
namespace {

struct LoaderEntry {
    std::function<std::shared_ptr<void>(const std::filesystem::path&, std::string_view)> load;
    bool cache = true;
};

// Both maps are keyed by type because the stored pointers are void: load<T> casts back with no
// check, so an entry under T must have been made from a shared_ptr<T>.
struct ResourceState {
    std::recursive_mutex mutex;
    std::filesystem::path root;  // empty: Paths::resourcesPath()
    std::unordered_map<std::type_index, LoaderEntry> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    bool builtinsAdded = false;
};

ResourceState& state() {
    static ResourceState s;
    return s;
}

std::shared_ptr<TextAsset> loadText(const std::filesystem::path& root, std::string_view path) {
    // The order matters: with both SkinTable.txt and SkinTable.json present, "SkinTable" gives the
    // .txt file.
    auto bytes = Resources::readFile(root, path, {".txt", ".json", ".bytes", ".tsv", ".csv", ".xml"});
    if (!bytes) {
        return nullptr;
    }
    auto asset = std::make_shared<TextAsset>();
    asset->path = std::string(path);
    asset->bytes = std::move(*bytes);
    return asset;
}

std::shared_ptr<Template> loadTemplate(const std::filesystem::path& root, std::string_view path) {
    auto file = Resources::resolve(root, path, {".json"});
    return file ? Template::loadFile(*file) : nullptr;
}

// The two loaders every build has; other modules add theirs at start-up.
void addBuiltins(ResourceState& s) {
    // The caller holds the state's mutex. Running this before a custom loader is stored lets that
    // loader replace a built-in one for good.
    if (s.builtinsAdded) {
        return;
    }
    s.builtinsAdded = true;
    s.loaders.try_emplace(typeid(TextAsset), LoaderEntry{[](const auto& root, std::string_view p) {
                                                             return std::shared_ptr<void>(loadText(root, p));
                                                         },
                                                         false});
    s.loaders.try_emplace(typeid(Template),
                          LoaderEntry{[](const auto& root, std::string_view p) {
                                          return std::shared_ptr<void>(loadTemplate(root, p));
                                      },
                                      true});
}

}  // namespace

std::filesystem::path Resources::root() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.root.empty() ? Paths::resourcesPath() : s.root;
}

void Resources::setRoot(const std::filesystem::path& dir) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.root = dir;
    // Cache keys hold type and path but not the root, so old entries would otherwise answer for
    // the new directory.
    s.cache.clear();
}

void Resources::clearCache() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Objects still held by callers live on; the next load of the same path makes a separate one.
    s.cache.clear();
}

std::optional<std::string> Resources::readFile(const std::filesystem::path& root, std::string_view path,
                                               std::initializer_list<std::string_view> extensions) {
    auto file = resolve(root, path, extensions);
    if (!file) {
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file gives an empty string, not nullopt.
    return bytes.str();
}

std::optional<std::filesystem::path> Resources::resolve(const std::filesystem::path& root,
                                                        std::string_view path,
                                                        std::initializer_list<std::string_view> extensions) {
    if (path.empty()) {
        return std::nullopt;
    }
    // Normalising first exposes hidden climbs: "a/../b" becomes "b" and passes, while "a/../../b"
    // becomes "../b" and is refused.
    const std::filesystem::path rel = std::filesystem::path(std::string(path)).lexically_normal();
    // Resource paths stay inside the resources root.
    if (rel.is_absolute() || rel.empty() || *rel.begin() == "..") {
        return std::nullopt;
    }
    std::error_code ec;
    const std::filesystem::path base = root / rel;
    if (std::filesystem::is_regular_file(base, ec)) {
        return base;
    }
    for (std::string_view ext : extensions) {
        std::filesystem::path candidate = base;
        // The extension is appended, not swapped in: "a.b" is tried as "a.b.json".
        candidate += std::string(ext);
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::shared_ptr<void> Resources::loadErased(std::type_index type, std::string_view path) {
    auto& s = state();
    LoaderEntry entry;
    std::filesystem::path rootDir;
    {
        std::lock_guard lock(s.mutex);
        addBuiltins(s);
        auto it = s.loaders.find(type);
        if (it == s.loaders.end()) {
            Log::warning("Resources::load: no loader for this type ('" + std::string(path) + "')");
            return nullptr;
        }
        // Entry and root are copied so that the loader runs without the lock, and may itself load
        // resources or replace loaders.
        entry = it->second;
        if (entry.cache) {
            if (auto hit = s.cache.find({type, std::string(path)}); hit != s.cache.end()) {
                return hit->second;
            }
        }
        rootDir = s.root.empty() ? Paths::resourcesPath() : s.root;
    }
    std::shared_ptr<void> loaded;
    try {
        loaded = entry.load(rootDir, path);
    } catch (const std::exception& e) {
        Log::error("Resources::load('" + std::string(path) + "') failed: " + e.what());
        return nullptr;
    }
    // A null result is not cached, so a missing file is looked for again on the next load.
    if (loaded && entry.cache) {
        std::lock_guard lock(s.mutex);
        s.cache.emplace(std::make_pair(type, std::string(path)), loaded);
    }
    return loaded;
}

void Resources::addErasedLoader(std::type_index type, ErasedLoader loader, bool cache) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    addBuiltins(s);
    s.loaders[type] = LoaderEntry{std::move(loader), cache};
}

bool Resources::hasErasedLoader(std::type_index type) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    addBuiltins(s);
    return s.loaders.count(type) > 0;
}

}  // namespace engine
