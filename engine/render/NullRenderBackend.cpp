/*
 * Counts draw work without touching a GPU. beginFrame() zeroes the statistics, the draw methods
 * add to them, and endFrame() leaves them in place, so they can be read until the next frame
 * begins.
 */
#include "engine/render/NullRenderBackend.h"

namespace engine::render {

void NullRenderBackend::beginFrame(const FrameParams& params) {
    params_ = params;
    stats_ = {};
    // lastShader_ still holds the previous frame's value, so this flag makes the first non-empty
    // batch count as a switch.
    anyShader_ = false;
}

void NullRenderBackend::drawBatch(const DrawList& list, const DrawBatch& batch) {
    const auto items = list.items().subspan(batch.first, batch.count);
    if (items.empty()) {
        return;
    }
    if (!anyShader_ || items.front().shader != lastShader_) {
        ++stats_.shaderSwitches;
        lastShader_ = items.front().shader;
        anyShader_ = true;
    }
    ++stats_.batches;
    // A batch of five items counts as one call when merged and as five otherwise.
    stats_.drawCalls += batch.merged ? 1 : static_cast<int>(items.size());
    if (batch.merged) {
        stats_.mergedItems += static_cast<int>(items.size());
    }
    for (const DrawItem& item : items) {
        stats_.triangles += static_cast<std::int64_t>(item.mesh->triangles().size() / 3);
    }
}

void NullRenderBackend::drawSprites(const Material&, BlendMode, SpriteShape,
                                    std::span<const SpriteVertex> vertices) {
    if (vertices.size() < 3) {
        return;
    }
    ++stats_.drawCalls;
    ++stats_.spriteDraws;
    stats_.triangles += static_cast<std::int64_t>(vertices.size() / 3);
}

void NullRenderBackend::drawUi(const UiDrawData& ui) {
    for (const UiDrawCommand& c : ui.commands) {
        if (c.indexCount > 0) {
            ++stats_.drawCalls;
            ++stats_.uiDraws;
            stats_.triangles += c.indexCount / 3;
        }
    }
}

void NullRenderBackend::endFrame() {
    ++frames_;
}

std::uint32_t NullRenderBackend::createTexture(int width, int height, std::span<const std::uint8_t>) {
    // Ids start at 1, leaving 0 to mean failure; a refused size uses up no id.
    return width > 0 && height > 0 ? nextTexture_++ : 0;
}

bool NullRenderBackend::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    rgba.clear();
    width = 0;
    height = 0;
    return false;
}

}  // namespace engine::render
