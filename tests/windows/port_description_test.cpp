// Port descriptions on Windows: the system keeps them in its ANSI code page, and they are read
// through serialport.dll.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "features/serial_connection/windows_port_description.h"

namespace vantrel {
namespace {

struct Decoding {
  std::vector<std::uint8_t> bytes;
  std::string text;
};

// What the same kind of description decodes to under each code page the tests may run in.
const std::map<UINT, std::vector<Decoding>> kByCodePage = {
    {1252,  // Western European: every byte is a character
     {{{'C', 'O', 'M', '3'}, "COM3"},
      {{'P', 'r', 'o', 'l', 'i', 'f', 'i', 'c', ' ', 0xAE}, "Prolific ®"},
      {{'S', 0xE9, 'r', 'i', 'e'}, "Série"},
      {{0x80, 0xFF}, "€ÿ"}}},
    {936,  // Simplified Chinese (GBK)
     {{{'C', 'O', 'M', '3'}, "COM3"},
      {{'U', 'S', 'B', ' ', 0xB4, 0xAE, 0xD0, 0xD0, 0xC9, 0xE8, 0xB1, 0xB8}, "USB 串行设备"}}},
};

TEST(WindowsPortDescriptionDecodingTest, DescriptionsDecodeFromTheActiveAnsiCodePage) {
  const auto cases = kByCodePage.find(GetACP());
  ASSERT_NE(cases, kByCodePage.end()) << "no cases for code page " << GetACP();
  EXPECT_EQ(decodeWindowsCodePage(ByteView{}), "");
  for (const Decoding& c : cases->second)
    EXPECT_EQ(decodeWindowsCodePage(c.bytes), c.text) << c.text;
}

TEST(WindowsPortDescriptionDecodingTest, TheLibraryIsServedByItsOwnNameSerialportDll) {
  // Loaded with this program; the description look-up finds its function there by name.
  const HMODULE library = GetModuleHandleW(L"serialport.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_NE(GetProcAddress(library, "sp_get_port_description"), nullptr);
  // A port object the library did not make has no description to read.
  EXPECT_EQ(readWindowsPortDescription(nullptr), std::nullopt);
}

}  // namespace
}  // namespace vantrel
