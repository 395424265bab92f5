/*
 * Chooses a decoder from a song's first bytes and puts each library behind the same read and seek
 * calls. A decoder is created only around a handle that has opened, and closes it in its
 * destructor. Both classes here keep an ended_ flag that a read sets when the stream runs out and
 * a seek clears, so a song can be played again after its end.
 */
#include "engine/audio/SongDecoder.h"

#include <opusfile.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/audio/Mp3Decoder.h"

namespace engine {
namespace {

// OGG Vorbis, FLAC and WAV through libsndfile.
class SndfileDecoder final : public SongDecoder {
public:
    static std::unique_ptr<SongDecoder> open(const std::filesystem::path& file, std::string& error) {
        SF_INFO info{};
        SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
        if (!sf) {
            error = sf_strerror(nullptr);
            return nullptr;
        }
        // read() takes at least one sample from each frame, so a file without channels is refused.
        // No object owns the handle yet, so it is closed by hand.
        if (info.channels < 1 || info.samplerate <= 0) {
            sf_close(sf);
            error = "no channels";
            return nullptr;
        }
        return std::unique_ptr<SongDecoder>(new SndfileDecoder(sf, info));
    }
    ~SndfileDecoder() override { sf_close(sf_); }

    int sampleRate() const override { return info_.samplerate; }
    std::int64_t lengthFrames() const override { return info_.frames; }
    bool atEnd() const override { return ended_; }

    std::size_t read(float* out, std::size_t frames) override {
        const auto channels = static_cast<std::size_t>(info_.channels);
        // Stereo already has the output's layout and is decoded straight into out.
        if (channels == 2) {
            return finish(sf_readf_float(sf_, out, static_cast<sf_count_t>(frames)), frames);
        }
        // Other layouts pass through raw_, which is kept between calls to reuse its memory. With 6
        // channels, frame 2 starts at raw_[12] and its first two samples go to out[4] and out[5];
        // mono writes its one sample twice.
        raw_.resize(frames * channels);
        const sf_count_t got = sf_readf_float(sf_, raw_.data(), static_cast<sf_count_t>(frames));
        for (sf_count_t f = 0; f < got; ++f) {
            const float* in = raw_.data() + static_cast<std::size_t>(f) * channels;
            out[2 * f] = in[0];
            out[2 * f + 1] = channels > 1 ? in[1] : in[0];
        }
        return finish(got, frames);
    }

    bool seek(std::int64_t frame) override {
        ended_ = false;
        return sf_seek(sf_, static_cast<sf_count_t>(std::max<std::int64_t>(0, frame)), SEEK_SET) >= 0;
    }

private:
    SndfileDecoder(SNDFILE* sf, const SF_INFO& info) : sf_(sf), info_(info) {}
    // A short read marks the end but still returns its frames: 300 out of 1024 gives 300 with
    // atEnd() already true. Callers must use the frames before they act on atEnd().
    std::size_t finish(sf_count_t got, std::size_t asked) {
        if (got < static_cast<sf_count_t>(asked))
            ended_ = true;
        return static_cast<std::size_t>(std::max<sf_count_t>(0, got));
    }

    SNDFILE* sf_;
    SF_INFO info_;
    std::vector<float> raw_;
    bool ended_ = false;
};

// Opus, always at 48 kHz; opusfile mixes any channel layout down to stereo.
class OpusDecoder final : public SongDecoder {
public:
    static std::unique_ptr<SongDecoder> open(const std::filesystem::path& file, std::string& error) {
        int err = 0;
        OggOpusFile* of = op_open_file(file.c_str(), &err);
        if (!of) {
            error = "not a readable Opus file (" + std::to_string(err) + ")";
            return nullptr;
        }
        return std::unique_ptr<SongDecoder>(new OpusDecoder(of));
    }
    ~OpusDecoder() override { op_free(of_); }

    int sampleRate() const override { return 48000; }
    std::int64_t lengthFrames() const override { return length_; }
    bool atEnd() const override { return ended_; }

    std::size_t read(float* out, std::size_t frames) override {
        std::size_t done = 0;
        // opusfile may return less than asked, so this loops until out is full. It takes the room
        // in floats but returns frames: after 960 of 1024 frames, the next call writes at out +
        // 1920 with room for 128 floats.
        while (done < frames && !ended_) {
            const int got = op_read_float_stereo(of_, out + 2 * done, static_cast<int>(2 * (frames - done)));
            if (got == OP_HOLE)
                continue;  // a gap in the stream: play on after it
            // Zero is the end of the stream and other negative results are errors; both end the
            // song, and frames decoded before that are still returned.
            if (got <= 0) {
                ended_ = true;
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

    bool seek(std::int64_t frame) override {
        ended_ = false;
        return op_pcm_seek(of_, static_cast<ogg_int64_t>(std::max<std::int64_t>(0, frame))) == 0;
    }

private:
    // op_pcm_total gives a negative error code when the length cannot be known; they are all
    // folded into the -1 that lengthFrames() promises.
    explicit OpusDecoder(OggOpusFile* of) : of_(of), length_(op_pcm_total(of, -1)) {
        if (length_ < 0)
            length_ = -1;
    }

    OggOpusFile* of_;
    std::int64_t length_;
    bool ended_ = false;
};

// Checking got first keeps the comparison within the bytes really read, so a very short file
// simply does not match.
bool startsWith(const std::array<char, 64>& head, std::size_t got, const char* magic, std::size_t at = 0) {
    const std::size_t n = std::strlen(magic);
    return got >= at + n && std::memcmp(head.data() + at, magic, n) == 0;
}

}  // namespace

std::unique_ptr<SongDecoder> openSongDecoder(const std::filesystem::path& file, std::string& error) {
    std::array<char, 64> head{};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return nullptr;
    }
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    // Opus also lives in an Ogg container, so it must be tested before the plain OggS check, which
    // would send it to libsndfile. Its header follows a 27-byte page header and a one-byte segment
    // table, hence offset 28.
    if (startsWith(head, got, "OggS") && startsWith(head, got, "OpusHead", 28))
        return OpusDecoder::open(file, error);
    if (startsWith(head, got, "OggS") || startsWith(head, got, "fLaC") || startsWith(head, got, "RIFF") ||
        startsWith(head, got, "RF64"))
        return SndfileDecoder::open(file, error);
    // Files that match no signature, even empty ones, are left to the MP3 decoder.
    return Mp3Decoder::openFile(file, error);
}

}  // namespace engine
