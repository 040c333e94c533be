/*
 * Converts UTF-8 to wide text by calling MultiByteToWideChar twice, first to measure and then to
 * fill a string of that size.
 */
#include "platform/win32/wide_text.h"

#include "platform/win32/win32_api.h"

std::wstring WideFromUtf8(std::string_view text) {
  // MultiByteToWideChar fails on a length of zero.
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int wideLength = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), wideLength);
  return wide;
}
