/*
 * Appends events to a size-limited log file. record() counts the bytes it writes in size_ and,
 * when the next line would not fit, moves the file aside and calls reopen(); endFrame() flushes
 * once for the whole frame.
 */
#include "engine/analytics/JsonLinesFile.h"

#include "engine/platform/Log.h"

namespace engine::analytics {

JsonLinesFile::JsonLinesFile(std::filesystem::path file, std::uintmax_t maxBytes)
    : file_(std::move(file)), maxBytes_(maxBytes) {
    reopen();
}

void JsonLinesFile::reopen() {
    out_.close();
    out_.clear();
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    out_.open(file_, std::ios::app | std::ios::binary);
    // Append mode keeps lines from an earlier run, so the count must start at their size.
    size_ = std::filesystem::exists(file_, ec) ? std::filesystem::file_size(file_, ec) : 0;
    if (!out_ && !failed_) {
        failed_ = true;
        Log::error("Analytics: cannot write the event file \"" + file_.string() + "\"");
    }
}

void JsonLinesFile::record(const AnalyticsEvent&, const std::string& jsonText) {
    if (!out_) {
        return;
    }
    // The 1 is the newline: with a limit of 100 and 90 bytes written, a 10-character line makes
    // 101 and starts a new file. An oversized line still goes into an empty file, as rotating
    // would gain nothing.
    if (size_ + jsonText.size() + 1 > maxBytes_ && size_ > 0) {
        out_.close();
        std::error_code ec;
        std::filesystem::rename(file_, file_.string() + ".1", ec);
        reopen();
    }
    out_ << jsonText << '\n';
    size_ += jsonText.size() + 1;
}

void JsonLinesFile::endFrame() {
    if (out_) {
        out_.flush();
    }
}

}  // namespace engine::analytics
