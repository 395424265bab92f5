#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace engine::render {

// A perspective camera looking along its object's +z with +y up (the track runs
// along +z). The renderer draws through the first active one it finds.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    // On a narrow (portrait) screen the vertical angle widens until the horizontal
    // angle reaches this, so what sits at the sides stays in view. 0: no minimum.
    float minHorizontalFieldOfView = 0.0f;
    float nearClip = 0.3f;
    float farClip = 300.0f;
    Color backgroundColor{0.02f, 0.01f, 0.06f, 1.0f};

    // World to view for the GL convention (view looks down -z).
    glm::mat4 viewMatrix() const;
    // The projection for a viewport of `aspect` = width / height.
    glm::mat4 projectionMatrix(float aspect) const;
    // The vertical angle, in degrees, used for a viewport of `aspect`.
    float verticalFieldOfView(float aspect) const;
};

// The bloom image effect: on while this component's object (a child of the camera
// object, or the camera object itself) is active.
class BloomEffect : public Component {
public:
    float threshold = 0.7f;  // brightness where the glow starts
    float intensity = 0.6f;  // strength of the glow added back
};

// The view matrix of a camera at `position` with `rotation` (scale is ignored).
glm::mat4 cameraView(const glm::vec3& position, const glm::quat& rotation);
// Where a world point lands in a viewport of `width` x `height` pixels (origin top
// left, y down); z is the distance in front of the camera (negative: behind it).
glm::vec3 worldToScreen(const glm::mat4& view, const glm::mat4& projection, const glm::vec3& world, int width,
                        int height);

}  // namespace engine::render
