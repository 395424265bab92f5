#pragma once

#include <cstdint>
#include <string>

namespace engine::analytics {

// A random (version 4) UUID, from a generator seeded once per thread.
struct Uuid {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" in lower case.
    std::string text() const;
};
Uuid newUuidBits();
// newUuidBits() as text.
std::string newUuid();
// Milliseconds since 1970-01-01 UTC.
std::int64_t nowMs();

}  // namespace engine::analytics
