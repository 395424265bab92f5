#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "Check.h"
#include "engine/text/Numbers.h"

// The number parsers on any text; what they accept must print and read back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::text;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto v = parseInt64(text)) {
        FUZZ_CHECK(parseInt64(toString(*v)) == v);
        FUZZ_CHECK(parseDouble(text).has_value());
    }
    if (const auto v = parseInt(text)) {
        FUZZ_CHECK(parseInt64(text) == *v);
    }
    (void)parseFloat(text);
    if (const auto v = parseDouble(text); v && std::isfinite(*v)) {
        FUZZ_CHECK(parseDouble(toString(*v)) == *v);
        // What the grouped and fixed formats print is a number again.
        if (std::fabs(*v) < 1e30) {
            FUZZ_CHECK(parseDouble(formatGrouped(*v, 2)).has_value());
            FUZZ_CHECK(parseDouble(formatFixed(*v, 3)).has_value());
        }
    }
    return 0;
}
