/*
 * Builds the names under which resources are looked up: version-tagged group and index names,
 * hashed file names and folder paths. The version and the key are read from the settings on each
 * call, so a changed setting shows in the next result.
 */
#include "game/core/Consts.h"

#include "engine/crypto/Crypto.h"
#include "engine/platform/Config.h"

namespace arcroll {
namespace {

std::string joinPath(std::string_view folder, std::string_view file, std::string_view extension) {
    std::string out(folder);
    out += '/';
    out += file;
    // The test is case-sensitive and looks only at the end: "a" becomes "a.mp3", "a.mp3" stays,
    // and "a.MP3" becomes "a.MP3.mp3".
    if (!file.ends_with(extension)) {
        out += extension;
    }
    return out;
}

}  // namespace

std::string Consts::EncryptionKey() {
    return engine::Config::getString(kEncryptionKeySetting);
}

std::string Consts::ApplicationVersion() {
    return engine::Config::getString("applicationVersion");
}

std::string Consts::RES_VER() {
    std::string out = "_";
    for (const char c : ApplicationVersion()) {
        if (c != '.') {
            out += c;
        }
    }
    return out;
}

std::string Consts::RES_GROUP_CONFIG() {
    return "config" + RES_VER();
}

std::string Consts::FILE_VERSION() {
    return "allver" + RES_VER() + ".ver.txt";
}

std::string Consts::GetBase64Name(std::string_view input) {
    // The digest is one-way: the same text gives the same name, but the text cannot be recovered
    // from it.
    return engine::crypto::md5Hex(input);
}

std::string Consts::GetSongPath(std::string_view file) {
    return joinPath(SongPath, file, ".mp3");
}

std::string Consts::GetNotePath(std::string_view file) {
    return joinPath(NotePath, file, ".json");
}

std::string Consts::GetImagePath(std::string_view file) {
    return joinPath(ImagePath, file, ".png");
}

}  // namespace arcroll
