/*
 * Turns the lines of version indexes and group lists into structs. The split functions return
 * views into the caller's text, which must outlive them, while the parse functions copy names and
 * hashes into their own strings. Too few fields or a bad number ends in fail(), which throws; the
 * name checks at the end just return false and are left to the caller to apply.
 */
#include "game/resources/VersionFormat.h"

#include <stdexcept>

#include "engine/text/Numbers.h"

namespace arcroll::VersionFormat {
namespace {

[[noreturn]] void fail(std::string_view what, std::string_view line) {
    // Quotes at most 200 bytes, so a huge malformed line does not end up whole in the message.
    throw std::runtime_error(std::string(what) + ": " + std::string(line.substr(0, 200)));
}

int toInt(std::string_view text, std::string_view line) {
    auto v = engine::text::parseInt(text);
    if (!v) {
        fail("not a number", line);
    }
    return *v;
}

}  // namespace

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    // Runs one step past the last character, so a final line without a line ending is still kept.
    // In "a\r\nb" the piece between "\r" and "\n" is empty and dropped, leaving "a" and "b".
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            if (i > start) {
                lines.push_back(text.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return lines;
}

std::string_view stripBom(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    return text;
}

bool isVersionLine(std::string_view line) {
    return line.starts_with("Ver:");
}

std::vector<std::string_view> splitFields(std::string_view line, std::string_view separators) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
        // "a||b" gives "a", "" and "b", and an empty line gives one empty field, so the result
        // holds at least one element and positions stay fixed.
        if (i == line.size() || separators.find(line[i]) != std::string_view::npos) {
            out.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

int parseIndexVersion(std::string_view line) {
    // Drops the four characters of "Ver:" unchecked, so the line must have passed isVersionLine()
    // first.
    return toInt(line.substr(4), line);
}

IndexGroup parseIndexGroup(std::string_view line) {
    auto f = splitFields(line, "|");
    if (f.size() < 3) {
        fail("version index line needs group|hash|count", line);
    }
    return {std::string(f[0]), std::string(f[1]), toInt(f[2], line)};
}

ListHead parseListHead(std::string_view line) {
    // Split at the two markers and keep the non-empty pieces.
    std::vector<std::string_view> pieces;
    std::string_view rest = line;
    // For "Ver:12|FileCount:345" the first pass cuts at 0 and drops the empty piece, the second
    // yields "12", and the third finds no marker and takes the remaining "345".
    while (!rest.empty()) {
        size_t cut = std::string_view::npos;
        size_t skip = 0;
        for (std::string_view marker : {std::string_view("Ver:"), std::string_view("|FileCount:")}) {
            size_t p = rest.find(marker);
            // A marker that is not found gives npos, the largest value, so it cannot win; the
            // earliest one present does.
            if (p < cut) {
                cut = p;
                skip = marker.size();
            }
        }
        std::string_view piece = rest.substr(0, cut);
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        if (cut == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(cut + skip);
    }
    if (pieces.size() < 2) {
        fail("group list version line needs Ver: and |FileCount:", line);
    }
    return {toInt(pieces[0], line), toInt(pieces[1], line)};
}

ListEntry parsePackagedEntry(std::string_view line) {
    // Either separator may stand at either place: "a@b|5" and "a|b@5" both give name "a", hash "b"
    // and size 5. The state word keeps its default.
    auto f = splitFields(line, "|@");
    if (f.size() < 3) {
        fail("group list line needs name, hash and size", line);
    }
    ListEntry e;
    e.name = std::string(f[0]);
    e.hash = std::string(f[1]);
    auto size = engine::text::parseInt64(f[2]);
    if (!size) {
        fail("not a size", line);
    }
    e.size = *size;
    return e;
}

ListEntry parseCachedEntry(std::string_view line) {
    auto f = splitFields(line, "|");
    if (f.size() < 4) {
        fail("cached group list line needs name|hash|size|state", line);
    }
    ListEntry e;
    e.name = std::string(f[0]);
    e.hash = std::string(f[1]);
    auto size = engine::text::parseInt64(f[2]);
    if (!size) {
        fail("not a size", line);
    }
    e.size = *size;
    e.stateWord = toInt(f[3], line);
    return e;
}

bool isSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/') {
        return false;
    }
    // Read as unsigned because bytes from 0x80 up, as in UTF-8 names, would be negative in a
    // signed char and fail the control character test.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '\\') {
            return false;
        }
    }
    if (name.size() >= 2 && name[1] == ':') {
        return false;  // "C:..." is a drive path on the platforms that have them
    }
    // splitFields() keeps empty fields, so "a//b" and "a/" each show an empty element and are
    // refused.
    for (auto element : splitFields(name, "/")) {
        if (element.empty() || element == "." || element == "..") {
            return false;
        }
    }
    return true;
}

bool isSafeGroupName(std::string_view group) {
    return isSafeEntryName(group) && group.find('/') == std::string_view::npos;
}

}  // namespace arcroll::VersionFormat
