#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTypes.h"

namespace engine::render {

// One mesh drawn with one material at one place.
struct DrawItem {
    const Mesh* mesh = nullptr;
    // The owning pointer of the mesh when it has one: lets a GPU cache tell a freed
    // mesh from a new one at the same address. Valid for the frame only.
    const std::shared_ptr<Mesh>* sharedMesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    float depth = 0.0f;  // distance in front of the camera
    std::uint64_t materialKey = 0;
    ShaderKind shader = ShaderKind::Unlit;
    BlendMode blend = BlendMode::Opaque;
};

// A run of items with equal materials. A merged batch is drawn as one call with
// its small meshes put together in world space; otherwise each item is one call.
struct DrawBatch {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool merged = false;
};

// The frame's meshes: culled against the camera, sorted and cut into batches.
// Drawing order: opaque (grouped by material, front to back), alpha blended
// (strictly back to front), additive (grouped by material: adding commutes). Storage
// is kept across frames, so a steady scene does not allocate.
class DrawList {
public:
    // Meshes with more vertices than this are never merged (they keep their own buffers).
    static constexpr std::size_t kMergeVertexLimit = 4096;
    // Most vertices one merged batch holds.
    static constexpr std::size_t kMergeBatchVertexLimit = 65536;

    // Starts a frame seen through `view` and `projection` (the cull volume and depth).
    void begin(const glm::mat4& view, const glm::mat4& projection);
    // Adds a mesh; false when it was skipped (empty or outside the view).
    bool add(const Mesh& mesh, const Material& material, const glm::mat4& model,
             const std::shared_ptr<Mesh>* sharedMesh = nullptr);
    // Sorts the items and forms the batches.
    void finish();

    // Items in drawing order (valid after finish()).
    std::span<const DrawItem> items() const { return sorted_; }
    std::span<const DrawBatch> batches() const { return batches_; }
    // Items skipped by the view test since begin().
    std::size_t culledCount() const { return culled_; }
    // Draw calls the batches take.
    std::size_t drawCallCount() const;

    // A material's identity for batching: shader name and every parameter value.
    static std::uint64_t materialKey(const Material& material);
    // True when two materials draw the same.
    static bool sameMaterial(const Material& a, const Material& b);

private:
    struct Bounds {
        std::uint64_t version = 0;
        std::size_t vertexCount = 0;
        glm::vec3 center{0.0f};
        float radius = 0.0f;
        std::uint64_t lastFrame = 0;
    };
    struct SortEntry {
        std::uint64_t group = 0;
        float depth = 0.0f;
        std::uint32_t index = 0;
    };
    const Bounds& boundsOf(const Mesh& mesh);
    void appendGrouped(BlendMode blend, bool frontToBack);
    void batchRange(std::size_t first, std::size_t end);

    glm::mat4 view_{1.0f};
    glm::vec4 planes_[6];
    std::vector<DrawItem> items_;
    std::vector<DrawItem> sorted_;
    std::vector<SortEntry> order_;
    std::vector<SortEntry> groups_;
    std::vector<DrawBatch> batches_;
    std::unordered_map<const Mesh*, Bounds> bounds_;
    std::uint64_t frame_ = 0;
    std::size_t culled_ = 0;
};

}  // namespace engine::render
