#pragma once
#include <filesystem>
#include <string>

#include "platform/soft/pixel_surface.h"

// Writes the surface as an 8-bit RGB PNG. The file appears whole or not at
// all: it is written beside its place under a temporary name and renamed.
// The same pixels always give the same bytes. On failure `error` says why.
bool WritePngFile(const std::filesystem::path& path, const PixelSurface& surface, std::string& error);
