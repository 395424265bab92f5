/*
 * Decodes MP3 from a file or from bytes in memory to interleaved stereo float through mpg123. Both
 * open functions configure a handle with newHandle(), attach the source and let start() read the
 * format and length before a decoder is handed out; when a step fails they return null and Impl
 * frees the handle. read() then pulls frames until the request is met or the stream ends, and a
 * successful seek() lets reading go on after the end.
 */
#include "engine/audio/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// Reader callbacks over a byte buffer, for songs that arrive by download.
struct MemorySource {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::size_t pos = 0;
};

// Copies at most what is left, and returning 0 tells mpg123 that the data has ended. With 100
// bytes, pos 90 and a count of 64, it copies 10.
mpg123_ssize_t memRead(void* handle, void* buf, std::size_t count) {
    auto* src = static_cast<MemorySource*>(handle);
    std::size_t left = src->bytes->size() - std::min(src->pos, src->bytes->size());
    std::size_t n = std::min(count, left);
    std::memcpy(buf, src->bytes->data() + src->pos, n);
    src->pos += n;
    return static_cast<mpg123_ssize_t>(n);
}

// Follows lseek(): landing exactly on the end is allowed, and a target outside the data returns -1
// with the position unchanged. SEEK_END with -128 on 1000 bytes goes to 872.
off_t memSeek(void* handle, off_t offset, int whence) {
    auto* src = static_cast<MemorySource*>(handle);
    off_t base = whence == SEEK_SET ? 0
                                    : (whence == SEEK_CUR ? static_cast<off_t>(src->pos)
                                                          : static_cast<off_t>(src->bytes->size()));
    off_t target = base + offset;
    if (target < 0 || target > static_cast<off_t>(src->bytes->size()))
        return -1;
    src->pos = static_cast<std::size_t>(target);
    return target;
}

}  // namespace

struct Mp3Decoder::Impl {
    mpg123_handle* mh = nullptr;
    std::unique_ptr<MemorySource> memory;
    // The body runs before the members are destroyed, so the memory source still exists while
    // mpg123 closes the handle that reads from it.
    ~Impl() {
        if (mh) {
            mpg123_close(mh);
            mpg123_delete(mh);
        }
    }
};

Mp3Decoder::Mp3Decoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Mp3Decoder::~Mp3Decoder() = default;

static mpg123_handle* newHandle(std::string& error) {
    initLibrary();
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) {
        error = mpg123_plain_strerror(err);
        return nullptr;
    }
    // Gapless decoding is what keeps the music on the chart's beat: without it
    // the encoder's delay would push every sample about 25 ms late.
    mpg123_param(mh, MPG123_FLAGS, MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_FORCE_FLOAT | MPG123_QUIET,
                 0.0);
    // Clears the default formats so that only stereo 32-bit float remains, at each rate the
    // library lists. read() relies on this when it counts two floats to a frame.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i)
        mpg123_format(mh, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);
    return mh;
}

bool Mp3Decoder::start(std::string& error) {
    long rate = 0;
    int channels = 0, encoding = 0;
    // This has to parse as far as the first audio frame, so data that is not MP3 can fail here
    // even though opening it succeeded.
    if (mpg123_getformat(impl_->mh, &rate, &channels, &encoding) != MPG123_OK) {
        error = mpg123_strerror(impl_->mh);
        return false;
    }
    rate_ = static_cast<int>(rate);
    off_t len = mpg123_length(impl_->mh);
    // Negative error codes all become -1, the value for an unknown length.
    length_ = len < 0 ? -1 : static_cast<std::int64_t>(len);
    return rate_ > 0;
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::openFile(const std::filesystem::path& file, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->mh = newHandle(error);
    if (!impl->mh)
        return nullptr;
    if (mpg123_open(impl->mh, file.c_str()) != MPG123_OK) {
        error = mpg123_strerror(impl->mh);
        return nullptr;
    }
    // The decoder owns the handle before start() runs, so a failed start releases it through the
    // destructor. Plain new is needed because make_unique cannot reach the private constructor.
    std::unique_ptr<Mp3Decoder> dec(new Mp3Decoder(std::move(impl)));
    if (!dec->start(error))
        return nullptr;
    return dec;
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::openMemory(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                                   std::string& error) {
    if (!bytes || bytes->empty()) {
        error = "no data";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->mh = newHandle(error);
    if (!impl->mh)
        return nullptr;
    impl->memory = std::make_unique<MemorySource>();
    impl->memory->bytes = std::move(bytes);
    // The callbacks must be in place before the handle is opened. The null cleanup callback leaves
    // the source for Impl to free.
    mpg123_replace_reader_handle(impl->mh, memRead, memSeek, nullptr);
    // mpg123 keeps this raw address, which stays valid when impl is moved because the source lives
    // in its own heap allocation.
    if (mpg123_open_handle(impl->mh, impl->memory.get()) != MPG123_OK) {
        error = mpg123_strerror(impl->mh);
        return nullptr;
    }
    std::unique_ptr<Mp3Decoder> dec(new Mp3Decoder(std::move(impl)));
    if (!dec->start(error))
        return nullptr;
    return dec;
}

std::size_t Mp3Decoder::read(float* out, std::size_t frames) {
    std::size_t got = 0;
    while (got < frames && !ended_) {
        std::size_t done = 0;
        int rc = mpg123_read(impl_->mh, reinterpret_cast<unsigned char*>(out + 2 * got),
                             (frames - got) * 2 * sizeof(float), &done);
        // Counted before the result code is examined, because a call may deliver samples along
        // with a code other than OK. A frame is 8 bytes, so 4096 bytes are 512 frames.
        got += done / (2 * sizeof(float));
        if (rc == MPG123_DONE) {
            ended_ = true;
        } else if (rc == MPG123_NEW_FORMAT) {
            // Announces the output format and is no failure, so the loop simply asks again.
            continue;
        } else if (rc != MPG123_OK) {
            // A damaged frame ends the song rather than looping on the error.
            if (done == 0)
                ended_ = true;
        }
    }
    return got;
}

bool Mp3Decoder::seek(std::int64_t frame) {
    off_t r = mpg123_seek(impl_->mh, static_cast<off_t>(std::max<std::int64_t>(0, frame)), SEEK_SET);
    if (r < 0)
        return false;
    // Cleared only after a successful seek; while it is set, read() returns 0 without asking
    // mpg123.
    ended_ = false;
    return true;
}

namespace {

// ID3v2 texts come already converted to UTF-8.
std::string id3Text(const mpg123_string* text) {
    if (!text || !text->p || text->fill == 0)
        return {};
    // fill counts the terminating zero as well, so strnlen() drops it and still never looks beyond
    // the stored text.
    return std::string(text->p, strnlen(text->p, text->fill));
}

// ID3v1 fields are Latin-1 in fixed-size, possibly unterminated arrays.
std::string latin1Text(const char* field, std::size_t size) {
    mpg123_string utf8;
    mpg123_init_string(&utf8);
    std::string out;
    // A title that fills its whole array has no terminator, so the array size bounds the search.
    const std::size_t len = strnlen(field, size);
    if (len > 0 &&
        mpg123_store_utf8(&utf8, mpg123_text_latin1, reinterpret_cast<const unsigned char*>(field), len) &&
        utf8.p)
        out.assign(utf8.p, strnlen(utf8.p, utf8.fill));
    mpg123_free_string(&utf8);
    return out;
}

}  // namespace

void Mp3Decoder::tags(std::string& title, std::string& artist) const {
    mpg123_id3v1* v1 = nullptr;
    mpg123_id3v2* v2 = nullptr;
    // On failure both strings keep what the caller put in them.
    if (mpg123_id3(impl_->mh, &v1, &v2) != MPG123_OK)
        return;
    if (v2) {
        title = id3Text(v2->title);
        artist = id3Text(v2->artist);
    }
    // ID3v1 only fills a field that ID3v2 left empty, since its fixed arrays cut long names short.
    if (v1 && title.empty())
        title = latin1Text(v1->title, sizeof v1->title);
    if (v1 && artist.empty())
        artist = latin1Text(v1->artist, sizeof v1->artist);
}

}  // namespace engine
