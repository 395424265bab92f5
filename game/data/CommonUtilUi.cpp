/*
 * Applies state to widgets, looks up sprites and materials, and converts between world, screen and
 * canvas points. The widget setters ignore a null widget, so callers can pass a failed lookup
 * straight in. The conversions between spaces all take their scale from mainCanvasScale, which
 * keeps WorldPosToUI, UiPosToWorld and the pointer position in the same canvas units.
 */
#include <algorithm>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat4x4.hpp>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiMaterial.h"
#include "engine/ui/UiSystem.h"
#include "game/data/CommonUtil.h"

// The widget, sprite and UI geometry helpers of CommonUtil.
namespace arcroll {
namespace {

constexpr float kDisabledAlpha = 125.0f / 255.0f;

// Values outside 0..255 are clamped before scaling: 300 gives 1.0, -5 gives 0.0, and 125 gives
// about 0.49.
engine::Color fromBytes(int r, int g, int b, int a) {
    auto unit = [](int v) { return static_cast<float>(std::clamp(v, 0, 255)) / 255.0f; };
    return {unit(r), unit(g), unit(b), unit(a)};
}

// The main canvas's scale as of the last layout, or the one the screen gives when it was never laid out.
engine::ui::CanvasScale mainCanvasScale() {
    // The canvas is looked up by name on each call and no pointer is kept, so a canvas replaced
    // later cannot leave a stale one here. A scale or width of zero counts as not laid out.
    if (engine::GameObject* root = engine::GameObject::find("Canvas")) {
        if (auto* canvas = root->getComponent<engine::ui::Canvas>();
            canvas && canvas->scale().scale > 0.0f && canvas->scale().screenSize.x > 0.0f) {
            return canvas->scale();
        }
    }
    return engine::ui::scaleCanvas(engine::ui::UiSystem::screenSize());
}

}  // namespace

void CommonUtil::setButtonEnable(engine::ui::Button* btn, bool enable) {
    if (!btn) {
        return;
    }
    btn->interactable = enable;
    // The flag above is set even when there is no such child or it has no graphic. Only alpha is
    // written, so the graphic keeps its tint.
    engine::GameObject* child = btn->gameObject()->findChild("Image");
    if (auto* graphic = child ? child->getComponent<engine::ui::Graphic>() : nullptr) {
        graphic->color.a = enable ? 1.0f : kDisabledAlpha;
    }
}

std::shared_ptr<engine::ui::UiMaterial> CommonUtil::ImageGray() {
    static std::shared_ptr<engine::ui::UiMaterial> gray;
    // A failed load leaves the pointer null, so the next call tries again; once loaded, the static
    // keeps the material alive until the program ends.
    if (!gray) {
        gray = GetMaterial("materials/ImageGray");
    }
    return gray;
}

void CommonUtil::setGray(engine::ui::Image* img, bool isGray) {
    if (img) {
        img->material = isGray ? ImageGray() : nullptr;
    }
}

void CommonUtil::setVisible(engine::GameObject* obj, bool visible) {
    if (!obj) {
        return;
    }
    glm::vec3 s = obj->transform()->localScale();
    // Only x is touched, and showing writes exactly 1, so this suits objects whose normal
    // horizontal scale is 1; any other value is not restored.
    s.x = visible ? 1.0f : 0.0f;
    obj->transform()->setLocalScale(s);
}

void CommonUtil::setImageColor(engine::ui::Image* img, int r, int g, int b, int a) {
    if (img) {
        img->color = fromBytes(r, g, b, a);
    }
}

void CommonUtil::setFontColor(engine::ui::Text* text, int r, int g, int b, int a) {
    if (text) {
        text->color = fromBytes(r, g, b, a);
    }
}

const engine::ui::Sprite* CommonUtil::getSprite(const std::string& atlas, const std::string& name) {
    const auto texture = GetTexture(atlas);
    return texture ? texture->sprite(name) : nullptr;
}

std::shared_ptr<engine::ui::SpriteAtlas> CommonUtil::GetTexture(const std::string& atlas) {
    return engine::ui::SpriteAtlas::find(atlas);
}

std::shared_ptr<engine::ui::UiMaterial> CommonUtil::GetMaterial(const std::string& path) {
    return engine::Resources::load<engine::ui::UiMaterial>(path);
}

bool CommonUtil::setImageSprite(engine::ui::Image* img, const std::string& atlas, const std::string& name) {
    if (!img || !getSprite(atlas, name)) {
        return false;
    }
    img->setSprite(atlas, name);
    return true;
}

bool CommonUtil::mousePosIsInContent(const engine::ui::RectTransform* content) {
    return content && content->screenRect().contains(engine::input::Input::pointerPosition());
}

bool CommonUtil::uiPosIsInContent(glm::vec2 uiPos, const engine::ui::RectTransform* content) {
    return content && content->canvasRect().contains(uiPos);
}

glm::vec2 CommonUtil::WorldPosToUI(const engine::render::Camera& camera, glm::vec3 world) {
    const engine::ui::CanvasScale s = mainCanvasScale();
    const int w = static_cast<int>(s.screenSize.x);
    const int h = static_cast<int>(s.screenSize.y);
    // The guard avoids dividing by zero when the screen has no height. The same ratio must be used
    // for the projection and the pixel size, or points would land off their place horizontally.
    const float aspect = h > 0 ? s.screenSize.x / s.screenSize.y : 1.0f;
    const glm::vec3 screen =
        engine::render::worldToScreen(camera.viewMatrix(), camera.projectionMatrix(aspect), world, w, h);
    return engine::ui::screenToCanvas(s, {screen.x, screen.y});
}

glm::vec3 CommonUtil::UiPosToWorld(const engine::render::Camera& camera, glm::vec2 uiPos, float distance) {
    const engine::ui::CanvasScale s = mainCanvasScale();
    // Screen y runs down while device y runs up, hence the flip below: on a 1920 by 1080 screen,
    // pixel (0, 0) becomes (-1, 1) and (960, 540) becomes (0, 0).
    const glm::vec2 screen = engine::ui::canvasToScreen(s, uiPos);
    const float aspect = s.screenSize.y > 0.0f ? s.screenSize.x / s.screenSize.y : 1.0f;
    // Normalised device coordinates of the point, then back through the camera along its ray.
    const glm::vec2 ndc{screen.x / std::max(s.screenSize.x, 1.0f) * 2.0f - 1.0f,
                        1.0f - screen.y / std::max(s.screenSize.y, 1.0f) * 2.0f};
    const glm::mat4 inverse = glm::inverse(camera.projectionMatrix(aspect) * camera.viewMatrix());
    // Two depths at the same screen position give two points on one ray. The divisions by w below
    // are needed because the inverse of a perspective projection returns homogeneous coordinates.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    const glm::vec3 eye = camera.transform()->position();
    const glm::vec3 dir = glm::normalize(glm::vec3(farPoint) - glm::vec3(nearPoint));
    const glm::vec3 forward = camera.transform()->rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    // `distance` is measured along the camera's view axis, as a depth.
    const float along = glm::dot(dir, forward);
    // Dividing by `along` turns depth into length along the ray: 60 degrees off the axis it is
    // 0.5, so a depth of 10 needs 20 units. A ray nearly square to the axis would divide by almost
    // zero, so it uses `distance` directly. Starting at the eye assumes a perspective camera.
    return eye + dir * (std::abs(along) > 1e-6f ? distance / along : distance);
}

void CommonUtil::setScrollViewEnable(engine::ui::ScrollRect* view, bool enable) {
    if (!view) {
        return;
    }
    if (!enable) {
        view->stopMovement();
    }
    view->setEnabled(enable);
}

glm::vec2 CommonUtil::getCurMousePosToUI() {
    return engine::ui::screenToCanvas(mainCanvasScale(), engine::input::Input::pointerPosition());
}

bool CommonUtil::isTablet() {
    const glm::vec2 screen = engine::ui::UiSystem::screenSize();
    const float longer = std::max(screen.x, screen.y);
    // Shorter over longer makes the answer the same in portrait and landscape: 1536 by 2048 gives
    // 0.75 and counts, 1080 by 1920 gives 0.5625 and does not. An empty screen gives false before
    // the division.
    return longer > 0.0f && std::min(screen.x, screen.y) / longer > 0.6f;
}

}  // namespace arcroll
