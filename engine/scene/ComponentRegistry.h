#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/scene/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentCloner.h"
#include "engine/scene/Demangle.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

// The component registry: a type name, a factory and the fields a template may
// set. Each module registers its components in one function, called before the
// first template that names them loads (once; the function guards itself):
//
//     void registerGameplayComponents() {
//         static bool done = false;
//         if (done)
//             return;
//         done = true;
//         auto& registry = engine::ComponentRegistry::instance();
//         registry.add<GameLayer>("GameLayer")
//             .field("defaultScene", &GameLayer::defaultScene)
//             .field("listColors", &GameLayer::listColors)
//             .field("blockTrans", &GameLayer::blockTrans);  // a Ref<Transform>: "Path/In/Template"
//         registry.add<PlayerScript>("PlayerScript").field("ballRoot", &PlayerScript::ballRoot);
//     }
//
// A class whose base is registered too adds `.inherits<Base>()` to take the
// base's fields (`registry.add<WelComeLayer>("WelComeLayer").inherits<LayerBase>()`).
//
// The calls are explicit because the engine and the game are static libraries:
// the linker drops an object file nobody references, and a registration made by
// a static object in it would silently never run.
//
// Field kinds: bool, integers, enums (as integers), float, double, std::string,
// glm::vec2/3/4, glm::quat, Color, std::vector of any kind, and Ref<T> to a
// GameObject, a Transform or a component inside the same template (a path
// relative to the template's root, "." for the root itself, null for none).
// A new kind is a specialisation of FieldTraits.
namespace engine {

// Maps objects and components of a source tree to their clones while instantiating.
class CloneMap {
public:
    void add(const GameObject* from, GameObject* to) { objects_[from] = to; }
    void add(const Component* from, Component* to) { components_[from] = to; }
    // The clone of `from`, or null when it lies outside the cloned tree.
    GameObject* object(const GameObject* from) const;
    Component* component(const Component* from) const;

private:
    std::unordered_map<const GameObject*, GameObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

// What a field binder sees while a template's values are read.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    // Records an error against the current field (the load then fails).
    virtual void fail(std::string message) = 0;
    // Resolves `path` once the whole tree exists; `bind` returns false when the
    // object found does not carry what the field needs (`expected` names it).
    virtual void deferPath(std::string path, std::function<bool(GameObject*)> bind, std::string expected) = 0;
};

// The JSON type's name for error texts ("string", "number"...).
std::string jsonTypeName(const nlohmann::json& value);

// How one C++ type is read from a template value and fixed up after cloning.
template <class T, class Enable = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static std::string kind() { return "bool"; }
    static void read(const nlohmann::json& j, bool& out, FieldReader& r) {
        if (j.is_boolean()) {
            out = j.get<bool>();
        } else {
            r.fail("expected bool, got " + jsonTypeName(j));
        }
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string kind() { return "int"; }
    static void read(const nlohmann::json& j, T& out, FieldReader& r) {
        if (j.is_number_integer()) {
            out = j.get<T>();
        } else if (j.is_number_float() &&
                   j.get<double>() == static_cast<double>(static_cast<T>(j.get<double>()))) {
            out = static_cast<T>(j.get<double>());
        } else {
            r.fail("expected int, got " + jsonTypeName(j));
        }
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string kind() { return "enum (int)"; }
    static void read(const nlohmann::json& j, T& out, FieldReader& r) {
        if (j.is_number_integer()) {
            out = static_cast<T>(j.get<std::int64_t>());
        } else {
            r.fail("expected enum value as int, got " + jsonTypeName(j));
        }
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string kind() { return "float"; }
    static void read(const nlohmann::json& j, T& out, FieldReader& r) {
        if (j.is_number()) {
            out = j.get<T>();
        } else {
            r.fail("expected float, got " + jsonTypeName(j));
        }
    }
};

template <>
struct FieldTraits<std::string> {
    static std::string kind() { return "string"; }
    static void read(const nlohmann::json& j, std::string& out, FieldReader& r) {
        if (j.is_string()) {
            out = j.get<std::string>();
        } else {
            r.fail("expected string, got " + jsonTypeName(j));
        }
    }
};

namespace detail {
// Reads an array of exactly `n` numbers into `out`; false (with an error) otherwise.
bool readFloats(const nlohmann::json& j, float* out, std::size_t n, const char* kind, FieldReader& r);
}  // namespace detail

template <glm::length_t N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    static std::string kind() { return "vec" + std::to_string(N); }
    static void read(const nlohmann::json& j, glm::vec<N, float, glm::defaultp>& out, FieldReader& r) {
        float v[N];
        if (detail::readFloats(j, v, N, kind().c_str(), r)) {
            for (glm::length_t i = 0; i < N; ++i) {
                out[i] = v[i];
            }
        }
    }
};

// A rotation: [x, y, z] Euler degrees or [x, y, z, w] quaternion.
template <>
struct FieldTraits<glm::quat> {
    static std::string kind() { return "rotation"; }
    static void read(const nlohmann::json& j, glm::quat& out, FieldReader& r);
};

// A colour: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static std::string kind() { return "colour"; }
    static void read(const nlohmann::json& j, Color& out, FieldReader& r);
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string kind() { return "array of " + FieldTraits<T>::kind(); }
    static void read(const nlohmann::json& j, std::vector<T>& out, FieldReader& r) {
        if (!j.is_array()) {
            r.fail("expected " + kind() + ", got " + jsonTypeName(j));
            return;
        }
        // Sized once: deferred reference bindings keep the element addresses.
        out.assign(j.size(), T{});
        for (std::size_t i = 0; i < j.size(); ++i) {
            FieldTraits<T>::read(j[i], out[i], r);
        }
    }
    static void remap(std::vector<T>& v, const CloneMap& map) {
        if constexpr (requires(T & t) { FieldTraits<T>::remap(t, map); }) {
            for (auto& e : v) {
                FieldTraits<T>::remap(e, map);
            }
        }
    }
};

namespace detail {
// The part of `object` a Ref<T> field points at.
template <class T>
T* pickTarget(GameObject* object) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return object;
    } else if constexpr (std::is_same_v<T, Transform>) {
        return object->transform();
    } else {
        return object->getComponent<T>();
    }
}
template <class T>
std::string targetKind() {
    if constexpr (std::is_same_v<T, GameObject>) {
        return "GameObject";
    } else if constexpr (std::is_same_v<T, Transform>) {
        return "Transform";
    } else {
        return demangle(typeid(T).name());
    }
}
}  // namespace detail

template <class T>
struct FieldTraits<Ref<T>> {
    static std::string kind() { return "reference to " + detail::targetKind<T>(); }
    static void read(const nlohmann::json& j, Ref<T>& out, FieldReader& r) {
        if (j.is_null()) {
            out.reset();
        } else if (j.is_string()) {
            Ref<T>* slot = &out;
            r.deferPath(
                j.get<std::string>(),
                [slot](GameObject* o) {
                    T* t = detail::pickTarget<T>(o);
                    *slot = Ref<T>(t);
                    return t != nullptr;
                },
                detail::targetKind<T>());
        } else {
            r.fail("expected a path string or null, got " + jsonTypeName(j));
        }
    }
    // Points a reference into the cloned tree at the clone; others stay as they are.
    static void remap(Ref<T>& ref, const CloneMap& map) {
        T* from = ref.target();
        if (!from) {
            return;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            if (GameObject* to = map.object(from)) {
                ref = Ref<T>(to);
            }
        } else if constexpr (std::is_same_v<T, Transform>) {
            if (GameObject* to = map.object(from->gameObject())) {
                ref = Ref<T>(to->transform());
            }
        } else {
            if (Component* to = map.component(static_cast<const Component*>(from))) {
                ref = Ref<T>(static_cast<T*>(to));
            }
        }
    }
};

// One field a template may set.
struct FieldInfo {
    std::string name;
    std::string kind;
    std::function<void(Component&, const nlohmann::json&, FieldReader&)> read;
    std::function<void(Component&, const CloneMap&)> remap;  // empty when the field holds no reference
    std::function<void(Component&, const Component&)> copy;  // dst.field = src.field (same concrete type)
};

// One registered component type.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<std::type_index> bases;  // registered base classes whose fields are inherited

    // The field `name` of this type or of a registered base; null when unknown.
    const FieldInfo* field(std::string_view fieldName) const;
    // Calls `fn` for every field, bases first.
    void forEachField(const std::function<void(const FieldInfo&)>& fn) const;
};

// Adds fields to a type being registered.
template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : type_(type) {}

    // A field bound to a data member of T (or of a base of T).
    template <class M, class B>
    ComponentTypeBuilder& field(std::string name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>, "the member must belong to the component or a base");
        FieldInfo info;
        info.name = std::move(name);
        info.kind = FieldTraits<M>::kind();
        info.read = [member](Component& c, const nlohmann::json& j, FieldReader& r) {
            FieldTraits<M>::read(j, static_cast<T&>(c).*member, r);
        };
        // Clones of classes that cannot be copied as a whole still get their template values.
        info.copy = [member](Component& dst, const Component& src) {
            static_cast<T&>(dst).*member = static_cast<const T&>(src).*member;
        };
        if constexpr (requires(M & m, const CloneMap& map) { FieldTraits<M>::remap(m, map); }) {
            info.remap = [member](Component& c, const CloneMap& map) {
                FieldTraits<M>::remap(static_cast<T&>(c).*member, map);
            };
        }
        type_.fields.push_back(std::move(info));
        return *this;
    }
    // Also accepts the fields registered for `Base` (looked up when a template is read).
    template <class Base>
    ComponentTypeBuilder& inherits() {
        static_assert(std::is_base_of_v<Base, T>);
        type_.bases.emplace_back(typeid(Base));
        return *this;
    }

private:
    ComponentType& type_;
};

// Every registered component type, by name and by C++ type.
class ComponentRegistry {
public:
    static ComponentRegistry& instance();

    // Registers T under `name` (a later registration of the same name replaces it).
    template <class T>
    ComponentTypeBuilder<T> add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        static_assert(std::is_default_constructible_v<T>, "a template component needs a default constructor");
        detail::ensureCloner<T>();
        auto type = std::make_unique<ComponentType>();
        type->name = std::move(name);
        type->type = typeid(T);
        type->create = [] {
            auto component = std::make_unique<T>();
            detail::applyHookMask<T>(*component);
            return std::unique_ptr<Component>(std::move(component));
        };
        return ComponentTypeBuilder<T>(insert(std::move(type)));
    }
    // The type registered under `name`; null when unknown.
    const ComponentType* find(std::string_view name) const;
    // The registration of a C++ type; null when it has none.
    const ComponentType* find(std::type_index type) const;
    // Every registered name, sorted.
    std::vector<std::string> names() const;

private:
    ComponentType& insert(std::unique_ptr<ComponentType> type);
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

}  // namespace engine
