/*
 * Turns a short list of characters into a bitmap font: one page of outlined letters and two
 * descriptions of where each letter lies. Each character is first shaped and rasterised alone, and
 * its coverage is copied into a cell with room for the outline. The cells are then packed and
 * painted, while the JSON entries and XML lines are gathered from the same positions, so image and
 * descriptions agree. Files are written only once every letter has been found and placed; a
 * failure before that sets the error text and leaves the disk untouched.
 */
#include "tools/atlas/NumberFont.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Screenshot.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/RectPacker.h"
#include "engine/text/Shaper.h"

namespace arcroll::atlas {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
// The loop below stops at the literal's closing zero. Each character must leave ink: a space would
// make the whole run fail.
constexpr char32_t kCharacters[] = U"0123456789+-x%/.,";
// Used for shaping, rasterising and the line metrics alike, so advances, bitmaps and line height
// share one scale.
constexpr int kPixelSize = 64;
constexpr int kOutline = 3;  // pixels of dark edge around each letter
constexpr int kPage = 512;

// The coverage is stored row by row, so pixel (x, y) is at y * width + x.
struct Letter {
    char32_t code;
    int width, height;               // the painted cell, outline included
    int xoffset, yoffset, xadvance;  // from the pen at the line's top, y down
    std::vector<float> coverage;     // the glyph's own coverage, width x height, outline margin included
};

// The largest coverage within `radius` pixels: the letter grown into its outline.
float grown(const Letter& l, int x, int y, int radius) {
    float best = 0.0f;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int sx = x + dx;
            const int sy = y + dy;
            // Skips samples outside the cell and those beyond the round reach. With radius 3, an
            // offset of (2, 2) counts (8 <= 9) but (3, 1) does not (10 > 9), which rounds the
            // outline's corners.
            if (sx < 0 || sy < 0 || sx >= l.width || sy >= l.height || dx * dx + dy * dy > radius * radius) {
                continue;
            }
            best = std::max(best, l.coverage[static_cast<std::size_t>(sy * l.width + sx)]);
        }
    }
    return best;
}

}  // namespace

bool writeNumberFont(const std::filesystem::path& atlasDir, const std::filesystem::path& fontDir,
                     std::string& error) {
    engine::text::FontLibrary fonts;
    const engine::text::FaceId face = fonts.load(kFontFile);
    if (face == engine::text::kNoFace) {
        error = std::string("cannot open ") + kFontFile;
        return false;
    }
    engine::text::Shaper shaper(fonts);
    engine::text::GlyphAtlas glyphs(fonts, 1024);
    const engine::text::FaceMetrics& m = fonts.metrics(face);
    const int ascender = static_cast<int>(std::lround(m.ascender * kPixelSize));
    const int lineHeight = static_cast<int>(std::lround(m.lineHeight * kPixelSize));
    engine::text::FontChain chain;
    chain.faces.push_back(face);

    std::vector<Letter> letters;
    for (const char32_t* c = kCharacters; *c; ++c) {
        const std::u32string one(1, *c);
        // Shaping one character at a time gives its own advance, with no neighbour to kern
        // against.
        const auto runs = shaper.shape(one, 0, 1, false, chain, static_cast<float>(kPixelSize));
        if (runs.empty() || runs[0].glyphs.empty()) {
            error = "the font has no glyph for a HUD character";
            return false;
        }
        const auto& shaped = runs[0].glyphs[0];
        const engine::text::AtlasGlyph* g = glyphs.glyph(face, shaped.index, kPixelSize);
        if (!g || g->width == 0) {
            error = "the font draws nothing for a HUD character";
            return false;
        }
        // The outline adds its width on both sides: a 30 x 46 bitmap gets a 36 x 52 cell.
        Letter l{*c, g->width + 2 * kOutline, g->height + 2 * kOutline, 0, 0, 0, {}};
        // Moving the cell left by the outline keeps the ink at its bearing: a bearing of 4 gives
        // an offset of 1, and the ink starts 3 pixels further in.
        l.xoffset = static_cast<int>(std::lround(g->bearingX)) - kOutline;
        // The bearing is measured up from the baseline, so taking it from the ascender gives the
        // distance down from the line's top. An ascender of 68 and a bearing of 46 put the ink at
        // 22 and the cell at 19.
        l.yoffset = ascender - static_cast<int>(std::lround(g->bearingY)) - kOutline;
        l.xadvance = static_cast<int>(std::lround(shaped.advance)) + 2;
        l.coverage.assign(static_cast<std::size_t>(l.width * l.height), 0.0f);
        const auto& page = glyphs.pixels(g->page);
        for (int y = 0; y < g->height; ++y) {
            for (int x = 0; x < g->width; ++x) {
                // Shifting by the outline leaves a margin of zeros around the glyph, the room
                // grown needs to spread into.
                l.coverage[static_cast<std::size_t>((y + kOutline) * l.width + x + kOutline)] =
                    page[static_cast<std::size_t>((g->y + y) * glyphs.pageSize() + g->x + x)] / 255.0f;
            }
        }
        letters.push_back(std::move(l));
    }

    engine::text::ShelfPacker packer(kPage, kPage, 2);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kPage * kPage * 4), 0);
    nlohmann::json sprites = nlohmann::json::object();
    std::string chars;
    for (const Letter& l : letters) {
        const auto spot = packer.insert(l.width, l.height);
        if (!spot) {
            error = "the HUD number font does not fit its page";
            return false;
        }
        for (int y = 0; y < l.height; ++y) {
            for (int x = 0; x < l.width; ++x) {
                const float inside = l.coverage[static_cast<std::size_t>(y * l.width + x)];
                const float edge = grown(l, x, y, kOutline);
                // White letter over a dark navy edge; the edge's alpha carries the outline.
                const float alpha = std::max(inside, edge * 0.85f);
                // Dividing by alpha gives the share of white for a colour not multiplied by alpha,
                // and the test avoids 0 / 0. The edge is never below the inside, as grown also
                // samples the pixel itself, so the share stays within 0 to 1. Full ink gives
                // opaque white; outline alone gives (15, 20, 51) with alpha 217.
                const float white = alpha > 0.0f ? inside / alpha : 0.0f;
                const std::size_t i = static_cast<std::size_t>(((spot->y + y) * kPage + spot->x + x) * 4);
                rgba[i] = static_cast<std::uint8_t>(std::lround(255.0f * (0.06f + 0.94f * white)));
                rgba[i + 1] = static_cast<std::uint8_t>(std::lround(255.0f * (0.08f + 0.92f * white)));
                rgba[i + 2] = static_cast<std::uint8_t>(std::lround(255.0f * (0.20f + 0.80f * white)));
                rgba[i + 3] = static_cast<std::uint8_t>(std::lround(255.0f * alpha));
            }
        }
        // The key is the decimal character code, so "0" is stored as "48", with x, y, width and
        // height as an array.
        sprites[std::to_string(static_cast<unsigned>(l.code))] = {spot->x, spot->y, l.width, l.height};
        chars += "  <char id=\"" + std::to_string(static_cast<unsigned>(l.code)) + "\" x=\"" +
                 std::to_string(spot->x) + "\" y=\"" + std::to_string(spot->y) + "\" width=\"" +
                 std::to_string(l.width) + "\" height=\"" + std::to_string(l.height) + "\" xoffset=\"" +
                 std::to_string(l.xoffset) + "\" yoffset=\"" + std::to_string(l.yoffset) + "\" xadvance=\"" +
                 std::to_string(l.xadvance) + "\" page=\"0\" chnl=\"15\"/>\n";
    }
    if (!engine::render::writePng(atlasDir / "hudnum.png", rgba, kPage, kPage, error)) {
        return false;
    }
    const nlohmann::json description = {
        {"texture", "hudnum.png"}, {"width", kPage}, {"height", kPage}, {"sprites", sprites}};
    std::ofstream json(atlasDir / "hudnum.json");
    json << description.dump(1) << "\n";
    std::error_code ec;
    // The result in ec is not read: if the directory can't be made, the XML stream fails to open
    // and the check below reports it.
    std::filesystem::create_directories(fontDir, ec);
    std::ofstream xml(fontDir / "hudnum.xml");
    // The base is the same rounded ascender the y offsets were measured from; changing one alone
    // would shift the letters off the baseline.
    xml << "<?xml version=\"1.0\"?>\n<font>\n <info face=\"Noto Sans Bold\" size=\"" << kPixelSize
        << "\"/>\n <common lineHeight=\"" << lineHeight << "\" base=\"" << ascender << "\" scaleW=\"" << kPage
        << "\" scaleH=\"" << kPage
        << "\" pages=\"1\"/>\n <pages><page id=\"0\" file=\"hudnum.png\"/></pages>\n"
        << " <chars count=\"" << letters.size() << "\">\n"
        << chars << " </chars>\n</font>\n";
    // By now the image has been written, so a failure here leaves hudnum.png behind.
    if (!json || !xml) {
        error = "cannot write the HUD number font";
        return false;
    }
    return true;
}

}  // namespace arcroll::atlas
