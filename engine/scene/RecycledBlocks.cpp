#include "engine/scene/RecycledBlocks.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ARCROLL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ARCROLL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ARCROLL_POISON(p, n) ((void)(p), (void)(n))
#define ARCROLL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {
namespace {
// Room for the control block of a shared Liveness (counts, vtable, the flag).
constexpr std::size_t kLivenessBlock = 64;
}  // namespace

BlockRecycler::BlockRecycler(std::size_t blockSize) : blockSize_(std::max(blockSize, sizeof(Free))) {}

void* BlockRecycler::take(std::size_t size) {
    if (size > blockSize_) {
        return ::operator new(size);
    }
    {
        std::lock_guard lock(mutex_);
        if (Free* f = head_) {
            // A freed block stays poisoned for the sanitizer (all but its link, which the
            // leak check must be able to follow) until it is handed out again, so a use of
            // an object after its delete is still caught.
            ARCROLL_UNPOISON(f, blockSize_);
            head_ = f->next;
            --free_;
            return f;
        }
    }
    return ::operator new(blockSize_);
}

void BlockRecycler::give(void* block, std::size_t size) noexcept {
    if (!block) {
        return;
    }
    if (size > blockSize_) {
        ::operator delete(block);
        return;
    }
    std::lock_guard lock(mutex_);
    auto* f = static_cast<Free*>(block);
    f->next = head_;
    head_ = f;
    ++free_;
    ARCROLL_POISON(reinterpret_cast<char*>(f) + sizeof(Free), blockSize_ - sizeof(Free));
}

void BlockRecycler::reserve(std::size_t count) {
    while (freeCount() < count) {
        give(::operator new(blockSize_), blockSize_);
    }
}

std::size_t BlockRecycler::freeCount() const {
    std::lock_guard lock(mutex_);
    return free_;
}

namespace detail {
BlockRecycler& livenessBlocks() {
    static BlockRecycler* blocks = new BlockRecycler(kLivenessBlock);  // outlives every object
    return *blocks;
}
}  // namespace detail

void reserveLivenessBlocks(std::size_t count) {
    detail::livenessBlocks().reserve(count);
}

}  // namespace engine
