/*
 * Builds signed download addresses from a base, a key and a file path; the same inputs give the
 * same address each time.
 */
#include "game/resources/CdnUrl.h"

#include "engine/crypto/Crypto.h"
#include "engine/platform/Config.h"

namespace arcroll::CdnUrl {

std::string Sign(std::string_view base, std::string_view key, std::string_view filePath) {
    if (base.empty() || key.empty()) {
        return {};
    }
    const std::string stamp(kTimestamp);
    // The path hashed must match the path appended below, character for character. The key enters
    // only the hash, not the address.
    const std::string signature = engine::crypto::md5Hex(std::string(key) + stamp + std::string(filePath));
    return std::string(base) + stamp + "/" + signature + std::string(filePath);
}

std::string SignWithSettings(std::string_view filePath) {
    return Sign(engine::Config::getString("cdnBaseUrl"), engine::Config::getString("urlSigningKey"),
                filePath);
}

}  // namespace arcroll::CdnUrl
