/*
 * Compresses and expands whole buffers in memory with zlib. gzip() sizes its output up front and
 * finishes in a single deflate call, while gunzip() can't know the final size and grows its result
 * chunk by chunk. gzip() reports failure as an empty string, gunzip() as nullopt.
 */
#include "engine/analytics/Gzip.h"

#include <zlib.h>

namespace engine::analytics {
namespace {
// zlib's window bits plus 16: a gzip header and trailer instead of a zlib one.
constexpr int kGzipWindow = 15 + 16;
}  // namespace

std::string gzip(std::string_view data) {
    z_stream z{};
    // Level 6 is zlib's default: most of the gain at a fraction of level 9's time.
    if (deflateInit2(&z, 6, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    // deflateBound() is the worst case for this input, which lets one Z_FINISH call reach the end
    // of the stream; the unused tail is cut off below.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

std::optional<std::string> gunzip(std::string_view stream, std::size_t maxBytes) {
    z_stream z{};
    if (inflateInit2(&z, kGzipWindow) != Z_OK) {
        return std::nullopt;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string out;
    char buffer[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            break;
        }
        out.append(buffer, sizeof buffer - z.avail_out);
        // Checked after each chunk, so `out` passes the limit by at most one 16384-byte buffer.
        // The error code also overrides a Z_STREAM_END from the same pass.
        if (out.size() > maxBytes) {
            rc = Z_MEM_ERROR;
        }
    }
    inflateEnd(&z);
    // A stream cut short ends here too: inflate() stops making progress and returns Z_BUF_ERROR,
    // which leaves the loop.
    if (rc != Z_STREAM_END) {
        return std::nullopt;
    }
    return out;
}

}  // namespace engine::analytics
