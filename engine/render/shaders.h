#pragma once
// GLSL ES 3.00 sources of the renderer's shaders.
#include <initializer_list>
#include <string>

namespace dw::shaders {

/// `body` (a source without its #version line) preceded by the version and one #define per entry.
std::string withDefines(const char* body, std::initializer_list<const char*> defines);

/// Surfaces, instanced (bodies for withDefines): LIT adds the light, SHADOWS the shadow map lookup,
/// FACETED lights each face by its last corner; neither LIT nor SHADOWS gives a flat colour.
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
/// Depth only, instanced, for the shadow map and the outline mask.
extern const char* const kDepthVertex;
extern const char* const kMaskFragment;
/// Full-screen passes on the far plane: sky gradient (kSkyBands * 6 vertices; its vertex stage a body
/// for withDefines with SKY_BANDS) and outline rim.
extern const char* const kFullscreenVertex;
extern const char* const kSkyVertex;
extern const int kSkyBands;
extern const char* const kSkyFragment;
/// The 3D view drawn up onto the screen: six vertices, two triangles filling it; samples uView.
extern const char* const kPresentVertex;
extern const char* const kPresentFragment;
/// Outline rims and their near mask (bodies for withDefines: OUTLINE_BLOCK n, and for the reduction
/// BLOCK_MAX or not). A rim whose taps reach farther than a block cannot skip pixels.
extern const char* const kOutlineFragment;
extern const char* const kOutlineReduceFragment;
constexpr int kOutlineBlock = 8;
/// Camera-facing particle quads (bodies for withDefines; the fragment needs one LOOK_ define).
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
/// UI shapes, sprites and text (the fragment is a body for withDefines: SOLID, ROUNDED, ROUND, TEXTURED or RADIAL).
extern const char* const kPainterVertex;
extern const char* const kPainterFragment;

}  // namespace dw::shaders
