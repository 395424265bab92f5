#pragma once

// A level's screens drawn with OpenGL into the shared offscreen window: the
// level's scene and the UI overlay in one frame, with the pixels read back.

#include <cstdlib>
#include <memory>
#include <string>

#include "LevelOffscreen.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace arcroll::testing {

class ScreensOffscreen : public LevelOffscreen {
protected:
    void SetUp() override {
        LevelOffscreen::SetUp();
        if (IsSkipped()) {
            return;
        }
        std::string error;
        system_ = engine::render::RenderSystem::createForWindow(*window_, error);
        ASSERT_TRUE(system_) << error;
        system_->setUiSource([this] {
            engine::ui::UiSystem::buildDrawList(list_);
            return &list_;
        });
        engine::ui::UiSystem::setScreen({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    }
    void TearDown() override { system_.reset(); }

    // Draws a frame, reads its pixels back and saves it where the variable `shotVariable` names a file.
    void grab(const char* shotVariable) {
        LevelOffscreen::grab(*system_);
        if (const char* out = std::getenv(shotVariable)) {
            std::string error;
            EXPECT_TRUE(system_->saveScreenshot(out, error)) << error;
        }
    }
    // The colour of the last frame at the point a fraction `at` across and down `object`, 0 to 255.
    glm::ivec3 colourAt(const engine::GameObject* object, glm::vec2 at = {0.5f, 0.5f}) const {
        const engine::ui::UiRect r = object->getComponent<engine::ui::RectTransform>()->screenRect();
        const glm::vec2 c = r.min() + r.size() * at;
        return glm::ivec3(glm::round(pixel(glm::ivec2(c)) * 255.0f));
    }

    std::unique_ptr<engine::render::RenderSystem> system_;
    engine::ui::UiDrawList list_;
};

}  // namespace arcroll::testing
