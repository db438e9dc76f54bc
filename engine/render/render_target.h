#pragma once
// RenderTarget: an offscreen framebuffer (colour and depth) to draw a frame into and read it back.
#include "engine/render/bitmap.h"

namespace dw {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  /// (Re)creates the buffers at this size; returns false if the GL refused.
  bool resize(int width, int height);
  /// Makes it the drawing target.
  void bind() const;
  /// The window's framebuffer becomes the target again.
  static void bindDefault();
  /// The pixels, top row first, alpha 255.
  Bitmap read() const;
  int width() const { return width_; }
  int height() const { return height_; }
  unsigned framebuffer() const { return fbo_; }
  /// Forgets the buffers without deleting them (their context is gone).
  void abandon() { fbo_ = color_ = depth_ = 0; width_ = height_ = 0; }

 private:
  void release();
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace dw
