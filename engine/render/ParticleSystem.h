#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/MeshRenderer.h"

namespace engine::render {

// A CPU particle effect: play() emits a burst (and keeps emitting at `rate`
// while it lasts); particles move with their velocity in the object's space.
// The renderer draws what `particles()` holds.
class ParticleSystem : public Renderer {
public:
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    int maxParticles = 64;
    int burstCount = 16;
    float rate = 0.0f;  // particles per second while playing
    float duration = 0.5f;
    float startSpeed = 2.0f;
    float startLifetime = 0.6f;
    bool playOnAwake = false;
    bool loop = false;
    // Velocity over lifetime along z, scaled by zMultiplier (the ball's trail).
    float velocityZ = 0.0f;
    float zMultiplier = 1.0f;

    // Starts the effect again from its first burst.
    void play();
    void stop();
    bool isPlaying() const { return playing_; }

    // Live particles; writable so effects can push them around.
    std::vector<Particle>& particles() { return particles_; }
    // Advances the effect by `dt` seconds (called by update()).
    void simulate(float dt);

protected:
    void awake() override;
    void update() override;

private:
    void emit(int count);
    std::vector<Particle> particles_;
    float elapsed_ = 0.0f;
    float emitCarry_ = 0.0f;
    std::uint32_t seed_ = 0x9e3779b9u;
    bool playing_ = false;
};

}  // namespace engine::render
