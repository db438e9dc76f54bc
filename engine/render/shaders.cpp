#include "engine/render/shaders.h"

#include <string>

namespace dw::shaders {

std::string withDefines(const char* body, std::initializer_list<const char*> defines) {
  std::string source = "#version 300 es\n";
  for (const char* d : defines) source.append("#define ").append(d).append("\n");
  return source.append(body);
}

// Per-instance placement (locations 4..7 the model matrix, 8..10 the normal matrix) and material colour
// and rim (11, 12): one draw covers every copy of a mesh. Lighting is worked out per vertex: the meshes
// are low-poly and flat-shaded, so per-pixel light would look the same and cost far more on a software
// rasteriser; the fragment stage keeps only the shadow lookup and the fog mix. The colour, light and
// shadow strength are combined per vertex into two sums, since a software rasteriser interpolates every
// float of every varying for each pixel (11 floats instead of 17). FACETED meshes share corners between
// faces: the colour and light of each triangle's last corner (which carries the face's normal) light
// the whole face.
const char* const kSurfaceVertex = R"(
#ifdef FACETED
#define FACE flat
#else
#define FACE
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec3 aNormal0;
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
layout(location = 11) in vec4 aTint;
layout(location = 12) in float aRim;
uniform mat4 uViewProjection;
#ifdef LIT
uniform vec3 uLightDirection;   // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform vec2 uFog;              // start, end
uniform int uDoubleSided;
// The surface's colour as lit where the sun is wholly shadowed (alpha in a) and what full sun adds:
// a fragment scales the second by its sunlight and adds them.
FACE out vec4 vShade;
FACE out vec3 vSun;
#ifdef SHADOWS
uniform mat4 uLightViewProjection;
uniform float uShadowStrength;
out vec4 vShadow;   // xyz: the point in the shadow map; w: fog
#else
out float vFog;
#endif
#else
out vec4 vBase;
#endif
void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
  vec4 base = aTint * aColor;
  gl_Position = uViewProjection * world;
#ifdef LIT
  vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
  vec3 toCamera = uCameraPosition - world.xyz;
  float distance = length(toCamera);
  vec3 view = toCamera / max(distance, 1e-4);
  if (uDoubleSided != 0 && dot(n, view) < 0.0) n = -n;
  float facing = max(dot(n, -uLightDirection), 0.0);
  float r = 1.0 - max(dot(n, view), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 rim = (r * r * r * aRim) * uSkyAmbient;
  vec3 direct = base.rgb * (uLightColor * facing);
  float fog = clamp((distance - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
#ifdef SHADOWS
  // The light's projection is orthographic: the map coordinates interpolate linearly.
  vShadow = vec4((uLightViewProjection * world).xyz * 0.5 + 0.5, fog * fog);
  vShade = vec4(base.rgb * ambient + rim + direct * (1.0 - uShadowStrength), base.a);
  vSun = direct * uShadowStrength;
#else
  vFog = fog * fog;
  vShade = vec4(base.rgb * ambient + rim, base.a);
  vSun = direct;
#endif
#else
  vBase = base;
#endif
}
)";

const char* const kSurfaceFragment = R"(
#ifdef FACETED
#define FACE flat
#else
#define FACE
#endif
precision highp float;
#ifdef LIT
FACE in vec4 vShade;
FACE in vec3 vSun;
uniform vec3 uFogColor;
#ifdef SHADOWS
precision highp sampler2DShadow;
in vec4 vShadow;
uniform sampler2DShadow uShadowMap;  // every caster, still and moving
float sunlight() {
  // One linear comparison lookup: the sampler blends the four nearest texels' tests (a soft edge).
  float s = texture(uShadowMap, vec3(vShadow.xy, vShadow.z - 0.0025));
  // Outside the map (or beyond its far side) nothing casts.
  bool covered = all(greaterThanEqual(vShadow.xy, vec2(0.0))) && all(lessThanEqual(vShadow.xyz, vec3(1.0, 1.0, 0.9999)));
  return covered ? s : 1.0;
}
#else
in float vFog;
#endif
#else
in vec4 vBase;
#endif
out vec4 fragColor;
void main() {
#ifdef LIT
#ifdef SHADOWS
  vec3 colour = vShade.rgb + vSun * sunlight();
  float fog = vShadow.w;
#else
  vec3 colour = vShade.rgb + vSun;
  float fog = vFog;
#endif
  fragColor = vec4(mix(colour, uFogColor, fog), vShade.a);
#else
  fragColor = vBase;
#endif
}
)";

const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0)); }
)";

const char* const kMaskFragment = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* const kFullscreenVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  // On the far plane: drawn after the opaque surfaces, the sky only shades what they left uncovered.
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The 3D view scaled up onto the screen. A software rasteriser fills a screen-aligned rectangle made
// of two triangles that share a diagonal with a plain texture fetch on 8-bit integers rather than
// floats, several times faster, but only while the fetch's coordinates come straight from one highp
// input (mediump ones may be lowered to 16 bits, which it does not take) and there is nothing else:
// no other uniform, no arithmetic on the colour.
const char* const kPresentVertex = R"(#version 300 es
out highp vec2 vUv;
void main() {
  int c = gl_VertexID;  // (0,0) (1,0) (1,1), (0,0) (1,1) (0,1)
  vec2 p = vec2((c == 1 || c == 2 || c == 4) ? 1.0 : 0.0, (c == 2 || c == 4 || c == 5) ? 1.0 : 0.0);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* const kPresentFragment = R"(#version 300 es
precision highp float;
uniform highp sampler2D uView;
in highp vec2 vUv;
out highp vec4 fragColor;
void main() {
  fragColor = texture(uView, vUv);
}
)";

// The sky (a body for withDefines with SKY_BANDS): kSkyBands bands up the screen, two triangles each, on the far plane. The gradient is
// worked out at the bands' edges and blended between them, so a fragment only writes its colour.
const char* const kSkyVertex = R"(
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec3 vColour;
void main() {
  int band = gl_VertexID / 6;
  int corner = gl_VertexID - band * 6;  // (0,0) (1,0) (1,1), (0,0) (1,1) (0,1)
  float x = (corner == 1 || corner == 2 || corner == 4) ? 1.0 : 0.0;
  float up = (corner == 2 || corner == 4 || corner == 5) ? 1.0 : 0.0;
  float y = (float(band) + up) / float(SKY_BANDS);
  vColour = mix(uHorizon, uTop, smoothstep(0.0, 1.0, y));
  gl_Position = vec4(x * 2.0 - 1.0, y * 2.0 - 1.0, 1.0, 1.0);
}
)";
const int kSkyBands = 16;

const char* const kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColour;
out vec4 fragColor;
void main() { fragColor = vec4(vColour, 1.0); }
)";

// The rim around an outlined silhouette: a pixel outside the mask is coloured when any of 24 taps on
// two rings around it lands in the mask. Most pixels of the rim's rectangle are far from the silhouette:
// a texel of the near mask says whether the mask has anything in its block of kOutlineBlock x
// kOutlineBlock pixels or the eight blocks around it. Every tap of a pixel lands within those blocks
// when the taps reach no farther than a block, so a pixel whose block has nothing near skips the taps:
// they would all miss.
const char* const kOutlineFragment = R"(
precision mediump float;
uniform sampler2D uMask;
uniform sampler2D uNear;
uniform bool uSkipFar;
uniform vec2 uTexel;
uniform float uWidth;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  vec2 uv = gl_FragCoord.xy * uTexel;
  if (texture(uMask, uv).r > 0.5) discard;
  if (uSkipFar && texelFetch(uNear, ivec2(gl_FragCoord.xy) / OUTLINE_BLOCK, 0).r < 0.5) discard;
  float hit = 0.0;
  for (int i = 0; i < 12; ++i) {
    float a = float(i) * 0.5235988;
    vec2 d = vec2(cos(a), sin(a));
    hit = max(hit, texture(uMask, uv + d * uWidth * uTexel).r);
    hit = max(hit, texture(uMask, uv + d * uWidth * 0.5 * uTexel).r);
  }
  if (hit < 0.5) discard;
  fragColor = uColor;
}
)";

// The outline mask's blocks (BLOCK_MAX: each texel the largest value of its block of the mask) and
// the near mask (NEAR: each texel the largest of the blocks' texels around and at it).
const char* const kOutlineReduceFragment = R"(
precision mediump float;
uniform sampler2D uSource;
uniform int uBlock;
out vec4 fragColor;
void main() {
  ivec2 last = textureSize(uSource, 0) - 1;
  float m = 0.0;
#ifdef BLOCK_MAX
  // The block's side comes as a uniform so the compiler keeps the loop (unrolled it is 64 look-ups,
  // and a software GPU's compiler takes a long time over that on the first frame).
  ivec2 base = ivec2(gl_FragCoord.xy) * uBlock;
  for (int y = 0; y < uBlock; ++y)
    for (int x = 0; x < uBlock; ++x) m = max(m, texelFetch(uSource, min(base + ivec2(x, y), last), 0).r);
#else
  ivec2 at = ivec2(gl_FragCoord.xy);
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) m = max(m, texelFetch(uSource, clamp(at + ivec2(x, y), ivec2(0), last), 0).r);
#endif
  fragColor = vec4(m);
}
)";

// A particle's colour is the same at its four corners: flat, it is not interpolated per pixel.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uViewProjection;
flat out vec4 vColor;
out vec2 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kParticleFragment = R"(
precision mediump float;
flat in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
// One program per look (LOOK_SOFT, LOOK_SQUARE, LOOK_STAR, LOOK_RING): no look pays for another's maths.
// Nothing is discarded: a fragment the look leaves clear blends to (almost) nothing, and a software
// rasteriser shades a program without discard faster.
void main() {
  vec2 p = vUv * 2.0 - 1.0;
  float r = length(p);
  float a = 1.0;
#if defined(LOOK_SOFT)
  a = 1.0 - smoothstep(0.3, 1.0, r);
#elif defined(LOOK_STAR)
  float ang = atan(p.y, p.x);
  float c = abs(cos(ang * 2.5));
  float arm = 0.45 + 0.55 * c * c * c;
  a = 1.0 - smoothstep(arm * 0.85, arm, r);
#elif defined(LOOK_RING)
  a = 1.0 - smoothstep(0.0, 0.12, abs(r - 0.82));
#endif
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

const char* const kPainterVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;   // local x, local y (pixels from the centre), kind, radial fill
layout(location = 4) in vec4 aSize;    // half width, half height, corner radius, ring thickness
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec4 vSize;
void main() {
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  vSize = aSize;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kPainterFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec4 vSize;
uniform sampler2D uTexture;
out vec4 fragColor;
// kind: 0 rounded rectangle, 1 ellipse, 2 ring, 3 sprite, 4 text (alpha from the atlas).
// SOLID draws the wholly covered inside of a shape, ROUNDED kind 0, ROUND kinds 1-2, TEXTURED kinds
// 3-4; RADIAL draws any kind cut by a radial fill. Each quad goes to the cheapest program that can
// draw it: a software rasteriser works out every branch of a shader, taken or not.
float roundedCoverage(vec2 p) {
  vec2 q = abs(p) - (vSize.xy - vec2(vSize.z));
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vSize.z;
  return clamp(0.5 - d, 0.0, 1.0);
}
float roundCoverage(vec2 p, float kind) {
  vec2 e = p / max(vSize.xy, vec2(1e-3));
  float r = length(e);
  float pixels = min(vSize.x, vSize.y);
  float d = (r - 1.0) * pixels;
  float alpha = clamp(0.5 - d, 0.0, 1.0);
  if (kind > 1.5) alpha *= clamp(0.5 + d + vSize.w, 0.0, 1.0);
  return alpha;
}
void main() {
#ifdef SOLID
  fragColor = vColor;
#else
  float kind = vShape.z;
  vec2 p = vShape.xy;
  float alpha = 1.0;
  vec4 colour = vColor;
#if defined(ROUNDED)
  alpha = roundedCoverage(p);
#elif defined(ROUND)
  alpha = roundCoverage(p, kind);
#elif defined(TEXTURED)
  vec4 t = texture(uTexture, vUv);
  if (kind < 3.5) colour *= t;
  else alpha = t.r;
#else
  if (kind < 0.5) {
    alpha = roundedCoverage(p);
  } else if (kind < 2.5) {
    alpha = roundCoverage(p, kind);
  } else {
    vec4 t = texture(uTexture, vUv);
    if (kind < 3.5) colour *= t;
    else alpha = t.r;
  }
  // Radial fill: clockwise from the top.
  float ang = atan(p.x, p.y);
  if (ang < 0.0) ang += 6.2831853;
  if (ang > vShape.w * 6.2831853) discard;
#endif
  fragColor = vec4(colour.rgb, colour.a * alpha);
  if (fragColor.a <= 0.002) discard;
#endif
}
)";

}  // namespace dw::shaders
