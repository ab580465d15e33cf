/*
 * Checks that a one-byte package version shows as high nibble, a dot, then low nibble, each in
 * decimal: 0x1A gives 1.10 and 0xFF gives 15.15.
 */
#include <gtest/gtest.h>

#include "features/firmware_page/firmware_version_text.h"

namespace vantrel {
namespace {

TEST(PackageVersionText, HighAndLowNibbleInDecimal) {
  const struct {
    int version;
    const char* text;
  } cases[] = {{0x12, "1.2"}, {0x1A, "1.10"},  {0x10, "1.0"},
               {0x00, "0.0"}, {0xFF, "15.15"}, {0x21, "2.1"}};
  for (const auto& c : cases) {
    EXPECT_EQ(packageVersionText(c.version), c.text) << c.version;
  }
}

}  // namespace
}  // namespace vantrel
