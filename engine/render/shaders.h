#pragma once
// GLSL ES 3.00 sources of the renderer's shaders.
namespace dw::shaders {

/// Lit, unlit and blended surfaces (one program; uniforms choose).
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
/// Depth only, for the shadow map and the outline mask.
extern const char* const kDepthVertex;
extern const char* const kMaskFragment;
/// Full-screen passes: sky gradient and outline rim.
extern const char* const kFullscreenVertex;
extern const char* const kSkyFragment;
extern const char* const kOutlineFragment;
/// Camera-facing particle quads.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
/// UI shapes, sprites and text.
extern const char* const kPainterVertex;
extern const char* const kPainterFragment;

}  // namespace dw::shaders
