#pragma once

// A level drawn with OpenGL into a hidden offscreen window (skipped where there is no
// GL context), with the frame's pixels read back and world points turned into pixels.

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

namespace arcroll::testing {

// A hidden offscreen GL window of `width` x `height` pixels, or null with `reason`.
// Tests keep it open until the process ends: closing it unloads the GL driver, and the
// sanitizer's leak check could no longer tell the driver's own allocations.
inline engine::Window* openOffscreenWindow(int width, int height, std::string& reason) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Window::Options o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    o.resizable = false;
    return engine::Window::open(o, reason).release();
}

class LevelOffscreen : public ::testing::Test {
protected:
    static constexpr int kWidth = 270;  // the portrait window at half size keeps llvmpipe quick
    static constexpr int kHeight = 585;

    static void SetUpTestSuite() {
        if (window_ || !skipReason_.empty()) {
            return;  // one window for every suite of the process
        }
        window_ = openOffscreenWindow(kWidth, kHeight, skipReason_);
    }

    void SetUp() override {
        if (!window_) {
            GTEST_SKIP() << "no OpenGL context: " << skipReason_;
        }
    }

    // Draws a frame of `r` and reads its pixels back.
    void grab(engine::render::RenderSystem& r) {
        r.renderFrame();
        int w = 0;
        int h = 0;
        ASSERT_TRUE(r.backend().readPixels(pixels_, w, h));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }
    // Where the last frame's camera put a world point, in pixels from the top left.
    glm::ivec2 screenOf(const engine::render::RenderSystem& r, const glm::vec3& world) const {
        const auto& f = r.lastFrame();
        const glm::vec3 s = engine::render::worldToScreen(f.view, f.projection, world, f.width, f.height);
        EXPECT_GT(s.z, 0.0f) << "behind the camera";
        return {static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y))};
    }
    // The colour of the last grabbed frame at `p`, 0 to 1 per channel.
    glm::vec3 pixel(glm::ivec2 p) const {
        const std::size_t i = (static_cast<std::size_t>(p.y) * kWidth + static_cast<std::size_t>(p.x)) * 4;
        return glm::vec3(pixels_[i], pixels_[i + 1], pixels_[i + 2]) / 255.0f;
    }

    static inline engine::Window* window_ = nullptr;
    static inline std::string skipReason_;
    std::vector<std::uint8_t> pixels_;
};

// The world point in the middle of a mesh's middle triangle: on its surface, unlike
// the centre of an arch's bounds, which lies in the ring's hole.
inline glm::vec3 surfacePoint(const engine::GameObject& o) {
    const auto* filter = o.getComponent<engine::render::MeshFilter>();
    if (!filter || !filter->mesh) {
        throw std::invalid_argument(o.name() + " has no mesh");
    }
    const auto& mesh = *filter->mesh;
    const std::size_t t = (mesh.triangles().size() / 3 / 2) * 3;
    const glm::vec3 local = (mesh.vertices()[mesh.triangles()[t]] + mesh.vertices()[mesh.triangles()[t + 1]] +
                             mesh.vertices()[mesh.triangles()[t + 2]]) /
                            3.0f;
    return glm::vec3(o.transform()->localToWorldMatrix() * glm::vec4(local, 1.0f));
}

}  // namespace arcroll::testing
