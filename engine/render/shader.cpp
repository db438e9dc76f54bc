#include "engine/render/shader.h"

#include <glm/gtc/type_ptr.hpp>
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
  locations_.clear();
}

void ShaderProgram::define(std::string name, std::string vertexSource, std::string fragmentSource) {
  if (program_) glDeleteProgram(program_);
  program_ = 0;
  failed_ = false;
  locations_.clear();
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
  locations_.clear();
  return true;
}

void ShaderProgram::use() {
  ensureBuilt();
  glUseProgram(program_);
}

int ShaderProgram::uniform(const char* uniformName) {
  // Keyed by the literal's address: callers pass string literals.
  auto it = locations_.find(uniformName);
  if (it != locations_.end()) return it->second;
  const int loc = glGetUniformLocation(program_, uniformName);
  locations_[uniformName] = loc;
  return loc;
}

void ShaderProgram::set(const char* n, float v) { glUniform1f(uniform(n), v); }
void ShaderProgram::set(const char* n, int v) { glUniform1i(uniform(n), v); }
void ShaderProgram::set(const char* n, Vec2 v) { glUniform2f(uniform(n), v.x, v.y); }
void ShaderProgram::set(const char* n, Vec3 v) { glUniform3f(uniform(n), v.x, v.y, v.z); }
void ShaderProgram::set(const char* n, Vec4 v) { glUniform4f(uniform(n), v.x, v.y, v.z, v.w); }
void ShaderProgram::set(const char* n, const Color& c) { glUniform4f(uniform(n), c.r, c.g, c.b, c.a); }
void ShaderProgram::set(const char* n, const Mat4& m) { glUniformMatrix4fv(uniform(n), 1, GL_FALSE, glm::value_ptr(m)); }
void ShaderProgram::setMat3(const char* n, const glm::mat3& m) { glUniformMatrix3fv(uniform(n), 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace dw
