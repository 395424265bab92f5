/*
 * Holds the lookup tables behind component cloning and registration, and turns JSON values into
 * rotations and colours. Cloners are keyed by C++ type behind a mutex; registered types are found
 * by name or by C++ type, and their field lookups go through the registry again to reach base
 * types by name. The JSON readers report a bad value through FieldReader and leave the target
 * field unchanged.
 */
#include "engine/scene/ComponentRegistry.h"

#include <cstdio>
#include <mutex>

#include "engine/scene/Transform.h"

namespace engine {

namespace detail {
namespace {

struct Cloners {
    std::mutex mutex;
    std::unordered_map<std::type_index, Cloner> byType;
};

// Built on first call, so registrations made during static initialisation find a constructed map.
Cloners& cloners() {
    static Cloners c;
    return c;
}

}  // namespace

void registerCloner(std::type_index type, Cloner cloner) {
    auto& c = cloners();
    std::lock_guard lock(c.mutex);
    c.byType[type] = cloner;
}

Cloner findCloner(std::type_index type) {
    auto& c = cloners();
    std::lock_guard lock(c.mutex);
    auto it = c.byType.find(type);
    // Returns a copy, so the result does not depend on the map once the lock is released.
    return it == c.byType.end() ? Cloner{} : it->second;
}

bool readFloats(const nlohmann::json& j, float* out, std::size_t n, const char* kind, FieldReader& r) {
    if (!j.is_array() || j.size() != n) {
        r.fail(std::string("expected ") + kind + " as an array of " + std::to_string(n) + " numbers, got " +
               jsonTypeName(j));
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            r.fail(std::string("expected ") + kind + ": element " + std::to_string(i) + " is " +
                   jsonTypeName(j[i]));
            return false;
        }
        // Elements before a bad one have already been written when the read fails, so callers pass
        // a local buffer and assign the field only on success.
        out[i] = j[i].get<float>();
    }
    return true;
}

}  // namespace detail

std::string jsonTypeName(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        return "int";
    }
    if (value.is_number_float()) {
        return "float";
    }
    // The library calls every number "number", hence the two tests above.
    return value.type_name();
}

GameObject* CloneMap::object(const GameObject* from) const {
    auto it = objects_.find(from);
    return it == objects_.end() ? nullptr : it->second;
}

Component* CloneMap::component(const Component* from) const {
    auto it = components_.find(from);
    return it == components_.end() ? nullptr : it->second;
}

void FieldTraits<glm::quat>::read(const nlohmann::json& j, glm::quat& out, FieldReader& r) {
    if (j.is_array() && j.size() == 3) {
        glm::vec3 e;
        if (detail::readFloats(j, &e.x, 3, "rotation", r)) {
            out = Transform::eulerToQuat(e);
        }
    } else if (j.is_array() && j.size() == 4) {
        float q[4];
        if (detail::readFloats(j, q, 4, "rotation", r)) {
            // JSON order is x, y, z, w but the glm constructor takes w first. Normalising lets [0,
            // 0, 0, 2] read as the identity rotation.
            out = glm::normalize(glm::quat(q[3], q[0], q[1], q[2]));
        }
    } else {
        r.fail("expected rotation as [x, y, z] degrees or [x, y, z, w], got " + jsonTypeName(j));
    }
}

void FieldTraits<Color>::read(const nlohmann::json& j, Color& out, FieldReader& r) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned rgba[4] = {0, 0, 0, 255};
        // The length test is needed because sscanf ignores trailing characters. "#FF8000" gives
        // 255, 128, 0 and keeps the preset alpha 255, so the colour becomes about (1, 0.5, 0, 1).
        const bool hex6 =
            s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &rgba[0], &rgba[1], &rgba[2]) == 3;
        const bool hex8 = s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &rgba[0], &rgba[1],
                                                       &rgba[2], &rgba[3]) == 4;
        if (!hex6 && !hex8) {
            r.fail("expected colour as \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
            return;
        }
        out = Color(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f);
        return;
    }
    // Three-element arrays leave the last slot alone, which makes them opaque.
    float c[4] = {1, 1, 1, 1};
    if (j.is_array() && j.size() == 3) {
        if (!detail::readFloats(j, c, 3, "colour", r)) {
            return;
        }
    } else if (!detail::readFloats(j, c, 4, "colour", r)) {
        return;
    }
    out = Color(c[0], c[1], c[2], c[3]);
}

// The type's own fields win over inherited ones of the same name; bases are then searched depth
// first in listed order, and unregistered base names are skipped.
const FieldInfo* ComponentType::field(std::string_view fieldName) const {
    for (const auto& f : fields) {
        if (f.name == fieldName) {
            return &f;
        }
    }
    for (const auto& b : bases) {
        if (const ComponentType* base = ComponentRegistry::instance().find(b)) {
            if (const FieldInfo* f = base->field(fieldName)) {
                return f;
            }
        }
    }
    return nullptr;
}

// Visits bases before own fields, the reverse of field(), so a redeclared name is passed to fn
// more than once, with the derived entry last.
void ComponentType::forEachField(const std::function<void(const FieldInfo&)>& fn) const {
    for (const auto& b : bases) {
        if (const ComponentType* base = ComponentRegistry::instance().find(b)) {
            base->forEachField(fn);
        }
    }
    for (const auto& f : fields) {
        fn(f);
    }
}

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

ComponentType& ComponentRegistry::insert(std::unique_ptr<ComponentType> type) {
    ComponentType& t = *type;
    if (auto old = byName_.find(t.name); old != byName_.end()) {
        // Must come before the assignment below, which destroys the old type and invalidates
        // pointers to it handed out earlier.
        byType_.erase(old->second->type);
        old->second = std::move(type);
    } else {
        byName_.emplace(t.name, std::move(type));
    }
    // The reference still holds after the move, since only ownership changed hands and the object
    // stayed where it was.
    byType_[t.type] = &t;
    return t;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, type] : byName_) {
        out.push_back(name);
    }
    return out;
}

}  // namespace engine
