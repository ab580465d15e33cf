/*
 * Tests parseFirmwarePackage and buildFirmwarePackageFile on a layout of a 32-byte header, a
 * 16-byte opening block and then the image. Each rejection row builds a valid package, alters
 * chosen bytes, and checks which FirmwarePackageErrorCode the parser raises. Rows that break two
 * fields at once also fix which check comes first. The parsed payload is every byte after the
 * header, held apart from the file. Mismatch details, hex formatting and the builder's argument
 * checks follow the table.
 */
#include "features/firmware/firmware_package.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>

#include "features/firmware/firmware_package_exception.h"
#include "shared/errors.h"

namespace vantrel {
namespace {

using Code = FirmwarePackageErrorCode;

Bytes openingBlock() {
  Bytes block(16);
  // Bytes 0xA0 to 0xAF, so the opening block is easy to tell apart from the image, which counts up
  // from 0.
  std::iota(block.begin(), block.end(), std::uint8_t{0xA0});
  return block;
}

// A valid package with version 0x12 and an image of `imageSize` bytes counting up from 0.
Bytes validFile(std::size_t imageSize = 0x100) {
  Bytes image(imageSize);
  std::iota(image.begin(), image.end(), std::uint8_t{0});
  return buildFirmwarePackageFile(0x12, openingBlock(), image);
}

// Little-endian, the order the header's 32-bit fields use: base 0x08005000 appears as 00 50 00 08
// at offsets 8 to 11.
void putU32(Bytes& file, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    file[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Returns the exception so callers can inspect its code and details. On success it records a test
// failure and returns a placeholder, so the caller still gets a value.
FirmwarePackageException rejectionOf(const Bytes& file) {
  try {
    parseFirmwarePackage(file);
  } catch (const FirmwarePackageException& error) {
    return error;
  }
  ADD_FAILURE() << "the package was accepted";
  return FirmwarePackageException(Code::packageTruncated);
}

// The image follows the 48 (0x30) bytes of header and opening block, so a 0x100-byte image makes
// a file of 0x130 bytes and a payload of 0x110.
TEST(FirmwarePackageTest, AcceptsPackageWithImageOf0x100Bytes) {
  Bytes file = validFile(0x100);
  ASSERT_EQ(file.size(), 0x130u);
  // The header as the file format lays it out, written out byte for byte.
  const Bytes expectedHeader{0x47, 0x38, 0x46, 0x57, 0x02, 0x20, 0x00, 0x01, 0x00, 0x50, 0x00,
                             0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x30, 0x01,
                             0x00, 0x00, 0x12, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  // Field offsets: format version 4, header size 5, target 7, base 8, image size 12, stored size
  // 16, total size 20, software version 24, product 25. Byte 6 and bytes 26 to 31 are left zero.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 32), expectedHeader);

  const ParsedFirmwarePackage package = parseFirmwarePackage(file);
  EXPECT_EQ(package.header(), FirmwarePackageHeader(1, 0x12, FirmwarePackageTarget::app, 0x100));
  // The payload is the 16-byte opening block plus the image: 16 + 0x100 = 0x110.
  EXPECT_EQ(package.payload().size(), 0x110u);
  EXPECT_EQ(package.payload(), Bytes(file.begin() + 32, file.end()));
}

TEST(FirmwarePackageTest, PayloadIsACopyThatOutlivesTheFile) {
  Bytes file = validFile(20);
  const ParsedFirmwarePackage package = parseFirmwarePackage(file);
  const Bytes original = file;
  // Zeroing the file after parsing must leave the payload intact, which holds only if the package
  // keeps bytes of its own.
  file.assign(file.size(), 0);
  EXPECT_EQ(package.payload(), Bytes(original.begin() + 32, original.end()));
}

struct RejectionCase {
  std::string name;
  std::function<void(Bytes&)> change;
  Code expected;
};

class FirmwarePackageRejectionTest : public testing::TestWithParam<RejectionCase> {};

TEST_P(FirmwarePackageRejectionTest, RejectsWithCode) {
  Bytes file = validFile();
  GetParam().change(file);
  EXPECT_EQ(rejectionOf(file).code(), GetParam().expected);
}

// Worked lengths: a file must be at least 48 bytes and exactly 48 + stored size long, and its
// length must equal the total size. Stored size and image size must each be nonzero and equal. A
// 48-byte file with all sizes set to fit fails as an invalid size because they are zero; with the
// original sizes it fails on length. Product is checked before software version, target before
// base address, and software version 0xFF is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, FirmwarePackageRejectionTest,
    testing::Values(
        RejectionCase{"Empty", [](Bytes& f) { f.clear(); }, Code::packageTruncated},
        RejectionCase{"FortySevenBytes", [](Bytes& f) { f.resize(47); }, Code::packageTruncated},
        RejectionCase{"FortyEightBytesSizesZero",
                      [](Bytes& f) {
                        f.resize(48);
                        putU32(f, 12, 0);
                        putU32(f, 16, 0);
                        putU32(f, 20, 48);
                      },
                      Code::packageInvalidSize},
        RejectionCase{"FortyEightBytesSizesKept", [](Bytes& f) { f.resize(48); },
                      Code::packageLengthMismatch},
        RejectionCase{"LowerCaseMagic",
                      [](Bytes& f) {
                        f[0] = 'g';
                        f[2] = 'f';
                        f[3] = 'w';
                      },
                      Code::packageInvalidMagic},
        RejectionCase{"FormatVersion1", [](Bytes& f) { f[4] = 1; },
                      Code::packageUnsupportedVersion},
        RejectionCase{"HeaderSize16", [](Bytes& f) { f[5] = 16; }, Code::packageInvalidHeaderSize},
        RejectionCase{"ProductBeforeSoftwareVersion",
                      [](Bytes& f) {
                        f[25] = 2;
                        f[24] = 0xFF;
                      },
                      Code::packageProductMismatch},
        RejectionCase{"SoftwareVersionFF", [](Bytes& f) { f[24] = 0xFF; },
                      Code::packageUnsupportedVersion},
        RejectionCase{"TargetBeforeBase",
                      [](Bytes& f) {
                        f[7] = 2;
                        putU32(f, 8, 0x08000000);
                      },
                      Code::packageTargetMismatch},
        RejectionCase{"AppBase", [](Bytes& f) { putU32(f, 8, 0x08004000); },
                      Code::packageAppBaseMismatch},
        RejectionCase{"ImageSizeZero", [](Bytes& f) { putU32(f, 12, 0); },
                      Code::packageInvalidSize},
        RejectionCase{"StoredSizeZero", [](Bytes& f) { putU32(f, 16, 0); },
                      Code::packageInvalidSize},
        RejectionCase{"StoredSizeDiffersTotalMatches", [](Bytes& f) { putU32(f, 16, 0x0F0); },
                      Code::packageLengthMismatch},
        RejectionCase{"StoredAndImageSizeDifferFileFits",
                      [](Bytes& f) {
                        putU32(f, 16, 0x0F0);
                        putU32(f, 20, 0x138);
                        f.resize(0x138);
                      },
                      Code::packageLengthMismatch},
        RejectionCase{"TotalSizeDiffers", [](Bytes& f) { putU32(f, 20, 0x131); },
                      Code::packageLengthMismatch},
        // Total size and file agree, but the file is not 48 + stored image size bytes long.
        RejectionCase{"FileOf0x148BytesForImageOf0x100",
                      [](Bytes& f) {
                        f.resize(0x148);
                        putU32(f, 20, 0x148);
                      },
                      Code::packageLengthMismatch},
        RejectionCase{"FileLongerThanHeaderSays",
                      [](Bytes& f) {
                        f.push_back(0);
                        putU32(f, 20, static_cast<std::uint32_t>(f.size()));
                      },
                      Code::packageLengthMismatch},
        // 0xFFFFFFD0 + 48 wraps to 0 in 32 bits; the sizes must not be compared that way.
        RejectionCase{"StoredSizeThatWraps",
                      [](Bytes& f) {
                        putU32(f, 12, 0xFFFFFFD0);
                        putU32(f, 16, 0xFFFFFFD0);
                      },
                      Code::packageLengthMismatch}),
    [](const auto& info) { return info.param.name; });

TEST(FirmwarePackageTest, MismatchDetailsCarryExpectedAndActualValues) {
  Bytes wrongProduct = validFile();
  // Product byte 10 is reported as 0x0A against the expected 0x01, both in formatFirmwareHexByte
  // form.
  wrongProduct[25] = 10;
  const FirmwarePackageException product = rejectionOf(wrongProduct);
  EXPECT_EQ(product.details(), (FirmwareErrorDetails{{"expected", "0x01"}, {"actual", "0x0A"}}));
  EXPECT_STREQ(product.what(),
               "FirmwarePackageException(FirmwarePackageErrorCode.packageProductMismatch, "
               "{expected: 0x01, actual: 0x0A})");

  Bytes wrongBase = validFile();
  // A base of 0x5000 is reported with eight digits, 0x00005000, against 0x08005000.
  putU32(wrongBase, 8, 0x5000);
  EXPECT_EQ(rejectionOf(wrongBase).details(),
            (FirmwareErrorDetails{{"expected", "0x08005000"}, {"actual", "0x00005000"}}));

  Bytes truncated = validFile();
  // Ten bytes are under 48, so only truncation is reported, with no details.
  truncated.resize(10);
  EXPECT_STREQ(rejectionOf(truncated).what(),
               "FirmwarePackageException(FirmwarePackageErrorCode.packageTruncated, {})");
}

TEST(FirmwarePackageTest, SoftwareVersionFEIsAccepted) {
  Bytes file = validFile();
  file[24] = 0xFE;
  // 0xFE is accepted, while 0xFF is refused in the table above.
  EXPECT_EQ(parseFirmwarePackage(file).header().softwareVersion(), 0xFE);
}

TEST(FirmwarePackageTest, UnexaminedBytesDoNotChangeTheResult) {
  const Bytes reference = validFile();
  Bytes file = reference;
  // Byte 6 and bytes 26 to 31 are zero in the expected header; changing them must leave the parsed
  // result equal to the untouched file's, so they are neither checked nor kept.
  file[6] = 0x5A;
  for (std::size_t i = 26; i < 32; ++i)
    file[i] = static_cast<std::uint8_t>(0xF0 + i);
  const ParsedFirmwarePackage package = parseFirmwarePackage(file);
  EXPECT_EQ(package, parseFirmwarePackage(reference));
}

TEST(FirmwarePackageTest, FormatsHexValues) {
  EXPECT_EQ(formatFirmwareHexByte(10), "0x0A");
  EXPECT_EQ(formatFirmwareHexByte(0xFF), "0xFF");
  EXPECT_EQ(formatFirmwareHex32(0x5000), "0x00005000");
  EXPECT_EQ(formatFirmwareHex32(0x08005000), "0x08005000");
  EXPECT_EQ(formatFirmwareHex32(0xFFFFFFFF), "0xFFFFFFFF");
}

TEST(FirmwarePackageTest, BuilderRefusesWhatCannotBeAPackage) {
  // A 15-byte opening block and an empty image are each refused with ArgumentError before any
  // package is built.
  EXPECT_THROW(buildFirmwarePackageFile(0x12, Bytes(15), Bytes(4)), ArgumentError);
  EXPECT_THROW(buildFirmwarePackageFile(0x12, Bytes(16), Bytes{}), ArgumentError);
}

}  // namespace
}  // namespace vantrel
