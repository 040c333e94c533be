/*
 * Answers platform queries with the NT family and registry lookups with "file not found".
 */
#include "platform/posix/absent_windows_services.h"

#include "platform/messages.h"

bool AbsentWindowsServices::GetPlatformId(std::uint32_t& platformId) {
  platformId = msg::kVerPlatformWin32Nt;
  return true;
}

std::int32_t AbsentWindowsServices::RegOpenKey(std::string_view, RegistryKey& key) {
  key = 0;
  return msg::kErrorFileNotFound;
}

// The size is zeroed too, so a caller sees no bytes to read.
std::int32_t AbsentWindowsServices::RegQueryValue(RegistryKey, std::string_view, std::uint8_t*, std::uint32_t& size) {
  size = 0;
  return msg::kErrorFileNotFound;
}
