/*
 * Stores shader parameters as name and value pairs, one list for floats and one for colours, so
 * the same name can exist in both. Setters, getters and presence tests share one linear search by
 * exact name.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine::render {

namespace {
// Templated on the list so that const getters get const iterators and setters get writable ones.
template <typename List>
auto findIn(List& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == name; });
}
}  // namespace

void Material::setFloat(std::string_view name, float value) {
    auto it = findIn(floats_, name);
    if (it != floats_.end()) {
        it->second = value;
    } else {
        // New names go at the end. DrawList hashes and compares these lists in order, so materials
        // batch together only if their parameters were added in the same order.
        floats_.emplace_back(std::string(name), value);
    }
}

float Material::getFloat(std::string_view name, float fallback) const {
    auto it = findIn(floats_, name);
    return it != floats_.end() ? it->second : fallback;
}

bool Material::hasFloat(std::string_view name) const {
    return findIn(floats_, name) != floats_.end();
}

void Material::setColor(std::string_view name, const Color& value) {
    auto it = findIn(colors_, name);
    if (it != colors_.end()) {
        it->second = value;
    } else {
        colors_.emplace_back(std::string(name), value);
    }
}

Color Material::getColor(std::string_view name, const Color& fallback) const {
    auto it = findIn(colors_, name);
    return it != colors_.end() ? it->second : fallback;
}

bool Material::hasColor(std::string_view name) const {
    return findIn(colors_, name) != colors_.end();
}

}  // namespace engine::render
