#include "engine/render/gl/GlShaderSources.h"

#include <array>

namespace engine::render::gl {
namespace {

// Meshes: world position, normal, UV and outline coordinates go to the fragment stage,
// which fogs by distance.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 4) in vec2 aEdge;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec2 vEdge;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = mat3(uModel) * aNormal;
    vUV = aUV;
    vEdge = aEdge;
    gl_Position = uViewProj * world;
}
)";

// Sprites and ribbons arrive in world space with their own colour.
constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec2 vUV;
out vec4 vColor;
void main() {
    vWorldPos = aPosition;
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

#define ARCROLL_FOG_HEADER                                                                           \
    "layout(location = 0) out vec4 fragColor;\n"                                                     \
    "uniform vec3 uCameraPos;\n"                                                                     \
    "uniform vec4 uFogColor;\n"                                                                      \
    "uniform int uFogMode;\n"                                                                        \
    "uniform vec3 uFogParams;\n"                                                                     \
    "uniform float uTime;\n"                                                                         \
    "float fogFactor(vec3 p) {\n"                                                                    \
    "    float d = length(p - uCameraPos);\n"                                                        \
    "    if (uFogMode == 1) {\n"                                                                     \
    "        return clamp((d - uFogParams.y) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);\n" \
    "    }\n"                                                                                        \
    "    if (uFogMode == 2) {\n"                                                                     \
    "        float x = uFogParams.x * d;\n"                                                          \
    "        return 1.0 - clamp(exp(-x * x), 0.0, 1.0);\n"                                           \
    "    }\n"                                                                                        \
    "    return 0.0;\n"                                                                              \
    "}\n"                                                                                            \
    "float dither4(vec2 p) {\n"                                                                      \
    "    ivec2 q = ivec2(mod(p, 4.0));\n"                                                            \
    "    int b[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);\n"               \
    "    return (float(b[q.x + q.y * 4]) + 0.5) / 16.0;\n"                                           \
    "}\n"

// outlinePixels: how many pixels this fragment lies from its face's outline (the outline
// coordinates reach 0 or 1 there; a mesh without them sits at 0.5, far from any edge).
// surfaceNormal: the mesh's normal, or the face's own from the screen derivatives for
// meshes built without normals, turned towards the eye.
#define ARCROLL_MESH_INPUTS                                               \
    "in vec3 vWorldPos;\n"                                                \
    "in vec3 vNormal;\n"                                                  \
    "in vec2 vUV;\n"                                                      \
    "in vec2 vEdge;\n"                                                    \
    "float outlinePixels() {\n"                                           \
    "    vec2 px = min(vEdge, 1.0 - vEdge) / max(fwidth(vEdge), 1e-5);\n" \
    "    return min(px.x, px.y);\n"                                       \
    "}\n"                                                                 \
    "vec3 surfaceNormal(vec3 toEye) {\n"                                  \
    "    vec3 n = length(vNormal) > 1e-4 ? normalize(vNormal)\n"          \
    "        : normalize(cross(dFdx(vWorldPos), dFdy(vWorldPos)));\n"     \
    "    return dot(n, toEye) < 0.0 ? -n : n;\n"                          \
    "}\n"

constexpr const char* kUnlitFragment = ARCROLL_MESH_INPUTS ARCROLL_FOG_HEADER R"(
uniform vec4 _Color;
void main() {
    fragColor = _Color;
}
)";

constexpr const char* kTexturedFragment = ARCROLL_MESH_INPUTS ARCROLL_FOG_HEADER R"(
uniform vec4 _Color;
uniform sampler2D uMainTex;
void main() {
    vec4 c = texture(uMainTex, vUV) * _Color;
    fragColor = vec4(mix(c.rgb, uFogColor.rgb, fogFactor(vWorldPos)), c.a);
}
)";

// A surface the camera sits inside (the tunnel): the theme colour, but never as a flat
// bright wall. Its body is held at or below _BodyMax (0: a level that keeps white HUD text
// readable on any palette), shaded across the tube so it still reads as a surface.
constexpr const char* kFoggedFragment = ARCROLL_MESH_INPUTS ARCROLL_FOG_HEADER R"(
uniform vec4 _Color;
uniform float _BodyMax;
void main() {
    float cap = _BodyMax > 0.0 ? _BodyMax : 0.42;
    float peak = max(_Color.r, max(_Color.g, _Color.b));
    vec3 body = _Color.rgb * min(1.0, cap / max(peak, 1e-4));
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 n = length(vNormal) > 1e-4 ? normalize(vNormal) : v;
    body *= 0.75 + 0.25 * abs(dot(n, v));
    fragColor = vec4(mix(body, uFogColor.rgb, fogFactor(vWorldPos)), _Color.a);
}
)";

// Track pieces: a lit body a shade darker than the theme colour, brighter towards its
// outline, and a neon line one or two pixels wide along every outline of every face, bright
// enough to glow under bloom. Pieces nearer the camera than _NearFade (0: never) dissolve
// before they cover the HUD.
constexpr const char* kLitFragment = ARCROLL_MESH_INPUTS ARCROLL_FOG_HEADER R"(
uniform vec4 _Color;
uniform float _NearFade;
void main() {
    if (_NearFade > 0.0) {
        float keep = smoothstep(_NearFade * 0.4, _NearFade, vWorldPos.z - uCameraPos.z);
        if (keep < dither4(gl_FragCoord.xy)) {
            discard;
        }
    }
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 n = surfaceNormal(v);
    float key = 0.4 + 0.35 * max(dot(n, normalize(vec3(0.3, 0.8, -0.5))), 0.0);
    float rim = pow(clamp(1.0 - dot(n, v), 0.0, 1.0), 3.0);
    float px = outlinePixels();
    float line = 1.0 - smoothstep(1.0, 2.4, px);
    float bevel = exp(-px * 0.22);
    vec3 neon = mix(_Color.rgb, vec3(1.0), 0.45);
    vec3 c = _Color.rgb * (key * 0.75 + 0.45 * bevel + 0.5 * rim);
    c = mix(c, neon, line);
    fragColor = vec4(mix(c, uFogColor.rgb, fogFactor(vWorldPos)), _Color.a);
}
)";

// The ball: a glossy sphere under a key light from above the camera, with a tight
// highlight and a rim light in _RimColor (white unless the skin says) round its outline.
// _Color is the skin's colour; _Color2 the shade of its far side (white: _Color darkened).
constexpr const char* kBallFragment = ARCROLL_MESH_INPUTS ARCROLL_FOG_HEADER R"(
uniform vec4 _Color;
uniform vec4 _Color2;
uniform vec4 _RimColor;
uniform float _Gloss;
void main() {
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 n = length(vNormal) > 1e-4 ? normalize(vNormal) : v;
    vec3 l = normalize(vec3(-0.45, 0.85, -0.55));
    float diffuse = max(dot(n, l), 0.0);
    bool plainShade = all(greaterThan(_Color2.rgb, vec3(0.999)));
    vec3 shade = plainShade ? _Color.rgb * 0.22 : _Color2.rgb;
    vec3 base = mix(shade, _Color.rgb, 0.25 + 0.75 * diffuse);
    float gloss = _Gloss > 0.0 ? _Gloss : 64.0;
    float spec = pow(clamp(dot(n, normalize(l + v)), 0.0, 1.0), gloss);
    float rim = pow(clamp(1.0 - dot(n, v), 0.0, 1.0), 2.5);
    vec3 c = base + vec3(spec) * 0.9 + _RimColor.rgb * rim * 0.75;
    fragColor = vec4(mix(c, uFogColor.rgb, fogFactor(vWorldPos)), _Color.a);
}
)";

// Additive shaders fade to nothing in the fog instead of to its colour.
constexpr const char* kAdditiveFragment = ARCROLL_MESH_INPUTS ARCROLL_FOG_HEADER R"(
uniform vec4 _Color;
void main() {
    fragColor = vec4(_Color.rgb * _Color.a * (1.0 - fogFactor(vWorldPos)), 1.0);
}
)";

// A soft glow that falls off from the centre of the UV square.
constexpr const char* kGlowFragment = ARCROLL_MESH_INPUTS ARCROLL_FOG_HEADER R"(
uniform vec4 _Color;
uniform float _Intensity;
void main() {
    float r = clamp(length(vUV - vec2(0.5)) * 2.0, 0.0, 1.0);
    float glow = (1.0 - r) * (1.0 - r);
    fragColor = vec4(_Color.rgb * _Color.a * glow * _Intensity * (1.0 - fogFactor(vWorldPos)), 1.0);
}
)";

// The tube's ring corridor: thin lines on the UV grid, rolled forward by _Scroll. Where
// the cells shrink to a few pixels (far down the tube) the lines fade out instead of
// piling up into a bright moire.
constexpr const char* kGridFragment = ARCROLL_MESH_INPUTS ARCROLL_FOG_HEADER R"(
uniform vec4 _Color;
uniform float _Scroll;
void main() {
    vec2 uv = vUV * vec2(24.0, 40.0) + vec2(0.0, _Scroll);
    vec2 w = max(fwidth(uv), vec2(1e-4));
    vec2 d = abs(fract(uv - 0.5) - 0.5) / w;
    vec2 lod = 1.0 - smoothstep(vec2(0.08), vec2(0.25), w);
    float ring = (1.0 - min(d.y / 1.5, 1.0)) * lod.y;
    float seam = (1.0 - min(d.x / 1.0, 1.0)) * lod.x;
    float line = max(ring, seam * 0.45);
    float fade = 1.0 - fogFactor(vWorldPos);
    fragColor = vec4(_Color.rgb * (0.04 + line * 0.85) * fade, 1.0);
}
)";

// The spiral: a dim body with neon outlines, lit where the ball is (_BallZ, world z) and
// glowing behind it, and chevrons of light that run along it ahead of the ball, pointing
// the way it winds. The outline coordinates say how far along (x) and across (y) a point is.
constexpr const char* kSpiralFragment = ARCROLL_MESH_INPUTS ARCROLL_FOG_HEADER R"(
uniform vec4 _Color;
uniform float _BallZ;
uniform float _NearFade;
void main() {
    float d = vWorldPos.z - _BallZ;
    float ahead = exp(-max(d, 0.0) * max(d, 0.0) * 1.5);
    float behind = exp(min(d, 0.0) * 0.4);
    float lit = d > 0.0 ? ahead : behind;
    float shimmer = 0.85 + 0.15 * sin(uTime * 6.0 + vWorldPos.z * 2.0);
    float across = abs(vEdge.y - 0.5);
    float run = fract((vWorldPos.z - across * 2.5) / 7.0 - uTime * 1.6);
    float chevron = smoothstep(0.0, 0.05, run) * (1.0 - smoothstep(0.05, 0.3, run));
    float line = 1.0 - smoothstep(1.0, 2.6, outlinePixels());
    vec3 neon = mix(_Color.rgb, vec3(1.0), 0.45);
    vec3 c = _Color.rgb * (0.3 + 0.8 * lit * shimmer + 0.8 * chevron) + neon * 0.7 * line;
    float near = _NearFade > 0.0 ? smoothstep(_NearFade * 0.4, _NearFade, vWorldPos.z - uCameraPos.z) : 1.0;
    fragColor = vec4(c * (1.0 - fogFactor(vWorldPos)) * near, 1.0);
}
)";

// uShape 0: round soft particle; 1: ribbon soft across its width.
constexpr const char* kSpriteFragment =
    "in vec3 vWorldPos;\nin vec2 vUV;\nin vec4 vColor;\n" ARCROLL_FOG_HEADER R"(
uniform vec4 _Color;
uniform int uShape;
void main() {
    float a;
    if (uShape == 0) {
        float r = clamp(length(vUV - vec2(0.5)) * 2.0, 0.0, 1.0);
        a = (1.0 - r) * (1.0 - r);
    } else {
        float x = abs(vUV.y - 0.5) * 2.0;
        a = 1.0 - x * x;
    }
    vec4 c = vColor * _Color;
    a *= c.a * (1.0 - fogFactor(vWorldPos));
    fragColor = vec4(c.rgb * a, a);
}
)";

// One triangle that covers the screen, from the vertex index alone.
constexpr const char* kFullscreenVertex = R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kBrightFragment = R"(
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform float uThreshold;
void main() {
    vec3 c = texture(uSource, vUV).rgb;
    float l = max(c.r, max(c.g, c.b));
    float w = smoothstep(uThreshold, uThreshold + 0.3, l);
    fragColor = vec4(c * w, 1.0);
}
)";

// Nine-tap Gaussian in five fetches (linear filtering does the pairs).
constexpr const char* kBlurFragment = R"(
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uStep;
void main() {
    vec3 c = texture(uSource, vUV).rgb * 0.2270270270;
    c += texture(uSource, vUV + uStep * 1.3846153846).rgb * 0.3162162162;
    c += texture(uSource, vUV - uStep * 1.3846153846).rgb * 0.3162162162;
    c += texture(uSource, vUV + uStep * 3.2307692308).rgb * 0.0702702703;
    c += texture(uSource, vUV - uStep * 3.2307692308).rgb * 0.0702702703;
    fragColor = vec4(c, 1.0);
}
)";

constexpr const char* kCompositeFragment = R"(
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uIntensity;
// The glow is screened onto the scene: it lifts dark pixels round bright ones but
// cannot push a bright area (a tunnel wall, a wide arch) any brighter, so the view never
// washes out to one flat colour.
void main() {
    vec3 scene = texture(uScene, vUV).rgb;
    vec3 glow = min(texture(uBloom, vUV).rgb * uIntensity, vec3(1.0));
    fragColor = vec4(scene + glow * (vec3(1.0) - scene), 1.0);
}
)";

// The overlay works in pixels with y down, like the UI lays it out.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    vec2 p = aPosition / uScreenSize;
    gl_Position = vec4(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(
in vec2 vUV;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uMainTex;
void main() {
    fragColor = texture(uMainTex, vUV) * vColor;
}
)";

#undef ARCROLL_FOG_HEADER
#undef ARCROLL_MESH_INPUTS

constexpr std::array<ShaderSource, kShaderKindCount> kMeshSources = {{
    {"unlit", kMeshVertex, kUnlitFragment},
    {"textured", kMeshVertex, kTexturedFragment},
    {"fogged", kMeshVertex, kFoggedFragment},
    {"lit", kMeshVertex, kLitFragment},
    {"additive", kMeshVertex, kAdditiveFragment},
    {"glow", kMeshVertex, kGlowFragment},
    {"grid", kMeshVertex, kGridFragment},
    {"spiral", kMeshVertex, kSpiralFragment},
    {"sprite", kSpriteVertex, kSpriteFragment},
    {"ball", kMeshVertex, kBallFragment},
}};

constexpr ShaderSource kBright{"bloom bright pass", kFullscreenVertex, kBrightFragment};
constexpr ShaderSource kBlur{"bloom blur", kFullscreenVertex, kBlurFragment};
constexpr ShaderSource kComposite{"bloom composite", kFullscreenVertex, kCompositeFragment};
constexpr ShaderSource kUi{"ui", kUiVertex, kUiFragment};

}  // namespace

const ShaderSource& meshShaderSource(ShaderKind kind) {
    return kMeshSources[static_cast<std::size_t>(kind)];
}
const ShaderSource& brightPassSource() {
    return kBright;
}
const ShaderSource& blurSource() {
    return kBlur;
}
const ShaderSource& compositeSource() {
    return kComposite;
}
const ShaderSource& uiSource() {
    return kUi;
}

std::string versioned(const char* body, bool es, bool fragment) {
    std::string out = es ? "#version 300 es\n" : "#version 330 core\n";
    if (es) {
        out += fragment ? "precision highp float;\nprecision highp int;\n" : "precision highp float;\n";
    }
    out += body;
    return out;
}

}  // namespace engine::render::gl
