#include "engine/render/shaders.h"

namespace dw::shaders {

const char* const kSurfaceVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vColor = aColor;
  vShadow = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

const char* const kSurfaceFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadow;
uniform vec4 uColor;
uniform int uUnlit;
uniform int uReceiveShadows;
uniform vec3 uLightDirection;   // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;              // start, end
uniform float uRim;
out vec4 fragColor;

float sunlight() {
  if (uReceiveShadows == 0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
  float d = p.z - 0.0015;
  float t = uShadowTexel * 1.25;
  // Four bilinear comparison taps: a soft 4x4 texel edge.
  float s = texture(uShadowMap, vec3(p.xy + vec2(-t, -t), d))
          + texture(uShadowMap, vec3(p.xy + vec2( t, -t), d))
          + texture(uShadowMap, vec3(p.xy + vec2(-t,  t), d))
          + texture(uShadowMap, vec3(p.xy + vec2( t,  t), d));
  return s * 0.25;
}

void main() {
  vec4 base = uColor * vColor;
  if (uUnlit != 0) { fragColor = base; return; }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float facing = max(dot(n, -uLightDirection), 0.0);
  float light = mix(1.0 - uShadowStrength, 1.0, sunlight());
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 colour = base.rgb * (ambient + uLightColor * facing * light);
  vec3 toCamera = uCameraPosition - vWorld;
  float distance = length(toCamera);
  float rim = pow(1.0 - max(dot(n, toCamera / max(distance, 1e-4)), 0.0), 3.0) * uRim;
  colour += rim * uSkyAmbient;
  float fog = clamp((distance - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  fragColor = vec4(mix(colour, uFogColor, fog * fog), base.a);
}
)";

const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uModelViewProjection;
void main() { gl_Position = uModelViewProjection * vec4(aPosition, 1.0); }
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
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uHorizon, uTop, smoothstep(0.0, 1.0, vUv.y)), 1.0); }
)";

const char* const kOutlineFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uMask;
uniform vec2 uTexel;
uniform float uWidth;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  vec2 uv = gl_FragCoord.xy * uTexel;
  if (texture(uMask, uv).r > 0.5) discard;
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

const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kParticleFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUv;
uniform int uLook;   // 0 soft circle, 1 square, 2 star, 3 ring
out vec4 fragColor;
void main() {
  vec2 p = vUv * 2.0 - 1.0;
  float r = length(p);
  float a = 1.0;
  if (uLook == 0) a = 1.0 - smoothstep(0.3, 1.0, r);
  else if (uLook == 2) {
    float ang = atan(p.y, p.x);
    float arm = 0.45 + 0.55 * pow(abs(cos(ang * 2.5)), 3.0);
    a = 1.0 - smoothstep(arm * 0.85, arm, r);
  } else if (uLook == 3) a = 1.0 - smoothstep(0.0, 0.12, abs(r - 0.82));
  if (a <= 0.01) discard;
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

const char* const kPainterFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec4 vSize;
uniform sampler2D uTexture;
out vec4 fragColor;
// kind: 0 rounded rectangle, 1 ellipse, 2 ring, 3 sprite, 4 text (alpha from the atlas)
void main() {
  int kind = int(vShape.z + 0.5);
  vec2 p = vShape.xy;
  float alpha = 1.0;
  vec4 colour = vColor;
  if (kind == 0) {
    vec2 q = abs(p) - (vSize.xy - vec2(vSize.z));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vSize.z;
    alpha = clamp(0.5 - d, 0.0, 1.0);
  } else if (kind == 1 || kind == 2) {
    vec2 e = p / max(vSize.xy, vec2(1e-3));
    float r = length(e);
    float pixels = min(vSize.x, vSize.y);
    float d = (r - 1.0) * pixels;
    alpha = clamp(0.5 - d, 0.0, 1.0);
    if (kind == 2) alpha *= clamp(0.5 + d + vSize.w, 0.0, 1.0);
  } else if (kind == 3) {
    colour *= texture(uTexture, vUv);
  } else {
    alpha = texture(uTexture, vUv).r;
  }
  if (vShape.w < 1.0) {
    // Radial fill: clockwise from the top.
    float ang = atan(p.x, p.y);
    if (ang < 0.0) ang += 6.2831853;
    if (ang > vShape.w * 6.2831853) discard;
  }
  fragColor = vec4(colour.rgb, colour.a * alpha);
  if (fragColor.a <= 0.002) discard;
}
)";

}  // namespace dw::shaders
