/*
 * Converts a UI quad list into vertices, indices and draw commands, creating backend textures on
 * the way. build() first brings the glyph pages up to date, then resolves the list's textures into
 * a parallel array of ids, and last walks the quads in order. Texture ids are cached between
 * frames, so an atlas is loaded once and a glyph page is sent again only when dirty. release()
 * empties these caches, after which the next build() creates the textures anew.
 */
#include "engine/render/UiRenderer.h"

#include "engine/platform/Log.h"
#include "engine/text/GlyphAtlas.h"

namespace engine::render {
namespace {

// The weights add up to 1000, so white stays 255, while pure red becomes 76245 / 1000 = 76. Alpha
// is left alone.
void toGray(std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const auto luma =
            static_cast<std::uint8_t>((299 * rgba[i] + 587 * rgba[i + 1] + 114 * rgba[i + 2]) / 1000);
        rgba[i] = rgba[i + 1] = rgba[i + 2] = luma;
    }
}

}  // namespace

void UiRenderer::uploadGlyphPages(RenderBackend& backend) {
    if (!glyphs_) {
        return;
    }
    const int size = glyphs_->pageSize();
    for (int page = 0; page < glyphs_->pageCount(); ++page) {
        const auto index = static_cast<std::size_t>(page);
        // Pages beyond the known ones are uploaded whether dirty or not. Going upward by page
        // number keeps each pushed id at the index of its page.
        const bool isNew = index >= glyphPages_.size();
        if (!isNew && !glyphs_->dirty(page)) {
            continue;
        }
        // Pages hold coverage only; white with coverage as alpha lets one shader draw text and sprites.
        const auto& coverage = glyphs_->pixels(page);
        scratch_.assign(coverage.size() * 4, 255);
        for (std::size_t i = 0; i < coverage.size(); ++i) {
            scratch_[i * 4 + 3] = coverage[i];
        }
        if (isNew) {
            glyphPages_.push_back(backend.createTexture(size, size, scratch_));
        } else {
            backend.updateTexture(glyphPages_[index], size, size, scratch_);
        }
        glyphs_->clearDirty(page);
    }
}

// Id 0 already means plain white, so a texture that could not be made is reported as kMissing
// instead; otherwise its quads would show as solid rectangles.
std::uint32_t UiRenderer::resolve(const ui::UiTexture& texture, RenderBackend& backend) {
    switch (texture.kind) {
        case ui::UiTextureKind::White:
            return 0;
        case ui::UiTextureKind::GlyphPage:
            if (texture.page >= 0 && static_cast<std::size_t>(texture.page) < glyphPages_.size() &&
                glyphPages_[static_cast<std::size_t>(texture.page)] != 0) {
                return glyphPages_[static_cast<std::size_t>(texture.page)];
            }
            return kMissing;
        case ui::UiTextureKind::SpriteAtlas: {
            // The grey form of an atlas is a texture of its own, made once from the same pixels.
            auto [it, inserted] =
                atlases_.try_emplace(texture.grayscale ? texture.atlas + "\n#gray" : texture.atlas, kMissing);
            if (inserted) {
                int w = 0;
                int h = 0;
                std::vector<std::uint8_t> rgba;
                if (loader_ && loader_(texture.atlas, w, h, rgba)) {
                    if (texture.grayscale) {
                        toGray(rgba);
                    }
                    const std::uint32_t id = backend.createTexture(w, h, rgba);
                    it->second = id ? id : kMissing;
                }
                if (it->second == kMissing) {
                    Log::warning("ui: no sprite atlas \"" + texture.atlas + "\"; its sprites are not drawn");
                }
            }
            return it->second;
        }
    }
    return kMissing;
}

void UiRenderer::build(const ui::UiDrawList& list, glm::vec2 screenSize, RenderBackend& backend,
                       UiDrawData& out) {
    out.clear();
    out.screenSize = screenSize;
    uploadGlyphPages(backend);
    resolved_.clear();
    for (const ui::UiTexture& t : list.textures) {
        resolved_.push_back(resolve(t, backend));
    }
    for (const ui::UiQuad& q : list.quads) {
        const std::uint32_t texture = q.texture < resolved_.size() ? resolved_[q.texture] : kMissing;
        if (texture == kMissing) {
            continue;
        }
        // An unset clip (all zero) draws everywhere; any other empty clip hides the quad.
        const bool unclipped = q.clip == ui::UiRect{};
        // Such quads must go here, because a command with zero clip width means no clipping
        // further on.
        if (!unclipped && (q.clip.width <= 0.0f || q.clip.height <= 0.0f)) {
            continue;
        }
        const glm::vec4 clip =
            unclipped ? glm::vec4(0.0f) : glm::vec4(q.clip.x, q.clip.y, q.clip.width, q.clip.height);
        // Only neighbouring quads are grouped, since reordering would change what covers what:
        // textures A, A, B, A give three commands.
        if (out.commands.empty() || out.commands.back().texture != texture ||
            out.commands.back().clip != clip) {
            out.commands.push_back({texture, clip, static_cast<std::uint32_t>(out.indices.size()), 0});
        }
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        for (int c = 0; c < 4; ++c) {
            out.vertices.push_back(
                {q.pos[static_cast<std::size_t>(c)], q.uv[static_cast<std::size_t>(c)], q.colour});
        }
        // Two triangles share the diagonal from corner 0 to corner 2; the second quad, with base
        // 4, adds 4, 5, 6, 4, 6, 7.
        out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        out.commands.back().indexCount += 6;
    }
}

void UiRenderer::release(RenderBackend& backend) {
    for (auto& [name, id] : atlases_) {
        // kMissing is a marker and not a texture id, so it must not reach the backend.
        if (id != kMissing) {
            backend.destroyTexture(id);
        }
    }
    atlases_.clear();
    for (std::uint32_t id : glyphPages_) {
        backend.destroyTexture(id);
    }
    glyphPages_.clear();
}

}  // namespace engine::render
