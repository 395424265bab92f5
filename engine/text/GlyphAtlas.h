#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/text/FontLibrary.h"
#include "engine/text/RectPacker.h"

// Rasterised glyphs kept in square 8-bit coverage pages on the CPU. A page is
// marked dirty when a glyph is drawn into it; the renderer uploads dirty pages
// and clears the flag.
namespace engine::text {

// One glyph in the atlas. Sizes in pixels; the bearing places the bitmap's top-left corner relative to
// the pen position on the baseline (x right, y up).
struct AtlasGlyph {
    int page = 0;
    int x = 0;
    int y = 0;
    int width = 0;  // 0 for blank glyphs such as spaces: nothing to draw
    int height = 0;
    float bearingX = 0.0f;
    float bearingY = 0.0f;
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;  // v grows downwards, row 0 first
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(FontLibrary& fonts, int pageSize = 1024);

    // The glyph of `face` at `pixelSize`, drawn on first use; null when the face cannot draw it.
    const AtlasGlyph* glyph(FaceId face, std::uint32_t index, int pixelSize);

    int pageSize() const { return pageSize_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Row-major coverage bytes of a page, pageSize x pageSize.
    const std::vector<std::uint8_t>& pixels(int page) const {
        return pages_[static_cast<std::size_t>(page)].pixels;
    }
    bool dirty(int page) const { return pages_[static_cast<std::size_t>(page)].dirty; }
    // Called once the page was uploaded.
    void clearDirty(int page) { pages_[static_cast<std::size_t>(page)].dirty = false; }
    // Number of glyphs held.
    std::size_t glyphCount() const { return glyphs_.size(); }
    // Forgets every glyph and keeps one empty page when more than `maxPages` are in use, so texts drawn
    // at ever new sizes (a window being resized) cannot grow the atlas without end. Call it between
    // frames: glyphs handed out before it are stale after it. True when it emptied the atlas.
    bool trim(int maxPages);

private:
    struct Page {
        std::vector<std::uint8_t> pixels;
        ShelfPacker packer;
        bool dirty = true;
    };
    Page& addPage();

    FontLibrary& fonts_;
    int pageSize_;
    std::vector<Page> pages_;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    std::unordered_map<std::uint64_t, bool> missing_;
};

}  // namespace engine::text
