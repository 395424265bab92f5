#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine::render {

void registerRenderComponents() {
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterComponent<MeshRenderer>("MeshRenderer", [](auto& t) {
        t.field("shaders", &Renderer::shaders)
            .field("colors", &Renderer::colors)
            .field("floats", &Renderer::floats)
            .field("visible", &Renderer::visible);
    });
    RegisterComponent<TrailRenderer>("TrailRenderer", [](auto& t) {
        t.field("shaders", &Renderer::shaders)
            .field("colors", &Renderer::colors)
            .field("floats", &Renderer::floats)
            .field("visible", &Renderer::visible)
            .field("time", &TrailRenderer::time);
    });
    RegisterComponent<MeshFilter>("MeshFilter");
    RegisterComponent<Camera>("Camera", [](auto& t) {
        t.field("fieldOfView", &Camera::fieldOfView)
            .field("minHorizontalFieldOfView", &Camera::minHorizontalFieldOfView)
            .field("nearClip", &Camera::nearClip)
            .field("farClip", &Camera::farClip)
            .field("backgroundColor", &Camera::backgroundColor);
    });
    RegisterComponent<BloomEffect>("BloomEffect", [](auto& t) {
        t.field("threshold", &BloomEffect::threshold).field("intensity", &BloomEffect::intensity);
    });
    RegisterComponent<ParticleSystem>("ParticleSystem", [](auto& t) {
        t.field("shaders", &Renderer::shaders)
            .field("colors", &Renderer::colors)
            .field("floats", &Renderer::floats)
            .field("maxParticles", &ParticleSystem::maxParticles)
            .field("burstCount", &ParticleSystem::burstCount)
            .field("rate", &ParticleSystem::rate)
            .field("duration", &ParticleSystem::duration)
            .field("startSpeed", &ParticleSystem::startSpeed)
            .field("startLifetime", &ParticleSystem::startLifetime)
            .field("playOnAwake", &ParticleSystem::playOnAwake)
            .field("loop", &ParticleSystem::loop)
            .field("velocityZ", &ParticleSystem::velocityZ);
    });
}

}  // namespace engine::render
