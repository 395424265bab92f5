#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Reading a player's own song file for analysis: MP3 (gapless), OGG Vorbis,
// FLAC, WAV and Opus, from bytes in memory, down to one channel.
namespace engine::analysis {

// What a song file gave: mono samples at the file's own rate, its loudness and its tags.
struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> mono;  // the channels averaged, before any gain
    double loudnessLufs = 0;  // EBU R128 integrated loudness of the whole file
    std::string title;        // from the tags; empty when the file has none
    std::string artist;
    std::string format;  // "mp3", "ogg", "flac", "wav", "opus"

    double seconds() const { return sampleRate > 0 ? static_cast<double>(mono.size()) / sampleRate : 0.0; }
};

// Files longer than this are refused: a level is a song, not a mix or an audiobook.
constexpr double kMaxSongSeconds = 20.0 * 60.0;
// Sample rates a song file may have; outside them the file is refused.
constexpr int kMinSampleRate = 16000;
constexpr int kMaxSampleRate = 96000;

// A tag or file name made fit for the song list: valid UTF-8 only, no control
// characters, trimmed, at most about 120 bytes.
std::string cleanTagText(const std::string& text);

// Decodes a whole file. False with a one-line, player-readable `error` when the
// bytes are not audio we read, are cut short, silent, too long or of an odd rate.
bool decodeAudioFile(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);

}  // namespace engine::analysis
