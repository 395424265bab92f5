/*
 * Draws frames with OpenGL or OpenGL ES. beginFrame() picks and clears a target: the multisampled
 * one, the bloom scene texture or the output itself. Mesh batches and sprites are then drawn into
 * it, with mesh buffers uploaded on first use and cached by mesh address. resolve() turns that
 * picture into the final image, adding bloom if enabled; the overlay goes on top afterwards.
 * endFrame() resolves if nothing has yet, frees unused meshes and limits queued frames. A GL
 * context must be current throughout, including in the destructor.
 */
#include "engine/render/gl/GlRenderBackend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/GlShaderSources.h"

namespace engine::render {
namespace {

// Unused GPU meshes are freed after this many frames (their CPU mesh may be pooled).
constexpr std::uint64_t kMeshKeepFrames = 300;
// A mesh last drawn in frame 1 passes the check at frame 240 (239 frames idle) and is freed at
// frame 360 (359 idle).
constexpr std::uint64_t kPruneEvery = 120;
// The outline coordinate of a mesh without outlines: the middle of a face, far from any edge.
constexpr float kNoOutline = 0.5f;

const void* byteOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // GL takes buffer offsets as pointers
}

// Makes room for `bytes` in a buffer bound to `target`. The old storage is orphaned
// so the driver need not wait for draws still reading it; it only ever grows.
void reserve(GLenum target, std::size_t& capacity, std::size_t bytes, GLenum usage) {
    // Growing by at least half avoids reallocating for each small increase: from 1000 bytes, a
    // request for 1200 gives 1500 and one for 4000 gives 4000.
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity + capacity / 2);
    }
    // The contents are undefined after this, so callers must write again everything they are going
    // to draw, even when the size has not changed.
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, usage);
}

// Lets callers pass absent streams, such as the normals of a mesh without any, as zero bytes.
void subData(GLenum target, std::size_t offset, std::size_t bytes, const void* data) {
    if (bytes > 0) {
        glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    }
}

bool validIndices(const std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
    return std::all_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i < vertexCount; });
}

}  // namespace

std::unique_ptr<GlRenderBackend> GlRenderBackend::create(std::string& error) {
    std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend());
    if (!backend->init(error)) {
        return nullptr;
    }
    return backend;
}

bool GlRenderBackend::init(std::string& error) {
    // Has to be settled before the first build, since each shader source is adapted to desktop GL
    // or ES from this flag.
    es_ = !epoxy_is_desktop_gl();
    auto build = [&](const gl::ShaderSource& s) {
        return gl::GlProgram::build(s.name, gl::versioned(s.vertex, es_, false),
                                    gl::versioned(s.fragment, es_, true), error);
    };
    for (int k = 0; k < kShaderKindCount; ++k) {
        const auto kind = static_cast<ShaderKind>(k);
        programs_[static_cast<std::size_t>(k)] = build(gl::meshShaderSource(kind));
        if (!programs_[static_cast<std::size_t>(k)]) {
            return false;
        }
        const gl::GlProgram& p = *programs_[static_cast<std::size_t>(k)];
        // The tables of programs and locations run in parallel, both indexed by ShaderKind. A
        // uniform the program lacks gets location -1, which GL ignores on upload, so shared code
        // can send the full set to any kind.
        Uniforms& u = uniforms_[static_cast<std::size_t>(k)];
        u.model = p.location("uModel");
        u.viewProj = p.location("uViewProj");
        u.cameraPos = p.location("uCameraPos");
        u.fogColor = p.location("uFogColor");
        u.fogMode = p.location("uFogMode");
        u.fogParams = p.location("uFogParams");
        u.time = p.location("uTime");
        u.mainTex = p.location("uMainTex");
        u.shape = p.location("uShape");
    }
    // Stops at the first program that fails, so the error text names that one.
    if (!(bright_ = build(gl::brightPassSource())) || !(blur_ = build(gl::blurSource())) ||
        !(composite_ = build(gl::compositeSource())) || !(ui_ = build(gl::uiSource()))) {
        return false;
    }
    // The merged stream gets no attribute setup here: its arrays lie one after another, so their
    // offsets change with the vertex count of each batch.
    for (Stream* s : {&merged_, &sprites_, &uiStream_}) {
        glGenVertexArrays(1, &s->vao);
        glGenBuffers(1, &s->vbo);
        glGenBuffers(1, &s->ibo);
    }
    // Sprites and the overlay keep one interleaved layout, so their attributes are set once.
    glBindVertexArray(sprites_.vao);
    // glVertexAttribPointer records the buffer bound at that moment, so the buffer is bound before
    // the pointers are set. Giving the same buffer new storage later keeps them valid. Slots are
    // shared by all layouts: 0 position, 1 normal, 2 uv, 3 colour, 4 outline.
    glBindBuffer(GL_ARRAY_BUFFER, sprites_.vbo);
    reserve(GL_ARRAY_BUFFER, sprites_.vboBytes, 4096 * sizeof(SpriteVertex), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          byteOffset(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          byteOffset(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          byteOffset(offsetof(SpriteVertex, color)));
    glBindVertexArray(uiStream_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, uiStream_.vbo);
    reserve(GL_ARRAY_BUFFER, uiStream_.vboBytes, 4096 * sizeof(UiVertex), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          byteOffset(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), byteOffset(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), byteOffset(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    // Core profiles refuse to draw without a vertex array bound, even when no attribute is read;
    // the full-screen passes use this one.
    glGenVertexArrays(1, &emptyVao_);

    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    maxSamples_ = std::max(1, static_cast<int>(maxSamples));
    // Asks for four samples; setMultisampling() lowers that to what the driver reports, so it must
    // follow the query above.
    setMultisampling(4);

    // Stands in wherever a draw has no live texture, so plain colour and textured drawing can
    // share a shader. Without it the backend counts as not initialised.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = createTexture(1, 1, white);
    return white_ != 0;
}

// Frees the GL objects held directly; the programs delete themselves as members afterwards. Ids
// handed out by createTexture() are not tracked, so whoever asked for them has to destroy them
// first.
GlRenderBackend::~GlRenderBackend() {
    for (void*& fence : framesInFlight_) {
        if (fence) {
            glDeleteSync(static_cast<GLsync>(fence));
        }
    }
    for (auto& [mesh, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (Stream* s : {&merged_, &sprites_, &uiStream_}) {
        glDeleteVertexArrays(1, &s->vao);
        glDeleteBuffers(1, &s->vbo);
        glDeleteBuffers(1, &s->ibo);
    }
    glDeleteVertexArrays(1, &emptyVao_);
    freeTarget(scene_);
    freeTarget(msaa_);
    freeTarget(half_[0]);
    freeTarget(half_[1]);
    if (white_) {
        glDeleteTextures(1, &white_);
    }
}

void GlRenderBackend::beginFrame(const FrameParams& params) {
    params_ = params;
    // A size of zero would make the render targets incomplete and lead to divisions by zero in the
    // blur and overlay scaling.
    params_.width = std::max(1, params.width);
    params_.height = std::max(1, params.height);
    stats_ = {};
    // The new number makes every program's frameSerial out of date, so each receives the frame's
    // uniforms again on its first use.
    ++frame_;
    viewProj_ = params.projection * params.view;
    // Forces the first draw to bind its program, whatever was bound since the last frame.
    current_ = nullptr;
    inFrame_ = true;
    resolved_ = false;
    // Multisampling takes precedence over bloom here; with both on, resolve() copies the picture
    // into the bloom scene texture later.
    if (samples_ > 1) {
        ensureMultisampled(msaa_, params_.width, params_.height, samples_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaa_.fbo);
    } else if (params_.bloom.enabled) {
        ensureTarget(scene_, params_.width, params_.height, true);
        glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, output_);
    }
    glViewport(0, 0, params_.width, params_.height);
    // glClear obeys the scissor box and the depth mask. A transparent draw in the last frame
    // leaves depth writes off, and without this reset the old depth would survive the clear.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Color& c = params.clearColor;
    glClearColor(c.r, c.g, c.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Track pieces are seen from both sides (the tube from inside), so nothing is culled.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    blend_ = BlendMode::Opaque;
}

// Binds the program only when it changes and sends the frame uniforms once per frame. The bind has
// to come first, because the uniform calls go to whichever program is bound.
gl::GlProgram& GlRenderBackend::useProgram(ShaderKind kind) {
    gl::GlProgram& p = *programs_[static_cast<std::size_t>(kind)];
    if (current_ != &p) {
        p.use();
        current_ = &p;
        ++stats_.shaderSwitches;
    }
    if (p.frameSerial != frame_) {
        sendFrameUniforms(p);
    }
    return p;
}

void GlRenderBackend::sendFrameUniforms(gl::GlProgram& program) {
    program.frameSerial = frame_;
    // Searches by pointer to recover the kind, as the locations are stored by kind and not in the
    // program.
    for (std::size_t k = 0; k < programs_.size(); ++k) {
        if (programs_[k].get() != &program) {
            continue;
        }
        const Uniforms& u = uniforms_[k];
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
        glUniform3f(u.cameraPos, params_.cameraPosition.x, params_.cameraPosition.y,
                    params_.cameraPosition.z);
        const FogParams& f = params_.fog;
        glUniform4f(u.fogColor, f.color.r, f.color.g, f.color.b, 1.0f);
        // The enum value goes to the shader as it is: 0 off, 1 linear, 2 exponential squared.
        // Reordering FogParams::Mode would therefore change the shader's meaning too.
        glUniform1i(u.fogMode, static_cast<GLint>(f.mode));
        glUniform3f(u.fogParams, f.density, f.start, f.end);
        glUniform1f(u.time, params_.time);
        // Sampler uniforms hold a texture unit, not a texture id; unit 0 is where
        // bindMaterialTexture() binds.
        glUniform1i(u.mainTex, 0);
    }
}

void GlRenderBackend::setBlend(BlendMode blend, bool premultiplied) {
    if (blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    } else {
        glEnable(GL_BLEND);
        // Transparent draws are still tested against the depth of opaque ones but do not write
        // their own, so they cannot hide other transparent draws behind them.
        glDepthMask(GL_FALSE);
        if (blend == BlendMode::Additive) {
            glBlendFunc(GL_ONE, GL_ONE);
        } else {
            // Premultiplied colour already contains its alpha: half-transparent red arrives as
            // (0.5, 0, 0, 0.5) and is added as is, while straight (1, 0, 0, 0.5) is scaled by 0.5
            // here. Both add 0.5 red.
            glBlendFunc(premultiplied ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
    }
    blend_ = blend;
}

void GlRenderBackend::bindMaterialTexture(ShaderKind kind, const Material& material) {
    if (kind != ShaderKind::Textured) {
        return;
    }
    // The material carries the texture id as a float, which is exact for whole numbers up to
    // 16777216. Id 0 or an id that no longer names a texture falls back to white.
    const auto id = static_cast<GLuint>(material.getFloat("_MainTex", 0.0f));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, id && glIsTexture(id) ? id : white_);
}

// Returns the GPU copy of an item's mesh, uploading it when new or changed. The key is the mesh
// address, so for shared meshes a weak owner is kept as well, to tell a living mesh from another
// one at the same address.
GlRenderBackend::GpuMesh& GlRenderBackend::gpuMesh(const DrawItem& item) {
    auto [it, inserted] = meshes_.try_emplace(item.mesh);
    GpuMesh& g = it->second;
    if (inserted) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    // A freed mesh whose address was reused must not be mistaken for the old one.
    const bool stale = g.owned && g.owner.expired();
    if (item.sharedMesh && *item.sharedMesh && (!g.owned || stale)) {
        g.owner = *item.sharedMesh;
        g.owned = true;
    }
    const Mesh& m = *item.mesh;
    if (stale) {
        g.uploaded = false;  // another mesh: nothing of the old upload is kept
    }
    // The counts are compared besides the version, so a change in size triggers an upload even if
    // the version is equal.
    if (stale || !g.uploaded || g.version != m.version() || g.vertexCount != m.vertices().size() ||
        g.indexCount != m.triangles().size()) {
        upload(g, m);
    }
    // Marks the mesh as used; pruneMeshes() measures its idle time from here.
    g.lastFrame = frame_;
    return g;
}

void GlRenderBackend::upload(GpuMesh& g, const Mesh& m) {
    const std::size_t n = m.vertices().size();
    // An optional array counts only when it has one entry per vertex; any other length is treated
    // as absent, since reading it would run past its end.
    g.normals = m.normals().size() == n;
    g.uvs = m.uvs().size() == n;
    g.edges = m.edges().size() == n;
    const std::size_t posBytes = n * sizeof(glm::vec3);
    const std::size_t nrmBytes = g.normals ? posBytes : 0;
    const std::size_t uvBytes = g.uvs ? n * sizeof(glm::vec2) : 0;
    const std::size_t edgeBytes = g.edges ? n * sizeof(glm::vec2) : 0;
    // A mesh uploaded again is a dynamic one: tell the driver from then on.
    const GLenum usage = g.uploaded ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;

    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // Arrays are stored one after another. With 100 vertices, normals and uvs but no edges,
    // positions start at 0, normals at 1200 and uvs at 2400, for 3200 bytes in total.
    reserve(GL_ARRAY_BUFFER, g.vboBytes, posBytes + nrmBytes + uvBytes + edgeBytes, usage);
    subData(GL_ARRAY_BUFFER, 0, posBytes, m.vertices().data());
    subData(GL_ARRAY_BUFFER, posBytes, nrmBytes, m.normals().data());
    subData(GL_ARRAY_BUFFER, posBytes + nrmBytes, uvBytes, m.uvs().data());
    subData(GL_ARRAY_BUFFER, posBytes + nrmBytes + uvBytes, edgeBytes, m.edges().data());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, byteOffset(0));
    if (g.normals) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, byteOffset(posBytes));
    } else {
        // An earlier upload of this mesh may have had normals; left enabled, the slot would read
        // stale offsets. Once disabled, it takes the constant that drawBatch() sets.
        glDisableVertexAttribArray(1);
    }
    if (g.uvs) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, byteOffset(posBytes + nrmBytes));
    } else {
        glDisableVertexAttribArray(2);
    }
    if (g.edges) {
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, 0, byteOffset(posBytes + nrmBytes + uvBytes));
    } else {
        glDisableVertexAttribArray(4);
    }

    const auto& tris = m.triangles();
    // The vertex count has to match too, because the indices were checked against it. A mesh at a
    // reused address never gets here, as gpuMesh() has cleared its uploaded flag.
    if (g.uploaded && g.triangleVersion == m.triangleVersion() && g.indexCount == tris.size() &&
        g.vertexCount == n) {
        // Only the vertices moved (an arch shrinking at the same resolution): the indices stay.
        glBindVertexArray(0);
        g.version = m.version();
        ++stats_.meshUploads;
        return;
    }
    // The index buffer binding is stored in the vertex array, so it is made while g.vao is bound,
    // and g.vao is unbound before other code binds index buffers.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // Cuts an incomplete last triangle: 8 indices give 6.
    std::size_t drawn = tris.size() - tris.size() % 3;
    const std::uint32_t* indices = tris.data();
    if (!validIndices(tris, n)) {
        // Triangles pointing past the vertices are dropped rather than handed to the GPU.
        stageIndices_.clear();
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            if (tris[t] < n && tris[t + 1] < n && tris[t + 2] < n) {
                stageIndices_.insert(stageIndices_.end(), {tris[t], tris[t + 1], tris[t + 2]});
            }
        }
        indices = stageIndices_.data();
        drawn = stageIndices_.size();
    }
    reserve(GL_ELEMENT_ARRAY_BUFFER, g.iboBytes, drawn * sizeof(std::uint32_t), usage);
    subData(GL_ELEMENT_ARRAY_BUFFER, 0, drawn * sizeof(std::uint32_t), indices);
    glBindVertexArray(0);

    g.version = m.version();
    g.triangleVersion = m.triangleVersion();
    g.vertexCount = n;
    // Keeps the mesh's own index count, apart from the number drawn. gpuMesh() compares it with
    // the mesh, so storing the filtered count would cause an upload every frame for a mesh with
    // dropped triangles.
    g.indexCount = tris.size();
    g.drawCount = drawn;
    g.uploaded = true;
    ++stats_.meshUploads;
}

// The first item's shader, material and blend are applied to the whole batch, so all items in it
// must agree on them. Unmerged items are then drawn one by one, each with its own model matrix.
void GlRenderBackend::drawBatch(const DrawList& list, const DrawBatch& batch) {
    const auto items = list.items().subspan(batch.first, batch.count);
    if (items.empty()) {
        return;
    }
    const DrawItem& head = items.front();
    gl::GlProgram& program = useProgram(head.shader);
    program.applyMaterial(*head.material);
    bindMaterialTexture(head.shader, *head.material);
    setBlend(head.blend, false);
    ++stats_.batches;
    if (batch.merged) {
        drawMerged(items);
        return;
    }
    const Uniforms& u = uniforms_[static_cast<std::size_t>(head.shader)];
    for (const DrawItem& item : items) {
        GpuMesh& g = gpuMesh(item);
        if (g.drawCount == 0) {
            continue;
        }
        glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(item.model));
        // Must follow gpuMesh(), since an upload there leaves no vertex array bound.
        glBindVertexArray(g.vao);
        // A disabled attribute reads a constant that belongs to the context and not to the vertex
        // array, so another mesh or shader pass may have changed it; it is set again for each draw
        // that needs it.
        if (!g.normals) {
            glVertexAttrib3f(1, 0.0f, 0.0f, 0.0f);
        }
        if (!g.uvs) {
            glVertexAttrib2f(2, 0.5f, 0.5f);
        }
        if (!g.edges) {
            glVertexAttrib2f(4, kNoOutline, kNoOutline);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(g.drawCount), GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += static_cast<std::int64_t>(g.drawCount / 3);
    }
    glBindVertexArray(0);
}

// Joins several small meshes into a single draw call by moving their vertices to world space on
// the CPU. Everything is rebuilt on each call, so the cost grows with the vertex count, and the
// GPU mesh cache is not involved.
void GlRenderBackend::drawMerged(std::span<const DrawItem> items) {
    stagePositions_.clear();
    stageNormals_.clear();
    stageUVs_.clear();
    stageEdges_.clear();
    stageIndices_.clear();
    for (const DrawItem& item : items) {
        const Mesh& m = *item.mesh;
        const std::size_t n = m.vertices().size();
        // Indices are shifted by the vertices already staged: after a 24-vertex mesh, index 0 of
        // the next one becomes 24.
        const auto base = static_cast<std::uint32_t>(stagePositions_.size());
        // Taking only the 3x3 part drops the translation, which must not affect a direction.
        const glm::mat3 normalMatrix(item.model);
        for (std::size_t i = 0; i < n; ++i) {
            stagePositions_.push_back(glm::vec3(item.model * glm::vec4(m.vertices()[i], 1.0f)));
            // Missing arrays are filled with the same values that drawBatch() uses as constants,
            // so an item looks alike merged or not, and all four arrays keep equal lengths.
            stageNormals_.push_back(m.normals().size() == n ? normalMatrix * m.normals()[i]
                                                            : glm::vec3(0.0f));
            stageUVs_.push_back(m.uvs().size() == n ? m.uvs()[i] : glm::vec2(0.5f));
            stageEdges_.push_back(m.edges().size() == n ? m.edges()[i] : glm::vec2(kNoOutline));
        }
        const auto& tris = m.triangles();
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            // Checked against this mesh's own count, before shifting: afterwards a bad index could
            // land on a vertex of the next item and pass unnoticed.
            if (tris[t] < n && tris[t + 1] < n && tris[t + 2] < n) {
                stageIndices_.insert(stageIndices_.end(),
                                     {base + tris[t], base + tris[t + 1], base + tris[t + 2]});
            }
        }
    }
    if (stageIndices_.empty()) {
        return;
    }
    const std::size_t posBytes = stagePositions_.size() * sizeof(glm::vec3);
    const std::size_t uvBytes = stageUVs_.size() * sizeof(glm::vec2);
    glBindVertexArray(merged_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, merged_.vbo);
    // Two vec3 and two vec2 arrays: for 100 vertices, normals start at 1200, uvs at 2400 and edges
    // at 3200, 4000 bytes altogether.
    reserve(GL_ARRAY_BUFFER, merged_.vboBytes, posBytes * 2 + uvBytes * 2, GL_STREAM_DRAW);
    subData(GL_ARRAY_BUFFER, 0, posBytes, stagePositions_.data());
    subData(GL_ARRAY_BUFFER, posBytes, posBytes, stageNormals_.data());
    subData(GL_ARRAY_BUFFER, posBytes * 2, uvBytes, stageUVs_.data());
    subData(GL_ARRAY_BUFFER, posBytes * 2 + uvBytes, uvBytes, stageEdges_.data());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, byteOffset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, byteOffset(posBytes));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, byteOffset(posBytes * 2));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, 0, byteOffset(posBytes * 2 + uvBytes));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, merged_.ibo);
    reserve(GL_ELEMENT_ARRAY_BUFFER, merged_.iboBytes, stageIndices_.size() * sizeof(std::uint32_t),
            GL_STREAM_DRAW);
    subData(GL_ELEMENT_ARRAY_BUFFER, 0, stageIndices_.size() * sizeof(std::uint32_t), stageIndices_.data());

    // The vertices are in world space already, and the uniform may still hold the matrix of an
    // earlier unmerged item.
    const glm::mat4 identity(1.0f);
    glUniformMatrix4fv(uniforms_[static_cast<std::size_t>(items.front().shader)].model, 1, GL_FALSE,
                       glm::value_ptr(identity));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(stageIndices_.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++stats_.drawCalls;
    stats_.mergedItems += static_cast<int>(items.size());
    stats_.triangles += static_cast<std::int64_t>(stageIndices_.size() / 3);
}

// Draws ready-made world-space triangles with the sprite shader. Vertices beyond the last whole
// triangle are ignored, and nothing is bound when none remain.
void GlRenderBackend::drawSprites(const Material& material, BlendMode blend, SpriteShape shape,
                                  std::span<const SpriteVertex> vertices) {
    const std::size_t count = vertices.size() - vertices.size() % 3;
    if (count == 0) {
        return;
    }
    gl::GlProgram& program = useProgram(ShaderKind::Sprite);
    program.applyMaterial(material);
    glUniform1i(uniforms_[static_cast<std::size_t>(ShaderKind::Sprite)].shape,
                shape == SpriteShape::Round ? 0 : 1);
    // Sprites have soft edges, so opaque is replaced by alpha blending. The premultiplied form
    // means the shader's output must already be multiplied by its alpha.
    setBlend(blend == BlendMode::Opaque ? BlendMode::Alpha : blend, true);
    glBindVertexArray(sprites_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, sprites_.vbo);
    // The storage is replaced but the buffer name stays, so the attribute pointers set in init()
    // still apply.
    reserve(GL_ARRAY_BUFFER, sprites_.vboBytes, count * sizeof(SpriteVertex), GL_STREAM_DRAW);
    subData(GL_ARRAY_BUFFER, 0, count * sizeof(SpriteVertex), vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    glBindVertexArray(0);
    ++stats_.drawCalls;
    ++stats_.spriteDraws;
    stats_.triangles += static_cast<std::int64_t>(count / 3);
}

void GlRenderBackend::ensureTarget(Target& t, int width, int height, bool withDepth) {
    // Targets are rebuilt only when the size changes. On this early return the framebuffer is not
    // bound, so callers bind it themselves.
    if (t.fbo && t.width == width && t.height == height) {
        return;
    }
    freeTarget(t);
    t.width = width;
    t.height = height;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and a texture without them would be
    // incomplete. Clamping keeps the blur from picking up colour from the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
}

// Clamps to the driver's limit and drops a target with another sample count; the next beginFrame()
// makes a new one. The picture being drawn lives in that target, so call this between frames.
void GlRenderBackend::setMultisampling(int samples) {
    samples_ = std::clamp(samples, 1, maxSamples_);
    if (samples_ != msaa_.samples) {
        freeTarget(msaa_);
    }
}

void GlRenderBackend::ensureMultisampled(Target& t, int width, int height, int samples) {
    if (t.fbo && t.width == width && t.height == height && t.samples == samples) {
        return;
    }
    freeTarget(t);
    t.width = width;
    t.height = height;
    t.samples = samples;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    // Renderbuffers are enough here: the picture is only blitted in resolve(), never sampled by a
    // shader.
    glGenRenderbuffers(1, &t.colorRb);
    glBindRenderbuffer(GL_RENDERBUFFER, t.colorRb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.colorRb);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // A driver that lists samples it cannot give: draw without them from now on.
        freeTarget(t);
        samples_ = 1;
        // Lowering the limit as well makes a later setMultisampling(4) clamp to 1 instead of
        // trying the failing setup again.
        maxSamples_ = 1;
    }
}

void GlRenderBackend::freeTarget(Target& t) {
    if (t.colorRb) {
        glDeleteRenderbuffers(1, &t.colorRb);
    }
    if (t.fbo) {
        glDeleteFramebuffers(1, &t.fbo);
    }
    if (t.color) {
        glDeleteTextures(1, &t.color);
    }
    if (t.depth) {
        glDeleteRenderbuffers(1, &t.depth);
    }
    // Zeroed names and sizes make the next ensure call build the target from scratch and make a
    // second free harmless.
    t = {};
}

// Draws three vertices with no buffers, so the vertex shader has to work out positions by itself.
// Recording the program in current_ keeps useProgram() from assuming its former one is still
// bound.
void GlRenderBackend::fullscreen(gl::GlProgram& program) {
    program.use();
    current_ = &program;
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Bright pass into half resolution, two rounds of separable blur there, then the
// scene plus its glow into the output.
void GlRenderBackend::resolve() {
    // Both drawUi() and endFrame() call this; the flag lets only the first call in a frame do the
    // work, so the overlay is not overwritten by a second pass.
    if (resolved_) {
        return;
    }
    resolved_ = true;
    if (samples_ > 1 && msaa_.fbo) {
        // The multisampled picture becomes one sample a pixel: in the bloom chain's scene
        // texture, or straight in the output.
        if (params_.bloom.enabled) {
            ensureTarget(scene_, params_.width, params_.height, false);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, params_.bloom.enabled ? scene_.fbo : output_);
        // Resolving samples by blit requires source and destination areas of equal size, so no
        // scaling can happen in this step.
        glBlitFramebuffer(0, 0, params_.width, params_.height, 0, 0, params_.width, params_.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, output_);
    }
    if (!params_.bloom.enabled) {
        return;
    }
    // A 540 x 1170 frame is blurred at 270 x 585; the lower bound keeps a one-pixel frame from
    // giving an empty target.
    const int hw = std::max(1, params_.width / 2);
    const int hh = std::max(1, params_.height / 2);
    ensureTarget(half_[0], hw, hh, false);
    ensureTarget(half_[1], hw, hh, false);
    // The passes cover the whole target and must replace its pixels, so neither depth nor blending
    // may interfere.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0);

    glBindFramebuffer(GL_FRAMEBUFFER, half_[0].fbo);
    glViewport(0, 0, hw, hh);
    bright_->use();
    glUniform1i(bright_->location("uSource"), 0);
    glUniform1f(bright_->location("uThreshold"), params_.bloom.threshold);
    glBindTexture(GL_TEXTURE_2D, scene_.color);
    fullscreen(*bright_);

    blur_->use();
    glUniform1i(blur_->location("uSource"), 0);
    const int step = blur_->location("uStep");
    // Each round blurs sideways from the first half target into the second, then vertically back,
    // so the result always ends in the first, which the composite reads. Steps are in texture
    // coordinates: at width 270 they are 1/270, then 2/270, which widens the glow.
    for (int round = 1; round <= 2; ++round) {
        const auto spread = static_cast<float>(round);
        glBindFramebuffer(GL_FRAMEBUFFER, half_[1].fbo);
        blur_->use();
        glUniform2f(step, spread / static_cast<float>(hw), 0.0f);
        glBindTexture(GL_TEXTURE_2D, half_[0].color);
        fullscreen(*blur_);
        glBindFramebuffer(GL_FRAMEBUFFER, half_[0].fbo);
        blur_->use();
        glUniform2f(step, 0.0f, spread / static_cast<float>(hh));
        glBindTexture(GL_TEXTURE_2D, half_[1].color);
        fullscreen(*blur_);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, output_);
    glViewport(0, 0, params_.width, params_.height);
    composite_->use();
    glUniform1i(composite_->location("uScene"), 0);
    glUniform1i(composite_->location("uBloom"), 1);
    glUniform1f(composite_->location("uIntensity"), params_.bloom.intensity);
    // The glow goes to unit 1 and the scene to unit 0, matching the two sampler uniforms above;
    // unit 0 is bound last and so remains the active one.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, half_[0].color);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_.color);
    fullscreen(*composite_);
    glEnable(GL_DEPTH_TEST);
}

// The 3D picture is resolved first, even when there is no overlay, so the UI is drawn over the
// finished image and takes no part in the bloom.
void GlRenderBackend::drawUi(const UiDrawData& ui) {
    resolve();
    if (ui.commands.empty() || ui.vertices.empty() || ui.indices.empty()) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, output_);
    glViewport(0, 0, params_.width, params_.height);
    // Overlay quads cover each other purely by list order. With the depth test off, GL writes no
    // depth either.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ui_->use();
    current_ = ui_.get();
    // Without a usable overlay size, vertices are taken to be in frame pixels; this also keeps the
    // divisions below from hitting zero.
    const glm::vec2 screen =
        ui.screenSize.x > 0 && ui.screenSize.y > 0
            ? ui.screenSize
            : glm::vec2(static_cast<float>(params_.width), static_cast<float>(params_.height));
    glUniform2f(ui_->location("uScreenSize"), screen.x, screen.y);
    glUniform1i(ui_->location("uMainTex"), 0);
    glBindVertexArray(uiStream_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, uiStream_.vbo);
    reserve(GL_ARRAY_BUFFER, uiStream_.vboBytes, ui.vertices.size() * sizeof(UiVertex), GL_STREAM_DRAW);
    subData(GL_ARRAY_BUFFER, 0, ui.vertices.size() * sizeof(UiVertex), ui.vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiStream_.ibo);
    reserve(GL_ELEMENT_ARRAY_BUFFER, uiStream_.iboBytes, ui.indices.size() * sizeof(std::uint32_t),
            GL_STREAM_DRAW);
    subData(GL_ELEMENT_ARRAY_BUFFER, 0, ui.indices.size() * sizeof(std::uint32_t), ui.indices.data());
    glActiveTexture(GL_TEXTURE0);

    // Clip rectangles are in overlay units but the scissor needs frame pixels: a 540-wide overlay
    // on a 1080-wide frame gives sx = 2.
    const float sx = static_cast<float>(params_.width) / screen.x;
    const float sy = static_cast<float>(params_.height) / screen.y;
    const auto total = static_cast<std::uint32_t>(ui.indices.size());
    for (std::size_t i = 0; i < ui.commands.size();) {
        // Neighbouring commands with the same texture and clip become one call.
        const UiDrawCommand& c = ui.commands[i];
        std::uint32_t count = c.indexCount;
        std::size_t j = i + 1;
        // Ranges must also follow on directly: commands covering indices 0-5 and 6-17 become one
        // call of 18, while a gap between them would draw indices of neither.
        while (j < ui.commands.size() && ui.commands[j].texture == c.texture &&
               ui.commands[j].clip == c.clip && ui.commands[j].firstIndex == c.firstIndex + count) {
            count += ui.commands[j].indexCount;
            ++j;
        }
        i = j;
        // Ranges starting beyond the index list are skipped and those running past its end are
        // shortened, so GL reads no index outside the buffer.
        if (c.firstIndex >= total || count == 0) {
            continue;
        }
        count = std::min(count, total - c.firstIndex);
        if (c.clip.z > 0.0f) {
            glEnable(GL_SCISSOR_TEST);
            // The scissor origin is bottom left while clips count from the top: at height 1170 and
            // scale 1, a clip at y 100 with height 50 starts at 1170 - 150 = 1020.
            glScissor(static_cast<GLint>(c.clip.x * sx),
                      static_cast<GLint>(static_cast<float>(params_.height) - (c.clip.y + c.clip.w) * sy),
                      static_cast<GLsizei>(c.clip.z * sx), static_cast<GLsizei>(c.clip.w * sy));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, c.texture && glIsTexture(c.texture) ? c.texture : white_);
        // The offset is in bytes, so first index 6 becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       byteOffset(c.firstIndex * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
        ++stats_.uiDraws;
        stats_.triangles += count / 3;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Resolves here for frames without an overlay. The fence is placed last so that it covers all of
// the frame's commands.
void GlRenderBackend::endFrame() {
    resolve();
    inFrame_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, output_);
    if (frame_ % kPruneEvery == 0) {
        pruneMeshes();
    }
    limitFramesInFlight();
}

// Without vsync to hold it back (no swap interval, an offscreen or software driver)
// the CPU can queue frames far faster than they are drawn; the driver then stalls a
// later frame for seconds while it works through the queue, and the game clock skips
// that time. Waiting for the frame before last keeps at most two frames queued.
void GlRenderBackend::limitFramesInFlight() {
    // The slots form a ring indexed by frame number, so this one holds the fence of the frame that
    // used it one full round ago.
    void*& slot = framesInFlight_[frame_ % framesInFlight_.size()];
    if (slot) {
        auto fence = static_cast<GLsync>(slot);
        constexpr GLuint64 kGiveUpNs = 1'000'000'000;  // a lost context must not hang the game
        // The flush bit makes sure the fence has been sent to the GPU; otherwise the wait could
        // last until the timeout. Drawing goes on whichever way the wait ends.
        glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kGiveUpNs);
        glDeleteSync(fence);
    }
    slot = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void GlRenderBackend::pruneMeshes() {
    std::erase_if(meshes_, [&](const auto& kv) {
        GpuMesh g = kv.second;
        // Drops meshes idle for too long and those whose shared owner is gone, the latter without
        // waiting out the idle time. A mesh without a known owner can only go by age.
        if (frame_ - g.lastFrame <= kMeshKeepFrames && !(g.owned && g.owner.expired())) {
            return false;
        }
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        return true;
    });
}

std::uint32_t GlRenderBackend::createTexture(int width, int height, std::span<const std::uint8_t> rgba) {
    // Pixels must fill the size exactly, so 16 x 16 needs 1024 bytes. Empty pixels are accepted
    // and give a texture with undefined contents; anything else returns 0.
    if (width <= 0 || height <= 0 ||
        (!rgba.empty() &&
         rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)) {
        return 0;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.empty() ? nullptr : rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

void GlRenderBackend::updateTexture(std::uint32_t texture, int width, int height,
                                    std::span<const std::uint8_t> rgba) {
    // Unlike createTexture(), empty pixels are refused, and a bad call leaves the texture as it
    // was. The image is specified anew, so its size may change while the id and filters stay.
    if (!texture || !glIsTexture(texture) || width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void GlRenderBackend::destroyTexture(std::uint32_t texture) {
    // The white texture is protected because all untextured draws depend on it. Id 0 is ignored,
    // so the result of a failed createTexture() can be passed in.
    if (texture && texture != white_ && glIsTexture(texture)) {
        glDeleteTextures(1, &texture);
    }
}

// Reads the output framebuffer, which holds the finished picture only once resolve() has run.
// Before the first frame there is nothing to read and the result is false.
bool GlRenderBackend::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (frame_ == 0) {
        return false;
    }
    width = params_.width;
    height = params_.height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    readback_.resize(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, output_);
    // The window's framebuffer has to be told which buffer to read; a framebuffer object has no
    // back buffer, so the call would be an error there.
    if (output_ == 0) {
        glReadBuffer(GL_BACK);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
    // GL rows run bottom up; images top down. The frame is shown opaque.
    rgba.resize(readback_.size());
    // With height 3, image rows 0, 1 and 2 come from GL rows 2, 1 and 0.
    for (int y = 0; y < height; ++y) {
        std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row,
                    readback_.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    }
    // Blending also changes the stored alpha, which would make parts of a saved image see-through.
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine::render
