#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SongDecoder.h"

namespace engine {

// Streaming MP3 decoding to interleaved stereo float. Gapless: the encoder
// delay and padding recorded in the LAME/Xing tag are removed, so decoded frame
// 0 is the first sample that went into the encoder. Not thread-safe; one owner.
class Mp3Decoder final : public SongDecoder {
public:
    // Opens a file; null (with `error` set) when it is not a readable MP3.
    static std::unique_ptr<Mp3Decoder> openFile(const std::filesystem::path& file, std::string& error);
    // Opens MP3 bytes held in memory; the decoder keeps them alive.
    static std::unique_ptr<Mp3Decoder> openMemory(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                                  std::string& error);
    ~Mp3Decoder() override;
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // Frames per second of the decoded audio.
    int sampleRate() const override { return rate_; }
    // Total frames after gapless trimming; -1 when the stream does not say.
    std::int64_t lengthFrames() const override { return length_; }
    // Decodes up to `frames` frames into `out` (2 floats per frame); returns how many, 0 at the end.
    std::size_t read(float* out, std::size_t frames) override;
    // Moves to `frame` (sample-accurate); false when the stream cannot seek there.
    bool seek(std::int64_t frame) override;
    // True once the end of the stream was reached.
    bool atEnd() const override { return ended_; }
    // The ID3 title and artist (UTF-8; empty when absent). Known once some frames were read.
    void tags(std::string& title, std::string& artist) const;

private:
    struct Impl;
    explicit Mp3Decoder(std::unique_ptr<Impl> impl);
    bool start(std::string& error);

    std::unique_ptr<Impl> impl_;
    int rate_ = 0;
    std::int64_t length_ = -1;
    bool ended_ = false;
};

}  // namespace engine
