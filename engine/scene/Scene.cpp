#include "engine/scene/Scene.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneImpl.h"
#include "engine/scene/Template.h"

namespace engine {
namespace {

Scene* g_current = nullptr;

void logHookFailure(const Component* c, const char* hook, const char* what) {
    Log::error(c->typeName() + "." + hook + " failed on '" + c->name() + "': " + what);
}

}  // namespace

Scene::Scene() : impl_(std::make_unique<Impl>()) {
    // Room for a busy frame's destruction up front, so the first one does not allocate mid-play.
    impl_->doomedObjects.reserve(64);
    impl_->doomedComponents.reserve(64);
    impl_->subtreeScratch.reserve(64);
    impl_->hierarchyScratch.reserve(64);
}

void Scene::reserveComponents(std::size_t count) {
    impl_->componentRoom = count;
    keepComponentRoom();
}

void Scene::keepComponentRoom() {
    // In one frame as many may come as are out, and the slots of those leaving stay until
    // the frame ends: at least twice the count is kept free. Topping up gives three times
    // the count, so play (at most the count out) never brings the room under twice again.
    const std::size_t count = impl_->componentRoom;
    auto keep = [count](std::vector<Component*>& list) {
        if (list.capacity() < list.size() + 2 * count) {
            list.reserve(list.size() + 3 * count);
        }
    };
    keep(components_);
    keep(impl_->lateComponents);
    keep(impl_->pendingStart);
    keep(impl_->doomedComponents);
}

Scene::~Scene() {
    clear();
    if (g_current == this) {
        g_current = nullptr;
    }
}

Scene* Scene::current() {
    return g_current;
}
void Scene::setCurrent(Scene* scene) {
    g_current = scene;
}

GameObject* Scene::root(std::size_t index) const {
    return index < roots_.size() ? roots_[index].get() : nullptr;
}

GameObject* Scene::findRoot(std::string_view name) const {
    for (const auto& r : roots_) {
        if (r->name() == name && !r->isDestroyed() && r->activeInHierarchy()) {
            return r.get();
        }
    }
    return nullptr;
}

void Scene::unloadAll() {
    std::vector<GameObject*> doomed;
    for (const auto& r : roots_) {
        if (!r->keepOnLoad_) {
            doomed.push_back(r.get());
        }
    }
    for (GameObject* r : doomed) {
        destroy(r);
    }
}

GameObject* Scene::load(const Template& scene) {
    unloadAll();
    return instantiate(scene, static_cast<GameObject*>(nullptr));
}

GameObject* Scene::load(std::string_view templatePath) {
    auto t = Resources::load<Template>(templatePath);
    if (!t) {
        Log::warning("Scene::load: no template at '" + std::string(templatePath) + "'");
        return nullptr;
    }
    return load(*t);
}

void Scene::callHook(Component* c, void (Component::*hook)(), const char* name) {
    try {
        (c->*hook)();
    } catch (const std::exception& e) {
        logHookFailure(c, name, e.what());
    } catch (...) {
        logHookFailure(c, name, "unknown exception");
    }
}

void Scene::registerComponent(Component* c) {
    // Classes without update() or lateUpdate() stay off those lists: the frame never visits them.
    if (c->hookMask_ & Component::kUpdateHook) {
        c->sceneIndex_ = components_.size();
        components_.push_back(c);
    }
    if (c->hookMask_ & Component::kLateUpdateHook) {
        c->lateIndex_ = impl_->lateComponents.size();
        impl_->lateComponents.push_back(c);
    }
}

void Scene::sync(Component* c) {
    if (c->destroyedFlag_) {
        return;  // a destroyed component only gets its end-of-frame hooks
    }
    GameObject* o = c->gameObject_;
    if (!o->activeInHierarchy_) {
        impl_->tasks.stopOwnedBy(c);  // tasks end when their object is deactivated, even a disabled one's
        if (c->live_) {
            c->live_ = false;
            c->runnable_ = false;
            callHook(c, &Component::onDisable, "onDisable");
        }
        return;
    }
    if (!c->awoken_) {
        c->awoken_ = true;
        callHook(c, &Component::awake, "awake");
        if (c->destroyedFlag_ || !o->activeInHierarchy_) {
            return;
        }
    }
    if (c->enabled_ && !c->live_) {
        c->live_ = true;
        c->runnable_ = c->started_;
        if (!c->started_ && !c->pendingStart_) {
            c->pendingStart_ = true;
            impl_->pendingStart.push_back(c);
        }
        callHook(c, &Component::onEnable, "onEnable");
    } else if (!c->enabled_ && c->live_) {
        c->live_ = false;
        c->runnable_ = false;
        callHook(c, &Component::onDisable, "onDisable");
    }
}

void Scene::refreshHierarchy(GameObject* top) {
    // One list kept for every call, so that pooling objects in and out does not
    // allocate. A hook may activate other objects and so come back in here: each
    // call works on its own tail of the list and trims only that tail.
    std::vector<Component*>& changed = impl_->hierarchyScratch;
    const std::size_t first = changed.size();
    // Only objects whose state flips can flip their children, so the walk stops there.
    auto walk = [&changed](auto& self, GameObject* o) -> void {
        const bool want = o->scene_ && o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
        if (want == o->activeInHierarchy_) {
            return;
        }
        o->activeInHierarchy_ = want;
        for (const auto& c : o->components_) {
            changed.push_back(c.get());
        }
        for (const auto& ch : o->children_) {
            self(self, ch.get());
        }
    };
    walk(walk, top);
    const std::size_t last = changed.size();
    for (std::size_t i = first; i < last; ++i) {
        sync(changed[i]);
    }
    changed.resize(first);
}

void Scene::markDestroyed(Component* c) {
    if (c->destroyedFlag_) {
        return;
    }
    c->destroyedFlag_ = true;
    c->runnable_ = false;
    c->markDestroyed();
    impl_->tasks.stopOwnedBy(c);
}

void Scene::markDestroyed(GameObject* o) {
    o->markDestroyed();
    for (const auto& c : o->components_) {
        markDestroyed(c.get());
    }
    for (const auto& ch : o->children_) {
        markDestroyed(ch.get());
    }
}

detail::TaskScheduler& Scene::scheduler() {
    return impl_->tasks;
}

void Scene::runStart(std::uint64_t /*frame*/) {
    auto& pending = impl_->pendingStart;
    const std::size_t count = pending.size();  // components enabled by a start() wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = pending[i];
        c->pendingStart_ = false;
        if (c->destroyedFlag_ || c->started_ || !c->live_) {
            continue;  // a disabled one is queued again when it is next enabled
        }
        c->started_ = true;
        c->runnable_ = true;
        callHook(c, &Component::start, "start");
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
}

// The hot loop: one flag test and one virtual call per component that has an update(). Components
// added by an update() are past `count` and wait for their start().
void Scene::runUpdate() {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->runnable_) {
            try {
                c->update();
            } catch (const std::exception& e) {
                logHookFailure(c, "update", e.what());
            } catch (...) {
                logHookFailure(c, "update", "unknown exception");
            }
        }
    }
}

void Scene::runLateUpdate() {
    auto& list = impl_->lateComponents;
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c && c->runnable_) {
            try {
                c->lateUpdate();
            } catch (const std::exception& e) {
                logHookFailure(c, "lateUpdate", e.what());
            } catch (...) {
                logHookFailure(c, "lateUpdate", "unknown exception");
            }
        }
    }
}

void Scene::runTasks(std::uint64_t frame) {
    frame_ = frame;
    impl_->tasks.run();
}

namespace {

void collectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (std::size_t i = 0; i < o->childCount(); ++i) {
        collectSubtree(o->child(i), out);
    }
}

}  // namespace

void Scene::flushDestroyed() {
    auto& objects = impl_->doomedObjects;
    auto& comps = impl_->doomedComponents;
    if (objects.empty() && comps.empty()) {
        keepComponentRoom();
        return;
    }
    // Every hook runs before any memory goes, so a hook may still look at
    // anything destroyed this frame. Hooks may destroy more: the lists grow.
    // The end-of-frame hooks of one destroyed component; safe to run twice.
    auto finalHooks = [](Component* c, bool withDisable) {
        if (withDisable && c->live_) {
            c->live_ = false;
            callHook(c, &Component::onDisable, "onDisable");
        }
        if (c->awoken_) {
            c->awoken_ = false;  // from here on no onDestroy is owed
            callHook(c, &Component::onDestroy, "onDestroy");
        }
    };
    std::size_t oi = 0;
    std::size_t ci = 0;
    // Kept between frames: destroying an object costs no allocation of its own.
    std::vector<GameObject*>& subtree = impl_->subtreeScratch;
    while (oi < objects.size() || ci < comps.size()) {
        while (ci < comps.size()) {
            Component* c = comps[ci++];
            finalHooks(c, true);
        }
        while (oi < objects.size()) {
            subtree.clear();
            collectSubtree(objects[oi++], subtree);
            for (GameObject* o : subtree) {
                for (std::size_t k = 0; k < o->components_.size(); ++k) {
                    Component* c = o->components_[k].get();
                    if (c->live_) {
                        c->live_ = false;
                        callHook(c, &Component::onDisable, "onDisable");
                    }
                }
            }
            for (GameObject* o : subtree) {
                for (std::size_t k = 0; k < o->components_.size(); ++k) {
                    finalHooks(o->components_[k].get(), false);
                }
            }
        }
    }

    impl_->tasks.sweep();
    std::erase_if(impl_->pendingStart, [](const Component* c) { return c->destroyedFlag_; });

    auto release = [this](Component* c) {
        if (c->sceneIndex_ < components_.size() && components_[c->sceneIndex_] == c) {
            components_[c->sceneIndex_] = nullptr;
        }
        auto& late = impl_->lateComponents;
        if (c->lateIndex_ < late.size() && late[c->lateIndex_] == c) {
            late[c->lateIndex_] = nullptr;
        }
        impl_->holes = true;
    };
    for (Component* c : comps) {
        GameObject* o = c->gameObject_;
        if (o->isDestroyed()) {
            continue;  // goes with its object below
        }
        release(c);
        std::erase_if(o->components_, [c](const auto& p) { return p.get() == c; });
    }
    for (GameObject* o : objects) {
        bool ancestorGoes = false;
        for (GameObject* p = o->parent_; p; p = p->parent_) {
            ancestorGoes = ancestorGoes || p->queuedForDestroy_;
        }
        if (ancestorGoes) {
            continue;  // freed with that ancestor
        }
        subtree.clear();
        collectSubtree(o, subtree);
        for (GameObject* s : subtree) {
            for (const auto& c : s->components_) {
                release(c.get());
            }
        }
        auto& list = o->parent_ ? o->parent_->children_ : roots_;
        std::unique_ptr<GameObject> owned;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == o) {
                owned = std::move(*it);
                list.erase(it);
                break;
            }
        }
        owned.reset();
    }
    objects.clear();
    comps.clear();
    compact();
    // Objects made since the reservation (a level entered after its loading screen) used
    // some of the room: it is restored here, on a frame that made them, not on a spawn.
    keepComponentRoom();
}

void Scene::compact() {
    if (!impl_->holes) {
        return;
    }
    auto squeeze = [](std::vector<Component*>& list, std::size_t Component::*index) {
        std::size_t kept = 0;
        for (Component* c : list) {
            if (c) {
                c->*index = kept;
                list[kept++] = c;
            }
        }
        list.resize(kept);
    };
    squeeze(components_, &Component::sceneIndex_);
    squeeze(impl_->lateComponents, &Component::lateIndex_);
    impl_->holes = false;
}

void Scene::clear() {
    // Destruction hooks may create objects; a few rounds settle that.
    for (int round = 0; round < 8 && (!roots_.empty() || !impl_->doomedObjects.empty()); ++round) {
        std::vector<GameObject*> all;
        for (const auto& r : roots_) {
            all.push_back(r.get());
        }
        for (GameObject* r : all) {
            destroy(r);
        }
        flushDestroyed();
    }
    impl_->tasks.clear();
    roots_.clear();
    components_.clear();
    impl_->lateComponents.clear();
    impl_->pendingStart.clear();
}

std::size_t Scene::componentCount() const {
    std::size_t alive = 0;
    for (const auto& r : roots_) {
        std::vector<GameObject*> all;
        collectSubtree(r.get(), all);
        for (GameObject* o : all) {
            for (const auto& c : o->components_) {
                alive += c->destroyedFlag_ ? 0 : 1;
            }
        }
    }
    return alive;
}

std::size_t Scene::taskCount() const {
    return impl_->tasks.liveCount();
}

void Scene::destroyObject(GameObject* object) {
    if (!object || object->isDestroyed()) {
        return;
    }
    Scene* s = object->scene_;
    if (!s) {
        Log::warning("destroy: '" + object->name() + "' belongs to a template and is left alone");
        return;
    }
    s->markDestroyed(object);
    object->queuedForDestroy_ = true;
    s->impl_->doomedObjects.push_back(object);
}

void Scene::destroyComponent(Component* component) {
    if (!component || component->destroyedFlag_) {
        return;
    }
    GameObject* o = component->gameObject_;
    if (!o || !o->scene_) {
        Log::warning("destroy: a component of a template is left alone");
        return;
    }
    o->scene_->markDestroyed(component);
    o->scene_->impl_->doomedComponents.push_back(component);
}

void Scene::keepOnLoad(GameObject* object) {
    if (object && object->scene_) {
        object->root()->keepOnLoad_ = true;
    }
}

void destroy(GameObject* object) {
    Scene::destroyObject(object);
}
void destroy(Component* component) {
    Scene::destroyComponent(component);
}
void dontDestroyOnLoad(GameObject* object) {
    Scene::keepOnLoad(object);
}

}  // namespace engine
