#pragma once

#include <cstddef>
#include <mutex>

namespace engine {

// Memory blocks of one size, kept on a free list once freed, for objects that are
// made and dropped all through play (the behaviour of every spawned element, the
// liveness block of every object). Once reserve() has run, or play has gone on a
// while, making one takes no trip to the heap. Blocks are never given back to the
// heap; they stay reachable from the recycler, so leak checks do not count them.
class BlockRecycler {
public:
    explicit BlockRecycler(std::size_t blockSize);
    BlockRecycler(const BlockRecycler&) = delete;
    BlockRecycler& operator=(const BlockRecycler&) = delete;

    // A block for `size` bytes; one larger than a block comes from the heap.
    void* take(std::size_t size);
    // Gives back what take(size) gave.
    void give(void* block, std::size_t size) noexcept;
    // Makes sure at least `count` blocks wait on the free list.
    void reserve(std::size_t count);
    // Blocks waiting on the free list.
    std::size_t freeCount() const;

private:
    struct Free {
        Free* next;
    };
    std::size_t blockSize_;
    mutable std::mutex mutex_;
    Free* head_ = nullptr;
    std::size_t free_ = 0;
};

// Gives a class (T, deriving from this) its own new and delete over a recycler:
//     class BlockScript : public engine::Component, public engine::RecycledStorage<BlockScript>
template <class T>
class RecycledStorage {
public:
    static void* operator new(std::size_t size) { return recycler().take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { recycler().give(p, size); }
    // Keeps `count` blocks for T ready.
    static void reserveStorage(std::size_t count) { recycler().reserve(count); }
    // Blocks for T waiting to be used.
    static std::size_t storageReady() { return recycler().freeCount(); }

private:
    static BlockRecycler& recycler() {
        // Never destroyed: an object may go after the static destructors have run.
        static BlockRecycler* blocks = new BlockRecycler(sizeof(T));
        return *blocks;
    }
};

namespace detail {
// The recycler of the liveness blocks (Ref.h).
BlockRecycler& livenessBlocks();

// Allocates from livenessBlocks(); for std::allocate_shared.
template <class T>
struct LivenessAllocator {
    using value_type = T;
    LivenessAllocator() = default;
    template <class U>
    LivenessAllocator(const LivenessAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(livenessBlocks().take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { livenessBlocks().give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const LivenessAllocator<U>&) const {
        return true;
    }
};
}  // namespace detail

// Keeps `count` liveness blocks ready, so that objects and components made later
// (the elements of a level) take no allocation for them.
void reserveLivenessBlocks(std::size_t count);

}  // namespace engine
