/*
 * Moves a database and its companion files to an unused name in the same folder, then syncs that
 * folder. The main file goes first, and each companion follows under the same new base name, or is
 * deleted if it cannot be moved. A companion that can be neither moved nor deleted makes the whole
 * call report an error.
 */
#include "engine/storage/DatabaseFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

namespace engine::storage {
namespace {

constexpr std::array<std::string_view, 3> kCompanions = {"-wal", "-shm", "-journal"};

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Checks the companion names too, because a rename would silently replace a leftover log of an
// earlier set. `symlink_status` does not follow links, so a dangling link also counts as taken.
bool isTaken(const std::filesystem::path& base) {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(base, ec))) {
        return true;
    }
    for (auto suffix : kCompanions) {
        if (std::filesystem::exists(
                std::filesystem::symlink_status(base.string() + std::string(suffix), ec))) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::filesystem::path> moveDatabaseAside(const std::filesystem::path& dbFile,
                                                       std::string& error) {
    const std::string stamp = dbFile.string() + ".corrupt-" + utcStamp();
    std::filesystem::path aside = stamp;
    // Two damaged files within one second must not overwrite each other.
    for (int n = 1; isTaken(aside); ++n) {
        // The names tried are the plain stamp, then stamp-1, stamp-2 and so on.
        aside = stamp + "-" + std::to_string(n);
    }

    std::error_code ec;
    // If this first rename fails, the companions have not been touched and the set is still
    // complete in its old place.
    std::filesystem::rename(dbFile, aside, ec);
    if (ec) {
        error = "cannot rename \"" + dbFile.string() + "\": " + ec.message();
        return std::nullopt;
    }
    for (auto suffix : kCompanions) {
        const std::filesystem::path from = dbFile.string() + std::string(suffix);
        if (!std::filesystem::exists(std::filesystem::symlink_status(from, ec))) {
            continue;
        }
        std::filesystem::rename(from, aside.string() + std::string(suffix), ec);
        if (ec) {
            // A stale log left in place would be replayed into the fresh database.
            std::filesystem::remove(from, ec);
            if (ec) {
                error = "cannot move or remove \"" + from.string() + "\": " + ec.message();
                return std::nullopt;
            }
        }
    }
    // Old and new names share one folder, so a single sync after the last rename covers them all.
    syncDirectory(dbFile.parent_path());
    return aside;
}

bool syncDirectory(const std::filesystem::path& dir) {
    // A bare file name has an empty parent path, which means the current directory.
    const std::filesystem::path target = dir.empty() ? std::filesystem::path(".") : dir;
    const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The result is saved before `close`, so the descriptor is released whether or not the sync
    // worked.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace engine::storage
