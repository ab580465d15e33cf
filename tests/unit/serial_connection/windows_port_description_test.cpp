#include "features/serial_connection/windows_port_description.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// A heap buffer of exactly `size` bytes, so that reading past it is caught by ASan.
std::unique_ptr<char[]> buffer(std::size_t size, char fill) {
  auto data = std::make_unique<char[]>(size);
  std::fill_n(data.get(), size, fill);
  return data;
}

TEST(WindowsPortDescriptionTest, TextEndsAtItsZeroWithinTheFirst4096Bytes) {
  EXPECT_EQ(terminatedPortDescription(nullptr), std::nullopt);
  EXPECT_EQ(terminatedPortDescription(""), Bytes{});
  EXPECT_EQ(terminatedPortDescription("CH340"), (Bytes{'C', 'H', '3', '4', '0'}));

  auto longest = buffer(4096, 'x');
  longest[4095] = '\0';
  ASSERT_TRUE(terminatedPortDescription(longest.get()));
  EXPECT_EQ(terminatedPortDescription(longest.get())->size(), 4095u);

  auto unterminated = buffer(4096, 'x');
  EXPECT_EQ(terminatedPortDescription(unterminated.get()), std::nullopt);

  auto firstZero = buffer(10, 'x');
  firstZero[0] = '\0';
  EXPECT_EQ(terminatedPortDescription(firstZero.get()), Bytes{});
}

// Elsewhere than Windows the descriptions are UTF-8 (the Windows code page has its own tests).
#ifndef _WIN32
TEST(WindowsPortDescriptionTest, DecodesUtf8AndRejectsMalformedText) {
  auto decode = [](std::vector<std::uint8_t> bytes) { return decodeWindowsCodePage(bytes); };
  EXPECT_EQ(decode({}), "");
  EXPECT_EQ(decode({'C', 'H', '3', '4', '0'}), "CH340");
  const std::string chinese = "USB 串行设备";
  EXPECT_EQ(decode({chinese.begin(), chinese.end()}), chinese);
  EXPECT_EQ(decode({0xF0, 0x9F, 0x94, 0x8C}), "\U0001F50C");

  EXPECT_EQ(decode({0xFF}), std::nullopt);            // never in UTF-8
  EXPECT_EQ(decode({'a', 0x80, 'b'}), std::nullopt);  // stray continuation byte
}
#endif

}  // namespace
}  // namespace vantrel
