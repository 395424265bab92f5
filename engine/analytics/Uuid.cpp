/*
 * Makes random event identifiers and reads the wall clock. newUuidBits() draws 128 bits and stamps
 * the fixed fields into them, and text() prints them as hex with dashes.
 */
#include "engine/analytics/Uuid.h"

#include <chrono>
#include <random>

namespace engine::analytics {

Uuid newUuidBits() {
    thread_local std::mt19937_64 random([] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }());
    Uuid id{random(), random()};
    // Bits 12 to 15 of `high` are the 13th hex digit, which becomes 4; the top two bits of `low`
    // make the 17th digit 8, 9, a or b.
    id.high = (id.high & ~0xF000ull) | 0x4000ull;            // version 4
    id.low = (id.low & ~(0xC0ull << 56)) | (0x80ull << 56);  // variant 10
    return id;
}

std::string Uuid::text() const {
    static constexpr char kHex[] = "0123456789abcdef";
    // Pre-filled with dashes, so the loop just steps over positions 8, 13, 18 and 23.
    std::string out(36, '-');
    std::size_t at = 0;
    for (int i = 0; i < 32; ++i) {
        if (at == 8 || at == 13 || at == 18 || at == 23) {
            ++at;
        }
        const std::uint64_t word = i < 16 ? high : low;
        out[at++] = kHex[(word >> (60 - 4 * (i % 16))) & 0xF];
    }
    return out;
}

std::string newUuid() {
    return newUuidBits().text();
}

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine::analytics
