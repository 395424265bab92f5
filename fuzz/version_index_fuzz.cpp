#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Check.h"
// The fuzz targets link the engine only; the readers need nothing else, so
// their source is compiled in here.
#include "game/resources/VersionFormat.cpp"

// The version index reader on any text: every line either parses or fails
// with a runtime_error, and what parses writes back to the same fields.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace vf = arcroll::VersionFormat;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (auto line : vf::splitLines(vf::stripBom(text))) {
        FUZZ_CHECK(!line.empty());
        FUZZ_CHECK(line.find('\n') == std::string_view::npos && line.find('\r') == std::string_view::npos);
        try {
            if (vf::isVersionLine(line)) {
                const int v = vf::parseIndexVersion(line);
                FUZZ_CHECK(vf::parseIndexVersion("Ver:" + std::to_string(v)) == v);
                continue;
            }
            const auto g = vf::parseIndexGroup(line);
            const auto again =
                vf::parseIndexGroup(g.group + "|" + g.hash + "|" + std::to_string(g.filecount));
            FUZZ_CHECK(again.group == g.group && again.hash == g.hash && again.filecount == g.filecount);
            if (vf::isSafeGroupName(g.group)) {
                FUZZ_CHECK(g.group.find('/') == std::string::npos && g.group != "..");
            }
        } catch (const std::runtime_error&) {
        }
    }
    return 0;
}
