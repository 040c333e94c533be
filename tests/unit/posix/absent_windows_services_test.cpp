#include <gtest/gtest.h>

#include <array>

#include "platform/messages.h"
#include "platform/posix/absent_windows_services.h"

namespace {

// The host switches each Windows-only feature off when its lookup fails and
// keeps the Windows 95/98 rules off on the NT family.
TEST(AbsentWindowsServicesTest, ReportsTheNtFamily) {
  AbsentWindowsServices services;
  std::uint32_t platform = 0;
  ASSERT_TRUE(services.GetPlatformId(platform));
  EXPECT_EQ(platform, msg::kVerPlatformWin32Nt);
  EXPECT_NE(platform, msg::kVerPlatformWin32Windows);
}

TEST(AbsentWindowsServicesTest, FindsNoLibraryNorFunction) {
  AbsentWindowsServices services;
  EXPECT_EQ(services.LoadLibrary("PASSWORD.CPL"), 0u);
  EXPECT_EQ(services.LoadLibrary("MPR.DLL"), 0u);
  EXPECT_EQ(services.GetLoadedModule("IMM32.DLL"), 0u);
  // Module 0 is what a failed load gives, so passing it on must yield no function either.
  EXPECT_EQ(services.GetProcAddress(0, "VerifyScreenSavePwd"), 0u);
}

TEST(AbsentWindowsServicesTest, FindsNoRegistryKeyNorValue) {
  AbsentWindowsServices services;
  // Starts at 7 so that the 0 checked below must have been written by the failed call.
  RegistryKey key = 7;
  EXPECT_EQ(services.RegOpenKey("Control Panel\\Desktop", key), msg::kErrorFileNotFound);
  EXPECT_EQ(key, 0u);
  std::array<std::uint8_t, 4> value{};
  // Starts at 4, the buffer's size; a failed query sets it to 0, so no byte counts as read.
  std::uint32_t size = value.size();
  EXPECT_EQ(services.RegQueryValue(key, "ScreenSaveUsePassword", value.data(), size), msg::kErrorFileNotFound);
  EXPECT_EQ(size, 0u);
}

}  // namespace
