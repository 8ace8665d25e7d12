/*
 * Builds a GLSL program from source text and sets its uniforms. Build compiles both stages through
 * Compile, links them and keeps only the program. The Set overloads write to whichever program is
 * current, using locations from this one, so Use must come before them.
 */
#include "gl/Shader.h"

#include "gl/GlApi.h"

#include <glm/gtc/type_ptr.hpp>

namespace df::gl {
namespace {

// Returns 0 on failure, with the log cut to fit its buffer and the failing stage named in error.
// On success the caller owns the shader object.
GLuint Compile(GLenum kind, std::string_view head, std::string_view source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  const std::string_view header = kShaderHeader;
  const char* texts[3] = {header.data(), head.data(), source.data()};
  // Explicit lengths let GL read the three pieces without needing a terminating zero, which a
  // string_view does not promise.
  const GLint lengths[3] = {static_cast<GLint>(header.size()), static_cast<GLint>(head.size()),
                            static_cast<GLint>(source.size())};
  glShaderSource(shader, 3, texts, lengths);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

Shader::~Shader() {
  if (program_) glDeleteProgram(program_);
}

bool Shader::Build(std::string_view vertexSource, std::string_view fragmentHead, std::string_view fragmentSource,
                   std::string& error) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, "", vertexSource, error);
  if (!vs) return false;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentHead, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Attached shaders are only marked for deletion here; GL frees them once the program is gone.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    // program_ stays set after a failed link, and the destructor deletes it.
    return false;
  }
  return true;
}

void Shader::Use() const { glUseProgram(program_); }

// A name the program lacks gives -1, which is cached too; glUniform calls silently ignore that
// location, so setting a uniform the compiler dropped is harmless.
int Shader::Location(const char* name) {
  auto it = locations_.find(name);
  if (it == locations_.end()) it = locations_.emplace(name, glGetUniformLocation(program_, name)).first;
  return it->second;
}

void Shader::Set(const char* name, int value) { glUniform1i(Location(name), value); }
void Shader::Set(const char* name, float value) { glUniform1f(Location(name), value); }
void Shader::Set(const char* name, Vec2 value) { glUniform2fv(Location(name), 1, glm::value_ptr(value)); }
void Shader::Set(const char* name, Vec3 value) { glUniform3fv(Location(name), 1, glm::value_ptr(value)); }
void Shader::Set(const char* name, Vec4 value) { glUniform4fv(Location(name), 1, glm::value_ptr(value)); }
void Shader::Set(const char* name, const Mat4& value) {
  // GL_FALSE means no transpose: glm already stores matrices column by column, as GL expects.
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}
void Shader::Set(const char* name, const glm::mat3& value) {
  glUniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace df::gl
