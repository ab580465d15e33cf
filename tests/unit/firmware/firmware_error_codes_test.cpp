#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/firmware/firmware_package_exception.h"
#include "features/firmware/iap_firmware_exception.h"

namespace vantrel {
namespace {

struct CodeRow {
  std::string name;
  std::string text;
};

TEST(FirmwareErrorCodesTest, PackageCodesInOrderWithTextsAndKeys) {
  const std::vector<CodeRow> rows{
      {"packageTruncated", "固件包不完整"},
      {"packageInvalidMagic", "固件包格式错误"},
      {"packageUnsupportedVersion", "固件包版本不支持"},
      {"packageInvalidHeaderSize", "固件包头长度错误"},
      {"packageProductMismatch", "固件包硬件版本不匹配"},
      {"packageTargetMismatch", "固件包目标类型不匹配"},
      {"packageAppBaseMismatch", "固件包起始地址不匹配"},
      {"packageInvalidSize", "固件包大小无效"},
      {"packageLengthMismatch", "固件包长度不匹配"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto code = static_cast<FirmwarePackageErrorCode>(i);
    EXPECT_EQ(name(code), rows[i].name);
    EXPECT_EQ(fallbackText(code), rows[i].text);
    EXPECT_EQ(toUserMessage(code), UserMessage("errors.firmware.package." + rows[i].name));
  }
  EXPECT_EQ(qualifiedName(FirmwarePackageErrorCode::packageInvalidMagic),
            "FirmwarePackageErrorCode.packageInvalidMagic");
}

TEST(FirmwareErrorCodesTest, IapCodesInOrderWithTextsAndKeys) {
  const std::vector<CodeRow> rows{
      {"invalidFormat", "固件升级数据格式错误"},
      {"chunkTooLarge", "固件升级数据块过大"},
      {"responseFormat", "设备升级响应格式错误"},
      {"rejected", "设备拒绝固件升级请求"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto code = static_cast<IapFirmwareErrorCode>(i);
    EXPECT_EQ(name(code), rows[i].name);
    EXPECT_EQ(fallbackText(code), rows[i].text);
    EXPECT_EQ(toUserMessage(code), UserMessage("errors.firmware.iap." + rows[i].name));
  }
  const IapFirmwareException rejected(IapFirmwareErrorCode::rejected);
  EXPECT_STREQ(rejected.what(), "IapFirmwareException(IapFirmwareErrorCode.rejected, {})");
  EXPECT_TRUE(rejected.details().empty());
}

}  // namespace
}  // namespace vantrel
