/*
 * Builds, searches, reparents and clones the tree of scene nodes. A linked object is owned by one
 * unique_ptr, in its parent's children_ or in the scene's roots_, and parent_ is the plain pointer
 * back up. Changes to the tree come first and their effects second: setActive, setParent and
 * instantiateInto alter flags or links, then call Scene::refreshHierarchy. Objects with a null
 * scene_ form template trees and get no such call. Cloning copies the subtree, remaps references,
 * links the result, registers its components and refreshes, in that order.
 */
#include "engine/scene/GameObject.h"

#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Splits "A/B/C" at the first '/'.
std::pair<std::string_view, std::string_view> splitFirst(std::string_view path) {
    // "A/B/C" gives "A" and "B/C", while "A" and "A/" both give "A" with an empty rest, which
    // callers read as the last segment. The views point into the caller's text, so nothing is
    // copied.
    const auto slash = path.find('/');
    if (slash == std::string_view::npos) {
        return {path, {}};
    }
    return {path.substr(0, slash), path.substr(slash + 1)};
}

GameObject* findByName(GameObject* o, std::string_view name) {
    // An inactive or destroyed object hides its whole subtree, so the search stops here instead of
    // going below it.
    if (o->isDestroyed() || !o->activeInHierarchy()) {
        return nullptr;
    }
    if (o->name() == name) {
        return o;
    }
    for (std::size_t i = 0; i < o->childCount(); ++i) {
        if (GameObject* hit = findByName(o->child(i), name)) {
            return hit;
        }
    }
    return nullptr;
}

}  // namespace

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the object.
    components_.clear();
    // Members are destroyed in reverse order of declaration, so without these explicit calls
    // transform_ would be gone before the components and children are.
    children_.clear();
}

GameObject* GameObject::create(std::string name, GameObject* parent) {
    // The parent's scene wins over the current one, so a child made under a template node has a
    // null scene_ too and stays inactive.
    Scene* scene = parent ? parent->scene_ : Scene::current();
    if (!parent && !scene) {
        throw std::logic_error("GameObject::create: no current scene and no parent");
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), scene));
    GameObject* o = owned.get();
    o->parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(owned));
    } else {
        scene->roots_.push_back(std::move(owned));
    }
    // The flag can be set directly because a new object has no components yet, so no hook is due.
    o->activeInHierarchy_ = scene && (!parent || parent->activeInHierarchy_);
    if (parent && parent->isDestroyed() && scene) {
        scene->markDestroyed(o);  // goes with its parent at the end of the frame
    }
    return o;
}

std::unique_ptr<GameObject> GameObject::createDetached(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name), nullptr));
}

GameObject* GameObject::find(std::string_view path) {
    Scene* scene = Scene::current();
    if (!scene || path.empty()) {
        return nullptr;
    }
    const bool rooted = path.front() == '/';
    if (rooted) {
        path.remove_prefix(1);
    }
    // A bare name is searched for at any depth, while a slash ties the path to the roots: "Panel"
    // can find Canvas/Panel, but "/Panel" matches a root called Panel and nothing deeper.
    if (!rooted && path.find('/') == std::string_view::npos) {
        for (std::size_t i = 0; i < scene->rootCount(); ++i) {
            if (GameObject* hit = findByName(scene->root(i), path)) {
                return hit;
            }
        }
        return nullptr;
    }
    const auto [first, rest] = splitFirst(path);
    for (std::size_t i = 0; i < scene->rootCount(); ++i) {
        GameObject* r = scene->root(i);
        if (r->name() != first || r->isDestroyed()) {
            continue;
        }
        // Several roots may share a name, so a failed or inactive result moves on to the next one.
        // findChild also returns inactive objects, hence the check on what it found.
        GameObject* hit = rest.empty() ? r : r->findChild(rest);
        if (hit && hit->activeInHierarchy_) {
            return hit;
        }
    }
    return nullptr;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
    Scene* scene = Scene::current();
    if (!scene) {
        return nullptr;
    }
    // A lambda cannot name itself, so it is passed in as `self` to recurse. An object is tested
    // before its children, and a root's subtree is finished before the next root is tried.
    auto walk = [tag](auto& self, GameObject* o) -> GameObject* {
        if (o->isDestroyed() || !o->activeInHierarchy_) {
            return nullptr;
        }
        if (o->tag_ == tag) {
            return o;
        }
        for (const auto& c : o->children_) {
            if (GameObject* hit = self(self, c.get())) {
                return hit;
            }
        }
        return nullptr;
    };
    for (std::size_t i = 0; i < scene->rootCount(); ++i) {
        if (GameObject* hit = walk(walk, scene->root(i))) {
            return hit;
        }
    }
    return nullptr;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    // Without a scene, or once destroyed, the object just stores the flag.
    if (scene_ && !isDestroyed()) {
        scene_->refreshHierarchy(this);
    }
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    // Putting an object under its own subtree would make a ring of parents: root() and path()
    // would climb it without end.
    if (parent && (parent == this || parent->isChildOf(this))) {
        Log::warning("setParent: '" + name_ + "' cannot go under its own descendant");
        return;
    }
    if (parent && parent->scene_ != scene_) {
        Log::warning("setParent: '" + name_ + "' and its new parent belong to different scenes");
        return;
    }
    if (parent && parent->isDestroyed() && !isDestroyed()) {
        Log::warning("setParent: '" + name_ + "' cannot go under a destroyed object");
        return;
    }
    // A root without a scene is in neither a children_ nor a roots_ list, so there is no list to
    // take it out of below.
    if (!parent_ && !scene_) {
        Log::warning("setParent: the root of a template cannot be moved");
        return;
    }
    // This must be read before relinking, because a world matrix depends on the chain of parents.
    const glm::mat4 world = transform_.localToWorldMatrix();
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    std::unique_ptr<GameObject> self;
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (it->get() == this) {
            // Ownership moves out before the erase, which would otherwise delete this object in
            // the middle of the call. It is then added as the last child of its new parent.
            self = std::move(*it);
            from.erase(it);
            break;
        }
    }
    parent_ = parent;
    (parent ? parent->children_ : scene_->roots_).push_back(std::move(self));
    if (worldPositionStays) {
        // Since world = parentWorld * local, the new local matrix is inverse(parentWorld) * world.
        // Under an unrotated, unscaled parent at x = 10, an object at x = 12 gets local x = 2.
        const glm::mat4 local =
            parent ? glm::inverse(parent->transform_.localToWorldMatrix()) * world : world;
        // The first three columns are the axes multiplied by their scale. A column (0, 3, 0) gives
        // scale 3 and, divided by it, the unit axis (0, 1, 0), because quat_cast expects a matrix
        // without scale.
        const glm::vec3 scale(glm::length(glm::vec3(local[0])), glm::length(glm::vec3(local[1])),
                              glm::length(glm::vec3(local[2])));
        const glm::mat3 rot{glm::vec3(local[0]) / scale.x, glm::vec3(local[1]) / scale.y,
                            glm::vec3(local[2]) / scale.z};
        transform_.setLocalPosition(glm::vec3(local[3]));
        transform_.setLocalScale(scale);
        transform_.setLocalRotation(glm::normalize(glm::quat_cast(rot)));
    }
    // The new ancestors may differ from the old ones in their active state.
    if (scene_ && !isDestroyed()) {
        scene_->refreshHierarchy(this);
    }
}

GameObject* GameObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

GameObject* GameObject::findChild(std::string_view path) const {
    if (path.empty() || path == ".") {
        return const_cast<GameObject*>(this);
    }
    const auto [first, rest] = splitFirst(path);
    for (const auto& c : children_) {
        if (c->name_ != first || c->isDestroyed()) {
            continue;
        }
        if (rest.empty()) {
            return c.get();
        }
        // A sibling of the same name is tried when this branch fails: for "A/B" with two children
        // called A, the B may be under the second.
        if (GameObject* hit = c->findChild(rest)) {
            return hit;
        }
    }
    return nullptr;
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) {
        o = o->parent_;
    }
    return o;
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool GameObject::isChildOf(const GameObject* ancestor) const {
    // The walk starts at the object itself, so an object counts as its own child.
    for (const GameObject* o = this; o; o = o->parent_) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

Component* GameObject::componentAt(std::size_t index) const {
    return index < components_.size() ? components_[index].get() : nullptr;
}

bool GameObject::isUsable(const Component* c) {
    return !c->destroyedFlag_;
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
    if (!component) {
        return nullptr;
    }
    Component* c = component.get();
    // The owner is set and the component stored before the scene hears of it, so a hook that runs
    // during this call can already use its object.
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    if (scene_) {
        scene_->registerComponent(c);
        // A component added to a destroyed object is queued to go as well, instead of being
        // brought to life by sync.
        if (isDestroyed()) {
            scene_->markDestroyed(c);
        } else {
            scene_->sync(c);
        }
    }
    return c;
}

namespace {

// A class that cannot be copied whole is cloned default-constructed; its
// registered fields are what a template can set, so those are carried over.
void copyRegisteredFields(const Component& from, Component& to) {
    // typeid on the reference gives the most derived class. An unregistered class, or a field
    // without a copy function, keeps its default values.
    if (const ComponentType* type = ComponentRegistry::instance().find(typeid(from))) {
        type->forEachField([&](const FieldInfo& f) {
            if (f.copy) {
                f.copy(to, from);
            }
        });
    }
}

}  // namespace

std::unique_ptr<GameObject> GameObject::cloneTree(const GameObject* src, Scene* scene, CloneMap& map,
                                                  std::vector<Component*>& made) {
    // activeInHierarchy_ starts false whatever the source has, and it is left so here.
    std::unique_ptr<GameObject> o(new GameObject(src->name_, scene));
    o->tag_ = src->tag_;
    o->activeSelf_ = src->activeSelf_;
    o->transform_.setLocalPosition(src->transform_.localPosition());
    o->transform_.setLocalRotation(src->transform_.localRotation());
    o->transform_.setLocalScale(src->transform_.localScale());
    // The map pairs each source object and component with its clone, for the remapping in
    // instantiateInto.
    map.add(src, o.get());
    for (const auto& c : src->components_) {
        if (!c->isAlive()) {
            continue;
        }
        const Component& component = *c;
        const detail::Cloner cloner = detail::findCloner(typeid(component));
        std::unique_ptr<Component> copy = cloner.fn ? cloner.fn(component) : nullptr;
        if (!copy) {
            Log::warning("instantiate: " + c->typeName() + " on '" + src->name_ + "' cannot be cloned");
            continue;
        }
        if (!cloner.whole) {
            copyRegisteredFields(*c, *copy);
        }
        // The copy is stored directly and not through attach, which would involve the scene before
        // references are remapped.
        copy->gameObject_ = o.get();
        map.add(c.get(), copy.get());
        made.push_back(copy.get());
        o->components_.push_back(std::move(copy));
    }
    for (const auto& ch : src->children_) {
        if (ch->isDestroyed()) {
            continue;
        }
        std::unique_ptr<GameObject> k = cloneTree(ch.get(), scene, map, made);
        k->parent_ = o.get();
        o->children_.push_back(std::move(k));
    }
    return o;
}

GameObject* GameObject::instantiateInto(const GameObject* original, Scene* scene, GameObject* parent) {
    CloneMap map;
    std::vector<Component*> made;
    std::unique_ptr<GameObject> root = cloneTree(original, scene, map, made);
    // References into the source tree now point at the clones, before any hook sees them.
    for (Component* c : made) {
        // Remapping waits for the whole tree, since a field may refer to an object that was cloned
        // after its own component.
        if (const ComponentType* type = ComponentRegistry::instance().find(typeid(*c))) {
            type->forEachField([&](const FieldInfo& f) {
                if (f.remap) {
                    f.remap(*c, map);
                }
            });
        }
    }
    GameObject* o = root.get();
    // Instances are told apart from their template by name, as scripted paths
    // such as "Canvas/SafeArea/GameOverLayer(Clone)/..." expect.
    o->name_ += "(Clone)";
    o->parent_ = parent;
    (parent ? parent->children_ : scene->roots_).push_back(std::move(root));
    // Every clone is registered before the refresh below runs the first hook.
    for (Component* c : made) {
        scene->registerComponent(c);
    }
    scene->refreshHierarchy(o);  // awake/onEnable, parents first, in component order
    return o;
}

GameObject* instantiate(const GameObject* original, GameObject* parent) {
    if (!original || original->isDestroyed()) {
        return nullptr;
    }
    // A parent inside a template tree has no scene, so it ends in the error below even when a
    // current scene exists.
    Scene* scene = parent ? parent->scene() : Scene::current();
    if (!scene) {
        Log::error("instantiate: '" + original->name() + "' has no scene to go to");
        return nullptr;
    }
    if (parent && parent->isDestroyed()) {
        Log::warning("instantiate: the parent of '" + original->name() + "' is destroyed");
        return nullptr;
    }
    return GameObject::instantiateInto(original, scene, parent);
}

GameObject* instantiate(const GameObject* original, Transform* parent) {
    return instantiate(original, parent ? parent->gameObject() : nullptr);
}

}  // namespace engine
