/*
 * Reports available memory from a plugged-in query or, without one, from the kernel's memory
 * table.
 */
#include "game/core/DeviceMemory.h"

#include <fstream>
#include <string>

#include "engine/platform/Log.h"

namespace arcroll {
namespace {

// A function-local static is built on first use, so a query can be set even during static
// initialisation elsewhere.
std::function<std::int64_t()>& memoryQuery() {
    static std::function<std::int64_t()> query;
    return query;
}

// The available memory from the kernel, in bytes; 0 when it cannot be read.
std::int64_t procAvailableBytes() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    std::int64_t kib = 0;
    std::string unit;
    // Each pass takes a label, a number and a unit; the loop ends at the first entry that does not
    // fit.
    while (in >> key >> kib >> unit) {
        if (key == "MemAvailable:") {
            return kib * 1024;
        }
    }
    return 0;
}

}  // namespace

std::int64_t DeviceMemory::GetAvailableMemory() {
    const auto& query = memoryQuery();
    const std::int64_t bytes = query ? query() : procAvailableBytes();
    // Division drops the remainder: 1572864 bytes gives 1.
    const std::int64_t mib = bytes / 1048576;
    engine::Log::debug("Available Memory: " + std::to_string(mib) + " MB");
    return mib;
}

void DeviceMemory::SetAvailableMemoryQuery(std::function<std::int64_t()> query) {
    memoryQuery() = std::move(query);
}

}  // namespace arcroll
