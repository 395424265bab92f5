#pragma once

#include <cstddef>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

// Position, rotation and scale of a GameObject relative to its parent. Every
// GameObject has exactly one; it lives inside the object. Euler angles are in
// degrees, applied z first, then x, then y, and read back in 0..360.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // The object this transform belongs to.
    GameObject* gameObject() const { return owner_; }

    // Position, rotation and scale relative to the parent.
    glm::vec3 localPosition() const { return position_; }
    void setLocalPosition(const glm::vec3& p) { position_ = p; }
    glm::quat localRotation() const { return rotation_; }
    void setLocalRotation(const glm::quat& q) { rotation_ = q; }
    glm::vec3 localScale() const { return scale_; }
    void setLocalScale(const glm::vec3& s) { scale_ = s; }

    // Local rotation as Euler angles in degrees (each in 0..360).
    glm::vec3 localEulerAngles() const;
    // Sets the local rotation from Euler angles in degrees.
    void setLocalEulerAngles(const glm::vec3& degrees);
    // The roll around the local z axis in degrees (0..360).
    float localEulerZ() const { return localEulerAngles().z; }
    // Sets the roll around z and keeps the x and y angles.
    void setLocalEulerZ(float degrees);
    // Adds `degrees` of roll around the local z axis.
    void rotateZ(float degrees);

    // Parent-relative matrix: translate * rotate * scale.
    glm::mat4 localMatrix() const;
    // Local-to-world matrix, computed on demand from the parent chain.
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    // World position.
    glm::vec3 position() const;
    // Moves the object so that its world position becomes `p`.
    void setPosition(const glm::vec3& p);
    // World rotation.
    glm::quat rotation() const;
    // Rotates the object so that its world rotation becomes `q`.
    void setRotation(const glm::quat& q);
    // World Euler angles in degrees.
    glm::vec3 eulerAngles() const;
    // Sets the world rotation from Euler angles in degrees.
    void setEulerAngles(const glm::vec3& degrees);
    // Moves by `delta` in parent space.
    void translate(const glm::vec3& delta) { position_ += delta; }

    // Point from this transform's space to world space, and back.
    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;

    // Hierarchy, as a convenience over the GameObject's.
    Transform* parent() const;
    // Re-parents the object; with worldPositionStays the world placement is kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const;
    // The child at `index` in sibling order (null when out of range).
    Transform* getChild(std::size_t index) const;
    // Finds a descendant by "A/B/C" path (inactive ones too); null when absent.
    Transform* find(std::string_view path) const;
    // Position among the parent's children (or among the scene roots).
    std::size_t siblingIndex() const;
    void setSiblingIndex(std::size_t index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();

    // Converts between a rotation and Euler angles in degrees (z, then x, then y).
    static glm::quat eulerToQuat(const glm::vec3& degrees);
    static glm::vec3 quatToEuler(const glm::quat& q);

private:
    GameObject* owner_;
    glm::vec3 position_{0.0f};
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale_{1.0f};
};

}  // namespace engine
