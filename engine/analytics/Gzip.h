#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::analytics {

// `data` as a gzip stream (RFC 1952), as an upload body with "Content-Encoding: gzip".
std::string gzip(std::string_view data);
// The bytes of a gzip stream; nothing when it is broken or would exceed `maxBytes`.
std::optional<std::string> gunzip(std::string_view stream, std::size_t maxBytes = 64u << 20);

}  // namespace engine::analytics
