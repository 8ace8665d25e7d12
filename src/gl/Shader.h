#pragma once
// A linked GLSL program and its uniform locations, looked up once by name. Names are string
// literals: the lookup is keyed by their address, so a hot draw loop costs no string work.
// Needs a current GL context (OpenGL 3.3 core, or WebGL2 in a browser: gl/GlApi.h) for its
// whole life.

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"

namespace df::gl {

class Shader {
 public:
  Shader() = default;
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // Compiles and links; false with `error` holding the compiler's log on failure. Both sources
  // start with the GL flavour's header (GlApi.h), so they carry no #version line; the fragment
  // source is `fragmentHead` (any #defines) followed by `fragmentSource`.
  bool Build(std::string_view vertexSource, std::string_view fragmentHead, std::string_view fragmentSource,
             std::string& error);
  void Use() const;

  void Set(const char* name, int value);
  void Set(const char* name, float value);
  void Set(const char* name, Vec2 value);
  void Set(const char* name, Vec3 value);
  void Set(const char* name, Vec4 value);
  void Set(const char* name, const Mat4& value);
  void Set(const char* name, const glm::mat3& value);

 private:
  int Location(const char* name);
  unsigned program_ = 0;
  std::unordered_map<const char*, int> locations_;
};

}  // namespace df::gl
