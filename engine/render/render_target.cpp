/*
 * Owns one framebuffer object with its colour storage, either a texture or a renderbuffer, and
 * optional depth-stencil storage. Resizing deletes the old objects and builds new ones, which
 * drawing and reading back then use by binding the framebuffer. Nothing here restores an earlier
 * binding, so callers bind what they need next.
 */
#include "engine/render/render_target.h"

#include "engine/render/gl.h"

namespace dw {

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (texture_) glDeleteTextures(1, &texture_);
  // Zero marks a name as not held, so a second release deletes nothing and resize can start from
  // here.
  fbo_ = color_ = depth_ = texture_ = 0;
}

// Contents are lost even at an unchanged size. Framebuffer 0 is bound on return, so bind() must
// follow before drawing here.
bool RenderTarget::resize(int width, int height, Layout layout) {
  release();
  width_ = width;
  height_ = height;
  layout_ = layout;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (layout.bgraTexture) {
    constexpr GLenum kBgra = 0x80E1;  // GL_BGRA_EXT, both the internal format and the data's
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, kBgra, width, height, 0, kBgra, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, and the default minifying filter expects mipmaps, which would leave the
    // texture incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  } else {
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  }
  if (layout.depth) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

void RenderTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

void RenderTarget::bindDefault() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

Bitmap RenderTarget::read() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  return Bitmap::readFramebuffer(0, 0, width_, height_);
}

}  // namespace dw
