/*
 * Tests readFirmwarePackageFile on real files in a per-test temporary folder. A regular file is
 * read whole under its bare file name. A folder, a device, a pipe or a file over
 * kMaxFirmwareFileSize is refused with a FirmwareFileException code. Sparse files let a test make
 * a file of exactly the limit without writing every byte. A path that does not exist is reported
 * as a StateError that carries the system's reason.
 */
#include "features/firmware/firmware_file_reader.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "features/firmware/firmware_file_exception.h"
#include "shared/errors.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// A fresh folder for each test, removed afterwards.
class FirmwareFileReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps each folder separate, and remove_all first clears whatever an earlier
    // run left behind.
    folder = fs::path(::testing::TempDir()) /
             ("vantrel_firmware_file_" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // A file of `size` bytes; the bytes past the written ones are a hole that reads as zeros.
  fs::path file(const char* name, const std::string& content, std::uintmax_t size) {
    const fs::path path = folder / name;
    // The temporary stream closes at the end of this statement, so resize_file sees the written
    // bytes.
    std::ofstream(path, std::ios::binary) << content;
    fs::resize_file(path, size);
    return path;
  }

  // The code a refused path raises; none when it is read.
  static std::optional<FirmwareFileErrorCode> refusal(const fs::path& path) {
    try {
      readFirmwarePackageFile(path);
    } catch (const FirmwareFileException& error) {
      // Only FirmwareFileException counts as a refusal; any other exception escapes and fails the
      // test.
      return error.code();
    }
    return std::nullopt;
  }

  fs::path folder;
};

TEST_F(FirmwareFileReaderTest, ReadsARegularFileWholeUnderItsName) {
  // Six bytes: the four written plus two zeros from the resize.
  const FirmwareFileSelection read = readFirmwarePackageFile(file("app-v2.bin", "G8FW", 6));
  EXPECT_EQ(read.name, "app-v2.bin");
  EXPECT_EQ(read.bytes, (Bytes{'G', '8', 'F', 'W', 0, 0}));
}

TEST_F(FirmwareFileReaderTest, RefusesWhatCannotBeAPackageBeforeReadingIt) {
  EXPECT_EQ(refusal(folder), FirmwareFileErrorCode::isFolder);
  // One byte over the limit; the hole means the test writes only four bytes.
  EXPECT_EQ(refusal(file("huge.bin", "G8FW", kMaxFirmwareFileSize + 1)),
            FirmwareFileErrorCode::tooLarge);
#ifndef _WIN32
  EXPECT_EQ(refusal("/dev/zero"), FirmwareFileErrorCode::notRegularFile);
  const fs::path pipe = folder / "pipe.bin";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(refusal(pipe), FirmwareFileErrorCode::notRegularFile);  // opening it would block
#endif
}

TEST_F(FirmwareFileReaderTest, AFileOfExactlyTheLimitIsRead) {
  const FirmwareFileSelection read =
      readFirmwarePackageFile(file("largest.bin", "G8FW", kMaxFirmwareFileSize));
  EXPECT_EQ(read.bytes.size(), kMaxFirmwareFileSize);
  // 16 MiB, that is 16777216 bytes.
  EXPECT_EQ(kMaxFirmwareFileSize, 16U * 1024U * 1024U);
}

TEST_F(FirmwareFileReaderTest, RefusalsCarryTheirTextAndKey) {
  try {
    readFirmwarePackageFile(folder);
    FAIL() << "no error";
  } catch (const FirmwareFileException& error) {
    EXPECT_STREQ(error.what(), "所选路径是文件夹，不是文件");
    // The exception's text is the Chinese fallback, while the user message is its translation key.
    EXPECT_EQ(toUserMessage(error.code()), UserMessage("errors.firmware.file.isFolder"));
  }
}

TEST_F(FirmwareFileReaderTest, AMissingFileRaisesTheSystemsReason) {
  try {
    readFirmwarePackageFile(folder / "gone.bin");
    FAIL() << "no error";
  } catch (const StateError& error) {
    // Only part of the system's message is matched, so the rest of the text may differ.
    EXPECT_NE(std::string(error.what()).find("No such file"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace vantrel
