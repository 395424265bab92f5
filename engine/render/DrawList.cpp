#include "engine/render/DrawList.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/render/ShaderCatalog.h"

namespace engine::render {
namespace {

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        h = (h ^ ((v >> (i * 8)) & 0xffu)) * kFnvPrime;
    }
    return h;
}

std::uint64_t mix(std::uint64_t h, std::string_view s) {
    for (char c : s) {
        h = (h ^ static_cast<unsigned char>(c)) * kFnvPrime;
    }
    return (h ^ 0xffu) * kFnvPrime;  // ends the string so "ab"+"c" differs from "a"+"bc"
}

std::uint64_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f == 0.0f ? 0.0f : f);  // -0 and +0 draw the same
}

// Frees the bounds of meshes not drawn for this many frames.
constexpr std::uint64_t kBoundsKeepFrames = 120;

}  // namespace

std::uint64_t DrawList::materialKey(const Material& material) {
    std::uint64_t h = mix(kFnvOffset, material.shader());
    for (const auto& [name, value] : material.floats()) {
        h = mix(mix(h, name), bits(value));
    }
    for (const auto& [name, c] : material.colors()) {
        h = mix(mix(h, name), bits(c.r) | (bits(c.g) << 32));
        h = mix(h, bits(c.b) | (bits(c.a) << 32));
    }
    return h;
}

bool DrawList::sameMaterial(const Material& a, const Material& b) {
    return &a == &b || (a.shader() == b.shader() && a.floats() == b.floats() && a.colors() == b.colors());
}

void DrawList::begin(const glm::mat4& view, const glm::mat4& projection) {
    view_ = view;
    items_.clear();
    sorted_.clear();
    batches_.clear();
    culled_ = 0;
    ++frame_;
    // Frustum planes from the combined matrix (Gribb and Hartmann), normalised so
    // a sphere test can use its radius directly.
    const glm::mat4 m = glm::transpose(projection * view);
    const glm::vec4 rows[4] = {m[0], m[1], m[2], m[3]};
    planes_[0] = rows[3] + rows[0];
    planes_[1] = rows[3] - rows[0];
    planes_[2] = rows[3] + rows[1];
    planes_[3] = rows[3] - rows[1];
    planes_[4] = rows[3] + rows[2];
    planes_[5] = rows[3] - rows[2];
    for (glm::vec4& p : planes_) {
        const float len = glm::length(glm::vec3(p));
        if (len > 0.0f) {
            p /= len;
        }
    }
    if (frame_ % kBoundsKeepFrames == 0) {
        std::erase_if(bounds_,
                      [&](const auto& kv) { return frame_ - kv.second.lastFrame > kBoundsKeepFrames; });
    }
}

const DrawList::Bounds& DrawList::boundsOf(const Mesh& mesh) {
    Bounds& b = bounds_[&mesh];
    const auto& v = mesh.vertices();
    if (b.lastFrame == 0 || b.version != mesh.version() || b.vertexCount != v.size()) {
        glm::vec3 lo(std::numeric_limits<float>::max());
        glm::vec3 hi(std::numeric_limits<float>::lowest());
        for (const glm::vec3& p : v) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        b.center = (lo + hi) * 0.5f;
        float r2 = 0.0f;
        for (const glm::vec3& p : v) {
            const glm::vec3 d = p - b.center;
            r2 = std::max(r2, glm::dot(d, d));
        }
        b.radius = std::sqrt(r2);
        b.version = mesh.version();
        b.vertexCount = v.size();
    }
    b.lastFrame = frame_;
    return b;
}

bool DrawList::add(const Mesh& mesh, const Material& material, const glm::mat4& model,
                   const std::shared_ptr<Mesh>* sharedMesh) {
    if (mesh.vertices().empty() || mesh.triangles().size() < 3) {
        return false;
    }
    const Bounds& b = boundsOf(mesh);
    const glm::vec3 center = glm::vec3(model * glm::vec4(b.center, 1.0f));
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                            glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                            glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
    const float radius = b.radius * scale;
    for (const glm::vec4& p : planes_) {
        if (glm::dot(glm::vec3(p), center) + p.w < -radius) {
            ++culled_;
            return false;
        }
    }
    const ShaderInfo info = shaderInfo(material.shader());
    DrawItem& item = items_.emplace_back();
    item.mesh = &mesh;
    item.sharedMesh = sharedMesh;
    item.material = &material;
    item.model = model;
    item.depth = -(view_ * glm::vec4(center, 1.0f)).z;
    item.materialKey = materialKey(material);
    item.shader = info.kind;
    item.blend = blendFor(material, info);
    return true;
}

void DrawList::finish() {
    // Opaque: grouped by material, groups ordered by their nearest item, each group
    // front to back. Alpha blended: strictly back to front. Additive: adding is
    // order-free (no depth writes), so grouped by material again, far groups first.
    appendGrouped(BlendMode::Opaque, true);

    order_.clear();
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        if (items_[i].blend == BlendMode::Alpha) {
            order_.push_back({0, items_[i].depth, i});
        }
    }
    std::sort(order_.begin(), order_.end(), [](const SortEntry& a, const SortEntry& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.index < b.index;
    });
    const std::size_t start = sorted_.size();
    for (const SortEntry& e : order_) {
        sorted_.push_back(items_[e.index]);
    }
    // Adjacent equal materials batch; the drawing order stays back to front.
    for (std::size_t i = start; i < sorted_.size();) {
        std::size_t j = i + 1;
        while (j < sorted_.size() && sorted_[j].materialKey == sorted_[i].materialKey) {
            ++j;
        }
        batchRange(i, j);
        i = j;
    }

    appendGrouped(BlendMode::Additive, false);
}

// Appends the items of `blend` grouped by material: groups ordered by their nearest
// item (front to back) or their farthest (back to front), items inside likewise.
void DrawList::appendGrouped(BlendMode blend, bool frontToBack) {
    order_.clear();
    groups_.clear();
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        if (items_[i].blend == blend) {
            order_.push_back({items_[i].materialKey, frontToBack ? items_[i].depth : -items_[i].depth, i});
        }
    }
    std::sort(order_.begin(), order_.end(), [](const SortEntry& a, const SortEntry& b) {
        return a.group != b.group ? a.group < b.group
                                  : (a.depth != b.depth ? a.depth < b.depth : a.index < b.index);
    });
    // groups_ entries: group = item count, depth = the group's first depth, index = first entry in order_.
    for (std::size_t i = 0; i < order_.size();) {
        std::size_t j = i;
        while (j < order_.size() && order_[j].group == order_[i].group) {
            ++j;
        }
        groups_.push_back({j - i, order_[i].depth, static_cast<std::uint32_t>(i)});
        i = j;
    }
    std::sort(groups_.begin(), groups_.end(), [](const SortEntry& a, const SortEntry& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.index < b.index;
    });
    for (const SortEntry& g : groups_) {
        const std::size_t start = sorted_.size();
        for (std::size_t k = 0; k < g.group; ++k) {
            sorted_.push_back(items_[order_[g.index + k].index]);
        }
        batchRange(start, sorted_.size());
    }
}

// Cuts items [first, end) of one material key into batches: big meshes alone,
// small ones merged up to the batch vertex limit.
void DrawList::batchRange(std::size_t first, std::size_t end) {
    std::size_t runStart = first;
    std::size_t runVertices = 0;
    auto closeRun = [&](std::size_t upTo) {
        if (upTo > runStart) {
            const auto count = static_cast<std::uint32_t>(upTo - runStart);
            batches_.push_back({static_cast<std::uint32_t>(runStart), count, count > 1});
        }
        runStart = upTo;
        runVertices = 0;
    };
    for (std::size_t i = first; i < end; ++i) {
        const DrawItem& item = sorted_[i];
        const std::size_t n = item.mesh->vertices().size();
        const bool sameAsRun = i == runStart || sameMaterial(*sorted_[runStart].material, *item.material);
        if (n > kMergeVertexLimit) {
            closeRun(i);
            batches_.push_back({static_cast<std::uint32_t>(i), 1, false});
            runStart = i + 1;
            continue;
        }
        if (!sameAsRun || runVertices + n > kMergeBatchVertexLimit) {
            closeRun(i);
        }
        runVertices += n;
    }
    closeRun(end);
}

std::size_t DrawList::drawCallCount() const {
    std::size_t calls = 0;
    for (const DrawBatch& b : batches_) {
        calls += b.merged ? 1 : b.count;
    }
    return calls;
}

}  // namespace engine::render
