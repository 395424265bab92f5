/*
 * Builds stored names by splitting a path at its last slash, replacing the file name with its
 * digest and putting the folder back in front. The other functions forward to Consts or read a
 * setting.
 */
#include "game/resources/ResNames.h"

#include <algorithm>

#include "engine/platform/Config.h"
#include "game/core/Consts.h"

namespace arcroll::ResNames {
namespace {

std::pair<std::string_view, std::string_view> splitFolder(std::string_view path) {
    // The slash stays with the folder, so the parts join without a separator: "Notes/a.json" gives
    // "Notes/" and "a.json".
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return {{}, path};
    }
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace

std::string GetBase64Name(std::string_view input) {
    return Consts::GetBase64Name(input);
}

std::string RES_VER() {
    return Consts::RES_VER();
}

std::string RES_GROUP_CONFIG() {
    return Consts::RES_GROUP_CONFIG();
}

std::string FILE_VERSION() {
    return Consts::FILE_VERSION();
}

std::string EncryptionKey() {
    return Consts::EncryptionKey();
}

std::uint64_t UnsizedDownloadLimit() {
    // Settings below 1 count as 1; the shift turns megabytes into bytes, 64 into 67108864.
    return static_cast<std::uint64_t>(std::max(1LL, engine::Config::getInt("unsizedDownloadLimitMb", 64)))
           << 20;
}

std::string GetSongPath(std::string_view file) {
    return Consts::GetSongPath(file);
}

std::string StoredTextPath(std::string_view path) {
    auto [folder, name] = splitFolder(path);
    return std::string(folder) + GetBase64Name(name);
}

std::string StoredMediaPath(std::string_view path) {
    auto [folder, name] = splitFolder(path);
    const size_t dot = name.rfind('.');
    // A leading dot starts no extension: ".bin" is digested whole.
    if (dot == std::string_view::npos || dot == 0) {
        return std::string(folder) + GetBase64Name(name);
    }
    return std::string(folder) + GetBase64Name(name.substr(0, dot)) + std::string(name.substr(dot));
}

}  // namespace arcroll::ResNames
