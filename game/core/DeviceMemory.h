#pragma once

#include <cstdint>
#include <functional>

namespace arcroll {

// The device's available memory, which caps how many downloads run at once.
// The desktop reads the kernel's figure; a phone layer or a test plugs in its own.
class DeviceMemory {
public:
    // The available memory in whole mebibytes (logged).
    static std::int64_t GetAvailableMemory();
    // Replaces the memory query (bytes); an empty function goes back to the kernel's figure.
    static void SetAvailableMemoryQuery(std::function<std::int64_t()> query);
};

}  // namespace arcroll
