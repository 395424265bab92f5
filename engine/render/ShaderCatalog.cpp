/*
 * Maps shader names to a program kind and a blend through one constant table, which also serves
 * the reverse lookup. A material's colour can then turn an opaque blend into alpha.
 */
#include "engine/render/ShaderCatalog.h"

#include <array>

namespace engine::render {
namespace {

struct Entry {
    std::string_view name;
    ShaderKind kind;
    BlendMode blend;
};

// Rows must stay in the order of ShaderKind, because shaderName() uses the kind as the index.
constexpr std::array<Entry, kShaderKindCount> kCatalogue = {{
    {"unlit", ShaderKind::Unlit, BlendMode::Opaque},
    {"textured", ShaderKind::Textured, BlendMode::Opaque},
    {"fogged", ShaderKind::Fogged, BlendMode::Opaque},
    {"lit", ShaderKind::Lit, BlendMode::Opaque},
    {"additive", ShaderKind::Additive, BlendMode::Additive},
    {"glow", ShaderKind::Glow, BlendMode::Additive},
    {"grid", ShaderKind::Grid, BlendMode::Additive},
    {"spiral", ShaderKind::Spiral, BlendMode::Additive},
    {"sprite", ShaderKind::Sprite, BlendMode::Additive},
    {"ball", ShaderKind::Ball, BlendMode::Opaque},
}};

}  // namespace

ShaderInfo shaderInfo(std::string_view name) {
    for (const Entry& e : kCatalogue) {
        if (e.name == name) {
            return {e.kind, e.blend, true};
        }
    }
    // An empty name counts as known: it simply means unlit.
    return {ShaderKind::Unlit, BlendMode::Opaque, name.empty()};
}

BlendMode blendFor(const Material& material, const ShaderInfo& info) {
    // Alpha 0.99 gives Alpha, 1.0 stays Opaque; additive shaders keep their blend at any alpha.
    if (info.blend == BlendMode::Opaque && material.getColor("_Color").a < 0.999f) {
        return BlendMode::Alpha;
    }
    return info.blend;
}

std::string_view shaderName(ShaderKind kind) {
    return kCatalogue[static_cast<std::size_t>(kind)].name;
}

}  // namespace engine::render
