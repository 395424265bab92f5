#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text formats of the version files: the version index and the group
// lists. Pure functions, so the readers can be fuzzed on their own. A reader
// throws std::runtime_error on a malformed line.
namespace arcroll::VersionFormat {

// The lines of `text` split at every "\n" and "\r", empty lines dropped.
std::vector<std::string_view> splitLines(std::string_view text);
// `text` without a leading byte-order mark.
std::string_view stripBom(std::string_view text);
// True when the line is a version line ("Ver:" at its start).
bool isVersionLine(std::string_view line);
// The fields of `line` split at any character of `separators` (empty fields kept).
std::vector<std::string_view> splitFields(std::string_view line, std::string_view separators);

// One group line of a version index.
struct IndexGroup {
    std::string group;
    std::string hash;
    int filecount = 0;
};
// The number of an index version line ("Ver:12").
int parseIndexVersion(std::string_view line);
// A group line: name|hash|count (further fields ignored, fewer is an error).
IndexGroup parseIndexGroup(std::string_view line);

// The version line of a group list: "Ver:<listverid>|FileCount:<count>".
struct ListHead {
    int listverid = 0;
    int filecount = 0;
};
ListHead parseListHead(std::string_view line);

// One file line of a group list.
struct ListEntry {
    std::string name;
    std::string hash;
    std::int64_t size = 0;
    int stateWord = 1;  // cached form only; ResState_UseLocal for packaged lines
};
// A packaged or remote line: name, hash, size separated by "|" or "@".
ListEntry parsePackagedEntry(std::string_view line);
// A cached line: name|hash|size|stateword.
ListEntry parseCachedEntry(std::string_view line);

// True when `name` is a relative path that stays inside its group folder:
// not empty, no NUL or control character, no backslash, no leading "/", no
// drive letter, and no empty, "." or ".." element.
bool isSafeEntryName(std::string_view name);
// The same for a group name, which is one path element.
bool isSafeGroupName(std::string_view group);

}  // namespace arcroll::VersionFormat
