#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class SongDecoder;
class StreamedClip;

// The decode-ahead buffer of one playing song. A producer (the decode worker
// thread with a real device, or the mixing thread itself with the null device)
// decodes fixed-size chunks into a ring ahead of need; the audio callback only
// copies a finished chunk out under a short lock and never waits for the
// decoder. Seeking flushes the ring and decodes the first chunk at once, so the
// new position is audible on the very next callback.
class StreamBuffer {
public:
    static constexpr std::size_t kChunkFrames = 1024;
    static constexpr std::size_t kRingChunks = 96;  // about 2.2 s at 44.1 kHz
    static constexpr int kPrimeChunks = 4;          // decoded at once by seek()

    enum class Pop { Data, Empty, End };

    explicit StreamBuffer(const StreamedClip& clip);
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // False when the song could not be opened.
    bool ok() const { return decoder_ != nullptr; }
    int sampleRate() const { return rate_; }

    // Producer: decodes until `aheadFrames` are buffered or the song ends; returns frames added.
    std::size_t fill(std::size_t aheadFrames);
    // Restarts at `frame`: drops what is buffered, decodes the first few chunks now.
    void seek(std::int64_t frame);
    // With loop on, the producer goes on at frame 0 after the last frame.
    void setLoop(bool loop) { loop_.store(loop, std::memory_order_relaxed); }

    // Consumer: copies the next chunk (up to kChunkFrames stereo frames) into `dst`.
    // Data: `frames` and `startFrame` are set. Empty: nothing decoded yet. End: the song is over.
    Pop pop(float* dst, std::size_t& frames, std::int64_t& startFrame);
    // Frames decoded and not yet taken.
    std::size_t bufferedFrames() const;

private:
    struct Chunk {
        std::int64_t start = 0;
        std::size_t frames = 0;
        std::array<float, kChunkFrames * 2> data{};
    };
    // Decodes one chunk with decodeMutex_ held; false at the (non-looping) end.
    bool decodeOne();

    std::unique_ptr<SongDecoder> decoder_;
    int rate_ = 0;
    float gain_ = 1.0f;
    std::atomic<bool> loop_{false};

    std::mutex decodeMutex_;  // the decoder and decodeFrame_
    std::int64_t decodeFrame_ = 0;
    Chunk scratch_;

    mutable std::mutex ringMutex_;  // ring_, head_, count_, buffered_, ended_
    std::vector<Chunk> ring_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::size_t buffered_ = 0;
    bool ended_ = false;
};

}  // namespace engine
