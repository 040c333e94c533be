#include "platform/gl/gl_program.h"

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
  // Snapped to 1/256 pixel, as the software device snaps before it sets up a
  // triangle, so that attributes are interpolated over the same corners.
  vec2 snapped = floor(position.xy * 256.0 + 0.5) / 256.0;
  vec2 ndc = snapped * scale + offset;
  gl_Position = vec4(ndc * w, 0.5 * w, w);
  colourTimesW = diffuse * w;
  vertexW = w;
  uv = texCoord;
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec4 colourTimesW;
in float vertexW;
in vec2 uv;
uniform sampler2D image;
uniform bool textured;
uniform bool pointSampled;
uniform int opacityPower;
out vec4 fragment;
vec3 Texel() {
  if (!pointSampled) return texture(image, uv).rgb;
  // The texel whose square holds the coordinate, wrapped. Where a pixel centre
  // lies exactly on a texel edge (the logo, laid texel for pixel) float
  // interpolation lands on either side; 1/65536 texel takes the side that
  // exact arithmetic takes.
  vec2 size = vec2(textureSize(image, 0));
  vec2 texel = mod(floor(uv * size + 1.0 / 65536.0), size);
  return texelFetch(image, ivec2(texel), 0).rgb;
}
void main() {
  vec4 colour = colourTimesW / vertexW;
  vec3 texel = textured ? Texel() : vec3(1.0);
  float opacity = opacityPower == 0 ? 1.0 : opacityPower == 1 ? colour.a : colour.a * colour.a;
  fragment = vec4(texel * colour.rgb, opacity);
}
)";

GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_TRUE) {
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram BuildProgram() {
  GlProgram result;
  const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (vertex == 0 || fragment == 0) {
    if (vertex != 0) glDeleteShader(vertex);
    if (fragment != 0) glDeleteShader(fragment);
    return result;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    glDeleteProgram(program);
    return result;
  }
  result.program = program;
  result.scale = glGetUniformLocation(program, "scale");
  result.offset = glGetUniformLocation(program, "offset");
  result.textured = glGetUniformLocation(program, "textured");
  result.opacityPower = glGetUniformLocation(program, "opacityPower");
  result.pointSampled = glGetUniformLocation(program, "pointSampled");
  result.image = glGetUniformLocation(program, "image");
  return result;
}
