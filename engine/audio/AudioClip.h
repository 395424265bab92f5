#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SongDecoder;

// Something a voice can play. Every clip is stereo; mono files are widened when
// they are read. Effect clips are decoded whole when loaded; songs (MP3, and a
// player's own OGG, FLAC, WAV or Opus files) are streamed: each play opens its
// own decoder and only a little runs ahead.
class AudioClip {
public:
    virtual ~AudioClip() = default;

    // The name it was loaded by.
    const std::string& name() const { return name_; }
    // Frames per second of the clip's own samples.
    int sampleRate() const { return rate_; }
    // Length in frames; exact for songs that carry an encoder tag.
    std::int64_t lengthFrames() const { return frames_; }
    // Length in seconds.
    double length() const { return rate_ > 0 ? static_cast<double>(frames_) / rate_ : 0.0; }
    // True for a streamed song, false for samples held in memory.
    virtual bool isStreamed() const = 0;

    // Loads an effect clip (WAV, OGG, FLAC... through libsndfile) or, for ".mp3", a streamed song. Null on
    // failure.
    static std::shared_ptr<AudioClip> loadFile(const std::filesystem::path& file);
    // A streamed song read from a song file (MP3, OGG Vorbis, FLAC, WAV or Opus); only its header is read
    // now. `gain` (linear) scales every sample, so quiet and loud files play alike. Null when unreadable.
    static std::shared_ptr<AudioClip> openSong(const std::filesystem::path& file, float gain = 1.0f);
    // A streamed song whose MP3 bytes are already in memory (a download). Null when unreadable.
    static std::shared_ptr<AudioClip> songFromMemory(std::string name,
                                                     std::shared_ptr<const std::vector<std::uint8_t>> bytes);
    // A clip made of interleaved stereo samples (tests, generated sounds).
    static std::shared_ptr<AudioClip> fromSamples(std::string name, int sampleRate,
                                                  std::vector<float> stereo);

protected:
    AudioClip(std::string name, int rate, std::int64_t frames)
        : name_(std::move(name)), rate_(rate), frames_(frames) {}

private:
    std::string name_;
    int rate_;
    std::int64_t frames_;
};

// A clip held whole in memory.
class PcmClip final : public AudioClip {
public:
    PcmClip(std::string name, int rate, std::vector<float> stereo);
    bool isStreamed() const override { return false; }
    // Interleaved stereo samples.
    const std::vector<float>& samples() const { return samples_; }

private:
    std::vector<float> samples_;
};

// A song decoded while it plays.
class StreamedClip final : public AudioClip {
public:
    StreamedClip(std::string name, int rate, std::int64_t frames, std::filesystem::path file,
                 std::shared_ptr<const std::vector<std::uint8_t>> bytes, float gain = 1.0f);
    bool isStreamed() const override { return true; }
    // A fresh decoder positioned at frame 0; null when the source has become unreadable.
    std::unique_ptr<SongDecoder> openDecoder() const;
    // The linear gain every decoded sample gets.
    float gain() const { return gain_; }

private:
    std::filesystem::path file_;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;  // MP3 bytes of a download, else empty
    float gain_;
};

}  // namespace engine
