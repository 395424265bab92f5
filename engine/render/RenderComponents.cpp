/*
 * Tells the component registry which render component types exist, under what names, and which of
 * their members can be set by name. Each type is added with a chain of field() calls that pair a
 * name with a member pointer. A member left out of its chain is not reachable through this
 * registration.
 */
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
    // Set before the work, so a nested call would return at once.
    done = true;
    auto& registry = ComponentRegistry::instance();
    registry.add<MeshRenderer>("MeshRenderer")
        .field("shaders", &Renderer::shaders)
        .field("colors", &Renderer::colors)
        .field("floats", &Renderer::floats)
        .field("visible", &Renderer::visible);
    // The members inherited from Renderer are listed again for each concrete type, so a new shared
    // field has to be added to each chain that should offer it.
    registry.add<TrailRenderer>("TrailRenderer")
        .field("shaders", &Renderer::shaders)
        .field("colors", &Renderer::colors)
        .field("floats", &Renderer::floats)
        .field("visible", &Renderer::visible)
        .field("time", &TrailRenderer::time);
    // Registered without fields: its constructor makes an empty mesh to be filled in place.
    registry.add<MeshFilter>("MeshFilter");
    registry.add<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("minHorizontalFieldOfView", &Camera::minHorizontalFieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("backgroundColor", &Camera::backgroundColor);
    registry.add<BloomEffect>("BloomEffect")
        .field("threshold", &BloomEffect::threshold)
        .field("intensity", &BloomEffect::intensity);
    registry.add<ParticleSystem>("ParticleSystem")
        .field("shaders", &Renderer::shaders)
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
}

}  // namespace engine::render
