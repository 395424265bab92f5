/*
 * Tests how glyph images get their place in texture pages. ShelfPacker hands out rectangles within
 * one page; GlyphAtlas draws a glyph on first request, remembers it by face, index and size, and
 * opens further pages when one is full. A dirty flag on each page tells the caller that its pixels
 * changed, and the caller clears it. Glyph indices come from Shaper or are given directly.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/text/GlyphAtlas.h"
#include "engine/text/RectPacker.h"
#include "engine/text/Shaper.h"
#include "engine/text/Utf8.h"

using namespace engine::text;

namespace {

// The fixed seed repeats the same boxes on every run. Requests that no longer fit return nothing
// and are skipped.
TEST(ShelfPackerTest, PlacementsStayInsideAndNeverOverlap) {
    ShelfPacker packer(128, 128, 1);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> size(1, 20);
    struct Box {
        int x, y, w, h;
    };
    std::vector<Box> placed;
    for (int i = 0; i < 400; ++i) {
        const int w = size(rng);
        const int h = size(rng);
        if (auto s = packer.insert(w, h)) {
            placed.push_back({s->x, s->y, w, h});
        }
    }
    // Without a minimum count, a packer that refused everything would pass the checks below.
    ASSERT_GT(placed.size(), 30u);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Box& a = placed[i];
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.w, 128);
        EXPECT_LE(a.y + a.h, 128);
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Box& b = placed[j];
            // Two boxes are apart when one ends at or before the start of the other on either
            // axis, so touching edges are allowed.
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            ASSERT_TRUE(apart) << i << " overlaps " << j;
        }
    }
    EXPECT_FALSE(packer.insert(129, 1));
}

TEST(GlyphAtlasTest, DrawsGlyphsOnceAndMarksThePageDirty) {
    FontLibrary& fonts = FontLibrary::shared();
    const FontChain chain = fonts.chain("Noto Sans");
    Shaper shaper(fonts);
    const std::u32string t = utf8Decode("A ");
    const auto runs = shaper.shape(t, 0, t.size(), false, chain, 32.0f);
    // One glyph for the letter and one for the space; both are used below.
    ASSERT_EQ(runs.at(0).glyphs.size(), 2u);
    GlyphAtlas atlas(fonts, 256);
    const AtlasGlyph* a = atlas.glyph(runs[0].face, runs[0].glyphs[0].index, 32);
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->width, 10);
    EXPECT_GT(a->height, 15);
    EXPECT_GT(a->bearingY, 15.0f) << "a capital stands on the baseline";
    EXPECT_TRUE(atlas.dirty(a->page));
    int inked = 0;
    for (int y = a->y; y < a->y + a->height; ++y) {
        for (int x = a->x; x < a->x + a->width; ++x) {
            // Pixels are one byte each in rows of 256, the page size given to the atlas. The
            // comparison adds 1 for each pixel that is more than half covered.
            inked += atlas.pixels(a->page)[static_cast<std::size_t>(y) * 256 + x] > 128;
        }
    }
    EXPECT_GT(inked, 20);
    // Cleared so that a second drawing of the same glyph would show up as a dirty page.
    atlas.clearDirty(a->page);
    EXPECT_EQ(atlas.glyph(runs[0].face, runs[0].glyphs[0].index, 32), a) << "cached, not drawn again";
    EXPECT_FALSE(atlas.dirty(a->page));
    const AtlasGlyph* space = atlas.glyph(runs[0].face, runs[0].glyphs[1].index, 32);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->width, 0) << "blank glyphs take no room";
    EXPECT_NE(atlas.glyph(runs[0].face, runs[0].glyphs[0].index, 48), a) << "each size is its own glyph";
    EXPECT_EQ(atlas.glyph(kNoFace, 1, 32), nullptr);
}

TEST(GlyphAtlasTest, OpensAnotherPageWhenFull) {
    FontLibrary& fonts = FontLibrary::shared();
    GlyphAtlas atlas(fonts, 64);
    const FaceId face = fonts.chain("Noto Sans").primary();
    // Sixty glyphs at size 24 are far more than a page 64 pixels wide and high can hold. Results
    // are ignored, as only the page count matters.
    for (std::uint32_t g = 30; g < 90; ++g) {
        atlas.glyph(face, g, 24);
    }
    EXPECT_GT(atlas.pageCount(), 1);
}

TEST(GlyphAtlasTest, TrimStartsAfreshOnlyPastItsPageLimit) {
    FontLibrary& fonts = FontLibrary::shared();
    GlyphAtlas atlas(fonts, 64);
    const FaceId face = fonts.chain("Noto Sans").primary();
    int size = 20;
    while (atlas.pageCount() < 3) {
        atlas.glyph(face, 36, size++);  // one letter at ever new sizes, as while a window is resized
    }
    // The limit is inclusive: three pages with a limit of three change nothing.
    EXPECT_FALSE(atlas.trim(3));
    EXPECT_EQ(atlas.pageCount(), 3);
    // Cleared first, so that the dirty flag seen after the trim can only come from the trim.
    atlas.clearDirty(0);
    ASSERT_TRUE(atlas.trim(2));
    EXPECT_EQ(atlas.pageCount(), 1);
    EXPECT_EQ(atlas.glyphCount(), 0u);
    EXPECT_TRUE(atlas.dirty(0)) << "the wiped page must be uploaded again";
    const AtlasGlyph* g = atlas.glyph(face, 36, 20);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->page, 0);
    EXPECT_EQ(g->x, 0) << "drawn again into the emptied page";
    int inked = 0;
    for (std::uint8_t v : atlas.pixels(0)) {
        inked += v > 0;
    }
    EXPECT_GT(inked, 0);
    // Any coverage counts here. Ink beyond the area of the one new glyph would have to be left
    // from before the trim.
    EXPECT_LE(inked, g->width * g->height) << "nothing left of the old glyphs";
}

}  // namespace
