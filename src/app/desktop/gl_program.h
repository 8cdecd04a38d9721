#pragma once

#include <string>

#include "app/desktop/gl_api.h"

namespace sd {

// A linked vertex + fragment shader pair. Compile and link errors are kept as a sentence for the log.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  bool build(const char* name, const char* vertexSource, const char* fragmentSource);
  const std::string& error() const { return error_; }
  GLuint id() const { return program_; }
  GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }
  void use() const { glUseProgram(program_); }

 private:
  GLuint compile(GLenum kind, const char* source, const char* name);
  GLuint program_ = 0;
  std::string error_;
};

}  // namespace sd
