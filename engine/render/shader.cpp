#include "engine/render/shader.h"

#include <glm/gtc/type_ptr.hpp>
#include <cstring>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/gl.h"

namespace dw {

namespace {
unsigned startCompile(GLenum type, const char* source) {
  const unsigned s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  return s;
}

/// Logs the compiler's message when `shader` did not compile; true when it did.
bool compiled(unsigned shader, GLenum type, const std::string& name) {
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return true;
  char buffer[2048] = {};
  glGetShaderInfoLog(shader, sizeof(buffer), nullptr, buffer);
  log::error("shader {} ({}) did not compile: {}", name, type == GL_VERTEX_SHADER ? "vertex" : "fragment", buffer);
  return false;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

void ShaderProgram::abandon() {
  program_ = 0;
  failed_ = false;
  uniforms_.clear();
}

void ShaderProgram::define(std::string name, std::string vertexSource, std::string fragmentSource) {
  if (program_) glDeleteProgram(program_);
  program_ = 0;
  failed_ = false;
  uniforms_.clear();
  name_ = std::move(name);
  vertexSource_ = std::move(vertexSource);
  fragmentSource_ = std::move(fragmentSource);
}

bool ShaderProgram::ensureBuilt() {
  if (program_) return true;
  if (failed_ || vertexSource_.empty()) return false;
  // A program that fails is not tried again each frame; its error was logged once.
  failed_ = !build(name_, vertexSource_.c_str(), fragmentSource_.c_str());
  return !failed_;
}

bool ShaderProgram::build(const std::string& name, const char* vertexSource, const char* fragmentSource) {
  // Compiled and linked without a question in between: each status read waits for the driver to
  // finish (in a browser, a round trip to its GPU process), so only the link's is read, and the
  // compiler's only when the link failed.
  const unsigned vs = startCompile(GL_VERTEX_SHADER, vertexSource);
  const unsigned fs = startCompile(GL_FRAGMENT_SHADER, fragmentSource);
  const unsigned p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    const bool vertexCompiled = compiled(vs, GL_VERTEX_SHADER, name);
    const bool fragmentCompiled = compiled(fs, GL_FRAGMENT_SHADER, name);
    if (vertexCompiled && fragmentCompiled) {
      char buffer[2048] = {};
      glGetProgramInfoLog(p, sizeof(buffer), nullptr, buffer);
      log::error("shader {} did not link: {}", name, buffer);
    }
  }
  // Detached, the shader objects and their compiled source trees are freed now rather than kept as
  // long as the program lives.
  glDetachShader(p, vs);
  glDetachShader(p, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (!ok) {
    glDeleteProgram(p);
    return false;
  }
  program_ = p;
  uniforms_.clear();
  return true;
}

void ShaderProgram::use() {
  ensureBuilt();
  glUseProgram(program_);
}

ShaderProgram::Uniform& ShaderProgram::entry(const char* uniformName) {
  // Keyed by the literal's address: callers pass string literals.
  auto it = uniforms_.find(uniformName);
  if (it != uniforms_.end()) return it->second;
  Uniform& u = uniforms_[uniformName];
  u.location = glGetUniformLocation(program_, uniformName);
  return u;
}

int ShaderProgram::uniform(const char* uniformName) { return entry(uniformName).location; }

bool ShaderProgram::changes(Uniform& u, const void* value, int words) {
  if (u.location < 0) return false;
  const std::size_t bytes = static_cast<std::size_t>(words) * sizeof(std::uint32_t);
  if (u.words == words && std::memcmp(u.value.data(), value, bytes) == 0) return false;
  u.words = words;
  std::memcpy(u.value.data(), value, bytes);
  return true;
}

// Each setter sends its value only when it differs from the one the program holds (the program's
// uniforms keep their values while other programs are current).
void ShaderProgram::set(const char* n, float v) {
  Uniform& u = entry(n);
  if (changes(u, &v, 1)) glUniform1f(u.location, v);
}
void ShaderProgram::set(const char* n, int v) {
  Uniform& u = entry(n);
  if (changes(u, &v, 1)) glUniform1i(u.location, v);
}
void ShaderProgram::set(const char* n, Vec2 v) {
  Uniform& u = entry(n);
  if (changes(u, glm::value_ptr(v), 2)) glUniform2f(u.location, v.x, v.y);
}
void ShaderProgram::set(const char* n, Vec3 v) {
  Uniform& u = entry(n);
  if (changes(u, glm::value_ptr(v), 3)) glUniform3f(u.location, v.x, v.y, v.z);
}
void ShaderProgram::set(const char* n, Vec4 v) {
  Uniform& u = entry(n);
  if (changes(u, glm::value_ptr(v), 4)) glUniform4f(u.location, v.x, v.y, v.z, v.w);
}
void ShaderProgram::set(const char* n, const Color& c) { set(n, Vec4(c.r, c.g, c.b, c.a)); }
void ShaderProgram::set(const char* n, const Mat4& m) {
  Uniform& u = entry(n);
  if (changes(u, glm::value_ptr(m), 16)) glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(m));
}
void ShaderProgram::setMat3(const char* n, const glm::mat3& m) {
  Uniform& u = entry(n);
  if (changes(u, glm::value_ptr(m), 9)) glUniformMatrix3fv(u.location, 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace dw
