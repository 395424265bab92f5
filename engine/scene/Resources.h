#pragma once

#include <any>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class Template;

// A packaged file read whole: text tables, JSON lists, raw bytes.
struct TextAsset {
    std::string path;   // the resource path it was loaded by
    std::string bytes;  // the file's content, unchanged

    std::string_view text() const { return bytes; }
};

// Packaged resources by path, relative to the resources root
// (Paths::resourcesPath() unless setRoot chose another):
//     auto layer = Resources::load<Template>("Prefabs/Layers/GameOverLayer");
//     auto table = Resources::load<TextAsset>("Tables/SkinTable");
// A path names a file with or without its extension. A missing or unreadable
// resource is a null result, never an exception. Modules add loaders for their
// own types (atlases, fonts, clips) with addLoader. Main thread only.
class Resources {
public:
    // Reads `root`-relative `path` into a T; null when it cannot.
    template <class T>
    using Loader =
        std::function<std::shared_ptr<T>(const std::filesystem::path& root, std::string_view path)>;

    // The resource of type T at `path`, cached when its loader caches; null when missing.
    template <class T>
    static std::shared_ptr<T> load(std::string_view path) {
        return std::static_pointer_cast<T>(loadErased(typeid(T), path));
    }
    // Installs (or replaces) the loader of T. With `cache`, a loaded T is kept and shared.
    template <class T>
    static void addLoader(Loader<T> loader, bool cache = true) {
        addErasedLoader(
            typeid(T),
            [loader = std::move(loader)](const std::filesystem::path& root, std::string_view path)
                -> std::shared_ptr<void> { return loader(root, path); },
            cache);
    }
    // True when a loader for T is installed.
    template <class T>
    static bool hasLoader() {
        return hasErasedLoader(typeid(T));
    }

    // The resources root in use.
    static std::filesystem::path root();
    // Reads resources from `dir` instead (tests); an empty path goes back to the default.
    static void setRoot(const std::filesystem::path& dir);
    // Forgets every cached resource (loaders stay).
    static void clearCache();

    // The existing file for `path` under `root`: the path itself, else the path
    // with each of `extensions` (".json"...) in turn. Paths that leave the root are refused.
    static std::optional<std::filesystem::path> resolve(const std::filesystem::path& root,
                                                        std::string_view path,
                                                        std::initializer_list<std::string_view> extensions);
    // The bytes of the file `resolve` finds, or nullopt when there is none or it cannot be read.
    static std::optional<std::string> readFile(const std::filesystem::path& root, std::string_view path,
                                               std::initializer_list<std::string_view> extensions);

private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const std::filesystem::path&, std::string_view)>;
    static std::shared_ptr<void> loadErased(std::type_index type, std::string_view path);
    static void addErasedLoader(std::type_index type, ErasedLoader loader, bool cache);
    static bool hasErasedLoader(std::type_index type);
};

}  // namespace engine
