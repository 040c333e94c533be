/*
 * Recognises software renderers by case-sensitive substring, so "llvmpipe (LLVM, 256 bits)"
 * matches.
 */
#include "platform/gl/gl_renderer.h"

bool IsSoftwareRenderer(std::string_view renderer) {
  return renderer.find("llvmpipe") != std::string_view::npos || renderer.find("softpipe") != std::string_view::npos;
}
