#pragma once
// The one place that picks the GL flavour the drawing code is written against: OpenGL 3.3 core
// on the desktop, OpenGL ES 3.0 in the browser (WebGL2). The drawing code uses only what both
// have; shaders are written once in the common language and get the flavour's version line
// (and, for ES, default precisions) from kShaderHeader.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#define DF_GL_ES 1
#else
#include <GL/glcorearb.h>
#define DF_GL_ES 0
#endif

namespace df::gl {

// Goes before every shader source: the version line and what the flavour needs before code.
#if DF_GL_ES
inline constexpr const char* kShaderHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

}  // namespace df::gl
