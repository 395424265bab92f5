#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Check.h"
// The fuzz targets link the engine only; the readers need nothing else, so
// their source is compiled in here.
#include "game/resources/VersionFormat.cpp"

namespace {

// A safe entry name never leaves its group folder.
void checkSafe(std::string_view name) {
    namespace vf = arcroll::VersionFormat;
    if (!vf::isSafeEntryName(name)) {
        return;
    }
    FUZZ_CHECK(!name.empty() && name.front() != '/');
    FUZZ_CHECK(name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos);
    for (auto element : vf::splitFields(name, "/")) {
        FUZZ_CHECK(!element.empty() && element != "." && element != "..");
    }
}

}  // namespace

// The group list readers (packaged and cached forms) on any text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace vf = arcroll::VersionFormat;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (auto line : vf::splitLines(vf::stripBom(text))) {
        try {
            if (vf::isVersionLine(line)) {
                const auto head = vf::parseListHead(line);
                const auto again = vf::parseListHead("Ver:" + std::to_string(head.listverid) +
                                                     "|FileCount:" + std::to_string(head.filecount));
                FUZZ_CHECK(again.listverid == head.listverid && again.filecount == head.filecount);
                continue;
            }
            const auto e = vf::parsePackagedEntry(line);
            checkSafe(e.name);
            // The cached form written from it reads back to the same entry.
            const auto cached =
                vf::parseCachedEntry(e.name + "|" + e.hash + "|" + std::to_string(e.size) + "|18");
            FUZZ_CHECK(cached.name == e.name && cached.hash == e.hash && cached.size == e.size);
            FUZZ_CHECK(cached.stateWord == 18);
        } catch (const std::runtime_error&) {
        }
        try {
            checkSafe(vf::parseCachedEntry(line).name);
        } catch (const std::runtime_error&) {
        }
    }
    return 0;
}
