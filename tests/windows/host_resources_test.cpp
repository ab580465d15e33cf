// The program's resources as Windows reads them: this test program carries the same ones.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "windows/host_resources.h"

namespace vantrel::host {
namespace {

#pragma pack(push, 2)
// Reads the program's own embedded resources back through the Windows resource and version APIs
// and checks the icon group's list of sizes, the fixed and string version fields, and the manifest
// text. The packed structs follow the icon group directory layout, so the pointer from
// LockResource can be read field by field. pack(2) keeps each entry at 14 bytes (4 BYTEs, 2 WORDs,
// a DWORD, a WORD) and starts the entries right after the three header WORDs. ownPath and
// versionText serve the version test: the path finds the file whose version block is loaded, and
// versionText reads one string from that block.
struct IconGroupEntry {
  BYTE width;  // 0 for 256
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bitsPerPixel;
  DWORD bytes;
  WORD id;
};
struct IconGroup {
  WORD reserved;
  WORD type;
  WORD count;
  // Declared with one element, but the resource lays out count entries back to back from this
  // offset, and the test reads all count of them.
  IconGroupEntry entries[1];
};
#pragma pack(pop)

std::wstring ownPath() {
  wchar_t path[MAX_PATH] = {};
  // A null module names the running executable, so the version block comes from this test program
  // itself.
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

std::wstring versionText(const std::vector<BYTE>& block, const wchar_t* name) {
  const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
  void* value = nullptr;
  UINT length = 0;
  // A failed query and a zero length both give an empty string, which then fails the caller's
  // comparison.
  if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0) return {};
  // The value points into block; constructing the wstring copies the text out of it.
  return static_cast<const wchar_t*>(value);
}

TEST(HostResourcesTest, Icon101HoldsSevenSizesFrom16To256Pixels) {
  const HMODULE program = GetModuleHandleW(nullptr);
  const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(kAppIconResource), RT_GROUP_ICON);
  ASSERT_NE(found, nullptr);
  const auto* group = static_cast<const IconGroup*>(LockResource(LoadResource(program, found)));
  ASSERT_NE(group, nullptr);
  std::vector<int> sizes;
  // One byte cannot hold 256, so a width of 0 is read as 256 and the largest icon lands last as
  // 256.
  for (WORD i = 0; i < group->count; ++i)
    sizes.push_back(group->entries[i].width == 0 ? 256 : group->entries[i].width);
  // Both order and count matter: exactly these seven sizes, in ascending order.
  EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
  EXPECT_NE(LoadIconW(program, MAKEINTRESOURCEW(kAppIconResource)), nullptr);
}

TEST(HostResourcesTest, VersionBlockNamesTheProductAndVersion1_0_1_2) {
  const std::wstring path = ownPath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(HIWORD(fixed->dwProductVersionMS), 1);
  EXPECT_EQ(LOWORD(fixed->dwProductVersionMS), 0);
  EXPECT_EQ(HIWORD(fixed->dwProductVersionLS), 1);
  EXPECT_EQ(LOWORD(fixed->dwProductVersionLS), 2);
  EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
  EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);

  EXPECT_EQ(versionText(block, L"ProductName"), L"Vantrel");
  // The string form puts the fourth part after a plus sign, although the fixed fields hold it as a
  // plain number.
  EXPECT_EQ(versionText(block, L"ProductVersion"), L"1.0.1+2");
  EXPECT_EQ(versionText(block, L"FileVersion"), L"1.0.1+2");
}

TEST(HostResourcesTest, ManifestRunsAsInvokerAwareOfEachMonitorsDpiOnWindows10) {
  const HMODULE program = GetModuleHandleW(nullptr);
  // Type 24 is RT_MANIFEST, and id 1 is the manifest that an executable applies when it starts.
  const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr);
  const auto* text = static_cast<const char*>(LockResource(LoadResource(program, found)));
  // The length comes from SizeofResource rather than from a terminating zero, which the resource
  // bytes need not contain.
  const std::string manifest(text, SizeofResource(program, found));
  EXPECT_NE(manifest.find(R"(level="asInvoker")"), std::string::npos);
  EXPECT_NE(manifest.find(">PerMonitorV2</dpiAwareness>"), std::string::npos);
  EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos);
  // (Whether the system applies the awareness is not checked: wine 8 reads no dpiAwareness from
  // manifests.)
}

}  // namespace
}  // namespace vantrel::host
