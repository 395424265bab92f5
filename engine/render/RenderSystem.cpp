/*
 * Turns the current scene into backend calls once per frame. prepareFrame() sets up the camera,
 * then walks the scene to fill the draw list, the particle list and the trail paths; renderFrame()
 * then sends meshes, trails, particles and the UI overlay to the backend in that order. The
 * drawing steps read params_ and the camera axes, so setupCamera() has to run before them.
 * skipFrame() does the scene half alone.
 */
#include "engine/render/RenderSystem.h"

#include <stb_image.h>

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/platform/Config.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screenshot.h"
#include "engine/render/ShaderCatalog.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"

namespace engine::render {
namespace {

// Sprite and ribbon sizes when a material does not say.
constexpr float kParticleSize = 0.12f;
constexpr float kTrailWidth = 0.3f;
// A trail starts from behind what leaves it: its first stretch fades in rather than
// crossing the object (a ball seen from behind and above would show it drawn over itself).
constexpr float kTrailHeadFade = 1.2f;

// The camera object when no Camera component exists: the first active object named "Camera".
const GameObject* findCameraObject(const GameObject* o) {
    // An inactive object rules out its whole branch. The object itself is tested before its
    // children, so a match nearer the root wins along a path.
    if (!o->activeInHierarchy()) {
        return nullptr;
    }
    if (o->name() == "Camera") {
        return o;
    }
    for (std::size_t i = 0; i < o->childCount(); ++i) {
        if (const GameObject* c = o->child(i); c && !c->isDestroyed()) {
            if (const GameObject* found = findCameraObject(c)) {
                return found;
            }
        }
    }
    return nullptr;
}

// An active bloom effect on the camera object or one of its children (a component, or
// an object named "Bloom" as level templates have it).
bool findBloom(const GameObject* camera, BloomParams& out) {
    auto check = [&](const GameObject* o) {
        if (!o->activeInHierarchy()) {
            return false;
        }
        if (const auto* b = o->getComponent<BloomEffect>(); b && b->isActiveAndEnabled()) {
            out.threshold = b->threshold;
            out.intensity = b->intensity;
            return true;
        }
        // An object found by name alone carries no values, so `out` keeps the defaults the caller
        // put there.
        return o != camera && o->name() == "Bloom";
    };
    if (check(camera)) {
        return true;
    }
    for (std::size_t i = 0; i < camera->childCount(); ++i) {
        if (const GameObject* c = camera->child(i); c && !c->isDestroyed() && check(c)) {
            return true;
        }
    }
    return false;
}

// The image of the packaged atlas "Atlas/<name>": the texture file its description names, beside it.
bool loadPackagedAtlasImage(const std::string& name, int& width, int& height,
                            std::vector<std::uint8_t>& rgba) {
    const auto atlas = ui::SpriteAtlas::find(name);
    if (!atlas) {
        return false;
    }
    const std::string file = (Resources::root() / "Atlas" / atlas->texture()).string();
    int channels = 0;
    // The last argument asks stb_image for four channels whatever the file holds, so the copy
    // below can count on width * height * 4 bytes.
    stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        return false;
    }
    rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace

std::unique_ptr<RenderSystem> RenderSystem::createForWindow(Window& window, std::string& error) {
    // The window has to be current before the GL backend is created; failure of either step yields
    // null.
    if (!window.makeCurrent(error)) {
        return nullptr;
    }
    auto backend = GlRenderBackend::create(error);
    if (!backend) {
        return nullptr;
    }
    backend->setMultisampling(static_cast<int>(Config::getInt("multisampling", 4)));
    // The callback asks for the size each frame, so resizes are picked up, but it holds a plain
    // pointer: the window must outlive the render system.
    Window* w = &window;
    return std::make_unique<RenderSystem>(std::move(backend),
                                          [w](int& width, int& height) { w->drawableSize(width, height); });
}

std::unique_ptr<RenderSystem> RenderSystem::createHeadless(int width, int height) {
    return std::make_unique<RenderSystem>(std::make_unique<NullRenderBackend>(),
                                          [width, height](int& w, int& h) {
                                              w = width;
                                              h = height;
                                          });
}

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend,
                           std::function<void(int&, int&)> viewportSize)
    : backend_(std::move(backend)), viewportSize_(std::move(viewportSize)) {
    uiRenderer_.setAtlasLoader(loadPackagedAtlasImage);
    uiRenderer_.setGlyphAtlas(&ui::UiFonts::glyphAtlas());
}

RenderSystem::~RenderSystem() {
    // The stage callback holds `this`, so it is removed first. The UI renderer is released through
    // the backend, which as a member is still alive in the destructor's body.
    detach();
    uiRenderer_.release(*backend_);
}

void RenderSystem::attach(Engine& engine) {
    // Dropping an earlier registration keeps at most one Render stage per system, so attaching
    // twice does not draw twice.
    detach();
    engine_ = &engine;
    token_ = engine.addStage(FrameStage::Render, [this] { renderFrame(); });
}

void RenderSystem::detach() {
    // The engine is not owned: the stage is removed only while that engine is still the current
    // one, otherwise the pointer is just forgotten.
    if (engine_ && Engine::current() == engine_) {
        engine_->removeStage(token_);
    }
    engine_ = nullptr;
    token_ = 0;
}

// Picks the view in three steps: the first Camera component found in root order, then an object
// named "Camera" combined with the fallback camera's lens, then that lens at the origin without
// rotation.
void RenderSystem::setupCamera(Scene& scene, int width, int height) {
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const Camera* camera = nullptr;
    const GameObject* cameraObject = nullptr;
    for (std::size_t i = 0; i < scene.rootCount() && !camera; ++i) {
        if (GameObject* r = scene.root(i); r && !r->isDestroyed()) {
            camera = r->getComponentInChildren<Camera>();
        }
    }
    if (camera) {
        cameraObject = camera->gameObject();
    } else {
        for (std::size_t i = 0; i < scene.rootCount() && !cameraObject; ++i) {
            if (GameObject* r = scene.root(i); r && !r->isDestroyed()) {
                cameraObject = findCameraObject(r);
            }
        }
    }
    const Camera& cam = camera ? *camera : fallbackCamera_;
    params_.width = width;
    params_.height = height;
    params_.clearColor = cam.backgroundColor;
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    if (cameraObject) {
        params_.cameraPosition = cameraObject->transform()->position();
        rotation = cameraObject->transform()->rotation();
    } else {
        params_.cameraPosition = glm::vec3(0.0f);
    }
    params_.view = cameraView(params_.cameraPosition, rotation);
    params_.projection = cam.projectionMatrix(aspect);
    // The camera's right and up axes in world space; drawParticles() spans its billboards along
    // them.
    cameraRight_ = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    cameraUp_ = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    // Reset each frame because findBloom() writes values only when it finds a component; last
    // frame's would otherwise stay.
    params_.bloom = BloomParams{};
    params_.bloom.enabled = cameraObject && findBloom(cameraObject, params_.bloom);

    const RenderSettings& settings = RenderSettings::current();
    // Colour and density come from the scene settings, while mode, start and end come from
    // options_; with fog off the defaults stand.
    params_.fog = FogParams{};
    if (settings.fog) {
        params_.fog.mode = options_.fogMode;
        params_.fog.color = settings.fogColor;
        params_.fog.density = settings.fogDensity;
        params_.fog.start = options_.fogStart;
        params_.fog.end = options_.fogEnd;
        // Far things fade into the fog, so the backdrop is the fog itself.
        params_.clearColor = settings.fogColor;
    }
    params_.time = static_cast<float>(Time::time());
}

// Walks the active scene tree depth first, with a stack instead of recursion, and sorts renderers
// by kind: particle systems are queued, trails sampled, meshes added to the draw list.
void RenderSystem::collect(Scene& scene) {
    particles_.clear();
    stack_.clear();
    // Pushed backwards so they pop in scene order: roots A, B, C go on as C, B, A and A comes off
    // first. Children below work the same way.
    for (std::size_t i = scene.rootCount(); i-- > 0;) {
        stack_.push_back(scene.root(i));
    }
    while (!stack_.empty()) {
        const GameObject* o = stack_.back();
        stack_.pop_back();
        if (!o || o->isDestroyed() || !o->activeInHierarchy()) {
            // Skipping here also leaves the children unpushed, which drops the whole branch.
            continue;
        }
        for (std::size_t c = 0; c < o->componentCount(); ++c) {
            auto* r = dynamic_cast<Renderer*>(o->componentAt(c));
            if (!r || !r->visible || !r->isActiveAndEnabled()) {
                continue;
            }
            if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
                if (!ps->particles().empty()) {
                    particles_.push_back(ps);
                }
            } else if (auto* trail = dynamic_cast<TrailRenderer*>(r)) {
                // Makes an entry for a trail seen for the first time; the frame stamp is what
                // keeps it through the cleanup at the end.
                Trail& t = trails_[trail];
                t.renderer = trail;
                t.seen = frame_;
                t.path.sample(o->transform()->position(), Time::time(), trail->time);
            } else if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
                const auto* filter = o->getComponent<MeshFilter>();
                if (filter && filter->mesh) {
                    // Only the first material is used for the mesh, however many the renderer has.
                    drawList_.add(*filter->mesh, *mr->materials().front(),
                                  o->transform()->localToWorldMatrix(), &filter->mesh);
                }
            }
        }
        for (std::size_t i = o->childCount(); i-- > 0;) {
            stack_.push_back(o->child(i));
        }
    }
    // Trails of objects gone or hidden this frame start afresh when they come back.
    std::erase_if(trails_,
                  [&](const auto& kv) { return kv.second.seen != frame_ || !kv.second.renderer.get(); });
}

void RenderSystem::drawParticles() {
    for (ParticleSystem* ps : particles_) {
        const Material& m = *ps->materials().front();
        const glm::mat4 world = ps->transform()->localToWorldMatrix();
        const float size = m.getFloat("_Size", kParticleSize);
        sprites_.clear();
        for (const ParticleSystem::Particle& p : ps->particles()) {
            // Life runs from 1 at birth to 0: age 0.15 of 0.6 gives 0.75, so alpha is 0.75 and the
            // default size 0.12 becomes 0.12 * 0.875 = 0.105. A lifetime of 0 or less counts as
            // over, which avoids the division.
            const float life = p.lifetime > 0.0f ? std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f) : 0.0f;
            if (life <= 0.0f) {
                continue;
            }
            // Fade out and shrink a little over the particle's life.
            const glm::vec4 color(1.0f, 1.0f, 1.0f, life);
            appendBillboard(sprites_, glm::vec3(world * glm::vec4(p.position, 1.0f)),
                            size * (0.5f + 0.5f * life), color, cameraRight_, cameraUp_);
        }
        const ShaderInfo info = shaderInfo(m.shader());
        // The fade lives in the vertex alpha, which opaque blending would not show, so an opaque
        // shader is drawn with alpha blending.
        backend_->drawSprites(m, info.blend == BlendMode::Opaque ? BlendMode::Alpha : info.blend,
                              SpriteShape::Round, sprites_);
    }
}

void RenderSystem::drawTrails() {
    const double now = Time::time();
    for (auto& [key, t] : trails_) {
        TrailRenderer* r = t.renderer.get();
        if (!r) {
            continue;
        }
        const Material& m = *r->materials().front();
        sprites_.clear();
        // Uses the same clock and trail time that collect() passed to sample().
        t.path.appendRibbon(sprites_, params_.cameraPosition, m.getFloat("_Width", kTrailWidth),
                            glm::vec4(1.0f), now, r->time, m.getFloat("_HeadFade", kTrailHeadFade));
        const ShaderInfo info = shaderInfo(m.shader());
        backend_->drawSprites(m, info.blend == BlendMode::Opaque ? BlendMode::Alpha : info.blend,
                              SpriteShape::Ribbon, sprites_);
    }
}

void RenderSystem::prepareFrame(int width, int height) {
    // Must change before collect(), which stamps trails with it and drops those bearing an older
    // number.
    ++frame_;
    Scene* scene = Scene::current();
    // Begun with identity matrices for the case without a scene; with one, it is begun again once
    // setupCamera() has the real matrices.
    drawList_.begin(glm::mat4(1.0f), glm::mat4(1.0f));
    if (scene) {
        setupCamera(*scene, width, height);
        drawList_.begin(params_.view, params_.projection);
        collect(*scene);
    } else {
        params_ = FrameParams{};
        params_.width = width;
        params_.height = height;
    }
}

// Does the scene side of a frame without drawing, so trail paths keep getting samples while no
// frame goes to the backend.
void RenderSystem::skipFrame() {
    int width = 0;
    int height = 0;
    viewportSize_(width, height);
    prepareFrame(std::max(width, 1), std::max(height, 1));
}

void RenderSystem::renderFrame() {
    int width = 0;
    int height = 0;
    viewportSize_(width, height);
    // Clamped so that a zero-sized drawable still gives a finite, non-zero aspect ratio.
    width = std::max(width, 1);
    height = std::max(height, 1);
    prepareFrame(width, height);
    drawList_.finish();

    backend_->beginFrame(params_);
    for (const DrawBatch& b : drawList_.batches()) {
        backend_->drawBatch(drawList_, b);
    }
    // Trails and particles blend over what is already drawn, so they follow the meshes.
    drawTrails();
    drawParticles();
    if (uiSource_) {
        if (const ui::UiDrawList* list = uiSource_()) {
            // build() is given the backend and fills uiData_, so it has to run before drawUi()
            // reads that.
            uiRenderer_.build(*list, glm::vec2(static_cast<float>(width), static_cast<float>(height)),
                              *backend_, uiData_);
            backend_->drawUi(uiData_);
        }
    }
    backend_->endFrame();
}

bool RenderSystem::saveScreenshot(const std::filesystem::path& path, std::string& error) {
    int width = 0;
    int height = 0;
    // The null backend refuses here, which gives "the null renderer has no frame to save".
    if (!backend_->readPixels(pixels_, width, height)) {
        error = std::string("the ") + backend_->name() + " renderer has no frame to save";
        return false;
    }
    return writePng(path, pixels_, width, height, error);
}

}  // namespace engine::render
