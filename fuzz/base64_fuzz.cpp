/*
 * Checks that base64 encoding and decoding undo each other, starting once from the input as text
 * and once from it as raw bytes.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "Check.h"
#include "engine/crypto/Crypto.h"

// Base64 decoding of any text; whatever decodes must encode and decode back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::crypto;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto bytes = base64Decode(text)) {
        const std::string encoded = base64Encode(*bytes);
        FUZZ_CHECK(encoded.size() % 4 == 0);
        // Compares bytes, not text, so input spelled differently from the encoder's output still
        // passes.
        FUZZ_CHECK(base64Decode(encoded) == bytes);
    }
    FUZZ_CHECK(base64Decode(base64Encode(text)) == std::string(text));
    return 0;
}
