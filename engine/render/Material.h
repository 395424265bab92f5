#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/Color.h"

namespace engine::render {

// A shader name plus named float and colour parameters ("_Color", "_FogDensity"...).
// Parameters live in small flat lists: a material has a handful, and writing an
// existing parameter never allocates, which keeps per-frame shader updates cheap.
class Material {
public:
    Material() = default;
    explicit Material(std::string shader) : shader_(std::move(shader)) {}

    const std::string& shader() const { return shader_; }
    void setShader(std::string shader) { shader_ = std::move(shader); }

    // Sets a float parameter, adding it when new.
    void setFloat(std::string_view name, float value);
    // The float parameter, or `fallback` when the material has none of that name.
    float getFloat(std::string_view name, float fallback = 0.0f) const;
    bool hasFloat(std::string_view name) const;

    // Sets a colour parameter, adding it when new.
    void setColor(std::string_view name, const Color& value);
    // The colour parameter, or `fallback` (opaque white by default) when absent.
    Color getColor(std::string_view name, const Color& fallback = Color{}) const;
    bool hasColor(std::string_view name) const;

    // Makes room for `count` more parameters of each kind, so setting new ones later does not allocate.
    void reserveParameters(std::size_t count) {
        floats_.reserve(floats_.size() + count);
        colors_.reserve(colors_.size() + count);
    }

    const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }
    const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }

private:
    std::string shader_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Color>> colors_;
};

}  // namespace engine::render
