#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "Check.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

// Laying out any bytes as UI text (a translation, a player's name): bidi
// levels, runs, fallback faces and line breaks must stay inside the text. The
// first two bytes pick the box width, the anchor, the wrap flag and the base
// direction.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::text;
    if (size < 2) {
        return 0;
    }
    static Shaper shaper(FontLibrary::shared());
    static const FontChain chain = FontLibrary::shared().chain("Noto Sans");
    TextStyle style;
    style.chain = chain;
    style.size = 24.0f;
    style.anchor = static_cast<TextAnchor>(data[1] % 9);
    style.wrap = (data[1] & 0x10) != 0;
    style.direction = static_cast<BaseDirection>((data[1] >> 5) % 3);
    const float boxWidth = static_cast<float>(data[0]) * 4.0f;  // 0: never wraps
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t count = utf8Decode(text).size();

    const TextLayoutResult r = layoutText(shaper, text, style, boxWidth, 300.0f);
    FUZZ_CHECK(!r.lines.empty());
    FUZZ_CHECK(std::isfinite(r.width) && std::isfinite(r.height) && r.height >= 0.0f);
    std::size_t previousEnd = 0;
    for (const TextLine& line : r.lines) {
        FUZZ_CHECK(line.start >= previousEnd && line.start <= line.end && line.end <= count);
        previousEnd = line.end;
        // The runs in visual order cover the line's code points exactly once.
        std::size_t covered = 0;
        for (const BidiRun& run : line.runs) {
            FUZZ_CHECK(run.start >= line.start && run.start < run.end && run.end <= line.end);
            covered += run.end - run.start;
        }
        FUZZ_CHECK(covered == line.end - line.start);
    }
    for (const PlacedGlyph& g : r.glyphs) {
        FUZZ_CHECK(g.cluster < count);
        FUZZ_CHECK(std::isfinite(g.x) && std::isfinite(g.y));
    }
    return 0;
}
