#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// A song being decoded while it plays, to interleaved stereo float: mono files
// are widened, files with more channels keep their front pair. Not thread-safe; one owner.
class SongDecoder {
public:
    virtual ~SongDecoder() = default;
    // Frames per second of the decoded audio.
    virtual int sampleRate() const = 0;
    // Total frames; -1 when the stream does not say.
    virtual std::int64_t lengthFrames() const = 0;
    // Decodes up to `frames` frames into `out` (2 floats per frame); returns how many, 0 at the end.
    virtual std::size_t read(float* out, std::size_t frames) = 0;
    // Moves to `frame` (sample-accurate); false when the stream cannot seek there.
    virtual bool seek(std::int64_t frame) = 0;
    // True once the end of the stream was reached.
    virtual bool atEnd() const = 0;
};

// Opens a song file of any format the game plays, told apart by its first bytes:
// MP3 (gapless), OGG Vorbis, FLAC, WAV (libsndfile) and Opus. Null with `error` otherwise.
std::unique_ptr<SongDecoder> openSongDecoder(const std::filesystem::path& file, std::string& error);

}  // namespace engine
