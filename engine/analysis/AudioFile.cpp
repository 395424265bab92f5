/*
 * Turns the bytes of a song file into mono samples, a loudness figure and cleaned tags. The entry
 * point at the end picks a decoder from the leading bytes, and each decoder passes chunks of
 * interleaved floats to a Sink. A Sink must be opened, then fed, then finished, because opening
 * sets the rate, channel count and meter that the later steps use. A failing step returns false
 * with a short reason that travels up unchanged, and the entry point then clears the result.
 */
#include "engine/analysis/AudioFile.h"

#include <ebur128.h>
#include <opusfile.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/audio/Mp3Decoder.h"

namespace engine::analysis {
namespace {

// Counted in frames, one sample for each channel, so buffers are this size times the channel
// count.
constexpr std::size_t kChunkFrames = 4096;

// Gathers what every decoder produces: the mono mix and the loudness meter.
class Sink {
public:
    // Has to succeed before add or finish is called: add divides by the rate and channel count
    // stored here and writes to the meter created here.
    bool open(int rate, int channels, std::string& error) {
        if (rate < kMinSampleRate || rate > kMaxSampleRate) {
            error = "its sample rate of " + std::to_string(rate) + " Hz is outside " +
                    std::to_string(kMinSampleRate) + "-" + std::to_string(kMaxSampleRate) + " Hz";
            return false;
        }
        if (channels < 1 || channels > 8) {
            error = "it has " + std::to_string(channels) + " channels";
            return false;
        }
        rate_ = rate;
        channels_ = channels;
        meter_.reset(
            ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate), EBUR128_MODE_I));
        if (!meter_) {
            error = "out of memory";
            return false;
        }
        // A mono file plays on both speakers (every clip is widened to stereo), so it is
        // as loud as its two-channel copy; measured as one channel it would read 3 dB
        // quieter and get 3 dB too much gain. MP3 and Opus already decode as two channels.
        if (channels == 1 && ebur128_set_channel(meter_.get(), 0, EBUR128_DUAL_MONO) != EBUR128_SUCCESS) {
            error = "out of memory";
            return false;
        }
        return true;
    }

    // Takes interleaved frames; false once the song runs past the longest we take.
    bool add(const float* frames, std::size_t count, std::string& error) {
        // The new chunk is counted before it is stored, so a song over the limit is refused
        // without growing the buffer further. At 48000 Hz the limit is 57,600,000 frames, and a
        // song of exactly that length still passes.
        if (static_cast<double>(mono_.size() + count) / rate_ > kMaxSongSeconds) {
            error =
                "it is longer than " + std::to_string(static_cast<int>(kMaxSongSeconds / 60)) + " minutes";
            return false;
        }
        // The meter receives the frames as decoded, with all their channels; the averaging and
        // clamping below affect only the mono copy.
        ebur128_add_frames_float(meter_.get(), frames, count);
        for (std::size_t i = 0; i < count; ++i) {
            float sum = 0;
            for (int c = 0; c < channels_; ++c)
                sum += frames[i * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(c)];
            float v = sum / static_cast<float>(channels_);
            // One NaN or infinity would spread through later sums, so it becomes silence. Ordinary
            // values pass unchanged: a stereo frame of 0.5 and -0.1 gives 0.2.
            mono_.push_back(std::isfinite(v) ? std::clamp(v, -4.0f, 4.0f) : 0.0f);
        }
        return true;
    }

    // Checks length first, then loudness; at 44100 Hz at least 220,500 samples are needed. The
    // samples are moved out at the end, so a Sink can be finished successfully only once.
    bool finish(DecodedAudio& out, std::string& error) {
        if (mono_.size() < static_cast<std::size_t>(rate_) * 5) {
            error = mono_.empty() ? "it holds no sound" : "it is shorter than 5 seconds";
            return false;
        }
        // Starting at minus infinity means that a meter call which fails without writing a value
        // is reported as silence. The -70 limit is the absolute gate of the loudness standard.
        double lufs = -HUGE_VAL;
        ebur128_loudness_global(meter_.get(), &lufs);
        if (!std::isfinite(lufs) || lufs < -70.0) {
            error = "it is silent";
            return false;
        }
        out.sampleRate = rate_;
        out.channels = channels_;
        out.loudnessLufs = lufs;
        out.mono = std::move(mono_);
        return true;
    }

private:
    struct MeterFree {
        // The library takes the address of the pointer so that it can null it; here that is the
        // deleter's own copy.
        void operator()(ebur128_state* s) const { ebur128_destroy(&s); }
    };
    int rate_ = 0;
    int channels_ = 0;
    std::unique_ptr<ebur128_state, MeterFree> meter_;
    std::vector<float> mono_;
};

// The length is checked before the compare, so short input gives false. Looking for an
// eight-letter mark at offset 28 needs at least 36 bytes.
bool startsWith(std::span<const std::uint8_t> b, const char* magic, std::size_t at = 0) {
    const std::size_t n = std::strlen(magic);
    return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
}

bool looksLikeMp3(std::span<const std::uint8_t> b) {
    if (startsWith(b, "ID3"))
        return true;
    // Without a tag, an MP3 begins with a frame sync of eleven set bits: 0xFF and the top three
    // bits of the next byte. 0xFF 0xFB matches, since 0xFB & 0xE0 is 0xE0. So short a pattern can
    // turn up in other data, which is why the caller tries it last.
    return b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
}

bool decodeMp3(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    // The decoder takes a shared buffer, while the span only borrows the caller's bytes, so they
    // are copied.
    auto copy = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    std::string why;
    auto dec = Mp3Decoder::openMemory(copy, why);
    if (!dec) {
        error = "it is not an MP3 we can read (" + why + ")";
        return false;
    }
    Sink sink;
    if (!sink.open(dec->sampleRate(), 2, error))
        return false;
    std::vector<float> buf(kChunkFrames * 2);
    for (;;) {
        std::size_t got = dec->read(buf.data(), kChunkFrames);
        if (got == 0)
            break;
        if (!sink.add(buf.data(), got, error))
            return false;
    }
    dec->tags(out.title, out.artist);
    out.format = "mp3";
    return sink.finish(out, error);
}

// libsndfile reads from memory through these callbacks.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    sf_count_t pos = 0;
};

sf_count_t vioLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}
// The end of the data is a valid target, but anything beyond it or before the start returns -1 and
// leaves the position as it was.
sf_count_t vioSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(f->bytes.size());
    sf_count_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? f->pos : size);
    sf_count_t target = base + offset;
    if (target < 0 || target > size)
        return -1;
    f->pos = target;
    return target;
}
sf_count_t vioRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(f->bytes.size());
    // Limits the read to what is left: with 100 bytes, position 90 and a request for 20, it copies
    // 10. At the end it returns 0, and a negative count is treated as 0.
    sf_count_t n = std::clamp<sf_count_t>(size - f->pos, 0, std::max<sf_count_t>(count, 0));
    std::memcpy(ptr, f->bytes.data() + f->pos, static_cast<std::size_t>(n));
    f->pos += n;
    return n;
}
// The file is opened for reading only; this fills the write slot of the callback table and reports
// nothing written.
sf_count_t vioWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t vioTell(void* user) {
    return static_cast<MemoryFile*>(user)->pos;
}

std::string sfText(SNDFILE* sf, int which) {
    const char* s = sf_get_string(sf, which);
    return s ? std::string(s) : std::string();
}

bool decodeSndfile(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    SF_VIRTUAL_IO io{vioLength, vioSeek, vioRead, vioWrite, vioTell};
    // The library keeps this address and calls back through it until the file is closed. The
    // closer is declared later, so it runs first, while this object still exists.
    MemoryFile file{bytes};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) {
        error = "it is not an audio file we can read";
        return false;
    }
    struct Closer {
        SNDFILE* sf;
        ~Closer() { sf_close(sf); }
    } closer{sf};
    const int major = info.format & SF_FORMAT_TYPEMASK;
    // Ogg is a container for several codecs, so the subtype must be Vorbis as well. The extended
    // and 64-bit WAV variants are both reported as plain wav.
    if (major == SF_FORMAT_OGG && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS)
        out.format = "ogg";
    else if (major == SF_FORMAT_FLAC)
        out.format = "flac";
    else if (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64)
        out.format = "wav";
    else {
        error = "it is not MP3, OGG Vorbis, FLAC, WAV or Opus";
        return false;
    }
    Sink sink;
    if (!sink.open(info.samplerate, info.channels, error))
        return false;
    // The buffer is sized only after the sink has accepted the channel count, which keeps it
    // between 1 and 8.
    std::vector<float> buf(kChunkFrames * static_cast<std::size_t>(info.channels));
    for (;;) {
        sf_count_t got = sf_readf_float(sf, buf.data(), static_cast<sf_count_t>(kChunkFrames));
        if (got <= 0)
            break;
        if (!sink.add(buf.data(), static_cast<std::size_t>(got), error))
            return false;
    }
    out.title = sfText(sf, SF_STR_TITLE);
    out.artist = sfText(sf, SF_STR_ARTIST);
    return sink.finish(out, error);
}

std::string opusTag(const OpusTags* tags, const char* name) {
    const char* v = tags ? opus_tags_query(tags, name, 0) : nullptr;
    return v ? std::string(v) : std::string();
}

bool decodeOpus(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    int err = 0;
    OggOpusFile* of = op_open_memory(bytes.data(), bytes.size(), &err);
    if (!of) {
        error = "it is not an Opus file we can read";
        return false;
    }
    struct Closer {
        OggOpusFile* of;
        ~Closer() { op_free(of); }
    } closer{of};
    // Opus always decodes at 48 kHz; the decoder downmixes to stereo for us.
    Sink sink;
    if (!sink.open(48000, 2, error))
        return false;
    // 5760 frames are 120 ms at 48 kHz, the longest Opus packet, with two values per frame. The
    // read call takes the buffer size in values but returns frames per channel, which is what the
    // sink expects.
    std::vector<float> buf(5760 * 2);
    for (;;) {
        int got = op_read_float_stereo(of, buf.data(), static_cast<int>(buf.size()));
        // A hole means that some data was missing from the stream; decoding can go on after it.
        // Other negative results end the decode with an error.
        if (got == OP_HOLE)
            continue;
        if (got < 0) {
            error = "it is cut short or damaged";
            return false;
        }
        if (got == 0)
            break;
        if (!sink.add(buf.data(), static_cast<std::size_t>(got), error))
            return false;
    }
    const OpusTags* tags = op_tags(of, -1);
    out.title = opusTag(tags, "TITLE");
    out.artist = opusTag(tags, "ARTIST");
    out.format = "opus";
    return sink.finish(out, error);
}

}  // namespace

std::string cleanTagText(const std::string& s) {
    std::string out;
    std::size_t i = 0;
    // The limit is tested before a character is added, so characters are never split. Text at 119
    // bytes can still take a four-byte character and end at 123.
    while (i < s.size() && out.size() < 120) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the character's length: 0xD0 >> 5 is 0x6, so two bytes,
        // and 0xE2 >> 4 is 0xE, so three. A stray continuation byte such as 0x80 gives 0 and is
        // rejected.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k)
            ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (!ok) {
            // Only one byte is dropped, so a valid character right after a broken one is kept:
            // 0xD0 followed by A leaves A.
            ++i;
            continue;
        }
        if (len == 1 && c < 0x20) {
            out += ' ';
        } else {
            out.append(s, i, len);
        }
        i += len;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    while (!out.empty() && out.front() == ' ')
        out.erase(out.begin());
    return out;
}

bool decodeAudioFile(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    out = DecodedAudio{};
    if (bytes.empty()) {
        error = "the file is empty";
        return false;
    }
    bool ok = false;
    // In an Ogg Opus file the first page has a 27-byte header and a one-byte segment table, which
    // puts this mark at offset 28. The test must precede the general Ogg branch, which would send
    // the file to the other decoder.
    if (startsWith(bytes, "OggS") && startsWith(bytes, "OpusHead", 28))
        ok = decodeOpus(bytes, out, error);
    else if (startsWith(bytes, "OggS") || startsWith(bytes, "fLaC") || startsWith(bytes, "RIFF") ||
             startsWith(bytes, "RF64"))
        ok = decodeSndfile(bytes, out, error);
    else if (looksLikeMp3(bytes))
        ok = decodeMp3(bytes, out, error);
    else
        error = "it is not MP3, OGG Vorbis, FLAC, WAV or Opus";
    // A decoder may have set the format and tags before its last check failed, so the result is
    // cleared and callers never see a half-filled one.
    if (!ok) {
        out = DecodedAudio{};
        return false;
    }
    out.title = cleanTagText(out.title);
    out.artist = cleanTagText(out.artist);
    return true;
}

}  // namespace engine::analysis
