#pragma once
// ShaderProgram: a linked GLSL ES 3.00 program with its uniform locations looked up once. It keeps
// the value it last gave each uniform and sends only changes: in a browser every GL call crosses into
// WebGL, which costs more than the comparison.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/math.h"

namespace dw {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  /// Compiles and links; on failure logs the compiler's message and returns false.
  bool build(const std::string& name, const char* vertexSource, const char* fragmentSource);
  /// Keeps the sources and compiles them the first time the program is used, so start-up pays only
  /// for the programs a scene draws with.
  void define(std::string name, std::string vertexSource, std::string fragmentSource);
  /// Compiles a defined program now unless it is built or has failed; true when it is usable.
  bool ensureBuilt();
  /// Makes this the current program (compiling a defined one first).
  void use();
  bool valid() const { return program_ != 0; }
  /// Location of a uniform (-1 when absent), cached.
  int uniform(const char* uniformName);
  void set(const char* uniformName, float v);
  void set(const char* uniformName, int v);
  void set(const char* uniformName, Vec2 v);
  void set(const char* uniformName, Vec3 v);
  void set(const char* uniformName, Vec4 v);
  void set(const char* uniformName, const Color& c);
  void set(const char* uniformName, const Mat4& m);
  void setMat3(const char* uniformName, const glm::mat3& m);
  /// Forgets the program without deleting it (its context is gone).
  void abandon();

 private:
  /// A uniform's location and the value last sent to it (`words` 32-bit words; 0: none yet).
  struct Uniform {
    int location = -1;
    int words = 0;
    std::array<std::uint32_t, 16> value{};
  };
  Uniform& entry(const char* uniformName);
  /// True when `words` words at `value` differ from what the uniform holds; then they are kept.
  static bool changes(Uniform& u, const void* value, int words);

  unsigned program_ = 0;
  std::string name_, vertexSource_, fragmentSource_;  // of a defined program, until it is built
  bool failed_ = false;
  std::unordered_map<const char*, Uniform> uniforms_;
};

}  // namespace dw
