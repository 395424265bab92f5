#pragma once

#include <cstdint>
#include <string>

namespace engine::analytics {

// A random (version 4) UUID in lower-case text, from a generator seeded once per thread.
std::string newUuid();
// Milliseconds since 1970-01-01 UTC.
std::int64_t nowMs();

}  // namespace engine::analytics
