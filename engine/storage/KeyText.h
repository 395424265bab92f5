#pragma once

#include <string>
#include <string_view>

namespace engine::storage {

// A preferences key quoted for a log line. Keys come from outside, so control
// characters are shown as '?' and cannot break or forge log lines.
inline std::string quotedKey(std::string_view key) {
    std::string out;
    out.reserve(key.size() + 2);
    out += '"';
    for (char c : key) {
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    }
    out += '"';
    return out;
}

}  // namespace engine::storage
