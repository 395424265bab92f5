/*
 * Converts between UTF-8 bytes and code points, and counts, cuts and checks strings by code point.
 * Decoding, validation and stepping all rest on decodeOne, so they agree on what is valid; stepAt
 * turns its failure into a one-byte step, on which counting and slicing walk. utf8Append is the
 * way back and utf8Encode loops over it. split and trim work on plain bytes.
 */
#include "engine/text/Utf8.h"

// A strict decoder: overlong forms, surrogates and values above U+10FFFF are
// invalid. An invalid byte becomes one U+FFFD and decoding resumes at the next
// byte, so lengths and substrings agree with utf8Decode.
namespace engine::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at `text[pos]`; returns its length in bytes, or 0 when
// the byte there does not start a valid sequence.
std::size_t decodeOne(std::string_view text, std::size_t pos, char32_t& cp) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the
    // comparisons.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len = 0;
    // Smallest value that needs this length. C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        // Reached by a stray continuation byte (10xxxxxx) and by F8 to FF.
        return 0;
    }
    // Must come before the loop, which reads up to pos + len - 1.
    if (pos + len > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        // E2 82 AC: 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // ED A0 80 would give the surrogate 0xD800 and F4 90 80 80 would give 0x110000. On failure cp
    // may hold a partial value, so callers go by the returned length.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return len;
}

// Byte length of the code point at `pos` (1 for an invalid byte).
std::size_t stepAt(std::string_view text, std::size_t pos) {
    char32_t cp = 0;
    const std::size_t len = decodeOne(text, pos, cp);
    return len == 0 ? 1 : len;
}

// Byte offset of code point number `index`, or text.size() when there are fewer.
std::size_t offsetOf(std::string_view text, std::size_t index) {
    // Walks from the front, so the cost grows with the index.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < index && pos < text.size(); ++i) {
        pos += stepAt(text, pos);
    }
    return pos;
}

}  // namespace

std::u32string utf8Decode(std::string_view text) {
    std::u32string out;
    // The byte count is an upper bound, as a code point takes at least one byte.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        const std::size_t len = decodeOne(text, pos, cp);
        out.push_back(len == 0 ? kReplacement : cp);
        pos += len == 0 ? 1 : len;
    }
    return out;
}

void utf8Append(std::string& out, char32_t cp) {
    // Replacing these values here keeps the appended bytes well-formed, at the loss of the
    // original value.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = kReplacement;
    }
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // 0x20AC splits into 0x2, 0x02 and 0x2C, giving E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string utf8Encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) {
        utf8Append(out, cp);
    }
    return out;
}

std::size_t utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += stepAt(text, pos)) {
        ++count;
    }
    return count;
}

std::string utf8Substring(std::string_view text, std::size_t start, std::size_t count) {
    const std::size_t from = offsetOf(text, start);
    const std::string_view rest = text.substr(from);
    // Both offsets in bytes; `to` is relative to `rest`. A start past the end makes `rest` empty,
    // and npos skips the second walk.
    const std::size_t to = count == std::string::npos ? rest.size() : offsetOf(rest, count);
    return std::string(rest.substr(0, to));
}

bool utf8IsValid(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        const std::size_t len = decodeOne(text, pos, cp);
        if (len == 0) {
            return false;
        }
        pos += len;
    }
    return true;
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        // "a,,b" gives "a", "" and "b"; empty text gives one empty piece. An ASCII separator
        // cannot match inside a multi-byte sequence.
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// The result is a view into the caller's text and must not outlive it.
std::string_view trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    // The second search cannot fail once the first has found something. "  ab " has first 2 and
    // last 3, so the length is 2.
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace engine::text
