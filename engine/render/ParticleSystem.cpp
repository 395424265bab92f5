/*
 * Keeps a capped list of particles: play() resets the clock and adds a burst, and simulate() ages,
 * moves, removes and then adds particles on each update. Stopping ends emission only, so particles
 * already out live on until their lifetime is reached.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Time.h"

namespace engine::render {

void ParticleSystem::awake() {
    Renderer::awake();
    particles_.reserve(static_cast<std::size_t>(std::max(0, maxParticles)));
    if (playOnAwake)
        play();
}

void ParticleSystem::play() {
    playing_ = true;
    elapsed_ = 0.0f;
    emitCarry_ = 0.0f;
    emit(burstCount);
}

void ParticleSystem::stop() {
    playing_ = false;
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A small deterministic generator: effects look the same on every run.
        auto next = [this] {
            seed_ = seed_ * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly; dividing by 2^24 gives [0, 1), which is then
            // stretched to [-1, 1).
            return static_cast<float>(seed_ >> 8) / 16777216.0f * 2.0f - 1.0f;
        };
        glm::vec3 dir(next(), next(), next());
        const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        dir = len > 0.0f ? dir / len : glm::vec3(0, 1, 0);
        particles_.push_back(Particle{glm::vec3(0.0f), dir * startSpeed, 0.0f, startLifetime});
    }
}

void ParticleSystem::simulate(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt + glm::vec3(0, 0, velocityZ * zMultiplier * dt);
    }
    // Expired particles go first, which frees room under maxParticles for those emitted below.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_)
        return;
    elapsed_ += dt;
    if (rate > 0.0f) {
        // The fraction is carried over: at rate 20 and dt 0.02 each step adds 0.4, so the third
        // reaches 1.2, emits one and keeps 0.2.
        emitCarry_ += rate * dt;
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        emit(n);
    }
    if (elapsed_ >= duration) {
        if (loop) {
            elapsed_ = 0.0f;
            emit(burstCount);
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::update() {
    simulate(Time::deltaTime());
}

}  // namespace engine::render
