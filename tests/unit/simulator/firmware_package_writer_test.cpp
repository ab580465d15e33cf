/*
 * Checks writeFirmwarePackage. A package without defects must parse with parseFirmwarePackage and
 * install through BoardBootloader. Each defect must make the parser throw its matching error code,
 * or make the bootloader refuse a particular frame. Every defect name must map back to its defect.
 */
#include <gtest/gtest.h>

#include "features/firmware/firmware_package.h"
#include "features/firmware/firmware_package_exception.h"
#include "features/firmware/iap_frame.h"
#include "simulator/board_bootloader.h"
#include "simulator/firmware_package_writer.h"
#include "simulator/seeded_random.h"

namespace vantrel::sim {
namespace {

// Where the bootloader stops an upgrade with this payload: the command of the first rejected
// frame, or none when the end frame was accepted.
std::optional<IapCommand> upgrade(BoardBootloader& bootloader, const Bytes& payload) {
  // The payload starts with the 16-byte block for the beginEncrypted frame, and the rest is the
  // image.
  const ByteView block = ByteView(payload).first(16);
  const ByteView image = ByteView(payload).subspan(16);
  // Frames go in this order: begin, erase, every program chunk, every verify chunk, end. The first
  // frame that fails to parse or is refused stops the run, and its command is read from the
  // frame's byte at index 2.
  std::vector<Bytes> frames{buildIapBeginEncryptedFrame(block), buildIapEraseFrame()};
  for (const Bytes& chunk : splitFirmwareChunks(image))
    frames.push_back(buildIapProgramFrame(chunk));
  for (const Bytes& chunk : splitFirmwareChunks(image))
    frames.push_back(buildIapVerifyFrame(chunk));
  frames.push_back(buildIapEndFrame());
  for (const Bytes& frame : frames) {
    const auto parsed = IapCommandFrame::parse(frame);
    if (!parsed || !bootloader.handle(*parsed).accepted) return static_cast<IapCommand>(frame[2]);
  }
  return std::nullopt;
}

const Bytes kImage = randomBytes(300, 11);

TEST(FirmwarePackageWriter, WritesAPackageTheToolAndTheBoardAccept) {
  const Bytes file = writeFirmwarePackage(0x22, kImage);
  // The package is 48 bytes longer than the image.
  ASSERT_EQ(file.size(), 48 + kImage.size());
  const ParsedFirmwarePackage package = parseFirmwarePackage(file);
  EXPECT_EQ(package.header().softwareVersion(), 0x22);
  EXPECT_EQ(package.header().imageSize(), kImage.size());
  // The image is the payload after its 16-byte opening block.
  EXPECT_EQ(Bytes(package.payload().begin() + 16, package.payload().end()), kImage);

  BoardBootloader bootloader(44 * 1024);
  EXPECT_EQ(upgrade(bootloader, package.payload()), std::nullopt);
  ASSERT_TRUE(bootloader.validApplication().has_value());
  EXPECT_EQ(bootloader.validApplication()->softwareVersion, 0x22);
  // The whole image must sit in flash from offset 0.
  EXPECT_TRUE(bootloader.flash().matches(0, kImage));
}

TEST(FirmwarePackageWriter, WritesEachPackageTheToolRefuses) {
  using Code = FirmwarePackageErrorCode;
  // unsupportedFormat and unsupportedVersion both end in packageUnsupportedVersion.
  const std::pair<PackageDefect, Code> cases[] = {
      {PackageDefect::truncated, Code::packageTruncated},
      {PackageDefect::badMagic, Code::packageInvalidMagic},
      {PackageDefect::unsupportedFormat, Code::packageUnsupportedVersion},
      {PackageDefect::badHeaderSize, Code::packageInvalidHeaderSize},
      {PackageDefect::productMismatch, Code::packageProductMismatch},
      {PackageDefect::unsupportedVersion, Code::packageUnsupportedVersion},
      {PackageDefect::targetMismatch, Code::packageTargetMismatch},
      {PackageDefect::baseMismatch, Code::packageAppBaseMismatch},
      {PackageDefect::zeroSize, Code::packageInvalidSize},
      {PackageDefect::lengthMismatch, Code::packageLengthMismatch},
  };
  for (const auto& [defect, code] : cases) {
    try {
      parseFirmwarePackage(writeFirmwarePackage(0x22, kImage, defect));
      ADD_FAILURE() << name(defect) << " was accepted";
    } catch (const FirmwarePackageException& e) {
      EXPECT_EQ(e.code(), code) << name(defect);
    }
  }
}

TEST(FirmwarePackageWriter, WritesPackagesTheBoardRefuses) {
  // These packages get past the parser, and a bootloader that already holds an application refuses
  // them: a bad opening block at the begin frame, an image mismatch only at the end frame.
  const std::pair<PackageDefect, IapCommand> cases[] = {
      {PackageDefect::badOpeningBlock, IapCommand::beginEncrypted},
      {PackageDefect::imageMismatch, IapCommand::end},
  };
  for (const auto& [defect, refusedAt] : cases) {
    const ParsedFirmwarePackage package =
        parseFirmwarePackage(writeFirmwarePackage(0x22, kImage, defect));
    BoardBootloader bootloader(44 * 1024);
    bootloader.installApplication(0x21, randomBytes(100, 1));
    EXPECT_EQ(upgrade(bootloader, package.payload()), refusedAt) << name(defect);
  }
}

TEST(FirmwarePackageWriter, NamesEveryDefect) {
  // Walks every defect from 0 to imageMismatch, which relies on the enum values being contiguous
  // from 0 with imageMismatch as the last one.
  for (int i = 0; i <= static_cast<int>(PackageDefect::imageMismatch); ++i) {
    const auto defect = static_cast<PackageDefect>(i);
    EXPECT_EQ(packageDefectFromName(name(defect)), defect) << i;
  }
  // An unknown name gives no defect.
  EXPECT_EQ(packageDefectFromName("nonsense"), std::nullopt);
}

}  // namespace
}  // namespace vantrel::sim
