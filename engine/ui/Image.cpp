/*
 * Draws a sprite or a plain rectangle by choosing a region, a texture and a colour, and leaving
 * the cutting to FillGeometry. populate resolves the sprite by name on each call, so changes to
 * the public atlas and sprite fields take effect at the next draw. The resulting pieces go through
 * DrawContext::addQuad, which applies the transform, tint and alpha.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Image::setSprite(const std::string& atlasName, const std::string& spriteName) {
    atlas = atlasName;
    sprite = spriteName;
}

void Image::clearSprite() {
    sprite.clear();
}

void Image::setFillAmount(float amount) {
    // NaN is tested first because clamp would let it through.
    fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

const Sprite* Image::currentSprite() {
    if (sprite.empty() || atlas.empty()) {
        return nullptr;
    }
    // The atlas is looked up again only when its name changes or the last lookup found nothing, so
    // one that turns up later is still picked up.
    if (!atlasRef_ || resolvedAtlas_ != atlas) {
        atlasRef_ = SpriteAtlas::find(atlas);
        resolvedAtlas_ = atlas;
    }
    return atlasRef_ ? atlasRef_->sprite(sprite) : nullptr;
}

void Image::populate(const DrawContext& ctx) {
    const Sprite* s = currentSprite();
    if (!sprite.empty() && !s) {
        return;  // a sprite that is missing draws nothing rather than a white box
    }
    UiRect r = ctx.localRect;
    if (preserveAspect && s && s->pixels.width > 0 && s->pixels.height > 0 && r.width > 0 && r.height > 0) {
        const float aspect = s->pixels.width / s->pixels.height;
        // Fits the sprite inside the rectangle and centres it: a 100x50 sprite in 300x100 has
        // aspect 2 against 3, so w = 200 and x moves by 50.
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    // UV box with its origin at the rectangle's bottom-left: v runs down the texture, so height is negative.
    const UiRect uv = s ? UiRect{s->u0, s->v1, s->u1 - s->u0, s->v0 - s->v1} : UiRect{0, 1, 1, -1};
    const bool gray = material && material->grayscale;
    const std::uint16_t tex = s ? ctx.list->textureId({UiTextureKind::SpriteAtlas, s->atlas, 0, gray}) : 0;
    glm::vec4 colour = color.toVec4();
    // The texture's grey flag covers only the atlas, so the image's own colour is reduced to its
    // luma here.
    if (gray) {
        const float luma = 0.299f * colour.r + 0.587f * colour.g + 0.114f * colour.b;
        colour = {luma, luma, luma, colour.a};
    }
    std::vector<FillPiece> pieces;
    if (type == Type::Filled) {
        pieces = fillGeometry(r, uv, fillMethod, fillOrigin, fillAmount, fillClockwise);
    } else if (type == Type::Sliced && s && s->border != glm::vec4(0.0f) && s->pixels.width > 0 &&
               s->pixels.height > 0) {
        const glm::vec4 uvBorder =
            s->border / glm::vec4(s->pixels.width, s->pixels.height, s->pixels.width, s->pixels.height);
        // A border of 20 sprite pixels at 2 pixels per unit is 10 units wide. The lower bound
        // keeps a zero pixelsPerUnit from dividing by zero.
        pieces = slicedGeometry(r, uv, s->border / std::max(pixelsPerUnit, 1e-3f), uvBorder);
    } else {
        // Amount 1 yields the whole rectangle as one quad, also for a sliced image without a
        // border.
        pieces = fillGeometry(r, uv, FillMethod::Horizontal, 0, 1.0f);
    }
    for (const FillPiece& p : pieces) {
        ctx.addQuad(p.pos, p.uv, colour, tex);
    }
}

}  // namespace engine::ui
