/*
 * Decodes arbitrary bytes to code points and checks length, encoding, validity and substring
 * against that result.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "Check.h"
#include "engine/text/Utf8.h"

// The UTF-8 helpers on any bytes: they must agree with one another.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::text;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::u32string cps = utf8Decode(text);
    FUZZ_CHECK(utf8Length(text) == cps.size());
    const std::string encoded = utf8Encode(cps);
    FUZZ_CHECK(utf8IsValid(encoded));
    // Only valid text must come back byte for byte; for other input the re-encoded text just has
    // to be valid.
    if (utf8IsValid(text)) {
        FUZZ_CHECK(encoded == text);
    }
    // Counted in code points, not bytes: five split into two and three.
    const std::size_t half = cps.size() / 2;
    if (utf8IsValid(text)) {
        FUZZ_CHECK(utf8Substring(text, 0, half) + utf8Substring(text, half) == text);
    }
    return 0;
}
