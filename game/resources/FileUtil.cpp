/*
 * Reads a whole text file in one go and writes one line at a time, creating the target's folder
 * first because opening an output stream makes no folders.
 */
#include "game/resources/FileUtil.h"

#include <fstream>

#include "game/resources/FileUtility.h"

namespace arcroll::FileUtil {

std::string ReadFileByLine(const std::string& file_path) {
    return FileUtility::LoadFile(file_path, true).value_or(std::string());
}

void WriteFileByLine(const std::string& file_path, std::string_view info, bool isAppend) {
    FileUtility::CheckFileAndCreateDirWhenNeeded(file_path);
    std::ofstream out(file_path, std::ios::binary | (isAppend ? std::ios::app : std::ios::trunc));
    out << info << "\n";
}

}  // namespace arcroll::FileUtil
