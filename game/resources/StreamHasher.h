#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/crypto/Crypto.h"

namespace arcroll {

// SHA-1 of a byte stream, computed on a thread of its own so that hashing a
// large download overlaps with receiving and writing it. feed() copies the
// bytes and returns at once unless the backlog is full. The thread starts with
// the first bytes.
class StreamHasher {
public:
    StreamHasher();
    ~StreamHasher();
    StreamHasher(const StreamHasher&) = delete;
    StreamHasher& operator=(const StreamHasher&) = delete;

    // Adds bytes to the digest.
    void feed(const char* data, std::size_t size);
    // Forgets everything fed so far.
    void reset();
    // Waits for the backlog and returns the Base64 digest; the hasher starts over afterwards
    // (its thread ends here and starts again with the next bytes).
    std::string finishBase64();

private:
    void run();

    static constexpr std::size_t kMaxBacklog = 16u << 20;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::string> chunks_;
    std::vector<std::string> spare_;  // hashed chunks kept for reuse: no allocation per piece
    std::size_t backlog_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    engine::crypto::Sha1 sha1_;
    std::thread thread_;
};

}  // namespace arcroll
