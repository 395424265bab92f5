#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Material.h"

namespace engine::render::gl {

// A linked GLSL program with its uniform locations looked up once. Uniforms whose
// names start with '_' are material parameters: applyMaterial() sets each from the
// material's float or colour of that name, or from its default when the material
// has none, and skips the GL call when the value is already in place.
// Needs a current GL context; GL names are plain integers so no GL header leaks.
class GlProgram {
public:
    // Compiles and links; null with `error` naming the shader and the stage when it fails.
    static std::unique_ptr<GlProgram> build(std::string_view name, std::string_view vertexSource,
                                            std::string_view fragmentSource, std::string& error);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    const std::string& name() const { return name_; }
    std::uint32_t id() const { return program_; }
    // Binds the program.
    void use() const;
    // A uniform's location (-1 when the program lacks it); looked up in GL each call.
    int location(const char* uniform) const;

    // Sets every material uniform from `material`.
    void applyMaterial(const Material& material);
    // The material uniforms found at link time ("_Color", "_Scroll"...).
    std::size_t materialUniformCount() const { return params_.size(); }

    // Frame-wide uniforms are sent once per frame; this remembers which frame.
    std::uint64_t frameSerial = 0;

private:
    struct Param {
        std::string name;
        int location = -1;
        bool isColor = false;
        glm::vec4 value{0.0f};
        bool sent = false;
    };
    GlProgram() = default;
    void set(Param& p, const glm::vec4& v);

    std::string name_;
    std::uint32_t program_ = 0;
    std::vector<Param> params_;
};

}  // namespace engine::render::gl
