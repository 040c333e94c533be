#pragma once
#include <string_view>

// What glimmerdash prints for --help and --version, and after a mistake in
// its options, each ending in a newline.
std::string_view LinuxUsage();
std::string_view LinuxVersion();
std::string_view LinuxUsageHint();
