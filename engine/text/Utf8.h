#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 helpers. Invalid sequences decode as U+FFFD, one per bad byte.
namespace engine::text {

// The code points of `text`.
std::u32string utf8Decode(std::string_view text);
// `codePoints` as UTF-8.
std::string utf8Encode(std::u32string_view codePoints);
// Appends one code point as UTF-8.
void utf8Append(std::string& out, char32_t codePoint);
// Number of code points in `text`.
std::size_t utf8Length(std::string_view text);
// Up to `count` code points starting at code point `start`.
std::string utf8Substring(std::string_view text, std::size_t start, std::size_t count = std::string::npos);
// True when `text` is well-formed UTF-8.
bool utf8IsValid(std::string_view text);
// Splits on a single-byte separator, keeping empty pieces.
std::vector<std::string> split(std::string_view text, char separator);
// Without leading and trailing ASCII whitespace.
std::string_view trim(std::string_view text);

}  // namespace engine::text
