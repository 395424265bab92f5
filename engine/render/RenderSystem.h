#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteGeometry.h"
#include "engine/render/UiDrawData.h"
#include "engine/render/UiRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Ref.h"

namespace engine {
class Window;
class Scene;
}  // namespace engine

namespace engine::render {

class ParticleSystem;
class TrailRenderer;

// Draws the current scene every frame: finds the camera, collects the active mesh
// renderers into the draw list, draws it with the particle systems, trails and the
// UI overlay through a backend, and can save the frame as a PNG.
class RenderSystem {
public:
    // Fog shapes the scene's fog settings do not carry.
    struct Options {
        FogParams::Mode fogMode = FogParams::Mode::Exp2;  // used when the scene's fog is on
        float fogStart = 10.0f;                           // linear fog
        float fogEnd = 60.0f;
    };

    // Draws into `window` with OpenGL, its context made current; null with `error` when it cannot.
    static std::unique_ptr<RenderSystem> createForWindow(Window& window, std::string& error);
    // Draws nothing and counts what it would draw, for a screen of `width` x `height`.
    static std::unique_ptr<RenderSystem> createHeadless(int width = 540, int height = 1170);

    // `viewportSize` reports the size in pixels to draw at.
    RenderSystem(std::unique_ptr<RenderBackend> backend, std::function<void(int&, int&)> viewportSize);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Draws every frame in `engine`'s Render stage.
    void attach(Engine& engine);
    // Stops drawing in the engine's frames.
    void detach();

    // Draws the current scene once.
    void renderFrame();
    // Goes through a frame without drawing it: the scene is walked as for a drawn frame,
    // so trails keep their history and the next drawn frame looks as it would have.
    void skipFrame();
    // Saves the last frame drawn as a PNG; false with `error` when there is no image.
    bool saveScreenshot(const std::filesystem::path& path, std::string& error);

    // The overlay each frame: returns the UI's quads, or null when there is none.
    void setUiSource(std::function<const ui::UiDrawList*()> source) { uiSource_ = std::move(source); }
    UiRenderer& uiRenderer() { return uiRenderer_; }

    Options& options() { return options_; }
    RenderBackend& backend() { return *backend_; }
    const DrawList& drawList() const { return drawList_; }
    const RenderStats& stats() const { return backend_->stats(); }
    // The camera of the last frame.
    const FrameParams& lastFrame() const { return params_; }

private:
    struct Trail {
        Ref<TrailRenderer> renderer;
        TrailPath path;
        std::uint64_t seen = 0;
    };
    // The camera and the draw list of a frame (the walk that trails sample in).
    void prepareFrame(int width, int height);
    void setupCamera(Scene& scene, int width, int height);
    void collect(Scene& scene);
    void drawParticles();
    void drawTrails();

    std::unique_ptr<RenderBackend> backend_;
    std::function<void(int&, int&)> viewportSize_;
    std::function<const ui::UiDrawList*()> uiSource_;
    Engine* engine_ = nullptr;
    Engine::StageToken token_ = 0;
    Options options_;
    FrameParams params_;
    Camera fallbackCamera_;  // lens settings when the scene has no Camera component
    DrawList drawList_;
    UiRenderer uiRenderer_;
    UiDrawData uiData_;
    std::vector<ParticleSystem*> particles_;
    std::unordered_map<const TrailRenderer*, Trail> trails_;
    std::vector<SpriteVertex> sprites_;
    std::vector<const GameObject*> stack_;
    std::vector<std::uint8_t> pixels_;
    glm::vec3 cameraRight_{1.0f, 0.0f, 0.0f};
    glm::vec3 cameraUp_{0.0f, 1.0f, 0.0f};
    std::uint64_t frame_ = 0;
};

}  // namespace engine::render
