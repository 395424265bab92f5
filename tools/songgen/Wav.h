#pragma once

#include <filesystem>
#include <vector>

namespace songgen {

// Writes interleaved float samples as a 16-bit PCM WAV file; false on an I/O error.
bool writeWav16(const std::filesystem::path& file, const std::vector<float>& interleaved, int channels,
                int rate);

}  // namespace songgen
