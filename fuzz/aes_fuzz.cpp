#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "Check.h"
#include "engine/crypto/Crypto.h"

// Deciphering any bytes with any key: never a crash, and a buffer that does
// decipher is exactly what enciphering its plain text gives back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::crypto;
    FuzzedDataProvider in(data, size);
    const std::string key = in.ConsumeRandomLengthString(24);
    const std::string cipher = in.ConsumeRemainingBytesAsString();
    if (const auto plain = aesDecrypt(cipher, key)) {
        FUZZ_CHECK(aesEncrypt(*plain, key) == cipher);
    }
    FUZZ_CHECK(aesDecrypt(aesEncrypt(cipher, key), key) == cipher);
    return 0;
}
