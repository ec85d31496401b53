/*
 * Makes an offscreen framebuffer with an RGBA8 colour buffer and a 24-bit depth buffer of the
 * given size and leaves it bound. The picture is read back as packed RGB: directly on the
 * fixed-function renderer, and otherwise through rgba_ with every fourth byte dropped.
 */
#define GL_GLEXT_PROTOTYPES
#include "capture/frame_target.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "gl/renderer.h"

namespace capture {

constexpr int kRgbBytes = 3;

FrameTarget::FrameTarget(int width, int height) : width_(width), height_(height) {
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // An incomplete framebuffer does not stop construction; callers must check Complete().
  complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // ES draws to and reads from a framebuffer's only colour attachment anyway.
  if (gl::CurrentRenderer() == gl::Renderer::Fixed) {
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
  }
}

FrameTarget::~FrameTarget() {
  // Binding the default framebuffer first means nothing stays bound to the deleted one.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteRenderbuffers(1, &colour_);
}

void FrameTarget::ReadBack(std::vector<std::uint8_t>* rgb) const {
  const std::size_t pixels = static_cast<std::size_t>(width_) * height_;
  rgb->resize(pixels * kRgbBytes);
  // Rows are packed without padding: a width of 321 gives 963-byte rows, not 964.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (gl::CurrentRenderer() == gl::Renderer::Fixed) {
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, rgb->data());
    return;
  }
  // OpenGL ES reads RGBA only.
  rgba_.resize(pixels * 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
  // Pixel i takes bytes 4i to 4i+2 and drops alpha at 4i+3.
  for (std::size_t i = 0; i < pixels; ++i)
    for (int k = 0; k < kRgbBytes; ++k) (*rgb)[i * kRgbBytes + k] = rgba_[i * 4 + k];
}

}  // namespace capture
