#pragma once
#include <filesystem>
#include <string>

#include "platform/soft/surface/pixel_surface.h"

// The surface as an 8-bit RGB PNG, or with kRgba an RGBA one that takes each
// pixel's top byte as its alpha (A8R8G8B8). The same pixels always give the
// same bytes. On failure `error` says why, starting with the path.
enum class PngChannels { kRgb, kRgba };

// A file that appears whole or not at all: written beside its place under a
// unique temporary name and renamed over a regular file or nothing (see
// replacement_file.h). A link, FIFO, device or folder in its place is left as
// it is and is a failure.
bool WritePngFile(const std::filesystem::path& path, const PixelSurface& surface, std::string& error,
                  PngChannels channels = PngChannels::kRgb);

// Straight into what `path` names, which must already exist (a FIFO or a
// device); the open waits for a FIFO's reader.
bool WritePngStream(const std::filesystem::path& path, const PixelSurface& surface, std::string& error);
