#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Task.h"

namespace engine {

class Component;
class GameObject;
class Template;
namespace detail {
struct TaskState;
class TaskScheduler;
}  // namespace detail

// The live world: the root objects, every live component in creation order,
// the step-wise tasks and the end-of-frame destruction queue. The Engine owns
// one and makes it current; GameObject::create and find use the current scene.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene objects are created in (set by the Engine); null when none.
    static Scene* current();
    // Makes `scene` current (null: none).
    static void setCurrent(Scene* scene);

    // Number of root objects, destroyed ones included until the frame ends.
    std::size_t rootCount() const { return roots_.size(); }
    // The root at `index` in sibling order (null when out of range).
    GameObject* root(std::size_t index) const;
    // An active root object by name; null when absent.
    GameObject* findRoot(std::string_view name) const;

    // Scene change: destroys every root not kept by dontDestroyOnLoad (at the end of the frame).
    void unloadAll();
    // Scene change into a template: unloadAll, then the template's instance as a new root.
    GameObject* load(const Template& scene);
    // The same by resource path ("Scenes/Main"); null when the template does not load.
    GameObject* load(std::string_view templatePath);

    // start() of components enabled since the last start stage.
    void runStart(std::uint64_t frame);
    // update() of every running component, in creation order.
    void runUpdate();
    // Resumes the tasks whose wait is over.
    void runTasks(std::uint64_t frame);
    // lateUpdate() of every running component, in creation order.
    void runLateUpdate();
    // End-of-frame destruction: onDisable/onDestroy of everything destroyed, then its memory.
    void flushDestroyed();
    // Destroys every object now, hooks included (the Engine's shutdown).
    void clear();

    // Room for up to `count` components at once that are made and destroyed while the
    // scene runs (pooled objects that get a fresh component each time they come out), so
    // the update list, the pending starts and the destroyed ones do not grow in the middle
    // of play. The room is kept: the end of a frame that used it for other objects restores it.
    void reserveComponents(std::size_t count);
    // Number of components in the scene that are not destroyed (for tests and stats).
    std::size_t componentCount() const;
    // Number of tasks that are still running or waiting.
    std::size_t taskCount() const;
    // The frame number the tasks see (set by runTasks / the Engine).
    std::uint64_t frame() const { return frame_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend struct SceneAccess;
    friend void destroy(GameObject*);
    friend void destroy(Component*);
    friend void dontDestroyOnLoad(GameObject*);
    friend class detail::TaskScheduler;

    // Lifecycle plumbing for GameObject and Component.
    static void destroyObject(GameObject* object);
    static void destroyComponent(Component* component);
    static void keepOnLoad(GameObject* object);
    void registerComponent(Component* c);
    // Runs whatever hooks bring `c` in line with its object's state and its enabled flag.
    void sync(Component* c);
    // Recomputes activeInHierarchy below `o` and syncs the components whose state changed.
    void refreshHierarchy(GameObject* o);
    void markDestroyed(GameObject* o);
    void markDestroyed(Component* c);
    void compact();
    // Tops the component lists up to the reserved room.
    void keepComponentRoom();
    detail::TaskScheduler& scheduler();
    // Runs one hook, logging a failure with the class and hook name.
    static void callHook(Component* c, void (Component::*hook)(), const char* name);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*>
        components_;  // those with an update(), creation order; null holes until the frame ends
    std::uint64_t frame_ = 0;
};

// The first component of type T in the current scene (on active objects unless
// asked), searching the roots in order, depth first; null when none.
template <class T>
T* findObjectOfType(bool includeInactive = false) {
    Scene* scene = Scene::current();
    for (std::size_t i = 0; scene && i < scene->rootCount(); ++i) {
        GameObject* r = scene->root(i);
        if (!r->isDestroyed()) {
            if (T* t = r->getComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
    }
    return nullptr;
}

}  // namespace engine
