/*
 * Brings up OpenGL through EGL without a surface and gives it a framebuffer object to draw into,
 * since such a context has no default framebuffer. Create works in strict order: display, API,
 * context, current context, then the GL objects. It stores the handles in the object as they are
 * obtained, so the destructor can undo a creation that stopped halfway.
 */
#include "desktop/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include "desktop/HeapTuning.h"

namespace df::desktop {
namespace {

// The function belongs to an EGL extension, so it is looked up at run time instead of linked. A
// failed lookup gives the same result as a missing display, and Create reports both with one
// message.
EGLDisplay SurfacelessDisplay() {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return EGL_NO_DISPLAY;
  return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, std::string& error) {
  KeepHeapBetweenFrames();
  std::unique_ptr<OffscreenContext> c(new OffscreenContext());
  EGLDisplay display = SurfacelessDisplay();
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    error = "no surfaceless EGL display (is Mesa's EGL installed?)";
    return nullptr;
  }
  // Stored only once initialisation has succeeded: a null `display_` tells the destructor that
  // there is nothing to undo.
  c->display_ = display;
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = "EGL cannot bind the OpenGL API";
    return nullptr;
  }
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // Surfaceless: any config that renders OpenGL will do; the framebuffer object sets the format.
  if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0) config = nullptr;
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    error = "EGL cannot create an OpenGL 3.3 core context";
    return nullptr;
  }
  c->context_ = context;
  // GL calls need a current context, so this has to come before the first glGen call.
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    error = "EGL cannot make the context current without a surface";
    return nullptr;
  }
  c->width_ = width;
  c->height_ = height;
  glGenFramebuffers(1, &c->framebuffer_);
  glGenRenderbuffers(1, &c->colour_);
  glGenRenderbuffers(1, &c->depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, c->colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, c->depth_);
  // Depth and stencil share one buffer, which is why it is attached below at the combined
  // attachment point.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  // Stays bound when Create returns, so the first drawing lands in it without a call to Bind.
  glBindFramebuffer(GL_FRAMEBUFFER, c->framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c->colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, c->depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the offscreen framebuffer is incomplete";
    return nullptr;
  }
  return c;
}

OffscreenContext::~OffscreenContext() {
  if (!display_) return;
  if (context_) {
    // GL objects can be deleted only while their context is current, so they go first. The context
    // is then released before it is destroyed, because EGL puts off destroying one that is still
    // current.
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  // The display stays initialised: EGL shares it process-wide, and a later context reuses it.
}

// Changes the framebuffer binding alone; the GL viewport rectangle is left to whoever draws.
void OffscreenContext::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

}  // namespace df::desktop
