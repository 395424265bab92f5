#pragma once

#include <string>

#include "engine/render/RenderTypes.h"

namespace engine::render::gl {

// A shader program's sources without their #version line: the same text compiles
// as GLSL 330 core on the desktop and as GLSL ES 3.00 on phones.
struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// The program that draws meshes (or sprites) with a catalogue shader.
const ShaderSource& meshShaderSource(ShaderKind kind);
// Post effect and overlay programs.
const ShaderSource& brightPassSource();
const ShaderSource& blurSource();
const ShaderSource& compositeSource();
const ShaderSource& uiSource();

// `body` behind the #version line (and precision lines) of the context's GLSL dialect.
std::string versioned(const char* body, bool es, bool fragment);

}  // namespace engine::render::gl
