/*
 * Turns the stored local position, rotation and scale into matrices, world values and Euler
 * angles, and passes hierarchy calls on to the owning GameObject. World values are not cached:
 * each read walks up the parent chain, so a change in an ancestor shows at once and deep chains
 * cost more. World setters convert the value into the parent's space and store only the local
 * result. Sibling order is the order of the owning list in the parent or scene, which is edited
 * here directly.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// `fmod` keeps the sign of its input, so negative results are shifted up: -30 gives 330, and 725
// gives 5.
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) {
        d += 360.0f;
    }
    // Rounding can give 360 exactly for a tiny negative angle.
    return d >= 360.0f ? 0.0f : d;
}

}  // namespace

// A transform lives inside its GameObject, so it answers with the owner's liveness. `t` must not
// be null.
const detail::LivenessPtr& refLiveness(const Transform* t) {
    return t->gameObject()->liveness();
}

glm::quat Transform::eulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first, which gives the order z, x, y. `quatToEuler` relies on this
    // same product, so the two must change together.
    return qy * qx * qz;
}

glm::vec3 Transform::quatToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz; m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // In this product m[2][1] is -sin(x). The clamp keeps rounding from pushing the value past 1,
    // where `asin` would return NaN.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    // `asin` only yields -90..90, so other x angles come back as an equal rotation written
    // differently: (100, 0, 0) reads as (80, 180, 180).
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    // Past roughly 89.7 degrees of pitch, cos(x) is so small that the matrix entries used for y
    // and z are mostly rounding noise.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: only y + z is defined, give it all to y.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const {
    return quatToEuler(rotation_);
}
void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    rotation_ = eulerToQuat(degrees);
}

void Transform::setLocalEulerZ(float degrees) {
    glm::vec3 e = localEulerAngles();
    e.z = degrees;
    rotation_ = eulerToQuat(e);
}

void Transform::rotateZ(float degrees) {
    rotation_ = rotation_ * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position_);
    m *= glm::mat4_cast(rotation_);
    return glm::scale(m, scale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = localMatrix();
    for (const GameObject* p = owner_->parent(); p; p = p->parent()) {
        // Each ancestor multiplies from the left, so a point passes through the object's own
        // matrix first and the root's last.
        m = p->transform()->localMatrix() * m;
    }
    return m;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    const GameObject* p = owner_->parent();
    // `position_` is already in the parent's space, so the parent's matrix is applied and not this
    // object's own.
    return p ? glm::vec3(p->transform()->localToWorldMatrix() * glm::vec4(position_, 1.0f)) : position_;
}

void Transform::setPosition(const glm::vec3& p) {
    const GameObject* parent = owner_->parent();
    position_ = parent ? glm::vec3(parent->transform()->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p;
}

glm::quat Transform::rotation() const {
    glm::quat q = rotation_;
    for (const GameObject* p = owner_->parent(); p; p = p->parent()) {
        // Only rotations are combined here; ancestor scale has no influence on the result.
        q = p->transform()->rotation_ * q;
    }
    return q;
}

void Transform::setRotation(const glm::quat& q) {
    const GameObject* parent = owner_->parent();
    // World rotation is parent * local, so the local part is the parent's inverse times `q`, in
    // that order.
    rotation_ = parent ? glm::inverse(parent->transform()->rotation()) * q : q;
}

glm::vec3 Transform::eulerAngles() const {
    return quatToEuler(rotation());
}
void Transform::setEulerAngles(const glm::vec3& degrees) {
    setRotation(eulerToQuat(degrees));
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? p->transform() : nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    owner_->setParent(parent ? parent->gameObject() : nullptr, worldPositionStays);
}

std::size_t Transform::childCount() const {
    return owner_->childCount();
}

Transform* Transform::getChild(std::size_t index) const {
    GameObject* c = owner_->child(index);
    return c ? c->transform() : nullptr;
}

Transform* Transform::find(std::string_view path) const {
    GameObject* o = owner_->findChild(path);
    return o ? o->transform() : nullptr;
}

std::size_t Transform::siblingIndex() const {
    const GameObject* p = owner_->parent();
    if (p) {
        for (std::size_t i = 0; i < p->childCount(); ++i) {
            if (p->child(i) == owner_) {
                return i;
            }
        }
        return 0;
    }
    if (Scene* s = owner_->scene()) {
        for (std::size_t i = 0; i < s->rootCount(); ++i) {
            if (s->root(i) == owner_) {
                return i;
            }
        }
    }
    // An object with neither parent nor scene also reports 0.
    return 0;
}

void Transform::setSiblingIndex(std::size_t index) {
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (GameObject* p = owner_->parent()) {
        list = &p->children_;
    } else if (Scene* s = owner_->scene()) {
        list = &s->roots_;
    }
    if (!list || list->empty()) {
        return;
    }
    auto it = std::find_if(list->begin(), list->end(), [this](const auto& c) { return c.get() == owner_; });
    if (it == list->end()) {
        return;
    }
    // Ownership is taken out before the erase; otherwise erasing the element would destroy the
    // GameObject and this transform with it.
    std::unique_ptr<GameObject> self = std::move(*it);
    list->erase(it);
    // The index counts places after the removal: in [A, B, C], moving A to 1 gives [B, A, C].
    // Larger values are clamped to the end.
    index = std::min(index, list->size());
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Transform::setAsLastSibling() {
    // Relies on the clamp in `setSiblingIndex` to mean the end of the list.
    setSiblingIndex(SIZE_MAX);
}

}  // namespace engine
