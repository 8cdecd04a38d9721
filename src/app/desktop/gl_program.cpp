/*
 * Turns a pair of GLSL sources into one linked OpenGL program by way of two temporary shader
 * objects. build compiles both through compile and then links them; a failure at either stage
 * leaves a sentence in error_ and returns false, with the shader objects already released.
 */
#include "app/desktop/gl_program.h"

#include <vector>

namespace sd {

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

GLuint GlProgram::compile(GLenum kind, const char* source, const char* name) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating null. At least one zeroed byte is kept, so a
    // length of 0 still gives a readable, empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    error_ = std::string("the ") + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader of " + name +
             " does not compile: " + text.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool GlProgram::build(const char* name, const char* vertexSource, const char* fragmentSource) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, name);
  if (!vs) return false;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, name);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // An attached shader is only flagged for deletion here and goes away with the program, so
  // neither link outcome has to clean it up.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char text[1024] = {};
    glGetProgramInfoLog(program_, sizeof text, nullptr, text);
    error_ = std::string("the shaders of ") + name + " do not link: " + text;
    glDeleteProgram(program_);
    program_ = 0;
    return false;
  }
  return true;
}

}  // namespace sd
