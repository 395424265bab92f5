/*
 * Small file helpers shared by the storage tests, with short names for the temporary folder and
 * log capture types. Everything is inline so that several test sources can include it.
 */
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace storage_test {

using TempDir = arcroll::testsupport::TempDir;

using LogCapture = arcroll::testsupport::LogCapture;

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, just like
// an empty file.
inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces existing content. The stream is flushed and closed on return, so the bytes can be read
// back straight away.
inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files in `dir` whose name starts with `prefix`, sorted.
inline std::vector<std::filesystem::path> filesStartingWith(const std::filesystem::path& dir,
                                                            const std::string& prefix) {
    std::vector<std::filesystem::path> out;
    // Looks at this folder alone, not below it, and throws if it does not exist.
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        // rfind with position 0 can match only at the start of the name.
        if (e.path().filename().string().rfind(prefix, 0) == 0) {
            out.push_back(e.path());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace storage_test
