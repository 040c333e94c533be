#pragma once
#include <string_view>

// Mesa's software rasterisers, which draw no faster than the software device
// on one core: the device to choose is then the software one.
bool IsSoftwareRenderer(std::string_view renderer);
