#pragma once

// A small file system of its own (tmpfs) mounted over a test folder, so the
// disk under the player's data can really run full.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

class SmallDisk {
public:
    // Mounts `bytes` (tmpfs size text, "2m") over the existing folder `at`; see mounted().
    SmallDisk(const std::filesystem::path& at, const char* bytes) : at_(at) {
        const std::string options = std::string("size=") + bytes + ",mode=0700";
        if (::mount("tmpfs", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
            mounted_ = true;
        } else {
            whyNot_ = std::strerror(errno);
        }
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(at_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    // Why it could not be mounted (no privilege for mounts, most often).
    const std::string& whyNot() const { return whyNot_; }

    // Fills the file system to the last byte with the file filler().
    bool fill() const {
        const int fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            return false;
        }
        std::vector<char> chunk(64 * 1024, 'f');
        for (size_t size = chunk.size(); size > 0; size /= 2) {
            while (::write(fd, chunk.data(), size) == static_cast<ssize_t>(size)) {
            }
        }
        ::close(fd);
        return true;
    }
    // Gives the space back.
    void makeRoom() const { std::filesystem::remove(filler()); }
    std::filesystem::path filler() const { return at_ / "filler"; }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
    std::string whyNot_;
};

}  // namespace test_support
