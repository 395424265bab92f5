/*
 * Supplies the song tests with audio: a synthesised click track or a decoded shipped MP3 comes
 * back as a vector of floats, and a single writer encodes such a vector in the format asked for.
 * Samples are interleaved, so a vector holds frames times channels values. Failure shows as false
 * from the writer and as an empty vector from the decoder.
 */
#include "SongFiles.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/audio/Mp3Decoder.h"

namespace arcroll::testing {

bool writeSongFile(const std::filesystem::path& file, const std::vector<float>& samples, int rate,
                   int channels, int format, const std::string& title, const std::string& artist) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!sf)
        return false;
    // Tags go in before the first samples, since some formats store them in the header.
    if (!title.empty())
        sf_set_string(sf, SF_STR_TITLE, title.c_str());
    if (!artist.empty())
        sf_set_string(sf, SF_STR_ARTIST, artist.c_str());
    // In pieces: libvorbis's encoder overruns its stack on one write of a whole song.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    bool ok = true;
    // 10000 frames go out as 4096, 4096 and 1808; a short write ends the loop.
    for (std::size_t at = 0; ok && at < frames; at += 4096) {
        const auto n = static_cast<sf_count_t>(std::min<std::size_t>(4096, frames - at));
        ok = sf_writef_float(sf, samples.data() + at * static_cast<std::size_t>(channels), n) == n;
    }
    // Closing comes first in the expression, so the handle is released after a failed write too.
    return sf_close(sf) == 0 && ok;
}

std::vector<float> clickTrack(double bpm, double seconds, int rate, double firstClick) {
    std::vector<float> out(static_cast<std::size_t>(seconds * rate));
    const double beat = 60.0 / bpm;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        out[i] = static_cast<float>(0.05 * std::sin(2 * M_PI * 220 * t));
    }
    int k = 0;
    // At 128 bpm the clicks are 0.46875 seconds apart.
    for (double t = firstClick; t < seconds - 0.1; t += beat, ++k) {
        const double freq = k % 4 == 0 ? 1500 : 1000;
        const auto start = static_cast<std::size_t>(t * rate);
        for (std::size_t j = 0; j < static_cast<std::size_t>(0.03 * rate) && start + j < out.size(); ++j) {
            const double u = static_cast<double>(j) / rate;
            // Pad and click add up to at most 0.65, below full scale.
            out[start + j] += static_cast<float>(0.6 * std::exp(-u * 150) * std::sin(2 * M_PI * freq * u));
        }
    }
    return out;
}

std::vector<float> shippedSong(int id, int& rate) {
    std::string error;
    auto dec = engine::Mp3Decoder::openFile(
        std::filesystem::path(ARCROLL_GENERATED_DIR) / "songs" / "Songs" / (std::to_string(id) + ".mp3"),
        error);
    std::vector<float> out;
    if (!dec)
        return out;
    rate = dec->sampleRate();
    std::vector<float> buf(8192);
    // read counts frames: 4096 stereo frames fill the 8192 floats, hence 2 * got values.
    for (std::size_t got; (got = dec->read(buf.data(), 4096)) > 0;)
        out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(2 * got));
    return out;
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace arcroll::testing
