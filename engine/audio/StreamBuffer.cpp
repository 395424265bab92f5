/*
 * Decodes a song ahead of playback into a ring of chunks. fill() and seek() hold decodeMutex_
 * throughout and take ringMutex_ only for short steps inside it, so the order of the locks is
 * always the same. Decoding goes into scratch_ without ringMutex_, which lets pop() run meanwhile.
 */
#include "engine/audio/StreamBuffer.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SongDecoder.h"

namespace engine {

StreamBuffer::StreamBuffer(const StreamedClip& clip) : decoder_(clip.openDecoder()), ring_(kRingChunks) {
    if (decoder_)
        rate_ = decoder_->sampleRate();
    gain_ = clip.gain();
}

StreamBuffer::~StreamBuffer() = default;

bool StreamBuffer::decodeOne() {
    std::size_t got = decoder_->read(scratch_.data.data(), kChunkFrames);
    if (got == 0 && decoder_->atEnd()) {
        // The last short chunk is queued first; only the empty read after it wraps round. A
        // decodeFrame_ of 0 means the song gave no frames at all, and looping it would never end.
        if (!loop_.load(std::memory_order_relaxed) || decodeFrame_ == 0 || !decoder_->seek(0)) {
            std::lock_guard<std::mutex> lock(ringMutex_);
            ended_ = true;
            return false;
        }
        decodeFrame_ = 0;
        got = decoder_->read(scratch_.data.data(), kChunkFrames);
        if (got == 0) {
            std::lock_guard<std::mutex> lock(ringMutex_);
            ended_ = true;
            return false;
        }
    }
    if (gain_ != 1.0f) {
        for (std::size_t i = 0; i < got * 2; ++i)
            scratch_.data[i] *= gain_;
    }
    scratch_.start = decodeFrame_;
    scratch_.frames = got;
    decodeFrame_ += static_cast<std::int64_t>(got);
    std::lock_guard<std::mutex> lock(ringMutex_);
    // Needs a free slot: fill() checks for one and seek() empties the ring first. With head_ 94
    // and count_ 5, the chunk goes into slot 99 % 96 = 3.
    Chunk& slot = ring_[(head_ + count_) % ring_.size()];
    slot.start = scratch_.start;
    slot.frames = got;
    std::memcpy(slot.data.data(), scratch_.data.data(), got * 2 * sizeof(float));
    ++count_;
    buffered_ += got;
    return true;
}

std::size_t StreamBuffer::fill(std::size_t aheadFrames) {
    if (!decoder_)
        return 0;
    std::lock_guard<std::mutex> lock(decodeMutex_);
    std::size_t added = 0;
    for (;;) {
        {
            std::lock_guard<std::mutex> ring(ringMutex_);
            // Chunks are added whole, so the target can be passed: with full chunks, 2500 frames
            // asked for stops at 3072.
            if (ended_ || buffered_ >= aheadFrames || count_ >= ring_.size())
                break;
        }
        std::size_t before = bufferedFrames();
        if (!decodeOne())
            break;
        added += bufferedFrames() - before;
    }
    return added;
}

void StreamBuffer::seek(std::int64_t frame) {
    if (!decoder_)
        return;
    std::lock_guard<std::mutex> lock(decodeMutex_);
    {
        // The ring is flushed before the decoder moves, so pop() reports Empty meanwhile instead
        // of playing the old position.
        std::lock_guard<std::mutex> ring(ringMutex_);
        head_ = 0;
        count_ = 0;
        buffered_ = 0;
        ended_ = false;
    }
    if (!decoder_->seek(frame)) {
        std::lock_guard<std::mutex> ring(ringMutex_);
        ended_ = true;
        return;
    }
    decodeFrame_ = std::max<std::int64_t>(0, frame);
    // A few chunks now (about 90 ms, a millisecond or two of work) so a busy
    // worker thread cannot starve the first callbacks.
    for (int i = 0; i < kPrimeChunks && decodeOne(); ++i) {
    }
}

StreamBuffer::Pop StreamBuffer::pop(float* dst, std::size_t& frames, std::int64_t& startFrame) {
    std::lock_guard<std::mutex> lock(ringMutex_);
    // ended_ counts only when the ring is empty, so chunks still queued at the song's end are
    // played out.
    if (count_ == 0)
        return ended_ ? Pop::End : Pop::Empty;
    const Chunk& c = ring_[head_];
    std::memcpy(dst, c.data.data(), c.frames * 2 * sizeof(float));
    frames = c.frames;
    startFrame = c.start;
    head_ = (head_ + 1) % ring_.size();
    --count_;
    buffered_ -= c.frames;
    return Pop::Data;
}

std::size_t StreamBuffer::bufferedFrames() const {
    std::lock_guard<std::mutex> lock(ringMutex_);
    return buffered_;
}

}  // namespace engine
