#pragma once
#include <epoxy/gl.h>

#include <string>

// How a draw's program reads its texture: none bound (opaque white), the
// nearest texel (both filters point sampling), or as the filters say.
enum class GlSampling : unsigned char { None, Point, Filtered };

// A program for one way of sampling, and where its inputs are.
struct GlProgram {
  GLuint program = 0;
  GLint scale = -1;  // pixels to normalised device coordinates: ndc = pixel * scale + offset
  GLint offset = -1;
  GLint opacityPower = -1;  // opacity = vertex alpha to this power (0, 1 or 2)
  GLint image = -1;
};

// Vertex attributes, as the program's locations.
inline constexpr GLuint kPositionAttribute = 0;  // x, y, z, rhw
inline constexpr GLuint kDiffuseAttribute = 1;   // the ARGB word's bytes, B G R A in memory
inline constexpr GLuint kTexCoordAttribute = 2;

// Compiles and links it in the current context; program 0 when that fails,
// with `failure` saying which step failed and GL's log of it.
GlProgram BuildProgram(GlSampling sampling, std::string& failure);
// One shader from the two parts of its source; 0 when it does not compile, with
// `failure` naming the shader and giving the compiler's log.
GLuint CompileShader(GLenum kind, const char* preamble, const char* source, std::string& failure);
