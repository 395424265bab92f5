#pragma once

#include <string_view>

#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"

namespace engine::render {

// What a material's shader name means to the renderer.
struct ShaderInfo {
    ShaderKind kind = ShaderKind::Unlit;
    BlendMode blend = BlendMode::Opaque;
    bool known = true;  // false: the name was not in the catalogue and "unlit" stands in
};

// Looks up a shader by its catalogue name ("unlit", "textured", "fogged", "lit",
// "additive", "glow", "grid", "spiral", "sprite"); unknown names fall back to unlit.
ShaderInfo shaderInfo(std::string_view name);

// The blend a material draws with: its shader's, or alpha blending when an opaque
// shader's "_Color" is translucent.
BlendMode blendFor(const Material& material, const ShaderInfo& info);

// The catalogue name of a shader kind.
std::string_view shaderName(ShaderKind kind);

}  // namespace engine::render
