#pragma once

#include <string>
#include <string_view>

// Signed addresses of files on the content delivery network:
//   base + stamp + "/" + md5(key + stamp + filePath) + filePath
// with the fixed stamp "209911251010"; `filePath` begins with "/".
namespace arcroll::CdnUrl {

inline constexpr std::string_view kTimestamp = "209911251010";

// The signed URL; empty when the base address or the key setting is empty.
std::string Sign(std::string_view base, std::string_view key, std::string_view filePath);
// Sign() with the "cdnBaseUrl" and "urlSigningKey" settings.
std::string SignWithSettings(std::string_view filePath);

}  // namespace arcroll::CdnUrl
