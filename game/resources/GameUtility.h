#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Color.h"

namespace engine {
class GameObject;
}
namespace engine::render {
class Material;
class MeshRenderer;
}  // namespace engine::render

// File and path helpers of the resource layer, and the resource preparation
// step that copies files under their stored (digest) names.
namespace arcroll::GameUtility {

// The pattern HexToColor accepts.
inline constexpr std::string_view hexRegex = "^#?(?:[0-9a-fA-F]{3,4}){1,2}$";

// Every file below `path` (all sub-folders); nullopt for an empty path.
std::optional<std::vector<std::string>> GetAllFilesInFolder(const std::string& path);
// Files below `path` whose lower-case extension (with its dot) is in `extensions`,
// or is not in it when `exclude` is set; nullopt for an empty path.
std::optional<std::vector<std::string>> GetSpecifyFilesInFolder(const std::string& path,
                                                                const std::vector<std::string>& extensions,
                                                                bool exclude = false);
// Every "/" replaced by "\".
std::string FormatToSysFilePath(std::string path);
// The extension in lower case, with its dot ("" when there is none).
std::string GetFileExtension(const std::string& path);
// The folder and file operations of FileUtility under the names the resource code calls them by
// (SafeDeleteDir is DeleteDirectory).
bool CheckFileAndCreateDirWhenNeeded(const std::string& filePath);
bool CheckDirAndCreateWhenNeeded(const std::string& folderPath);
bool DeleteDirectory(const std::string& dirPath);
bool SafeDeleteDir(const std::string& folderPath);
bool SafeDeleteFile(const std::string& filePath);
// Copies with overwrite.
bool SafeCopyFile(const std::string& from, const std::string& to);
// Copies the bytes, enciphered under `encryption` unless it is empty.
bool SafeCopyFile(const std::string& from, const std::string& to, const std::string& encryption);
// Prepares resource files: every file below `source` lands directly in `target`
// under its stored name, enciphered unless `encryption` is empty.
void SafeCopyPath(const std::string& source, const std::string& target,
                  const std::vector<std::string>* includes, const std::string& encryption);
// Desktop builds have no reachability query: the network counts as available
// (requests report their own failures).
bool NetAvailable();
bool IsWifi();
// The packaged content folder as a URL ("file://<assets>/StreamingAssets/").
std::string AppContentPath();
// Replaces or removes the part after the last "." (a dot at position 0 or none: unchanged).
std::string AddExtension(const std::string& path, const std::string& ext);
std::string RemoveExtension(const std::string& path);
// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa" (the "#" optional) as a colour; (0,0,0,0) otherwise.
engine::Color HexToColor(const std::string& hex);
// The integer with thousands separators ("1,234,567").
std::string CommaSeperated(long long value);
// Local position and rotation back to zero, scale to one.
void ResetTransform(engine::GameObject* obj);
// Adds a mesh renderer drawing with the shared `material` (the desktop renderer
// has no shadows, reflection or light probes to switch off).
engine::render::MeshRenderer* AddMeshRenderer(engine::GameObject* obj,
                                              std::shared_ptr<engine::render::Material> material);

}  // namespace arcroll::GameUtility
