// The host's process set-up on Windows: its arguments, COM, the frame's DPI scaling and the
// console.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/com_apartment.h"
#include "windows/command_line.h"
#include "windows/console.h"
#include "windows/monitor_dpi.h"

namespace vantrel::host {
namespace {

using Texts = std::vector<std::string>;

TEST(HostCommandLineTest, SplitsAsTheSystemDoesAndPassesEverythingAfterTheProgramInUtf8) {
  struct Case {
    std::wstring commandLine;
    Texts expected;
  };
  const std::vector<Case> cases = {
      {LR"("C:\Program Files\Vantrel\Vantrel.exe")", {}},
      {LR"(Vantrel.exe --demo COM3)", {"--demo", "COM3"}},
      {LR"(Vantrel.exe "two words" a\"b "c:\dir\\")", {"two words", "a\"b", "c:\\dir\\"}},
      {LR"(Vantrel.exe -reverse -style fusion)", {"-reverse", "-style", "fusion"}},
      {L"Vantrel.exe \u4E32\u53E3 \U0001F50C", {"串口", "\U0001F50C"}},
      {L"Vantrel.exe a \xD83D b", {"a", "", "b"}},  // a lone surrogate cannot be converted
  };
  for (const Case& c : cases)
    EXPECT_EQ(commandLineArguments(c.commandLine.c_str()), c.expected);
}

TEST(HostComTest, TheMainThreadIsASingleThreadedApartmentWhileTheHostRuns) {
  {
    const ComApartment com;
    ASSERT_TRUE(com.initialized());
    // A thread in a single-threaded apartment cannot join the multithreaded one.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  }
  // Released again: the thread may now choose anew.
  const HRESULT fresh = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  EXPECT_EQ(fresh, S_OK);
  if (SUCCEEDED(fresh)) CoUninitialize();
}

TEST(HostDpiTest, NonClientScalingIsFoundInUser32ByName) {
  const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  const HMODULE user32 = GetModuleHandleW(L"User32.dll");
  const bool present = GetProcAddress(user32, "EnableNonClientDpiScaling") != nullptr;
  ASSERT_TRUE(present) << "this system has the function; the host calls it when present";
  // Called outside window creation it refuses, and the host goes on: no failure, just false.
  EXPECT_FALSE(enableNonClientDpiScaling(window));
  DestroyWindow(window);
}

// The console probe: this program started again with only this test, which reports through its
// exit code what attaching found. Disabled, so it runs only when asked for by name.
constexpr UINT kProbeExitBase = 40;

TEST(ConsoleProbe, DISABLED_AttachesAndReportsByExitCode) {
  ExitProcess(kProbeExitBase + static_cast<UINT>(attachConsole()));
}

// Starts this program detached (no console of its own, as a windowed program starts) running
// the probe; returns its exit code.
DWORD runDetachedProbe() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring commandLine = std::wstring(L"\"") + path +
                             L"\" --gtest_filter=ConsoleProbe.DISABLED_AttachesAndReportsByExitCode"
                             L" --gtest_also_run_disabled_tests";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                                      DETACHED_PROCESS, nullptr, nullptr, &startup, &process);
  if (!started) return 0;
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

UINT expected(ConsoleOutcome outcome) {
  return kProbeExitBase + static_cast<UINT>(outcome);
}

TEST(HostConsoleTest, AttachesToTheConsoleItWasStartedFromAndMakesNoneWithoutADebugger) {
  // Started by a program without a console: nothing to attach to, and without a debugger no
  // console is made.
  FreeConsole();
  EXPECT_EQ(runDetachedProbe(), expected(ConsoleOutcome::none));
  // Started from a console: the program writes to it.
  ASSERT_TRUE(AllocConsole());
  EXPECT_EQ(runDetachedProbe(), expected(ConsoleOutcome::attached));
  FreeConsole();
}

}  // namespace
}  // namespace vantrel::host
