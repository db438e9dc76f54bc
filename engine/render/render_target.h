#pragma once
// RenderTarget: an offscreen framebuffer (colour, and depth unless told) to draw a frame into and
// read it back.
#include "engine/render/bitmap.h"

namespace dw {

/// What a RenderTarget's framebuffer holds.
struct RenderTargetLayout {
  /// A depth and stencil buffer (the 3D view needs one; a screen it is copied onto does not).
  bool depth = true;
  /// The colour in a texture with its bytes in blue-green-red-alpha order, so it can be drawn from
  /// (needs GL_EXT_texture_format_BGRA8888); otherwise a renderbuffer.
  bool bgraTexture = false;
};

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  using Layout = RenderTargetLayout;
  /// (Re)creates the buffers at this size; returns false if the GL refused.
  bool resize(int width, int height, Layout layout = {});
  /// Makes it the drawing target.
  void bind() const;
  /// The window's framebuffer becomes the target again.
  static void bindDefault();
  /// The pixels, top row first, alpha 255.
  Bitmap read() const;
  int width() const { return width_; }
  int height() const { return height_; }
  unsigned framebuffer() const { return fbo_; }
  /// The colour texture of a `Layout::bgraTexture` target (0 otherwise).
  unsigned colorTexture() const { return texture_; }
  const Layout& layout() const { return layout_; }
  /// Forgets the buffers without deleting them (their context is gone).
  void abandon() { fbo_ = color_ = depth_ = texture_ = 0; width_ = height_ = 0; }

 private:
  void release();
  unsigned fbo_ = 0, color_ = 0, depth_ = 0, texture_ = 0;
  int width_ = 0, height_ = 0;
  Layout layout_;
};

}  // namespace dw
