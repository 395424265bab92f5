/*
 * Creates audio clips of two kinds. Sound files other than MP3 are decoded at once into a PcmClip
 * of stereo floats, while songs become a StreamedClip that remembers its source and opens a new
 * decoder on each openDecoder() call. The factories return null after logging a warning when a
 * source can't be read.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>

#include "engine/audio/Mp3Decoder.h"
#include "engine/audio/SongDecoder.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Lower-cased so that "SONG.MP3" is also recognised as a song. The unsigned char parameter matters
// because std::tolower() is undefined for negative values.
std::string lowerExtension(const std::filesystem::path& p) {
    std::string e = p.extension().string();
    std::transform(e.begin(), e.end(), e.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e;
}

std::shared_ptr<AudioClip> loadWithSndfile(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) {
        Log::warning("audio: cannot read " + file.string() + ": " + sf_strerror(nullptr));
        return nullptr;
    }
    // libsndfile counts in frames, one sample per channel, so the buffer needs frames times
    // channels floats.
    std::vector<float> raw(static_cast<std::size_t>(info.frames) *
                           static_cast<std::size_t>(std::max(1, info.channels)));
    sf_count_t got = sf_readf_float(sf, raw.data(), info.frames);
    sf_close(sf);
    // Sized by the frames actually read, which can be fewer than the header announced.
    std::vector<float> stereo(static_cast<std::size_t>(got) * 2);
    for (sf_count_t f = 0; f < got; ++f) {
        auto i = static_cast<std::size_t>(f);
        float l = raw[i * static_cast<std::size_t>(info.channels)];
        // Mono is copied to both sides, so samples 0.1, 0.2 become 0.1, 0.1, 0.2, 0.2. With more
        // than two channels the first two are kept and the rest dropped.
        float r = info.channels > 1 ? raw[i * static_cast<std::size_t>(info.channels) + 1] : l;
        stereo[2 * i] = l;
        stereo[2 * i + 1] = r;
    }
    return std::make_shared<PcmClip>(file.stem().string(), info.samplerate, std::move(stereo));
}

}  // namespace

// The base class is initialised before samples_, so the size is read while `stereo` still holds
// its data. Two floats make one frame: 88200 floats are 44100 frames.
PcmClip::PcmClip(std::string name, int rate, std::vector<float> stereo)
    : AudioClip(std::move(name), rate, static_cast<std::int64_t>(stereo.size() / 2)),
      samples_(std::move(stereo)) {}

StreamedClip::StreamedClip(std::string name, int rate, std::int64_t frames, std::filesystem::path file,
                           std::shared_ptr<const std::vector<std::uint8_t>> bytes, float gain)
    : AudioClip(std::move(name), rate, frames),
      file_(std::move(file)),
      bytes_(std::move(bytes)),
      gain_(gain) {}

// Bytes in memory take precedence over the path, which is empty for songs made by
// songFromMemory(). Each call returns an independent decoder, so plays of the same clip don't
// share a position.
std::unique_ptr<SongDecoder> StreamedClip::openDecoder() const {
    std::string error;
    std::unique_ptr<SongDecoder> dec;
    if (bytes_)
        dec = Mp3Decoder::openMemory(bytes_, error);
    else
        dec = openSongDecoder(file_, error);
    if (!dec)
        Log::warning("audio: cannot decode " + name() + ": " + error);
    return dec;
}

std::shared_ptr<AudioClip> AudioClip::loadFile(const std::filesystem::path& file) {
    if (lowerExtension(file) == ".mp3")
        return openSong(file);
    return loadWithSndfile(file);
}

// This decoder just proves that the file is readable and supplies rate and length; it is dropped
// on return, and playback opens its own. A negative length is stored as 0.
std::shared_ptr<AudioClip> AudioClip::openSong(const std::filesystem::path& file, float gain) {
    std::string error;
    auto dec = openSongDecoder(file, error);
    if (!dec) {
        Log::warning("audio: cannot open song " + file.string() + ": " + error);
        return nullptr;
    }
    return std::make_shared<StreamedClip>(file.stem().string(), dec->sampleRate(),
                                          std::max<std::int64_t>(0, dec->lengthFrames()), file, nullptr,
                                          gain);
}

std::shared_ptr<AudioClip> AudioClip::songFromMemory(std::string name,
                                                     std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
    std::string error;
    // The decoder gets its own reference to the bytes, because the clip takes over `bytes` below.
    auto dec = Mp3Decoder::openMemory(bytes, error);
    if (!dec) {
        Log::warning("audio: cannot open song " + name + ": " + error);
        return nullptr;
    }
    return std::make_shared<StreamedClip>(std::move(name), dec->sampleRate(),
                                          std::max<std::int64_t>(0, dec->lengthFrames()),
                                          std::filesystem::path{}, std::move(bytes));
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int sampleRate,
                                                  std::vector<float> stereo) {
    return std::make_shared<PcmClip>(std::move(name), sampleRate, std::move(stereo));
}

}  // namespace engine
