/*
 * Turns a camera's transform and lens settings into view and projection matrices, and uses such a
 * pair to map world points to pixels. The projection takes its angle from the field-of-view
 * calculation, so both agree on how a narrow viewport widens the view.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Transform.h"

namespace engine::render {

glm::mat4 cameraView(const glm::vec3& position, const glm::quat& rotation) {
    // The scene looks along +z; GL views look along -z, so z is mirrored after the inverse.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    // A point 5 units ahead has z = 5 after the inverse and -5 after the mirror. The mirror also
    // flips handedness, which reverses triangle winding.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::viewMatrix() const {
    const Transform* t = transform();
    return cameraView(t->position(), t->rotation());
}

float Camera::verticalFieldOfView(float aspect) const {
    aspect = std::max(aspect, 1e-3f);
    float vertical = fieldOfView;
    if (minHorizontalFieldOfView > 0.0f) {
        const float halfWidth = std::tan(glm::radians(std::min(minHorizontalFieldOfView, 179.0f)) * 0.5f);
        // With a 60 degree minimum and aspect 0.5, tan(30°) / 0.5 = 1.155, so the vertical angle
        // becomes about 98 degrees.
        vertical = std::max(vertical, glm::degrees(2.0f * std::atan(halfWidth / aspect)));
    }
    return std::clamp(vertical, 1.0f, 179.0f);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    const float nearZ = std::max(nearClip, 1e-3f);
    // Keeps far beyond near, since equal planes would divide by zero in the projection.
    const float farZ = std::max(farClip, nearZ * 2.0f);
    return glm::perspective(glm::radians(verticalFieldOfView(aspect)), std::max(aspect, 1e-3f), nearZ, farZ);
}

glm::vec3 worldToScreen(const glm::mat4& view, const glm::mat4& projection, const glm::vec3& world, int width,
                        int height) {
    const glm::vec4 v = view * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projection * v;
    const float w = clip.w != 0.0f ? clip.w : 1e-6f;
    const float x = (clip.x / w * 0.5f + 0.5f) * static_cast<float>(width);
    const float y = (0.5f - clip.y / w * 0.5f) * static_cast<float>(height);
    return {x, y, -v.z};
}

}  // namespace engine::render
