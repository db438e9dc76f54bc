// The renderer's GPU passes: shadow maps, background and sky, surfaces, particles and outlines.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/driver_time.h"
#include "engine/render/gl.h"
#include "engine/render/light.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_passes.h"
#include "engine/render/render_system.h"
#include "engine/render/shaders.h"

namespace dw::render {

namespace {

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }
// Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 128, and 1 stays 255.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(math::clamp01(v) * 255.0f + 0.5f); }

// How much of its square each particle look's quad keeps (by ParticleLook), so a quad covers no more
// than the pixels the look can show: the soft circle's alpha falls to 0.01 at 0.96 of the half size,
// the ring's at 0.94; the square and the star reach the quad's edges.
constexpr float kQuadTrim[4] = {0.96f, 1.0f, 1.0f, 0.94f};

// Both modes weight the source by its alpha; kAdd keeps all of the colour beneath, the other fades
// it. The GL_ZERO, GL_ONE pair leaves the target's own alpha untouched, so blending never makes
// the framebuffer see-through.
void setBlend(int blend) {
  if (blend == kAdd) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

}  // namespace

// Replaces the buffer's whole contents, so the driver can hand out fresh storage instead of
// waiting for draws that still read the old data. Batches refer to these records by index, so this
// has to run before they are drawn.
void uploadInstances(unsigned buffer, const std::vector<InstanceData>& instances) {
  if (instances.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  driverCall(glBufferData, GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)), instances.data(),
             GL_STREAM_DRAW);
}

// Draws `count` instances starting at record `first`. OpenGL ES 3.0 has no base-instance draw, so
// the start goes to the mesh binding instead. The binding returns the index count: 36 indices and
// 10 instances add 36 / 3 * 10 = 120 triangles to the statistics.
void drawBatch(const Batch& b, bool depthOnly, unsigned instanceBuffer, RenderStats& stats) {
  const int n = depthOnly ? bindDepthMesh(*b.mesh, instanceBuffer, b.first) : bindMesh(*b.mesh, instanceBuffer, b.first);
  driverCall(glDrawElementsInstanced, GL_TRIANGLES, n, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
  ++stats.drawCalls;
  stats.triangles += n / 3 * static_cast<int>(b.count);
}

// ---- shadow maps ----

void ShadowMap::resize(int side) {
  // Storage is made anew for each size while the framebuffer object is kept. The new texture's
  // depth is undefined until it is cleared or copied into, and the map's framebuffer is left
  // bound, so callers bind their own target afterwards.
  if (texture) glDeleteTextures(1, &texture);
  if (!fbo) glGenFramebuffers(1, &fbo);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  driverCall(glTexImage2D, GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, side, side, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  // Linear filtering with depth comparison: one lookup gives a 2 x 2 blend of comparisons.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  const GLenum none = GL_NONE;
  // With no colour attachment, drawing and reading of colour are turned off so that the
  // framebuffer counts as depth only.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  size = side;
}

// Deletes the GL objects before the names are given up, so the context that made them must be
// current.
void ShadowMap::release() {
  if (texture) glDeleteTextures(1, &texture);
  if (fbo) glDeleteFramebuffers(1, &fbo);
  abandon();
}

// Keeps two maps. `still` holds the casters that do not move and is redrawn only when the batches
// ask for it; `withMoving` is a copy of it with the moving casters drawn on top, and is left alone
// when there are none. This saves redrawing the still casters each time something moves. The
// view's framebuffer and viewport are bound again at the end for the passes that follow.
void ShadowPass::draw(FrameBatches& batches, const Mat4& lightViewProj, int side, ShaderProgram& depth, unsigned instanceBuffer,
                      const CameraView& view, RenderStats& stats) {
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);  // never sample a map while drawing into it
  glActiveTexture(GL_TEXTURE0);
  if (still.size != side) still.resize(side);
  glViewport(0, 0, side, side);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  // Without culling, open or single-sided meshes cast a shadow whichever way they face the light.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths away from the light, more on steep slopes, so a lit surface does not
  // shadow itself through rounding.
  glPolygonOffset(1.5f, 3.0f);
  depth.use();
  depth.set("uViewProjection", lightViewProj);
  if (batches.redrawStillShadows) {
    glBindFramebuffer(GL_FRAMEBUFFER, still.fbo);
    driverCall(glClear, GL_DEPTH_BUFFER_BIT);
    for (const Batch& b : batches.stillShadows) drawBatch(b, true, instanceBuffer, stats);
    stillSignature = batches.stillSignature;
    ++stats.shadowRedraws;
  }
  if (!batches.movingShadows.empty()) {
    // The whole map is copied when the copy is new, was made from other contents, or the kept map
    // was redrawn just now. Otherwise only the last touched rectangle is stale: casters drawn at A
    // last time and at B now need A restored, then B drawn and remembered.
    const bool whole = withMoving.size != side || copiedSignature_ != stillSignature || batches.redrawStillShadows;
    if (withMoving.size != side) withMoving.resize(side);
    // The copy gets the kept map back where the moving casters were drawn (or everywhere when the
    // kept map changed), then the moving casters over it, each texel keeping the nearer depth.
    const MapRect restore = whole ? MapRect{0, 0, side, side} : touched_;
    if (!restore.empty()) {
      // A depth blit needs GL_NEAREST and matching depth formats, which holds because both maps
      // are made by ShadowMap::resize. It also obeys the scissor, so that test must be off here.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, still.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, withMoving.fbo);
      driverCall(glBlitFramebuffer, restore.x0, restore.y0, restore.x1, restore.y1, restore.x0, restore.y0, restore.x1, restore.y1,
                 GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    copiedSignature_ = stillSignature;
    const MapRect& r = batches.movingRect;
    touched_ = r;
    glBindFramebuffer(GL_FRAMEBUFFER, withMoving.fbo);
    if (!r.empty()) {
      // The scissor makes `touched_` true: no texel outside the rectangle can change, so restoring
      // just that rectangle next time is enough.
      glEnable(GL_SCISSOR_TEST);
      glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
      for (const Batch& b : batches.movingShadows) drawBatch(b, true, instanceBuffer, stats);
      glDisable(GL_SCISSOR_TEST);
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, view.framebuffer);
  glViewport(0, 0, view.width, view.height);
}

// Besides the maps, this forgets the signatures and the touched rectangle, which describe contents
// that are gone.
void ShadowPass::abandon() {
  still.abandon();
  withMoving.abandon();
  stillSignature = copiedSignature_ = 0;
  touched_ = {};
}

void ShadowPass::release() {
  still.release();
  withMoving.release();
}

// ---- background and sky ----

void clearBackground(const CameraView& view, bool skyCovers) {
  // The stencil goes with the depth though nothing draws with it: clearing only the depth of a
  // packed depth-and-stencil buffer keeps every pixel's stencil bits, which a software rasteriser
  // does pixel by pixel; both together are one fill.
  if (view.clearColor && !skyCovers) {
    // glClear obeys the depth mask and the scissor, so this must be reached with depth writes on
    // and the scissor off.
    glClearColor(view.top.r, view.top.g, view.top.b, 1);
    driverCall(glClear, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  } else {
    // Colour is skipped either because the camera wants to keep what is there or because the sky
    // will paint over every pixel, which would make the fill wasted work.
    driverCall(glClear, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
}

// Paints rows from `fromRow` up to the top of the view and leaves those below alone. With a height
// of 800 and a `fromRow` of 300, the scissor starts at row 300 and is 500 high. The empty vertex
// array supplies no attributes, so the vertices, six to a band, have to come from the shader
// itself.
void SkyPass::draw(const CameraView& view, unsigned emptyVao, int fromRow, RenderStats& stats) {
  if (fromRow >= view.height) return;
  if (fromRow > 0) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, fromRow, view.width, view.height - fromRow);
  }
  // Depth writes stay off on return; SurfacePass::drawOpaque turns them on again.
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // its triangle winds the other way from the surfaces
  program.use();
  program.set("uTop", rgb(view.top));
  program.set("uHorizon", rgb(view.horizon));
  glBindVertexArray(emptyVao);
  driverCall(glDrawArrays, GL_TRIANGLES, 0, shaders::kSkyBands * 6);
  ++stats.drawCalls;
  glDisable(GL_SCISSOR_TEST);
}

// ---- surfaces ----

void SurfacePass::prepare(const CameraView& view, const SurfaceLighting& lit) {
  // Sets no uniforms yet: clearing the flags makes use() send them the first time each program is
  // needed for this camera. Only the view's address is kept, so the view must outlive the draws
  // that follow. Unit 1 holds the shadow map, or nothing when shadows are off.
  view_ = &view;
  lighting_ = lit;
  for (bool& p : prepared_) p = false;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, lit.shadows ? lit.shadowMap : 0);
  glActiveTexture(GL_TEXTURE0);
}

// Binds program `i` and, once per prepare(), sends what that kind of program needs. Unlit stops
// after the matrix, the plain lit ones after fog and ambient, and only the two shadowed ones go on
// to the shadow uniforms. Without a light, fixed colours stand in for it.
void SurfacePass::use(int i) {
  ShaderProgram& p = programs[i];
  p.use();
  if (prepared_[i]) return;
  prepared_[i] = true;
  const SurfaceLighting& lit = lighting_;
  const Light* light = lit.light;
  p.set("uViewProjection", view_->viewProjection);
  if (i == kUnlit) return;
  p.set("uLightDirection", lit.direction);
  p.set("uLightColor", light ? rgb(light->color) * light->intensity : Vec3(0.9f));
  p.set("uSkyAmbient", light ? rgb(light->skyAmbient) : Vec3(0.6f, 0.65f, 0.75f));
  p.set("uGroundAmbient", light ? rgb(light->groundAmbient) : Vec3(0.35f, 0.33f, 0.3f));
  p.set("uCameraPosition", view_->position);
  p.set("uFogColor", rgb(view_->horizon));
  p.set("uFog", Vec2(lit.settings->fogStart, lit.settings->fogEnd));
  p.set("uDoubleSided", 0);
  // Mirrors the uniform just set to 0, so drawRun can tell when a batch needs another value.
  doubleSidedSet_[i] = false;
  if (i != kLitShadowed && i != kLitShadowedFaceted) return;
  p.set("uLightViewProjection", lit.lightViewProjection);
  // `light` is read here without a null test, so `shadows` may be set only when there is a light.
  p.set("uShadowStrength", lit.shadows ? light->shadowStrength : 0.0f);
  p.set("uShadowMap", 1);
}

// Sets the state drawRun takes for granted at its start: blending off and depth writes on.
void SurfacePass::drawOpaque(const std::vector<Batch>& batches, unsigned instanceBuffer, RenderStats& stats) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  drawRun(batches, instanceBuffer, stats);
}

// Sets neither the depth test nor the blend state itself, so it has to follow a pass that left
// depth testing on and blending off, as drawOpaque does. Batches are drawn in the order given,
// which decides how overlapping ones mix. Depth writes are turned on again for later clears.
void SurfacePass::drawBlended(const std::vector<Batch>& batches, unsigned instanceBuffer, RenderStats& stats) {
  glDisable(GL_CULL_FACE);
  drawRun(batches, instanceBuffer, stats);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
}

void SurfacePass::drawRun(const std::vector<Batch>& batches, unsigned instanceBuffer, RenderStats& stats) {
  // Each pass starts with blending off (opaque: depth written) and the cull state unknown.
  int program = -1, blendState = kOpaque, cullState = -1;
  for (const Batch& b : batches) {
    if (b.program != program) {
      use(b.program);
      program = b.program;
    }
    if (b.blend != blendState) {
      if (b.blend == kOpaque) {
        glDisable(GL_BLEND);
      } else {
        glEnable(GL_BLEND);
        setBlend(b.blend);
      }
      // See-through surfaces are still hidden by nearer opaque ones but write no depth, so they do
      // not cut out what is drawn behind them later. For a run of kAlpha, kAlpha, kAdd this block
      // is entered for the first and third batch only.
      glDepthMask(b.blend == kOpaque ? GL_TRUE : GL_FALSE);
      blendState = b.blend;
    }
    const int cull = b.doubleSided ? 0 : 1;
    if (cull != cullState) {
      if (cull) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
      cullState = cull;
    }
    // The uniform belongs to the program and outlasts a switch to another one, so its last value
    // is tracked per program rather than per run.
    if (b.program != kUnlit && doubleSidedSet_[b.program] != b.doubleSided) {
      programs[b.program].set("uDoubleSided", b.doubleSided ? 1 : 0);
      doubleSidedSet_[b.program] = b.doubleSided;
    }
    drawBatch(b, false, instanceBuffer, stats);
  }
}

void SurfacePass::abandon() {
  for (auto& p : programs) p.abandon();
}

// ---- particles ----

void ParticlePass::draw(const std::vector<ParticleSystem*>& emitters, const CameraView& view, bool fitToLook, RenderStats& stats) {
  // Builds camera-facing quads on the CPU and issues one draw for each emitter that has particles.
  // Vertex and index buffers are shared by all emitters and refilled or grown as they go.
  if (emitters.empty()) return;
  const Vec3 right = view.right, upv = view.up;
  bool prepared[4] = {};  // each look's program gets this camera's view when it first draws
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  // The vertex array remembers the attribute layout and the index buffer, so binding it is enough
  // later on. It does not remember the GL_ARRAY_BUFFER binding, which is why that is bound again
  // before each vertex upload.
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(kAttrPosition);
    glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(kAttrColor);
    glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(kAttrUv);
    glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  }
  glBindVertexArray(vao_);
  for (ParticleSystem* ps : emitters) {
    const auto& list = ps->particles();
    if (list.empty()) continue;
    // Particles not in world space move with the emitter. Only their centres pass through the
    // matrix, so the emitter's scale spreads them out without enlarging the quads.
    const Mat4 toWorld = ps->worldSpace ? Mat4(1) : ps->transform().localToWorld();
    vertices_.clear();
    const int look = std::clamp(static_cast<int>(ps->look), 0, 3);
    // Shrinks the quad and its texture coordinates alike, so the look keeps its size on screen: a
    // trim of 0.96 gives coordinates from 0.02 to 0.98.
    const float trim = fitToLook ? kQuadTrim[look] : 1.0f, uv0 = 0.5f - 0.5f * trim, uv1 = 0.5f + 0.5f * trim;
    for (const auto& p : list) {
      const Vec3 center = Vec3(toWorld * Vec4(p.position, 1));
      const float a = p.rotation * math::kDeg2Rad, half = p.size * 0.5f * trim;
      const Vec3 rx = (right * std::cos(a) + upv * std::sin(a)) * half;
      const Vec3 ry = (upv * std::cos(a) - right * std::sin(a)) * half;
      const std::uint8_t r = toByte(p.color.r), g = toByte(p.color.g), b = toByte(p.color.b), al = toByte(p.color.a);
      // Order is lower left, lower right, upper left, upper right; the index pattern 0 2 3, 0 3 1
      // below depends on it.
      const Vec3 corners[4] = {center - rx - ry, center + rx - ry, center - rx + ry, center + rx + ry};
      const float uvs[4][2] = {{uv0, uv0}, {uv1, uv0}, {uv0, uv1}, {uv1, uv1}};
      for (int k = 0; k < 4; ++k) vertices_.push_back({corners[k].x, corners[k].y, corners[k].z, r, g, b, al, uvs[k][0], uvs[k][1]});
    }
    const std::size_t quads = list.size();
    if (quads > quads_) {
      // Indices depend only on the number of quads, so they are rebuilt only for a larger emitter
      // than any before: 40 particles make room for 256, and a later 300 grows it to 300.
      quads_ = std::max<std::size_t>(quads, 256);
      std::vector<std::uint32_t> idx;
      for (std::uint32_t q = 0; q < quads_; ++q) idx.insert(idx.end(), {q * 4, q * 4 + 2, q * 4 + 3, q * 4, q * 4 + 3, q * 4 + 1});
      driverCall(glBufferData, GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    driverCall(glBufferData, GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
    setBlend(ps->additive ? kAdd : kAlpha);
    programs[look].use();
    if (!prepared[look]) {
      programs[look].set("uViewProjection", view.viewProjection);
      prepared[look] = true;
    }
    driverCall(glDrawElements, GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.particles += static_cast<int>(quads);
  }
  // Depth writes go back on because the next depth clear would otherwise do nothing.
  glDepthMask(GL_TRUE);
}

// Zeroing the names makes the next draw create the buffers again, and zeroing `quads_` makes it
// refill the index buffer.
void ParticlePass::abandon() {
  for (auto& p : programs) p.abandon();
  vao_ = vbo_ = ibo_ = 0;
  quads_ = 0;
}

void ParticlePass::release() {
  const unsigned buffers[] = {vbo_, ibo_};
  for (unsigned b : buffers)
    if (b) glDeleteBuffers(1, &b);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// ---- outlines ----

namespace {
/// The pixels `bounds` covers on screen, grown by `pad` on every side and kept on the screen; the
/// whole screen when part of it lies behind the camera.
/// The pixels of the view that `bounds` covers, grown by `pad` on every side, from (x0, y0) up to but
/// not including (x1, y1).
MapRect pixelsAround(const Bounds& bounds, const CameraView& view, float pad) {
  // Starts inside out, so the first corner sets both ends.
  Vec2 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < 8; ++i) {
    // Each bit of `i` picks the low or high side of one axis: 5 is max x, min y, max z.
    const Vec3 corner(i & 1 ? bounds.max.x : bounds.min.x, i & 2 ? bounds.max.y : bounds.min.y, i & 4 ? bounds.max.z : bounds.min.z);
    const Vec4 clip = view.viewProjection * Vec4(corner, 1);
    // Dividing by a w near or below zero would throw the corner to a far or mirrored place, so the
    // rectangle becomes the whole view instead.
    if (clip.w <= 1e-4f) {
      lo = Vec2(0);
      hi = Vec2(static_cast<float>(view.width), static_cast<float>(view.height));
      break;
    }
    const Vec2 pixel = (Vec2(clip) / clip.w * 0.5f + 0.5f) * Vec2(static_cast<float>(view.width), static_cast<float>(view.height));
    lo = glm::min(lo, pixel);
    hi = glm::max(hi, pixel);
  }
  // Rounds outwards so partly covered pixels count: 10.4 to 20.2 with a pad of 5 gives 5 up to 26.
  // Bounds wholly off one side clamp to the same edge twice and leave an empty rectangle.
  return {std::clamp(static_cast<int>(std::floor(lo.x - pad)), 0, view.width), std::clamp(static_cast<int>(std::floor(lo.y - pad)), 0, view.height),
          std::clamp(static_cast<int>(std::ceil(hi.x + pad)), 0, view.width), std::clamp(static_cast<int>(std::ceil(hi.y + pad)), 0, view.height)};
}

void scissor(const MapRect& r) { glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0); }

/// An R8 texture of `width` x `height` read texel by texel, drawn into through `fbo`.
void makeMaskTarget(unsigned& fbo, unsigned& texture, int width, int height) {
  if (!fbo) glGenFramebuffers(1, &fbo);
  if (texture) glDeleteTextures(1, &texture);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  driverCall(glTexImage2D, GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  // Nearest filtering keeps each texel's own value, with no blend between inside and outside the
  // silhouette.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
}
}  // namespace

// Handles one object at a time, reusing the same targets. Its silhouette goes into a mask the size
// of the view; two small passes may then mark which blocks lie near it; last, the rim is blended
// into the view from the mask. Depth testing is off throughout, so the rim also shows where
// something stands in front of the object. It stays off on return, until a pass such as drawOpaque
// enables it.
void OutlinePass::draw(const FrameBatches& batches, const CameraView& view, ShaderProgram& depth, unsigned emptyVao,
                       unsigned instanceBuffer, bool skipFarPixels, RenderStats& stats) {
  constexpr int kBlock = shaders::kOutlineBlock;
  // Rounds up so a partial block at the edge still gets a texel: a block of 8 would make 450
  // pixels 57 blocks.
  const int blocksWide = (view.width + kBlock - 1) / kBlock, blocksHigh = (view.height + kBlock - 1) / kBlock;
  // Walks the outline instance records, one per mesh in the order of the lists; skipping or
  // reordering a mesh would pair those after it with the wrong transforms.
  std::size_t record = batches.outlineFirst;
  for (std::size_t n = 0; n < batches.outlines.size(); ++n) {
    const auto& [ol, meshes] = batches.outlines[n];
    // Only the pixels around the object are touched: the rim reaches `rim` pixels past its
    // silhouette and reads the mask up to as far again.
    const float width = std::max(1.0f, ol->width);
    const float rim = std::ceil(width) + 2.0f;
    if (width_ != view.width || height_ != view.height) {
      makeMaskTarget(fbo_, texture_, view.width, view.height);
      makeMaskTarget(blockFbo_, blockTexture_, blocksWide, blocksHigh);
      makeMaskTarget(nearFbo_, nearTexture_, blocksWide, blocksHigh);
      width_ = view.width;
      height_ = view.height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glEnable(GL_SCISSOR_TEST);
    // Clears twice the rim because the mask may still hold the previous object's silhouette, and
    // pixels at the rim's outer edge read that far. A width of 2.5 gives a rim of 5 and a cleared
    // margin of 10.
    scissor(pixelsAround(batches.outlineBounds[n], view, 2 * rim));
    glClearColor(0, 0, 0, 0);
    driverCall(glClear, GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    depth.use();
    depth.set("uViewProjection", view.viewProjection);
    for (const Mesh* mesh : meshes) drawBatch({mesh, 0, false, kOpaque, 0, record++, 1, 0}, true, instanceBuffer, stats);
    if (meshes.empty()) {
      glBindFramebuffer(GL_FRAMEBUFFER, view.framebuffer);
      glDisable(GL_SCISSOR_TEST);
      continue;
    }
    const MapRect rimPixels = pixelsAround(batches.outlineBounds[n], view, rim);
    // A tap lands at most the rim's width from its pixel's centre, a texel more after rounding: within
    // the pixel's block and the blocks around it while that is no more than a block.
    const bool skip = skipFarPixels && std::ceil(width) + 1.0f <= static_cast<float>(kBlock) && !rimPixels.empty();
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(emptyVao);
    if (skip) {
      // Turns pixels into blocks, with the far edge exclusive: with a block of 8, pixels 10 up to
      // 33 become blocks 1 up to 5. Subtracting 1 from the far edge needs a rectangle that is not
      // empty, which `skip` has checked.
      const MapRect rimBlocks{rimPixels.x0 / kBlock, rimPixels.y0 / kBlock, (rimPixels.x1 - 1) / kBlock + 1, (rimPixels.y1 - 1) / kBlock + 1};
      glViewport(0, 0, blocksWide, blocksHigh);
      // The mask's blocks under the rim's blocks and one block around them, then the near mask.
      glBindFramebuffer(GL_FRAMEBUFFER, blockFbo_);
      // The extra block on each side is filled because the near pass also looks at neighbouring
      // blocks, which could otherwise hold marks from an earlier object.
      scissor({std::max(0, rimBlocks.x0 - 1), std::max(0, rimBlocks.y0 - 1), std::min(blocksWide, rimBlocks.x1 + 1),
               std::min(blocksHigh, rimBlocks.y1 + 1)});
      glBindTexture(GL_TEXTURE_2D, texture_);
      blockProgram.use();
      blockProgram.set("uSource", 0);
      blockProgram.set("uBlock", kBlock);
      driverCall(glDrawArrays, GL_TRIANGLES, 0, 3);
      glBindFramebuffer(GL_FRAMEBUFFER, nearFbo_);
      scissor(rimBlocks);
      glBindTexture(GL_TEXTURE_2D, blockTexture_);
      nearProgram.use();
      nearProgram.set("uSource", 0);
      driverCall(glDrawArrays, GL_TRIANGLES, 0, 3);
      stats.drawCalls += 2;
      glViewport(0, 0, view.width, view.height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, view.framebuffer);
    scissor(rimPixels);
    glEnable(GL_BLEND);
    setBlend(kAlpha);
    program.use();
    program.set("uMask", 0);
    program.set("uNear", 1);
    // When the block passes were left out, the near mask holds old contents, and this flag tells
    // the shader so.
    program.set("uSkipFar", skip ? 1 : 0);
    program.set("uTexel", Vec2(1.0f / static_cast<float>(view.width), 1.0f / static_cast<float>(view.height)));
    program.set("uWidth", width);
    program.set("uColor", ol->color);
    glActiveTexture(GL_TEXTURE1);
    // Takes unit 1 from the shadow map; SurfacePass::prepare binds that again before surfaces are
    // drawn.
    glBindTexture(GL_TEXTURE_2D, nearTexture_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    driverCall(glDrawArrays, GL_TRIANGLES, 0, 3);
    // A scissor left on would cut later clears and shadow map copies.
    glDisable(GL_SCISSOR_TEST);
    ++stats.drawCalls;
  }
}

void OutlinePass::abandon() {
  program.abandon();
  blockProgram.abandon();
  nearProgram.abandon();
  fbo_ = texture_ = blockFbo_ = blockTexture_ = nearFbo_ = nearTexture_ = 0;
  // A size of 0 differs from that of any real view, so the next outline makes all three targets
  // again.
  width_ = height_ = 0;
}

void OutlinePass::release() {
  for (unsigned* texture : {&texture_, &blockTexture_, &nearTexture_})
    if (*texture) glDeleteTextures(1, texture);
  for (unsigned* fbo : {&fbo_, &blockFbo_, &nearFbo_})
    if (*fbo) glDeleteFramebuffers(1, fbo);
}

}  // namespace dw::render
