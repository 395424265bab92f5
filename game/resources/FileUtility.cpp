/*
 * Wraps std::filesystem and file streams so that failures mostly come back as return values
 * instead of exceptions. Folder calls work with error codes and report through fail(), while the
 * Safe file calls use the throwing overloads inside a try block and log there. Before an existing
 * file is moved, overwritten or deleted by a Safe call, it is first made writable.
 */
#include "game/resources/FileUtility.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"
#include "engine/storage/Paths.h"
#include "engine/text/Format.h"

namespace arcroll::FileUtility {
namespace fs = std::filesystem;

namespace {

// Gives the owner write access again (the desktop form of "attributes to normal").
void makeWritable(const fs::path& p) {
    // The add option leaves the other permission bits alone. An error here is dropped because the
    // delete, move or write that follows reports its own failure.
    std::error_code ec;
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
}

// Logs the failure of `what` on `path` as an error; always false.
bool fail(std::string_view what, const std::string& path, const std::error_code& ec) {
    engine::Log::error(
        engine::text::formatText("{0} failed! path = {1} with err: {2}", what, path, ec.message()));
    return false;
}

}  // namespace

bool SafeRenameFile(const std::string& source, const std::string& dest) {
    if (source.empty()) {
        return false;
    }
    try {
        // A missing source is not an error: dest stays untouched and the call still returns true,
        // so true alone does not prove that dest exists.
        if (fs::exists(source)) {
            SafeDeleteFile(dest);
            makeWritable(source);
            fs::rename(source, dest);
        }
        return true;
    } catch (const std::exception& e) {
        engine::Log::error(
            engine::text::formatText("SafeRenameFile failed! path = {0} with err: {1}", source, e.what()));
        return false;
    }
}

std::optional<std::string> LoadFile(const std::string& filePath, bool isAbsolutePath) {
    if (filePath.empty()) {
        return std::nullopt;
    }
    const std::string full = isAbsolutePath ? filePath : GetWritablePath(filePath);
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // An empty file still gives an engaged optional holding an empty string, which callers can
    // tell from the nullopt of a file that cannot be opened.
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string GetStreamingAssetsFilePath(const std::string& assetPath) {
    std::string root = engine::Paths::streamingAssetsPath().string();
    return assetPath.empty() ? root : root + "/" + assetPath;
}

std::string GetWritablePath(const std::string& relative) {
    return engine::Paths::persistentDataPath().string() + "/" + relative;
}

std::string GetPersistentPath() {
    return engine::Paths::persistentDataPath().string() + "/";
}

void DeleteFile(const std::string& filePath, bool isAbsolutePath) {
    std::error_code ec;
    // The error code is dropped, so neither a missing file nor a failed delete is logged.
    fs::remove(isAbsolutePath ? filePath : GetWritablePath(filePath), ec);
}

bool CheckFileAndCreateDirWhenNeeded(const std::string& filePath) {
    // A bare file name has an empty parent path, which the folder check accepts without touching
    // the disk.
    return CheckDirAndCreateWhenNeeded(fs::path(filePath).parent_path().string());
}

bool CheckDirAndCreateWhenNeeded(const std::string& folderPath) {
    std::error_code ec;
    if (!folderPath.empty()) {
        fs::create_directories(folderPath, ec);
    }
    // A folder that already exists leaves ec clear. fail() runs only when ec is set, and its false
    // becomes the result.
    return !ec || fail("CheckDirAndCreateWhenNeeded", folderPath, ec);
}

bool SafeWriteAllBytes(const std::string& file, std::string_view bytes) {
    try {
        CheckFileAndCreateDirWhenNeeded(file);
        if (fs::exists(file)) {
            makeWritable(file);
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A failed open also ends up here, since writing to a stream in a failed state does
        // nothing and leaves it failed.
        if (!out) {
            throw std::runtime_error("write failed");
        }
        return true;
    } catch (const std::exception& e) {
        engine::Log::error(
            engine::text::formatText("SafeWriteAllBytes failed! path = {0} with err: {1}", file, e.what()));
        return false;
    }
}

bool SafeWriteAllText(const std::string& file, std::string_view text) {
    return SafeWriteAllBytes(file, text);
}

bool DeleteDirectory(const std::string& dirPath) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dirPath, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        makeWritable(it->path());
    }
    // An error during the walk, such as a missing folder, only ends the permission pass. The
    // result rests on remove_all, which counts a path that does not exist as success.
    ec.clear();
    fs::remove_all(dirPath, ec);
    return !ec || fail("DeleteDirectory", dirPath, ec);
}

bool SafeDeleteFile(const std::string& filePath) {
    try {
        if (!filePath.empty() && fs::exists(filePath)) {
            makeWritable(filePath);
            fs::remove(filePath);
        }
        return true;
    } catch (const std::exception& e) {
        engine::Log::error(
            engine::text::formatText("SafeDeleteFile failed! path = {0} with err: {1}", filePath, e.what()));
        return false;
    }
}

}  // namespace arcroll::FileUtility
