#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "shared/bytes.h"

namespace vantrel::testing {

// What libserialport should see of a virtual port.
struct VirtualSerialPortOptions {
  // With a product text the port looks like a USB adapter and the library describes it with that
  // text (plus " - <usbSerial>" when given); without, it is a plain port described by its name.
  std::optional<std::string> usbProduct;
  std::optional<std::string> usbSerial;
  std::string vendorId = "1a86";
  std::string productId = "7523";
};

// The process-wide part: a private mount namespace with a tmpfs over /sys/class/tty, so that the
// virtual ports are the only ones the library lists. Needs root. The namespace belongs to the
// thread that entered it and to the threads and processes it starts afterwards, so enter it from
// the main thread before starting any port (the test's thread, which also starts the readers).
class VirtualSerialEnvironment {
 public:
  // Why virtual ports cannot be made in this process; none when they can (then it is entered).
  static std::optional<std::string> unavailableReason();
  // Why with-virtual-serial cannot make them for the programs it runs; none when it can.
  static std::optional<std::string> rootMissingReason();
  // Enters the environment once; later calls do nothing. Throws std::system_error on failure.
  static void enter();
  // True when the modem-line shim answers in this process.
  static bool shimActive();
};

// One virtual serial port: /dev/ttyVSIMn, a pseudo-terminal slave that the real libserialport
// lists, opens and configures. The test holds the other end (the master): closing it is an
// unplugged adapter.
class VirtualSerialPort {
 public:
  explicit VirtualSerialPort(VirtualSerialPortOptions options = {});
  ~VirtualSerialPort();
  VirtualSerialPort(const VirtualSerialPort&) = delete;
  VirtualSerialPort& operator=(const VirtualSerialPort&) = delete;

  // The name the library reports, "/dev/ttyVSIM0".
  const std::string& name() const { return name_; }
  // The device side; -1 once released or unplugged.
  int masterFd() const { return master_; }

  // Sends bytes to the program on the port.
  void write(ByteView bytes);
  // What the program wrote, waiting up to `limit` for at least `count` bytes (returns fewer when
  // the time ran out).
  Bytes read(std::size_t count, std::chrono::milliseconds limit);
  // What the program wrote and is waiting now, without blocking.
  Bytes readAvailable();

  // The adapter is pulled out: the device side closes and the port disappears from the system.
  void unplug();
  // Only the device node goes away; the library still lists the port but cannot open it.
  void removeDeviceNode();
  // Hands the device side to someone else (a peer process); the caller closes it. Its closing
  // then is the unplug.
  int releaseMaster();

 private:
  void removeSysfsEntry();

  std::string name_;
  std::string devicePath_;
  std::string sysfsLink_;
  std::string sysfsDevice_;
  int master_ = -1;
  int idleSlave_ = -1;
  // The lock that makes the port number this object's.
  int nameLock_ = -1;
};

}  // namespace vantrel::testing
