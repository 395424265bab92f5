#include "engine/analytics/Uuid.h"

#include <chrono>
#include <random>

namespace engine::analytics {

std::string newUuid() {
    thread_local std::mt19937_64 random([] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }());
    std::uint64_t high = random();
    std::uint64_t low = random();
    high = (high & ~0xF000ull) | 0x4000ull;            // version 4
    low = (low & ~(0xC0ull << 56)) | (0x80ull << 56);  // variant 10
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(36, '-');
    std::size_t at = 0;
    for (int i = 0; i < 32; ++i) {
        if (at == 8 || at == 13 || at == 18 || at == 23) {
            ++at;
        }
        const std::uint64_t word = i < 16 ? high : low;
        text[at++] = kHex[(word >> (60 - 4 * (i % 16))) & 0xF];
    }
    return text;
}

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine::analytics
