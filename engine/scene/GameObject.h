#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentCloner.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

class CloneMap;
class Component;
class Scene;

namespace detail {
// Remembers how to clone components of type T (used by instantiate).
template <class T>
void ensureCloner();
// Records which per-frame hooks T overrides.
template <class T>
void applyHookMask(Component& c);
}  // namespace detail

// A node of the scene: a name, a tag, an active flag, a parent and ordered
// children, a Transform and a list of components. Objects are owned by their
// parent (or by the scene as roots, or by a Template); callers hold raw
// pointers for the current frame and Ref<GameObject> across frames.
class GameObject : public Trackable {
public:
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Creates an object under `parent`, or as a root of the current scene.
    // Throws std::logic_error when there is neither a parent nor a current scene.
    static GameObject* create(std::string name = "GameObject", GameObject* parent = nullptr);
    // Creates an object that belongs to no scene (the root of a template being built).
    static std::unique_ptr<GameObject> createDetached(std::string name = "GameObject");
    // Finds an active object by "Root/Child/..." path over the current scene's roots; null when absent.
    static GameObject* find(std::string_view path);
    // The first active object in the current scene with `tag`; null when none.
    static GameObject* findWithTag(std::string_view tag);

    // The object's name (path segments match it) and tag.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    // True when this object and all its parents are active and it is in a scene.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Sets the own flag; components below get onEnable/onDisable as their state changes.
    void setActive(bool active);

    // The object's transform.
    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    // Moves the object under `parent` (null: a scene root); keeps its world placement when asked.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    // Number of children, destroyed ones included until the frame ends.
    std::size_t childCount() const { return children_.size(); }
    // The child at `index` (null when out of range).
    GameObject* child(std::size_t index) const;
    // A descendant by "A/B/C" path relative to this object (inactive ones
    // included, destroyed ones skipped); null when absent. Transform::find is the same.
    GameObject* findChild(std::string_view path) const;
    // The topmost ancestor (itself when a root).
    GameObject* root();
    // The "Root/Child/This" path from the top of the hierarchy.
    std::string path() const;
    // True when `ancestor` is this object or above it.
    bool isChildOf(const GameObject* ancestor) const;

    // The scene this object belongs to; null for template trees.
    Scene* scene() const { return scene_; }
    // True once destroy() was called on it or on one of its parents.
    bool isDestroyed() const { return !isAlive(); }

    // Creates and attaches a component; its awake()/onEnable() run before this returns.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "addComponent needs a Component type");
        detail::ensureCloner<T>();
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        detail::applyHookMask<T>(*component);
        return static_cast<T*>(attach(std::move(component)));
    }
    // Makes room for `count` more children, so parenting them later does not allocate.
    void reserveChildren(std::size_t count) { children_.reserve(children_.size() + count); }
    // Makes room for `count` more components, so adding them later does not allocate.
    void reserveComponents(std::size_t count) { components_.reserve(components_.size() + count); }
    // Attaches a component made elsewhere (the template loader's factories).
    Component* addComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }

    // The first live component of type T (or derived from it) on this object.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && isUsable(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    // Every live component of type T on this object.
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && isUsable(c.get())) {
                out.push_back(t);
            }
        }
        return out;
    }
    // The first T on this object or below it, depth first; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && scene_) {
            return nullptr;
        }
        if (T* t = getComponent<T>()) {
            return t;
        }
        for (const auto& ch : children_) {
            if (!ch->isDestroyed()) {
                if (T* t = ch->getComponentInChildren<T>(includeInactive)) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    // Every T on this object and below it, depth first.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // The first T on this object or above it.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (T* t = o->getComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }

    // All attached components in attach order, destroyed ones included until the frame ends.
    std::size_t componentCount() const { return components_.size(); }
    // The component at `index` (null when out of range).
    Component* componentAt(std::size_t index) const;

private:
    friend class Scene;
    friend class Transform;
    friend struct GameObjectAccess;

    GameObject(std::string name, Scene* scene);
    // Copies `src` with its subtree (no hooks, not linked anywhere yet).
    static std::unique_ptr<GameObject> cloneTree(const GameObject* src, Scene* scene, CloneMap& map,
                                                 std::vector<Component*>& made);
    static GameObject* instantiateInto(const GameObject* original, Scene* scene, GameObject* parent);
    friend GameObject* instantiate(const GameObject*, GameObject*);
    Component* attach(std::unique_ptr<Component> component);
    static bool isUsable(const Component* c);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && scene_) {
            return;
        }
        for (T* t : getComponents<T>()) {
            out.push_back(t);
        }
        for (const auto& ch : children_) {
            if (!ch->isDestroyed()) {
                ch->collectInChildren<T>(out, includeInactive);
            }
        }
    }

    std::string name_;
    std::string tag_ = "Untagged";
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{this};
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool keepOnLoad_ = false;  // dontDestroyOnLoad on this root
    bool queuedForDestroy_ = false;
};

// Destroys the object with everything under it. Refs to them (and to their
// components) read empty at once; onDisable/onDestroy run and the memory goes
// at the end of the frame. Null and already-destroyed objects are ignored.
void destroy(GameObject* object);
// Destroys one component the same way.
void destroy(Component* component);
template <class T>
void destroy(const Ref<T>& ref) {
    destroy(ref.get());
}
// Keeps the root of `object` across scene changes (Scene::unloadAll).
void dontDestroyOnLoad(GameObject* object);
// Clones `original` with its children and components under `parent` (null: a
// scene root); the clone is named after the original with "(Clone)" added.
// References inside the cloned tree are pointed at the clones.
// awake()/onEnable() of the clones run before this returns.
GameObject* instantiate(const GameObject* original, GameObject* parent = nullptr);
GameObject* instantiate(const GameObject* original, Transform* parent);
// Clones the object of `original` and returns the clone's matching component.
template <class T>
T* instantiate(const T* original, GameObject* parent = nullptr);

}  // namespace engine

namespace engine {
template <class T>
T* Component::getComponent() const {
    return gameObject_ ? gameObject_->getComponent<T>() : nullptr;
}

template <class T>
T* instantiate(const T* original, GameObject* parent) {
    if (!original || !original->gameObject()) {
        return nullptr;
    }
    const GameObject* src = original->gameObject();
    std::size_t index = 0;
    for (; index < src->componentCount(); ++index) {
        if (src->componentAt(index) == original) {
            break;
        }
    }
    GameObject* clone = instantiate(src, parent);
    return clone && index < clone->componentCount() ? dynamic_cast<T*>(clone->componentAt(index)) : nullptr;
}
}  // namespace engine
