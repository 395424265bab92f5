/*
 * Converts float samples to 16-bit integers behind a fixed 44-byte header. The header goes out
 * first, with sizes worked out from the sample count, so the stream never seeks back.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace songgen {
namespace {

// Shifting out the low byte first gives WAV's little-endian order whatever the host's byte order.
void put32(std::ofstream& o, std::uint32_t v) {
    char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                 static_cast<char>(v >> 24)};
    o.write(b, 4);
}
void put16(std::ofstream& o, std::uint16_t v) {
    char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    o.write(b, 2);
}

}  // namespace

bool writeWav16(const std::filesystem::path& file, const std::vector<float>& interleaved, int channels,
                int rate) {
    std::ofstream o(file, std::ios::binary | std::ios::trunc);
    if (!o)
        return false;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36.
    put32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    put32(o, 16);
    put16(o, 1);
    put16(o, static_cast<std::uint16_t>(channels));
    put32(o, static_cast<std::uint32_t>(rate));
    put32(o, static_cast<std::uint32_t>(rate * channels * 2));
    put16(o, static_cast<std::uint16_t>(channels * 2));
    put16(o, 16);
    o.write("data", 4);
    put32(o, dataBytes);
    std::vector<char> buf(interleaved.size() * 2);
    for (std::size_t i = 0; i < interleaved.size(); ++i) {
        float x = std::clamp(interleaved[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps +1.0 within int16 range; -1.0 becomes -32767.
        auto v = static_cast<std::int16_t>(std::lrint(x * 32767.0f));
        buf[2 * i] = static_cast<char>(v & 0xff);
        buf[2 * i + 1] = static_cast<char>((v >> 8) & 0xff);
    }
    o.write(buf.data(), static_cast<std::streamsize>(buf.size()));
    return static_cast<bool>(o);
}

}  // namespace songgen
