#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The resource names the store and the facade share. The constants forward to
// Consts (the game-wide functions); the stored-name builders are the store's own.
namespace arcroll::ResNames {

// Name of the asset resource group (song audio, note charts).
inline constexpr std::string_view RES_GROUP_RES = "resources";
inline constexpr std::string_view ResTables = "Tables";
inline constexpr std::string_view SongPath = "Songs";
inline constexpr std::string_view NotePath = "Notes";

// MD5 of the UTF-8 bytes of `input` as 32 lower-case hexadecimal digits.
std::string GetBase64Name(std::string_view input);
// "_" and the application version without dots ("1.2.3" gives "_123").
std::string RES_VER();
// "config" + RES_VER(): the configuration group of this version.
std::string RES_GROUP_CONFIG();
// "allver" + RES_VER() + ".ver.txt": the version index.
std::string FILE_VERSION();
// The resource cipher key (the "EncryptionKey" setting).
std::string EncryptionKey();
// Bytes a body of the resource server or the CDN may take when nothing announced its size
// (the "unsizedDownloadLimitMb" setting).
std::uint64_t UnsizedDownloadLimit();
// "Songs/<file>", ".mp3" appended unless present.
std::string GetSongPath(std::string_view file);

// The stored name of a text file: its whole file name replaced by its digest (folders kept).
std::string StoredTextPath(std::string_view path);
// The stored name of an audio or other file: the name without extension
// replaced by its digest, the extension kept (folders kept).
std::string StoredMediaPath(std::string_view path);

}  // namespace arcroll::ResNames
