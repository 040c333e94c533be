#pragma once

// glimmerdash-render --panel FILE.png [--hover N]: the settings panel as the
// settings mode paints it, with the settings loaded as the saver loads them
// and entry N of its hit table highlighted, written as a PNG.

// Whether the command line asks for the panel picture.
bool WantsPanelPicture(int argc, const char* const* argv);

// The process's exit code: 0, or 2 for a bad command line or a picture that cannot be written.
int RunPanelPicture(int argc, const char* const* argv);
