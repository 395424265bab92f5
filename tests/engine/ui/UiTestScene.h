#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

// A scene with the UI roots on a reference-sized screen (one canvas unit per pixel).
class UiScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>();
        engine::ui::UiSystem::setScreen({720.0f, 1560.0f});
        engine::ui::UiSystem::resetPointer();
        canvas_ = engine::ui::UiSystem::ensureRoots();
        safeArea_ = canvas_->findChild("SafeArea");
        high_ = engine::GameObject::find("Canvas_High");
    }
    void TearDown() override {
        engine::ui::UiSystem::resetPointer();
        engine_.reset();
    }

    // A rectangle with an image: anchors at one point, `size` big, pivot at its centre, at `pos` from the
    // anchor.
    static engine::GameObject* box(const std::string& name, engine::GameObject* parent, glm::vec2 pos,
                                   glm::vec2 size, glm::vec2 anchor = {0.5f, 0.5f}) {
        engine::GameObject* o = engine::GameObject::create(name, parent);
        auto* rt = o->addComponent<engine::ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->sizeDelta = size;
        rt->anchoredPosition = pos;
        o->addComponent<engine::ui::Image>();
        return o;
    }

    // One frame of the pointer at a screen point.
    static void pointer(bool pressed, glm::vec2 at) {
        engine::ui::UiSystem::layout();
        engine::ui::UiSystem::processPointer({pressed, at}, 1.0f / 60.0f);
    }
    static void tap(glm::vec2 at) {
        pointer(true, at);
        pointer(false, at);
    }

    std::unique_ptr<engine::Engine> engine_;
    engine::GameObject* canvas_ = nullptr;
    engine::GameObject* safeArea_ = nullptr;
    engine::GameObject* high_ = nullptr;
};
