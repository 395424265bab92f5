/*
 * Turns a range of code points in one direction into positioned glyphs. itemise cuts the range
 * into pieces of one face and script, shape runs HarfBuzz on each piece and scales the result to
 * the text size, and logicalAdvances maps the widths back to code points. Cluster values index the
 * text passed to shape, not the piece, and logicalAdvances depends on that.
 */
#include "engine/text/Shaper.h"

#include <hb.h>

#include <algorithm>

namespace engine::text {

namespace {

bool isNeutralScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// A piece of one direction with one face and one script.
struct Piece {
    std::size_t start;
    std::size_t end;
    FaceId face;
    hb_script_t script;
};

// The pieces come out in logical order and cover [start, end) without gaps, since each code point
// either extends the last piece or starts a new one.
std::vector<Piece> itemise(FontLibrary& fonts, std::u32string_view text, std::size_t start, std::size_t end,
                           const FontChain& chain) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    std::vector<Piece> pieces;
    for (std::size_t i = start; i < end; ++i) {
        const char32_t cp = text[i];
        const hb_script_t script = hb_unicode_script(uf, cp);
        const bool neutral = isNeutralScript(script);
        if (!pieces.empty()) {
            Piece& cur = pieces.back();
            // Spaces, digits, punctuation and marks stay with the piece they follow when its face can draw
            // them.
            const bool sameScript = neutral || isNeutralScript(cur.script) || cur.script == script;
            // Inherited marks join even when the face has no glyph for them, so a combining mark
            // is not split from its base. A letter with a script of its own must resolve to the
            // very face the piece already uses.
            if (sameScript && (neutral ? fonts.hasGlyph(cur.face, cp) || script == HB_SCRIPT_INHERITED
                                       : fonts.faceFor(cp, chain) == cur.face)) {
                // A piece opened by a neutral such as "(" takes the script of the first real
                // letter, after which letters of another script start a new piece.
                if (isNeutralScript(cur.script) && !neutral) {
                    cur.script = script;
                }
                cur.end = i + 1;
                continue;
            }
        }
        pieces.push_back({i, i + 1, fonts.faceFor(cp, chain), script});
    }
    return pieces;
}

}  // namespace

std::vector<ShapedRun> Shaper::shape(std::u32string_view text, std::size_t start, std::size_t end, bool rtl,
                                     const FontChain& chain, float size) {
    std::vector<ShapedRun> out;
    end = std::min(end, text.size());
    if (start >= end) {
        return out;
    }
    const std::vector<Piece> pieces = itemise(fonts_, text, start, end, chain);
    hb_buffer_t* buffer = hb_buffer_create();
    for (const Piece& piece : pieces) {
        ShapedRun run;
        run.face = piece.face;
        run.rtl = rtl;
        run.start = piece.start;
        run.end = piece.end;
        hb_font_t* font = fonts_.hbFont(piece.face);
        // Without a font the run still goes out with its range but no glyphs and zero width.
        if (!font) {
            out.push_back(std::move(run));
            continue;
        }
        // One buffer serves all pieces. Clearing it also drops direction, script and language, so
        // they are set again each time.
        hb_buffer_clear_contents(buffer);
        // The whole text goes in as context so joining and kerning see the neighbours of the piece.
        hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()),
                            static_cast<int>(text.size()), static_cast<unsigned>(piece.start),
                            static_cast<int>(piece.end - piece.start));
        hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        // A piece of neutrals alone, such as "123", has no script to offer and is shaped as Latin.
        hb_buffer_set_script(buffer, isNeutralScript(piece.script) ? HB_SCRIPT_LATIN : piece.script);
        hb_buffer_set_language(buffer, hb_language_get_default());
        hb_shape(font, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        // Font units to text size: with 1000 units per em and size 32, an advance of 500 becomes
        // 16.
        const float scale = size / static_cast<float>(fonts_.metrics(piece.face).unitsPerEm);
        run.glyphs.reserve(count);
        for (unsigned g = 0; g < count; ++g) {
            ShapedGlyph glyph;
            glyph.index = info[g].codepoint;
            glyph.cluster = info[g].cluster;
            glyph.advance = static_cast<float>(pos[g].x_advance) * scale;
            glyph.offsetX = static_cast<float>(pos[g].x_offset) * scale;
            glyph.offsetY = static_cast<float>(pos[g].y_offset) * scale;
            run.advance += glyph.advance;
            run.glyphs.push_back(glyph);
        }
        out.push_back(std::move(run));
    }
    hb_buffer_destroy(buffer);
    // HarfBuzz already returns the glyphs inside a run left to right, so just the order of the
    // pieces is reversed.
    if (rtl) {
        std::reverse(out.begin(), out.end());
    }
    return out;
}

// Adds to `out` without clearing it, so the caller passes it zeroed and sized to the range. A
// ligature of two letters 16 wide gives 16 and 0.
void Shaper::logicalAdvances(const std::vector<ShapedRun>& runs, std::size_t start, std::vector<float>& out) {
    for (const ShapedRun& run : runs) {
        for (const ShapedGlyph& g : run.glyphs) {
            if (g.cluster >= start && g.cluster - start < out.size()) {
                out[g.cluster - start] += g.advance;
            }
        }
    }
}

}  // namespace engine::text
