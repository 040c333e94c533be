/*
 * Builds the GL programs that draw screen-space vertices, from one shared vertex shader and one
 * fragment source that a preamble turns into three variants. BuildProgram passes both through
 * CompileShader, links them and collects the uniform locations in a GlProgram. When a step fails,
 * the objects made so far are deleted, the result keeps program 0, and the caller's string
 * receives the step's name with GL's log, flattened by LogOf. On success that string is left
 * untouched. A GL context must be current throughout.
 */
#include "platform/gl/gl_program.h"

#include <algorithm>
#include <string>

namespace {

// Texture coordinates go through GL's perspective-correct interpolation; the
// colour is carried as colour × w with w beside it and divided per fragment,
// which interpolates it linearly on the screen (a noperspective varying lost
// coverage in triangles clipped at a picture corner whose vertices had
// different w, on Mesa 22.3).
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 diffuse;
layout(location = 2) in vec2 texCoord;
uniform vec2 scale;
uniform vec2 offset;
out vec4 colourTimesW;
out float vertexW;
out vec2 uv;
void main() {
  float w = 1.0 / position.w;
  // Snapped to 1/256 pixel, halves away from zero, as the software device
  // snaps before it sets up a triangle: both cover the same pixels and
  // interpolate attributes over the same corners.
  vec2 steps = position.xy * 256.0;
  vec2 snapped = sign(steps) * floor(abs(steps) + 0.5) / 256.0;
  vec2 ndc = snapped * scale + offset;
  gl_Position = vec4(ndc * w, 0.5 * w, w);
  colourTimesW = diffuse * w;
  vertexW = w;
  uv = texCoord;
}
)";

// Three variants, chosen by the preamble: no texture, the nearest texel, bilinear.
constexpr const char* kFragmentShader = R"(
in vec4 colourTimesW;
in float vertexW;
in vec2 uv;
uniform sampler2D image;
uniform int opacityPower;
out vec4 fragment;
vec3 Texel() {
#if defined(NO_TEXTURE)
  return vec3(1.0);
#elif defined(POINT_SAMPLED)
  // The nearest texel. Where a pixel centre lies exactly on a texel edge (the
  // logo, laid texel for pixel) float interpolation lands on either side;
  // 1/65536 texel further takes the side that exact arithmetic takes.
  vec2 size = vec2(textureSize(image, 0));
  return texture(image, uv + 1.0 / 65536.0 / size).rgb;
#else
  return texture(image, uv).rgb;
#endif
}
void main() {
  vec4 colour = colourTimesW / vertexW;
  float opacity = opacityPower == 0 ? 1.0 : opacityPower == 1 ? colour.a : colour.a * colour.a;
  fragment = vec4(Texel() * colour.rgb, opacity);
}
)";

// A shader's or a program's log, on one line.
template <typename Get, typename GetLog>
std::string LogOf(GLuint object, Get get, GetLog getLog) {
  // Shaders and programs have separate query functions with matching signatures, so the caller
  // passes the pair that fits `object`.
  GLint length = 0;
  get(object, GL_INFO_LOG_LENGTH, &length);
  // GL's length counts the terminating NUL and is 0 without a log; at least one byte leaves room
  // for the terminator.
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  GLsizei written = 0;
  getLog(object, static_cast<GLsizei>(log.size()), &written, log.data());
  // `written` excludes the NUL, so this cuts it off: for "bad\n" the length is 5, `written` is 4,
  // and the trimming below leaves "bad".
  log.resize(static_cast<std::size_t>(std::clamp<GLsizei>(written, 0, static_cast<GLsizei>(log.size()))));
  while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) log.pop_back();
  for (char& c : log) {
    if (c == '\n') c = ' ';
  }
  return log.empty() ? "no log" : log;
}

const char* SamplingName(GlSampling sampling) {
  switch (sampling) {
    case GlSampling::None: return "untextured";
    case GlSampling::Point: return "point-sampled";
    case GlSampling::Filtered: return "filtered";
  }
  // Reached only by a value outside the enumerators; the caller builds a std::string from the
  // result, which must not be null.
  return "";
}

}  // namespace

GLuint CompileShader(GLenum kind, const char* preamble, const char* source, std::string& failure) {
  const GLuint shader = glCreateShader(kind);
  // GL joins the parts in order, and #version has to come before any other code: the fragment
  // source gets it from its preamble, while the vertex source has its own and takes an empty one.
  const char* parts[2] = {preamble, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_TRUE) {
    failure = std::string(kind == GL_VERTEX_SHADER ? "the vertex" : "the fragment") +
              " shader does not compile: " + LogOf(shader, glGetShaderiv, glGetShaderInfoLog);
    // Only after LogOf has read the log, which goes with the shader.
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GlProgram BuildProgram(GlSampling sampling, std::string& failure) {
  GlProgram result;
  // Filtered defines nothing and so falls to the shader's #else branch.
  const char* preamble = sampling == GlSampling::None    ? "#version 330 core\n#define NO_TEXTURE\n"
                         : sampling == GlSampling::Point ? "#version 330 core\n#define POINT_SAMPLED\n"
                                                         : "#version 330 core\n";
  const GLuint vertex = CompileShader(GL_VERTEX_SHADER, "", kVertexShader, failure);
  // Skipped after a vertex failure, so `failure` keeps that shader's message.
  const GLuint fragment = vertex == 0 ? 0 : CompileShader(GL_FRAGMENT_SHADER, preamble, kFragmentShader, failure);
  if (vertex == 0 || fragment == 0) {
    if (vertex != 0) glDeleteShader(vertex);
    if (fragment != 0) glDeleteShader(fragment);
    return result;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // An attached shader is only marked for deletion and lives until the program goes, so the caller
  // has just the program to delete.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    failure = std::string("the ") + SamplingName(sampling) +
              " program does not link: " + LogOf(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return result;
  }
  result.program = program;
  // A uniform the linked variant doesn't use has location -1, as `image` does without a texture;
  // GL silently ignores setting a uniform at -1.
  result.scale = glGetUniformLocation(program, "scale");
  result.offset = glGetUniformLocation(program, "offset");
  result.opacityPower = glGetUniformLocation(program, "opacityPower");
  result.image = glGetUniformLocation(program, "image");
  return result;
}
