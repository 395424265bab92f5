/*
 * Runs the formatter on arbitrary format text, first with five arguments of mixed types and then
 * with none, so a placeholder may name an argument that is not there. Only text without braces has
 * a known result to compare with; otherwise the run just has to survive.
 */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "Check.h"
#include "engine/text/Format.h"

// Composite formatting with any format text and arguments of every kind.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const auto i = in.ConsumeIntegral<std::int64_t>();
    const auto d = in.ConsumeFloatingPoint<double>();
    const auto f = in.ConsumeFloatingPoint<float>();
    const std::string s = in.ConsumeRandomLengthString(64);
    const std::string format = in.ConsumeRemainingBytesAsString();

    const std::string out = engine::text::formatList(format, {i, d, f, s, in.ConsumeBool()});
    if (format.find_first_of("{}") == std::string::npos) {
        FUZZ_CHECK(out == format);  // nothing to expand
    }
    (void)engine::text::formatList(format, {});
    return 0;
}
