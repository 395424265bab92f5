/*
 * Checks Transform's angle conversion, how world values are computed through parents, and sibling
 * order. World values are derived from the local ones along the parent chain, so most checks set
 * local values and read world ones, or the reverse. Changing the parent either keeps the world
 * placement or, with false as second argument, keeps the local values.
 */
#include <glm/gtc/epsilon.hpp>

#include "SceneTestSupport.h"
#include "engine/scene/Transform.h"

using namespace engine;

namespace {

class TransformTest : public scenetest::SceneTest {};

// Rotations leave small rounding errors, so each component may differ by up to 1e-4. On failure
// the message shows a, the computed value.
void expectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f))) << a.x << "," << a.y << "," << a.z;
}

TEST_F(TransformTest, EulerAnglesRoundTripInZeroTo360) {
    const glm::vec3 cases[] = {{0, 0, 0}, {0, 0, 90}, {10, 20, 30}, {0, 0, 270}, {350, 45, 180}};
    for (const auto& e : cases) {
        expectNear(Transform::quatToEuler(Transform::eulerToQuat(e)), e);
    }
    // -90 reads back as 270, the way angles are reported everywhere.
    expectNear(Transform::quatToEuler(Transform::eulerToQuat({0, 0, -90})), {0, 0, 270});
    // z applies first: rotating (1,0,0) by z 90 then y 90 gives (0,1,0) then stays (0,1,0).
    expectNear(Transform::eulerToQuat({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
}

TEST_F(TransformTest, WorldValuesFollowTheParentChain) {
    auto* parent = GameObject::create("parent");
    parent->transform()->setLocalPosition({0, 0, 10});
    parent->transform()->setLocalEulerZ(90);
    parent->transform()->setLocalScale(glm::vec3(2));
    auto* child = GameObject::create("child", parent);
    child->transform()->setLocalPosition({1, 0, 0});
    // Scale comes first, then rotation, then translation: (1,0,0) becomes (2,0,0), then (0,2,0),
    // then (0,2,10).
    expectNear(child->transform()->position(), {0, 2, 10});
    child->transform()->setPosition({0, 0, 0});
    // The same steps backwards: the offset from the parent is (0,0,-10), turning about z leaves it
    // alone, and dividing by 2 gives (0,0,-5).
    expectNear(child->transform()->localPosition(), {0, 0, -5});
    child->transform()->rotateZ(45);
    // The parent's 90 degrees plus the child's own 45.
    EXPECT_NEAR(child->transform()->eulerAngles().z, 135.0f, 1e-3);

    // Keeping the world placement while changing parents.
    child->transform()->setLocalPosition({1, 0, 0});
    child->setParent(nullptr);
    expectNear(child->transform()->localPosition(), {0, 2, 10});
    expectNear(child->transform()->localScale(), glm::vec3(2));
    EXPECT_NEAR(child->transform()->localEulerZ(), 135.0f, 1e-3);
    child->transform()->setParent(parent->transform(), false);
    // The local numbers are unchanged, so the child now sits elsewhere in the world.
    expectNear(child->transform()->localPosition(), {0, 2, 10});
}

TEST_F(TransformTest, SiblingOrderAndRefusedMoves) {
    auto* root = GameObject::create("root");
    auto* a = GameObject::create("a", root);
    auto* b = GameObject::create("b", root);
    b->transform()->setAsFirstSibling();
    EXPECT_EQ(root->child(0), b);
    EXPECT_EQ(a->transform()->siblingIndex(), 1u);
    // Accepting this would close a loop in the parent chain. The call changes nothing, and the
    // checks below find the old tree.
    root->setParent(a);  // under its own child: refused
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(root->transform()->getChild(1), a->transform());
    EXPECT_EQ(root->transform()->getChild(2), nullptr);
}

}  // namespace
