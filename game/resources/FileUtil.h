#pragma once

#include <string>
#include <string_view>

// Whole-file text reading and line writing.
namespace arcroll::FileUtil {

// The whole file as UTF-8 text; empty when it is missing or unreadable.
std::string ReadFileByLine(const std::string& file_path);
// Writes `info` and a line end, appending or replacing the file.
void WriteFileByLine(const std::string& file_path, std::string_view info, bool isAppend);

}  // namespace arcroll::FileUtil
