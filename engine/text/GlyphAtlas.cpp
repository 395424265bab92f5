/*
 * Draws glyphs with FreeType on first request and packs them into square coverage pages. glyph()
 * looks in glyphs_ and missing_ first, so a glyph is rasterised, or fails, once until trim()
 * empties both maps. New bitmaps go to the last page, and when it has no room addPage() appends
 * another.
 */
#include "engine/text/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace engine::text {

namespace {
// Index in the low 32 bits, size in the next 12, face above: face 1, size 16, index 5 gives (1 <<
// 44) + (16 << 32) + 5. glyph() clamps sizes to 4095 so that they fit the 12 bits.
std::uint64_t keyOf(FaceId face, std::uint32_t index, int pixelSize) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(face)) << 44) ^
           (static_cast<std::uint64_t>(pixelSize & 0xFFF) << 32) ^ index;
}
}  // namespace

GlyphAtlas::GlyphAtlas(FontLibrary& fonts, int pageSize) : fonts_(fonts), pageSize_(std::max(pageSize, 64)) {}

GlyphAtlas::Page& GlyphAtlas::addPage() {
    pages_.push_back(Page{std::vector<std::uint8_t>(static_cast<std::size_t>(pageSize_) * pageSize_, 0),
                          ShelfPacker(pageSize_, pageSize_, 1), true});
    return pages_.back();
}

bool GlyphAtlas::trim(int maxPages) {
    if (pageCount() <= std::max(maxPages, 1)) {
        return false;
    }
    // At least two pages exist past this point, so front() and begin() + 1 are valid.
    glyphs_.clear();
    missing_.clear();
    // The first page is kept, wiped and marked dirty: the renderer's texture for it is reused.
    pages_.erase(pages_.begin() + 1, pages_.end());
    Page& page = pages_.front();
    std::fill(page.pixels.begin(), page.pixels.end(), std::uint8_t{0});
    page.packer.reset();
    page.dirty = true;
    return true;
}

const AtlasGlyph* GlyphAtlas::glyph(FaceId face, std::uint32_t index, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 4095);
    const std::uint64_t key = keyOf(face, index, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        return &it->second;
    }
    if (missing_.count(key)) {
        return nullptr;
    }
    FT_Face ft = fonts_.ftFace(face);
    if (!ft || FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(ft, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        missing_[key] = true;
        return nullptr;
    }
    const FT_Bitmap& bm = ft->glyph->bitmap;
    AtlasGlyph g;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.bearingX = static_cast<float>(ft->glyph->bitmap_left);
    g.bearingY = static_cast<float>(ft->glyph->bitmap_top);
    // A blank glyph takes no page space and is stored with its zero size, so it does not count as
    // a failure.
    if (g.width > 0 && g.height > 0) {
        if (g.width + 1 > pageSize_ || g.height + 1 > pageSize_ || bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
            missing_[key] = true;
            return nullptr;
        }
        std::optional<PackedSpot> spot;
        if (!pages_.empty()) {
            spot = pages_.back().packer.insert(g.width, g.height);
        }
        if (!spot) {
            spot = addPage().packer.insert(g.width, g.height);
        }
        // Taken only after addPage(), which can move the pages in memory.
        Page& page = pages_.back();
        g.page = static_cast<int>(pages_.size() - 1);
        g.x = spot->x;
        g.y = spot->y;
        for (int row = 0; row < g.height; ++row) {
            // Rows of the FreeType bitmap are pitch bytes apart, which may be more than the width.
            const std::uint8_t* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            std::copy(src, src + g.width,
                      page.pixels.begin() + static_cast<std::ptrdiff_t>(g.y + row) * pageSize_ + g.x);
        }
        page.dirty = true;
        const auto size = static_cast<float>(pageSize_);
        g.u0 = static_cast<float>(g.x) / size;
        g.v0 = static_cast<float>(g.y) / size;
        g.u1 = static_cast<float>(g.x + g.width) / size;
        g.v1 = static_cast<float>(g.y + g.height) / size;
    }
    // Map nodes do not move when others are added, so the pointer holds until trim() empties the
    // map.
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace engine::text
