#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/UiDrawData.h"

namespace engine::render {

// Where frames are drawn: the GPU or nothing at all. The renderer calls, per frame,
// beginFrame, then drawBatch for each batch of the draw list, drawSprites for each
// particle system and trail, drawUi for the overlay, and endFrame.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // A short name for logs ("opengl", "null").
    virtual const char* name() const = 0;

    // Starts a frame: clears it and sets the camera, fog and post effects.
    virtual void beginFrame(const FrameParams& params) = 0;
    // Draws one batch of `list` (one call when merged, one per item otherwise).
    virtual void drawBatch(const DrawList& list, const DrawBatch& batch) = 0;
    // Draws camera-facing sprites or a ribbon: `vertices` is a triangle list in world space.
    virtual void drawSprites(const Material& material, BlendMode blend, SpriteShape shape,
                             std::span<const SpriteVertex> vertices) = 0;
    // Draws the 2D overlay over the finished 3D scene (after the post effects).
    virtual void drawUi(const UiDrawData& ui) = 0;
    // Ends the frame: post effects and the final image.
    virtual void endFrame() = 0;

    // Makes a texture from tightly packed RGBA8 pixels; 0 when it cannot.
    virtual std::uint32_t createTexture(int width, int height, std::span<const std::uint8_t> rgba) = 0;
    // Replaces a texture's pixels (same size) or resizes it.
    virtual void updateTexture(std::uint32_t texture, int width, int height,
                               std::span<const std::uint8_t> rgba) = 0;
    // Frees a texture; 0 and unknown ids are ignored.
    virtual void destroyTexture(std::uint32_t texture) = 0;

    // The last finished frame as RGBA8 rows, top row first; false when there is none.
    virtual bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;

    // What the current (or last) frame cost.
    const RenderStats& stats() const { return stats_; }

protected:
    RenderStats stats_;
};

}  // namespace engine::render
