#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {
namespace {

glm::mat4 at(glm::vec3 p) {
    return glm::translate(glm::mat4(1.0f), p);
}

std::shared_ptr<render::Mesh> oneTriangle() {
    auto m = std::make_shared<render::Mesh>();
    const glm::vec3 v[] = {{-1, 0, 0}, {1, 0, 0}, {0, 2, 0}};
    const std::uint32_t t[] = {0, 1, 2};
    m->setVertices(v);
    m->setTriangles(t);
    return m;
}

TEST(Overlap, ShapePairs) {
    Collider ball(ColliderShape::Sphere);
    ball.radius = 0.5f;
    Collider other(ColliderShape::Sphere);
    other.radius = 0.5f;
    struct Case {
        glm::vec3 ballAt;
        bool hit;
    };
    for (const Case c : {Case{{0.99f, 0, 0}, true}, Case{{1.01f, 0, 0}, false}}) {
        ball.worldMatrix = at(c.ballAt);
        EXPECT_EQ(overlaps(ball, other), c.hit) << c.ballAt.x;
    }

    // A long box scaled along z and turned 90 degrees about z: its size (1, 1, 1) becomes 1 x 1 x 40.
    Collider box(ColliderShape::Box);
    box.worldMatrix = at({0, 0, 20}) * glm::rotate(glm::mat4(1), glm::radians(90.0f), {0, 0, 1}) *
                      glm::scale(glm::mat4(1), {1, 1, 40});
    for (const Case c : {Case{{0, 0, 0.7f}, true}, Case{{0, 0, -0.7f}, false}, Case{{0.99f, 0, 30}, true},
                         Case{{0, 1.01f, 30}, false}, Case{{0, 0, 40.49f}, true}}) {
        ball.worldMatrix = at(c.ballAt);
        EXPECT_EQ(overlaps(ball, box), c.hit) << c.ballAt.x << "," << c.ballAt.y << "," << c.ballAt.z;
        EXPECT_EQ(overlaps(box, ball), c.hit);
    }

    Collider mesh(ColliderShape::Mesh);
    const auto triangle = oneTriangle();
    mesh.mesh = triangle;
    mesh.worldMatrix = at({0, 0, 5});
    for (const Case c : {Case{{0, 1, 5.4f}, true}, Case{{0, 1, 5.6f}, false}, Case{{1.3f, 0, 5}, true},
                         Case{{0, 2.6f, 5}, false}}) {
        ball.worldMatrix = at(c.ballAt);
        EXPECT_EQ(overlaps(ball, mesh), c.hit) << c.ballAt.x << "," << c.ballAt.y << "," << c.ballAt.z;
    }
    // A mesh rebuilt in place (a shrinking arch) is met where its new triangles are.
    const glm::vec3 raised[] = {{-1, 10, 0}, {1, 10, 0}, {0, 12, 0}};
    triangle->setVertices(raised);
    ball.worldMatrix = at({0, 1, 5.4f});
    EXPECT_FALSE(overlaps(ball, mesh));
    ball.worldMatrix = at({0, 11, 5.4f});
    EXPECT_TRUE(overlaps(ball, mesh));
    triangle->setVertices(std::span<const glm::vec3>());
    EXPECT_FALSE(overlaps(ball, mesh));
    const glm::vec3 back[] = {{-1, 0, 0}, {1, 0, 0}, {0, 2, 0}};
    triangle->setVertices(back);
    // Scaling the sphere's object scales its radius.
    ball.worldMatrix = glm::scale(at({0, 1, 5.9f}), {2, 2, 2});
    EXPECT_TRUE(overlaps(ball, mesh));
    EXPECT_FALSE(overlaps(box, mesh));  // no box-mesh pair: only spheres touch things
}

struct Recorder {
    std::vector<std::string> enters;
    void watch(Collider& c) {
        c.onTriggerEnter = [this](Collider& self, Collider& other) {
            enters.push_back(self.tag + ">" + other.tag);
        };
    }
};

TEST(PhysicsWorld, EnterOncePerOverlapAndAgainAfterLeavingOrSwitchingOff) {
    PhysicsWorld world;
    Recorder rec;
    Collider ball(ColliderShape::Sphere);
    ball.isTrigger = true;
    ball.tag = "ball";
    Collider gem(ColliderShape::Sphere);
    gem.tag = "gem";
    rec.watch(ball);
    rec.watch(gem);
    world.add(ball);
    world.add(gem);
    world.step();
    world.step();
    EXPECT_EQ(rec.enters, (std::vector<std::string>{"ball>gem", "gem>ball"}));

    rec.enters.clear();
    ball.worldMatrix = at({5, 0, 0});
    world.step();
    ball.worldMatrix = at({0, 0, 0});
    world.step();
    EXPECT_EQ(rec.enters.size(), 2u);

    rec.enters.clear();
    gem.enabled = false;
    world.step();
    EXPECT_TRUE(rec.enters.empty());
    gem.enabled = true;
    world.step();
    EXPECT_EQ(rec.enters.size(), 2u);

    // Two plain colliders never report; two triggers report once per pair.
    rec.enters.clear();
    ball.isTrigger = false;
    ball.worldMatrix = at({5, 0, 0});
    world.step();
    ball.worldMatrix = at({0, 0, 0});
    world.step();
    EXPECT_TRUE(rec.enters.empty());
    ball.isTrigger = gem.isTrigger = true;
    world.step();
    EXPECT_EQ(rec.enters.size(), 2u);
}

TEST(PhysicsWorld, HandlersMayChangeTheWorldDuringAStep) {
    PhysicsWorld world;
    Collider ball(ColliderShape::Sphere);
    ball.isTrigger = true;
    auto doomed = std::make_unique<Collider>(ColliderShape::Sphere);
    Collider switchedOff(ColliderShape::Sphere);
    Collider late(ColliderShape::Sphere);
    int hits = 0;
    ball.onTriggerEnter = [&](Collider&, Collider& other) {
        ++hits;
        if (&other == doomed.get())
            doomed.reset();           // destroyed by the handler
        switchedOff.enabled = false;  // later pair of this step is skipped
        world.add(late);              // tested later in this same step
    };
    world.add(ball);
    world.add(*doomed);
    world.add(switchedOff);
    world.step();
    EXPECT_EQ(hits, 2);  // `doomed`, then `late`
    EXPECT_EQ(world.colliderCount(), 3u);
    switchedOff.enabled = true;
    world.step();
    EXPECT_EQ(hits, 3);  // `switchedOff` once it is back on
    {
        Collider temp(ColliderShape::Sphere);
        world.add(temp);
        EXPECT_EQ(world.colliderCount(), 4u);
    }
    EXPECT_EQ(world.colliderCount(), 3u);
}

// A fast ball (radius 0.45) that moves 3 units a step past things thinner than
// that: only a continuous trigger meets them, each where its way first touched it.
TEST(PhysicsWorld, ContinuousTriggerMeetsWhatItPassedBetweenSteps) {
    auto wall = std::make_shared<render::Mesh>();
    const glm::vec3 v[] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
    const std::uint32_t t[] = {0, 1, 2};
    wall->setVertices(v);
    wall->setTriangles(t);
    for (const bool continuous : {false, true}) {
        PhysicsWorld world;
        Collider ball(ColliderShape::Sphere);
        ball.isTrigger = true;
        ball.continuous = continuous;
        ball.radius = 0.45f;
        Collider gem(ColliderShape::Sphere);
        gem.tag = "gem";
        gem.radius = 0.4f;
        gem.worldMatrix = at({0, 0, 4});
        Collider box(ColliderShape::Box);
        box.tag = "box";
        box.size = {1, 1, 0.2f};
        box.worldMatrix = at({0, 0, 7});
        Collider mesh(ColliderShape::Mesh);
        mesh.tag = "mesh";
        mesh.mesh = wall;
        mesh.worldMatrix = at({0, 0, 10});
        Collider aside(ColliderShape::Sphere);  // passed at a distance
        aside.tag = "aside";
        aside.radius = 0.4f;
        aside.worldMatrix = at({1, 0, 4});
        std::vector<std::pair<std::string, float>> met;
        ball.onTriggerEnter = [&](Collider& self, Collider& other) {
            met.emplace_back(other.tag, self.contactCentre().z);
        };
        for (Collider* c : {&ball, &gem, &box, &mesh, &aside})
            world.add(*c);
        for (float z = 2.0f; z <= 12.0f; z += 3.0f) {  // 2, 5, 8, 11
            ball.worldMatrix = at({0, 0, z});
            world.step();
        }
        if (!continuous) {
            EXPECT_TRUE(met.empty());
            continue;
        }
        ASSERT_EQ(met.size(), 3u);
        EXPECT_EQ(met[0].first, "gem");
        EXPECT_NEAR(met[0].second, 4.0f - 0.85f, 1e-3);
        EXPECT_EQ(met[1].first, "box");
        EXPECT_NEAR(met[1].second, 7.0f - 0.1f - 0.45f, 1e-3);
        EXPECT_EQ(met[2].first, "mesh");
        EXPECT_NEAR(met[2].second, 10.0f - 0.45f, 1e-3);

        // A jump back (a rewind) passes nothing once the way is restarted; going
        // forward again from there meets the gem again.
        met.clear();
        ball.worldMatrix = at({0, 0, 1});
        ball.restartPath();
        world.step();
        EXPECT_TRUE(met.empty());
        ball.worldMatrix = at({0, 0, 5.5f});
        world.step();
        ASSERT_EQ(met.size(), 1u);
        EXPECT_EQ(met[0].first, "gem");
    }
}

// A trigger off its object's axis that turns 120 degrees in one step follows the
// arc round the axis, and meets what lies on the arc, not on the chord.
TEST(PhysicsWorld, ContinuousTriggerFollowsTheArcOfATurn) {
    PhysicsWorld world;
    Collider ball(ColliderShape::Sphere);
    ball.isTrigger = true;
    ball.continuous = true;
    ball.radius = 0.45f;
    ball.center = {0, -2, 0};
    Collider onArc(ColliderShape::Sphere);
    onArc.radius = 0.2f;
    // Halfway round: the centre (0, -2) turned 60 degrees about z.
    onArc.worldMatrix = at({2.0f * std::sin(glm::radians(60.0f)), -2.0f * std::cos(glm::radians(60.0f)), 0});
    int hits = 0;
    glm::vec3 where{0.0f};
    ball.onTriggerEnter = [&](Collider& self, Collider&) {
        ++hits;
        where = self.contactCentre();
    };
    world.add(ball);
    world.add(onArc);
    world.step();
    ball.worldMatrix = glm::rotate(glm::mat4(1.0f), glm::radians(120.0f), {0, 0, 1});
    world.step();
    EXPECT_EQ(hits, 1);
    EXPECT_NEAR(glm::length(glm::vec2(where)), 2.0f, 1e-2f);  // on the arc, short of the gem
    EXPECT_LT(glm::degrees(std::atan2(where.x, -where.y)), 60.0f);
}

}  // namespace
}  // namespace engine::physics
