/*
 * Gathers helpers for copying resource files, editing path strings, parsing colours and preparing
 * scene objects. Most single file and folder operations forward to FileUtility. The longest path
 * runs through SafeCopyPath, which clears the target, lists the source recursively, filters and
 * renames what it finds, and passes each remaining file to SafeCopyFile, where a non-empty key
 * means the file is enciphered on the way.
 */
#include "game/resources/GameUtility.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>

#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "engine/text/Numbers.h"
#include "game/resources/Encryption.h"
#include "game/resources/FileUtility.h"
#include "game/resources/ResNames.h"

namespace arcroll::GameUtility {
namespace fs = std::filesystem;

namespace {

bool fail(std::string_view what, const std::string& path, const std::exception& e) {
    engine::Log::error(std::string(what) + " failed! path = " + path + " with err: " + e.what());
    return false;
}

std::string lower(std::string s) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

std::optional<std::vector<std::string>> GetAllFilesInFolder(const std::string& path) {
    return GetSpecifyFilesInFolder(path, {}, true);
}

std::optional<std::vector<std::string>> GetSpecifyFilesInFolder(const std::string& path,
                                                                const std::vector<std::string>& extensions,
                                                                bool exclude) {
    if (path.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> out;
    std::error_code ec;
    // A walk error ends the loop without a log entry, so a missing folder gives an empty list;
    // nullopt is kept for an empty path.
    for (auto it = fs::recursive_directory_iterator(path, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) {
            continue;
        }
        const std::string file = it->path().string();
        // The file's extension arrives in lower case with its dot, so entries must look like
        // ".json"; "json" or ".JSON" would match nothing.
        const bool listed =
            std::find(extensions.begin(), extensions.end(), GetFileExtension(file)) != extensions.end();
        // With exclude false only listed extensions are kept, with true they are dropped.
        // GetAllFilesInFolder passes an empty list and true: listed is then false for every file,
        // so all are kept.
        if (listed != exclude) {
            out.push_back(file);
        }
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::string FormatToSysFilePath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string GetFileExtension(const std::string& path) {
    return lower(fs::path(path).extension().string());
}

bool CheckFileAndCreateDirWhenNeeded(const std::string& filePath) {
    return FileUtility::CheckFileAndCreateDirWhenNeeded(filePath);
}

bool CheckDirAndCreateWhenNeeded(const std::string& folderPath) {
    return FileUtility::CheckDirAndCreateWhenNeeded(folderPath);
}

bool DeleteDirectory(const std::string& dirPath) {
    return FileUtility::DeleteDirectory(dirPath);
}

bool SafeDeleteDir(const std::string& folderPath) {
    return FileUtility::DeleteDirectory(folderPath);
}

bool SafeDeleteFile(const std::string& filePath) {
    return FileUtility::SafeDeleteFile(filePath);
}

bool SafeCopyFile(const std::string& from, const std::string& to) {
    try {
        CheckFileAndCreateDirWhenNeeded(to);
        // If the folder could not be created, copy_file throws and the catch turns that into
        // false.
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        return true;
    } catch (const std::exception& e) {
        return fail("SafeCopyFile", from, e);
    }
}

bool SafeCopyFile(const std::string& from, const std::string& to, const std::string& encryption) {
    if (encryption.empty()) {
        return SafeCopyFile(from, to);
    }
    auto bytes = FileUtility::LoadFile(from, true);
    if (!bytes) {
        engine::Log::error("SafeCopyFile failed! path = " + from + " with err: cannot read");
        return false;
    }
    // The cipher takes a whole buffer, so the plain and the enciphered contents are in memory
    // together. The enciphered temporary lives until the write returns, which keeps the view of it
    // valid.
    return FileUtility::SafeWriteAllBytes(to, Encryption::Encrypt(*bytes, encryption));
}

void SafeCopyPath(const std::string& source, const std::string& target,
                  const std::vector<std::string>* includes, const std::string& encryption) {
    // Removes what an earlier copy left behind. This happens before the source is listed, so the
    // source must not lie inside the target.
    SafeDeleteDir(target);
    auto files = GetAllFilesInFolder(source);
    if (!files) {
        return;
    }
    for (const auto& file : *files) {
        // Only the file name is carried on, so the source's subfolders are not reproduced from
        // their paths in the target.
        const std::string name = fs::path(file).filename().string();
        if (name.ends_with(".meta") || name.ends_with(".DS_Store")) {
            continue;
        }
        std::string shortName = name;
        if (shortName.ends_with(".bytes")) {
            // ".bytes" is six characters long: "song.bytes" is looked up in includes as "song",
            // while "list.json" keeps its extension.
            shortName.resize(shortName.size() - 6);
        }
        // A null includes copies everything, whereas an empty list copies nothing.
        if (includes && std::find(includes->begin(), includes->end(), shortName) == includes->end()) {
            engine::Log::info("Jump File Name " + name);
            continue;
        }
        std::string stored;
        // The short name serves only the filter; the stored name is built from the full one,
        // extension included.
        if (name.ends_with(".bytes") || name.ends_with(".txt") || name.ends_with(".json")) {
            stored = ResNames::GetBase64Name(name);
        } else {
            stored = ResNames::StoredMediaPath(name);
            engine::Log::info("file name ... " + name);
        }
        // The result is ignored, so one failed copy is logged and the remaining files are still
        // tried.
        SafeCopyFile(file, target + "/" + stored, encryption);
    }
}

bool NetAvailable() {
    return true;
}

bool IsWifi() {
    return true;
}

std::string AppContentPath() {
    return "file://" + engine::Paths::assetsPath().string() + "/StreamingAssets/";
}

// Replaces the text after the last dot instead of appending, so ext comes without a dot: "a/b.png"
// with "jpg" gives "a/b.jpg". A path with no dot, or whose last dot is its first character, comes
// back unchanged.
std::string AddExtension(const std::string& path, const std::string& ext) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return path;
    }
    return path.substr(0, dot + 1) + ext;
}

// Only the last extension goes: "a.b.png" becomes "a.b", and ".meta" stays whole.
std::string RemoveExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return path;
    }
    return path.substr(0, dot);
}

engine::Color HexToColor(const std::string& hex) {
    static const std::regex pattern{std::string(hexRegex)};
    // Rejected text returns transparent black here, before stoi, which throws when it finds no hex
    // digits.
    if (!std::regex_match(hex, pattern)) {
        return {0, 0, 0, 0};
    }
    const std::string digits = hex.front() == '#' ? hex.substr(1) : hex;
    auto channel = [&](size_t at, size_t width) {
        std::string pair = digits.substr(at, width);
        if (width == 1) {
            pair += pair;  // "f" means "ff"
        }
        return static_cast<float>(std::stoi(pair, nullptr, 16)) / 255.0f;
    };
    // The digit count picks the layout: red, green, blue, then alpha if present, otherwise 1. For
    // "#80f", "8" becomes "88", 136 / 255 or about 0.53; "0" gives 0 and "f" gives 1.
    switch (digits.size()) {
        case 8:
            return {channel(0, 2), channel(2, 2), channel(4, 2), channel(6, 2)};
        case 6:
            return {channel(0, 2), channel(2, 2), channel(4, 2), 1.0f};
        case 4:
            return {channel(0, 1), channel(1, 1), channel(2, 1), channel(3, 1)};
        case 3:
            return {channel(0, 1), channel(1, 1), channel(2, 1), 1.0f};
        default:
            return {0, 0, 0, 0};  // 5 or 7 digits pass the pattern but name no colour
    }
}

std::string CommaSeperated(long long value) {
    // The value passes through a double, which holds every whole number exactly only up to 2 to
    // the power of 53.
    return engine::text::formatGrouped(static_cast<double>(value), 0);
}

void ResetTransform(engine::GameObject* obj) {
    if (!obj) {
        return;
    }
    auto* t = obj->transform();
    t->setLocalPosition(glm::vec3(0.0f));
    // The glm constructor takes w first, so this is the identity rotation.
    t->setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->setLocalScale(glm::vec3(1.0f));
}

engine::render::MeshRenderer* AddMeshRenderer(engine::GameObject* obj,
                                              std::shared_ptr<engine::render::Material> material) {
    if (!obj) {
        return nullptr;
    }
    auto* renderer = obj->addComponent<engine::render::MeshRenderer>();
    if (material) {
        // The assignment replaces the whole material list with this one entry; without a material
        // the list stays as the new component has it.
        renderer->materials() = {std::move(material)};
    }
    return renderer;
}

}  // namespace arcroll::GameUtility
