// Device files and their groups: POSIX systems only.
#ifndef _WIN32
#include "features/serial_connection/port_access_hint.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace vantrel {
namespace {

std::string ownGroupName() {
  const group* own = getgrgid(getegid());
  return own ? own->gr_name : "";
}

TEST(PortAccessHint, OnlyARefusedDeviceGetsAHintNamingTheDevicesGroup) {
  const std::filesystem::path device =
      std::filesystem::temp_directory_path() / ("vantrel-hint-" + std::to_string(getpid()));
  std::ofstream(device).put('\n');
  struct Case {
    const char* name;
    std::exception_ptr error;
    std::optional<UserMessage> hint;
  };
  const std::vector<Case> cases = {
      {"device with its group", std::make_exception_ptr(PortAccessDeniedError(device)),
       UserMessage("errors.serial.accessHint.group", {{"group", ownGroupName()}})},
      {"device gone", std::make_exception_ptr(PortAccessDeniedError("/nonexistent/tty")),
       UserMessage("errors.serial.accessHint.anyGroup")},
      {"failed open alone", std::make_exception_ptr(StateError("无法打开串口 COM3")), std::nullopt},
      {"busy port", std::make_exception_ptr(SerialPortError("Device or resource busy", EBUSY)),
       std::nullopt},
      {"time-out", std::make_exception_ptr(TimeoutError("no answer")), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(portAccessHint(c.error), c.hint) << c.name;
  }
  std::filesystem::remove(device);
}

TEST(PortAccessHint, ARefusalIsThePermissionErrorAndKeepsTheFailedOpensText) {
  EXPECT_TRUE(isPortAccessRefusal(SerialPortError("Permission denied", EACCES)));
  EXPECT_FALSE(isPortAccessRefusal(SerialPortError("Device or resource busy", EBUSY)));
  EXPECT_FALSE(isPortAccessRefusal(SerialPortError("", SerialPortError::kNoCode)));
  const PortAccessDeniedError refused("/dev/ttyUSB0");
  EXPECT_EQ(refused.message(), "无法打开串口 /dev/ttyUSB0");
  EXPECT_EQ(refused.devicePath(), "/dev/ttyUSB0");
}

TEST(PortAccessHint, TheOwningGroupIsTheFilesGroup) {
  EXPECT_EQ(owningGroup("/"), std::optional<std::string>(getgrgid(0)->gr_name));
  EXPECT_EQ(owningGroup("/nonexistent/tty"), std::nullopt);
}

}  // namespace
}  // namespace vantrel
#endif
