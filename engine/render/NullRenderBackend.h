#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine::render {

// Draws nothing and counts what it would draw: headless runs and tests.
class NullRenderBackend final : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    void beginFrame(const FrameParams& params) override;
    void drawBatch(const DrawList& list, const DrawBatch& batch) override;
    void drawSprites(const Material& material, BlendMode blend, SpriteShape shape,
                     std::span<const SpriteVertex> vertices) override;
    void drawUi(const UiDrawData& ui) override;
    void endFrame() override;
    std::uint32_t createTexture(int width, int height, std::span<const std::uint8_t> rgba) override;
    void updateTexture(std::uint32_t, int, int, std::span<const std::uint8_t>) override {}
    void destroyTexture(std::uint32_t) override {}
    // There are no pixels: always false.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    // Frames finished so far.
    std::uint64_t frameCount() const { return frames_; }
    // The parameters of the last frame begun.
    const FrameParams& lastFrame() const { return params_; }

private:
    FrameParams params_;
    std::uint64_t frames_ = 0;
    std::uint32_t nextTexture_ = 1;
    ShaderKind lastShader_ = ShaderKind::Unlit;
    bool anyShader_ = false;
};

}  // namespace engine::render
