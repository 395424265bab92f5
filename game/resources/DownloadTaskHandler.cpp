#include <cctype>
#include <cmath>
#include <filesystem>

#include "engine/audio/Mp3Decoder.h"
#include "engine/platform/Log.h"
#include "engine/text/Numbers.h"
#include "game/resources/DownTask.h"
#include "game/resources/FileUtility.h"

namespace arcroll {
namespace fs = std::filesystem;

namespace {

bool sameHeaderName(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != lower[i]) {
            return false;
        }
    }
    return true;
}

// The first value of a "Content-Range: bytes <first>-<last>/<total>" header.
std::optional<std::uint64_t> rangeStart(const engine::net::Headers& headers) {
    for (const auto& [name, value] : headers) {
        if (sameHeaderName(name, "content-range")) {
            const std::string_view v(value);
            const auto dash = v.find('-');
            if (v.starts_with("bytes ") && dash != std::string_view::npos) {
                if (auto first = engine::text::parseInt64(v.substr(6, dash - 6)); first && *first >= 0) {
                    return static_cast<std::uint64_t>(*first);
                }
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// A song body the lists vouch for is checked by its digest; any other must at least
// decode, or a server's error page would be kept as the song.
bool decodesAsSong(const std::string& file) {
    std::string error;
    auto decoder = engine::Mp3Decoder::openFile(file, error);
    if (!decoder || decoder->sampleRate() <= 0) {
        return false;
    }
    std::vector<float> block(2 * 4096);
    std::size_t frames = 0;
    while (frames < static_cast<std::size_t>(decoder->sampleRate())) {
        const std::size_t got = decoder->read(block.data(), 4096);
        if (got == 0) {
            break;
        }
        frames += got;
    }
    return frames > 0;
}

}  // namespace

DownloadTaskHandler::DownloadTaskHandler(std::string path, engine::net::Request& request,
                                         DownloadExpectation expect)
    : mPath(std::move(path)), tempPath_(mPath + ".temp"), expect_(std::move(expect)) {
    // Only the partial file's length is asked here, on the main thread: its folder and the
    // file itself are made on the transfer thread when the answer arrives, since creating
    // files can wait long on a disk busy with other downloads.
    std::error_code ec;
    const auto length = fs::file_size(tempPath_, ec);
    mLocalFileSize = ec ? 0 : length;
    CurFileSize = mLocalFileSize;
    request.setHeader("Range", "bytes=" + std::to_string(mLocalFileSize) + "-");
    LastTime = std::chrono::steady_clock::now();
}

DownloadTaskHandler::~DownloadTaskHandler() {
    Clean();
}

bool DownloadTaskHandler::openTemp(const char* mode) {
    std::lock_guard lock(cleanMutex_);
    if (mFileStream) {
        std::fclose(mFileStream);
    }
    mFileStream = std::fopen(tempPath_.c_str(), mode);
    if (mFileStream) {
        // Pieces arrive in large blocks already: an extra stdio copy only costs time.
        std::setvbuf(mFileStream, nullptr, _IONBF, 0);
    }
    return mFileStream != nullptr;
}

// A resumed download's digest must cover the bytes already on disk.
void DownloadTaskHandler::hashPrefix() {
    std::FILE* in = std::fopen(tempPath_.c_str(), "rb");
    if (!in) {
        return;
    }
    std::vector<char> chunk(1 << 16);
    std::uint64_t left = mLocalFileSize;
    while (left > 0) {
        const size_t want = static_cast<size_t>(std::min<std::uint64_t>(left, chunk.size()));
        const size_t got = std::fread(chunk.data(), 1, want, in);
        if (got == 0) {
            break;
        }
        sha1_.feed(chunk.data(), got);
        left -= got;
    }
    std::fclose(in);
}

void DownloadTaskHandler::onResponse(long code, std::optional<std::uint64_t> contentLength,
                                     const engine::net::Headers& headers) {
    code_ = code;
    if (code >= 400) {
        return;
    }
    const bool restart = mLocalFileSize > 0 && code != 206;
    FileUtility::CheckFileAndCreateDirWhenNeeded(tempPath_);
    if (!openTemp(restart ? "wb" : "ab")) {
        failure_ = "Cannot write " + tempPath_;
        refused_ = true;
        return;
    }
    if (restart) {
        // The server sent the whole file instead of the asked range: start the partial file over.
        engine::Log::info("Range ignored by the server, restarting " + tempPath_);
        sha1_.reset();
        mLocalFileSize = 0;
        CurFileSize = 0;
    } else if (mLocalFileSize > 0 && rangeStart(headers) != mLocalFileSize) {
        // Bytes of some other offset would be appended where the partial file ends.
        failure_ = "Range answer does not start at byte " + std::to_string(mLocalFileSize) + ": " + mPath;
        refused_ = true;
        discardTemp_ = true;
        return;
    }
    hashPrefix();
    for (const auto& [name, value] : headers) {
        if (sameHeaderName(name, "content-length")) {
            if (auto v = engine::text::parseInt64(value); v && *v >= 0) {
                contentLength = static_cast<std::uint64_t>(*v);
            }
        }
    }
    announcedLength_ = contentLength;
    if (expect_.hash.empty() && !contentLength && expect_.unsizedLimit > 0) {
        limit_ = expect_.unsizedLimit;  // nobody said how long it is: an endless body must not fill the disk
    }
    TotalFileSize = mLocalFileSize + contentLength.value_or(0);
    LastTime = std::chrono::steady_clock::now();
    LastDataSize = CurFileSize;
    for (auto& f : StartDownloadEvent) {
        if (f) {
            f();
        }
    }
}

bool DownloadTaskHandler::onData(const char* data, std::size_t size) {
    if (!data || size == 0 || code_ >= 400 || !mFileStream || refused_) {
        return false;
    }
    if (limit_ > 0 && CurFileSize + size > limit_) {
        failure_ = "Download without an announced size passed " + std::to_string(limit_) + " bytes: " + mPath;
        discardTemp_ = true;
        return false;
    }
    if (!expect_.hash.empty() && CurFileSize + size > static_cast<std::uint64_t>(expect_.size)) {
        failure_ = "Download longer than its announced " + std::to_string(expect_.size) + " bytes: " + mPath;
        discardTemp_ = true;  // those bytes belong to some other file: never resume from them
        return false;
    }
    if (std::fwrite(data, 1, size, mFileStream) != size) {
        failure_ = "Cannot write " + tempPath_;
        return false;
    }
    sha1_.feed(data, size);
    CurFileSize += size;
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - LastTime).count();
    if (elapsed >= 1.0) {
        DownloadSpeed = static_cast<float>(static_cast<double>(CurFileSize - LastDataSize) / elapsed);
        LastTime = now;
        LastDataSize = CurFileSize;
    }
    return true;
}

std::string DownloadTaskHandler::onComplete() {
    Clean();
    return SaveTemp() ? std::string() : failure_;
}

std::string DownloadTaskHandler::failureText() const {
    return failure_;
}

float DownloadTaskHandler::GetProgress() const {
    const auto total = TotalFileSize.load();
    if (total == 0) {
        return 0.0f;
    }
    return static_cast<float>(static_cast<double>(CurFileSize.load()) / static_cast<double>(total));
}

bool DownloadTaskHandler::SaveTemp() {
    std::error_code ec;
    if (!fs::exists(tempPath_, ec)) {
        return true;  // nothing to hand over: the store reports a zero-size download
    }
    finishedSize_ = static_cast<std::int64_t>(CurFileSize.load());
    finishedHash_ = sha1_.finishBase64();
    if (!expect_.hash.empty() && (finishedHash_ != expect_.hash || finishedSize_ != expect_.size)) {
        failure_ = "Download does not match its version entry (" + std::to_string(finishedSize_) +
                   " bytes, sha1 " + finishedHash_ + "; expected " + std::to_string(expect_.size) + ", " +
                   expect_.hash + "): " + mPath;
    } else if (expect_.hash.empty() && announcedLength_ &&
               CurFileSize.load() != mLocalFileSize + *announcedLength_) {
        failure_ = "Download does not match its announced length (" + std::to_string(CurFileSize.load()) +
                   " bytes; expected " + std::to_string(mLocalFileSize + *announcedLength_) + "): " + mPath;
    } else if (expect_.hash.empty() && expect_.audio && !decodesAsSong(tempPath_)) {
        failure_ = "Download does not decode as a song: " + mPath;
    }
    if (!failure_.empty()) {
        finishedSize_ = 0;
        finishedHash_.clear();
        FileUtility::SafeDeleteFile(tempPath_);
        return false;
    }
    if (!FileUtility::SafeRenameFile(tempPath_, mPath)) {
        failure_ = "Cannot move the download to " + mPath;
        finishedSize_ = 0;
        return false;
    }
    return true;
}

const std::string& DownloadTaskHandler::GetData() {
    if (!mData) {
        mData = FileUtility::LoadFile(mPath, true).value_or(std::string());
    }
    return *mData;
}

void DownloadTaskHandler::Clean() {
    std::lock_guard lock(cleanMutex_);
    if (mFileStream) {
        std::fflush(mFileStream);
        const bool empty = std::ftell(mFileStream) == 0;
        std::fclose(mFileStream);
        mFileStream = nullptr;
        if (empty || discardTemp_) {
            // Nothing to resume from: leave no empty or refused partial file behind.
            std::error_code ec;
            fs::remove(tempPath_, ec);
        }
    }
    DownloadSpeed = 0.0f;
}

void DownloadTaskHandler::CleanTemp() {
    Clean();
    FileUtility::SafeDeleteFile(tempPath_);
}

float DownloadTaskHandler::Speed() const {
    return std::trunc(DownloadSpeed.load() / 1024.0f * 100.0f) / 100.0f;
}

}  // namespace arcroll
