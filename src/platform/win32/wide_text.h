#pragma once
#include <string>
#include <string_view>

// Our texts are UTF-8; the wide Win32 functions show them the same on every
// system, whatever its ANSI code page.
std::wstring WideFromUtf8(std::string_view text);
