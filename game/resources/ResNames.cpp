#include "game/resources/ResNames.h"

#include "engine/crypto/Crypto.h"
#include "engine/platform/Config.h"

namespace arcroll::ResNames {
namespace {

std::pair<std::string_view, std::string_view> splitFolder(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return {{}, path};
    }
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace

std::string GetBase64Name(std::string_view input) {
    return engine::crypto::md5Hex(input);
}

std::string RES_VER() {
    std::string version = engine::Config::getString("applicationVersion");
    std::string out = "_";
    for (char c : version) {
        if (c != '.') {
            out += c;
        }
    }
    return out;
}

std::string RES_GROUP_CONFIG() {
    return "config" + RES_VER();
}

std::string FILE_VERSION() {
    return "allver" + RES_VER() + ".ver.txt";
}

std::string EncryptionKey() {
    return engine::Config::getString("EncryptionKey");
}

std::string GetSongPath(std::string_view file) {
    std::string out = std::string(SongPath) + "/" + std::string(file);
    if (!file.ends_with(".mp3")) {
        out += ".mp3";
    }
    return out;
}

std::string StoredTextPath(std::string_view path) {
    auto [folder, name] = splitFolder(path);
    return std::string(folder) + GetBase64Name(name);
}

std::string StoredMediaPath(std::string_view path) {
    auto [folder, name] = splitFolder(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return std::string(folder) + GetBase64Name(name);
    }
    return std::string(folder) + GetBase64Name(name.substr(0, dot)) + std::string(name.substr(dot));
}

}  // namespace arcroll::ResNames
