#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlProgram.h"

namespace engine::render {

// The OpenGL 3.3 core backend (GLES 3.0 shaders). Meshes get their own vertex arrays,
// re-uploaded into the same buffers (orphaned first) when their version changes;
// merged batches, sprites and the overlay stream through buffers that only grow.
// With bloom on, the scene is drawn into an offscreen target and composited with its
// blurred bright parts; otherwise it goes straight to the current framebuffer.
class GlRenderBackend final : public RenderBackend {
public:
    // Needs the GL context current; null with `error` (naming the failing shader) when it cannot start.
    static std::unique_ptr<GlRenderBackend> create(std::string& error);
    ~GlRenderBackend() override;

    const char* name() const override { return "opengl"; }
    void beginFrame(const FrameParams& params) override;
    void drawBatch(const DrawList& list, const DrawBatch& batch) override;
    void drawSprites(const Material& material, BlendMode blend, SpriteShape shape,
                     std::span<const SpriteVertex> vertices) override;
    void drawUi(const UiDrawData& ui) override;
    void endFrame() override;
    std::uint32_t createTexture(int width, int height, std::span<const std::uint8_t> rgba) override;
    void updateTexture(std::uint32_t texture, int width, int height,
                       std::span<const std::uint8_t> rgba) override;
    void destroyTexture(std::uint32_t texture) override;
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    // Draws into this framebuffer instead of the window's (0); screenshots use it.
    void setOutputFramebuffer(std::uint32_t framebuffer) { output_ = framebuffer; }
    // Samples per pixel of the level's picture (1: no multisampling). Asks for 4, less
    // where the driver offers less; 1 turns it off.
    void setMultisampling(int samples);
    int multisampling() const { return samples_; }
    // GPU meshes currently kept.
    std::size_t cachedMeshCount() const { return meshes_.size(); }

private:
    struct GpuMesh {
        std::uint32_t vao = 0;
        std::uint32_t vbo = 0;
        std::uint32_t ibo = 0;
        std::size_t vboBytes = 0;
        std::size_t iboBytes = 0;
        std::uint64_t version = 0;
        std::uint64_t triangleVersion = 0;
        std::size_t vertexCount = 0;
        std::size_t indexCount = 0;
        std::size_t drawCount = 0;  // indices handed to GL (bad triangles dropped)
        std::weak_ptr<Mesh> owner;
        bool owned = false;
        bool uploaded = false;
        bool normals = false;
        bool uvs = false;
        bool edges = false;
        std::uint64_t lastFrame = 0;
    };
    struct Stream {
        std::uint32_t vao = 0;
        std::uint32_t vbo = 0;
        std::uint32_t ibo = 0;
        std::size_t vboBytes = 0;
        std::size_t iboBytes = 0;
    };
    struct Target {
        std::uint32_t fbo = 0;
        std::uint32_t color = 0;
        std::uint32_t depth = 0;
        int width = 0;
        int height = 0;
        int samples = 0;  // multisampled targets keep colour in a renderbuffer
        std::uint32_t colorRb = 0;
    };

    // Locations of the uniforms every mesh program may have (-1: absent).
    struct Uniforms {
        int model = -1;
        int viewProj = -1;
        int cameraPos = -1;
        int fogColor = -1;
        int fogMode = -1;
        int fogParams = -1;
        int time = -1;
        int mainTex = -1;
        int shape = -1;
    };

    GlRenderBackend() = default;
    bool init(std::string& error);
    gl::GlProgram& useProgram(ShaderKind kind);
    void bindMaterialTexture(ShaderKind kind, const Material& material);
    void sendFrameUniforms(gl::GlProgram& program);
    void setBlend(BlendMode blend, bool premultiplied);
    GpuMesh& gpuMesh(const DrawItem& item);
    void upload(GpuMesh& gpu, const Mesh& mesh);
    void drawMerged(std::span<const DrawItem> items);
    void resolve();
    void ensureTarget(Target& t, int width, int height, bool withDepth);
    void ensureMultisampled(Target& t, int width, int height, int samples);
    void freeTarget(Target& t);
    void fullscreen(gl::GlProgram& program);
    void pruneMeshes();
    void limitFramesInFlight();

    std::array<std::unique_ptr<gl::GlProgram>, kShaderKindCount> programs_;
    std::array<Uniforms, kShaderKindCount> uniforms_;
    std::unique_ptr<gl::GlProgram> bright_;
    std::unique_ptr<gl::GlProgram> blur_;
    std::unique_ptr<gl::GlProgram> composite_;
    std::unique_ptr<gl::GlProgram> ui_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    Stream merged_;
    Stream sprites_;
    Stream uiStream_;
    std::uint32_t emptyVao_ = 0;
    std::uint32_t white_ = 0;
    Target scene_;
    Target msaa_;
    int samples_ = 1;
    int maxSamples_ = 1;
    Target half_[2];
    FrameParams params_;
    glm::mat4 viewProj_{1.0f};
    std::uint64_t frame_ = 0;
    // Fences (GLsync) of the last frames handed to the driver; see limitFramesInFlight().
    std::array<void*, 2> framesInFlight_{};
    std::uint32_t output_ = 0;
    const gl::GlProgram* current_ = nullptr;
    BlendMode blend_ = BlendMode::Opaque;
    bool resolved_ = true;
    bool inFrame_ = false;
    bool es_ = false;
    // Merged batch staging, kept across frames.
    std::vector<glm::vec3> stagePositions_;
    std::vector<glm::vec3> stageNormals_;
    std::vector<glm::vec2> stageUVs_;
    std::vector<glm::vec2> stageEdges_;
    std::vector<std::uint32_t> stageIndices_;
    std::vector<std::uint8_t> readback_;
};

}  // namespace engine::render
