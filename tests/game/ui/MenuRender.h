#pragma once

// A menu scene drawn with OpenGL in a hidden offscreen window (skipped where
// there is no GL context), with the frame's pixels read back.

#include <cstdlib>
#include <string>
#include <vector>

#include "LevelOffscreen.h"
#include "MenuHarness.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace arcroll::testing {

class MenuRenderScene : public MenuScene {
protected:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 780;

    static void SetUpTestSuite() {
        if (window_ || !skipReason_.empty()) {
            return;  // one window for every suite of the process
        }
        window_ = openOffscreenWindow(kWidth, kHeight, skipReason_);
    }
    // The window stays open until the process ends, as the engine's GL tests keep theirs.

    void SetUp() override {
        if (!window_) {
            GTEST_SKIP() << "no OpenGL context: " << skipReason_;
        }
        MenuScene::SetUp();
        std::string error;
        system_ = engine::render::RenderSystem::createForWindow(*window_, error);
        ASSERT_TRUE(system_) << error;
        system_->setUiSource([this] {
            engine::ui::UiSystem::buildDrawList(list_);
            return &list_;
        });
        engine::ui::UiSystem::setScreen({static_cast<float>(kWidth), static_cast<float>(kHeight)});
        engine::GameObject::create("Camera")->addComponent<engine::render::Camera>();
    }
    void TearDown() override {
        system_.reset();
        MenuScene::TearDown();
    }
    // Draws a frame and reads its pixels back.
    void grab() {
        system_->renderFrame();
        ASSERT_TRUE(system_->backend().readPixels(rgba_, w_, h_));
    }
    // The colour of the last grabbed frame at the point of `object` a fraction `at` across and down it.
    glm::ivec3 colourAt(engine::GameObject* object, glm::vec2 at = {0.5f, 0.5f}) {
        const engine::ui::UiRect r = object->getComponent<engine::ui::RectTransform>()->screenRect();
        const glm::vec2 c = r.min() + r.size() * at;
        const std::size_t i =
            (static_cast<std::size_t>(c.y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(c.x)) *
            4;
        return {rgba_[i], rgba_[i + 1], rgba_[i + 2]};
    }
    // Saves the frame where ARCROLL_SHOT names a file (to look at by eye).
    void saveShotWhenAsked() {
        if (const char* out = std::getenv("ARCROLL_SHOT")) {
            std::string error;
            EXPECT_TRUE(system_->saveScreenshot(out, error)) << error;
        }
    }

    static inline engine::Window* window_ = nullptr;
    static inline std::string skipReason_;
    std::unique_ptr<engine::render::RenderSystem> system_;
    engine::ui::UiDrawList list_;
    std::vector<std::uint8_t> rgba_;
    int w_ = 0;
    int h_ = 0;
};

}  // namespace arcroll::testing
