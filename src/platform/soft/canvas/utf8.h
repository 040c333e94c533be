#pragma once
#include <string>
#include <string_view>

// The code points of UTF-8 text; a malformed sequence gives U+FFFD and
// decoding goes on at the next byte.
std::u32string Utf8CodePoints(std::string_view text);
