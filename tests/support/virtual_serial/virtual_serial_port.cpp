#include "virtual_serial/virtual_serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <utility>

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTtyClass = "/sys/class/tty";
// The fake device tree lives in the same tmpfs; the library skips it (a directory, no link).
constexpr const char* kDeviceTree = "/sys/class/tty/.vantrel-devices";

[[noreturn]] void throwErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void writeAttribute(const fs::path& path, const std::string& text) {
  std::ofstream file(path);
  file << text << '\n';
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// A pseudo-terminal in raw mode: the device side sees exactly the bytes the program writes, and
// nothing is echoed before the program configures the port itself. `slave` is kept open so that
// the device side reads "no data yet" rather than an error while the program has the port closed.
int openRawPseudoTerminal(std::string& slavePath, int& slave) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) throwErrno("posix_openpt");
  if (grantpt(master) != 0 || unlockpt(master) != 0) {
    const int saved = errno;
    ::close(master);
    errno = saved;
    throwErrno("unlockpt");
  }
  slavePath = ptsname(master);
  slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    ::close(master);
    throwErrno("open " + slavePath);
  }
  termios settings{};
  tcgetattr(slave, &settings);
  cfmakeraw(&settings);
  tcsetattr(slave, TCSANOW, &settings);
  return master;
}

void closeIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Where the locks on the port numbers live: shared by every process on the machine.
std::string lockDirectory() {
  std::error_code ignored;
  return fs::is_directory("/run/lock", ignored) ? "/run/lock" : "/tmp";
}

// Claims the lowest free /dev/ttyVSIMn (other test processes share /dev). A number belongs to
// whoever holds the lock on its lock file; the kernel drops the lock when its holder dies, so a
// link left by a crashed run is simply replaced. `lock` receives the lock's descriptor.
std::string claimDeviceName(const std::string& slavePath, int& number, int& lock) {
  const std::string locks = lockDirectory();
  for (number = 0; number < 1000; ++number) {
    const std::string lockPath = locks + "/vantrel-ttyVSIM" + std::to_string(number) + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throwErrno("open " + lockPath);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int saved = errno;
      ::close(fd);
      if (saved == EWOULDBLOCK) continue;
      errno = saved;
      throwErrno("flock " + lockPath);
    }
    const std::string path = "/dev/ttyVSIM" + std::to_string(number);
    ::unlink(path.c_str());
    if (::symlink(slavePath.c_str(), path.c_str()) != 0) {
      const int saved = errno;
      ::close(fd);
      errno = saved;
      throwErrno("symlink " + path);
    }
    lock = fd;
    return path;
  }
  throw std::runtime_error("no free /dev/ttyVSIMn");
}

}  // namespace

bool VirtualSerialEnvironment::shimActive() {
  // Asked of a pseudo-terminal itself: the kernel refuses, the shim answers.
  std::string slavePath;
  int slave = -1;
  int master = openRawPseudoTerminal(slavePath, slave);
  int lines = 0;
  const bool answered = ::ioctl(slave, TIOCMGET, &lines) == 0;
  closeIfOpen(slave);
  closeIfOpen(master);
  return answered;
}

void VirtualSerialEnvironment::enter() {
  static std::once_flag entered;
  std::call_once(entered, [] {
    if (::unshare(CLONE_NEWNS) != 0) throwErrno("unshare(CLONE_NEWNS)");
    // Nothing mounted here may reach the machine's own namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      throwErrno("making / private");
    }
    if (::mount("vantrel-virtual-serial", kTtyClass, "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                "mode=0755") != 0) {
      throwErrno(std::string("mounting a tmpfs on ") + kTtyClass);
    }
    fs::create_directories(kDeviceTree);
  });
}

std::optional<std::string> VirtualSerialEnvironment::rootMissingReason() {
  if (::geteuid() == 0) return std::nullopt;
  return "virtual serial ports need root (a private mount namespace and /dev entries)";
}

std::optional<std::string> VirtualSerialEnvironment::unavailableReason() {
  if (auto reason = rootMissingReason()) return reason;
  if (!shimActive()) {
    return "the modem-line shim is not loaded (link vantrel_modem_line_shim_objects or "
           "LD_PRELOAD libvantrel_modem_line_shim.so)";
  }
  try {
    enter();
  } catch (const std::exception& e) {
    return std::string("cannot prepare virtual serial ports: ") + e.what();
  }
  return std::nullopt;
}

VirtualSerialPort::VirtualSerialPort(VirtualSerialPortOptions options) {
  VirtualSerialEnvironment::enter();
  std::string slavePath;
  master_ = openRawPseudoTerminal(slavePath, idleSlave_);
  int number = 0;
  try {
    devicePath_ = claimDeviceName(slavePath, number, nameLock_);
    name_ = devicePath_;
    const std::string tty = "ttyVSIM" + std::to_string(number);
    // The library reads the USB attributes through "<entry>/device/../"; with `device` a plain
    // directory that is the entry itself. A target path with "usb" in it makes it a USB port.
    const fs::path device = options.usbProduct ? fs::path(kDeviceTree) / "usb1" /
                                                     ("1-" + std::to_string(number + 1)) / tty
                                               : fs::path(kDeviceTree) / "platform" / tty;
    fs::create_directories(device / "device");
    sysfsDevice_ = device.string();
    if (options.usbProduct) {
      writeAttribute(device / "busnum", "1");
      writeAttribute(device / "devnum", std::to_string(number + 2));
      writeAttribute(device / "idVendor", options.vendorId);
      writeAttribute(device / "idProduct", options.productId);
      writeAttribute(device / "product", *options.usbProduct);
      if (options.usbSerial) writeAttribute(device / "serial", *options.usbSerial);
    }
    sysfsLink_ = std::string(kTtyClass) + "/" + tty;
    fs::create_directory_symlink(device, sysfsLink_);
  } catch (...) {
    unplug();
    throw;
  }
}

VirtualSerialPort::~VirtualSerialPort() {
  unplug();
}

void VirtualSerialPort::write(ByteView bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      throwErrno("writing to the virtual port");
    }
    done += static_cast<std::size_t>(n);
  }
}

Bytes VirtualSerialPort::read(std::size_t count, std::chrono::milliseconds limit) {
  Bytes received;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (received.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    std::uint8_t buffer[256];
    const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - received.size()));
    if (n <= 0) break;
    received.insert(received.end(), buffer, buffer + n);
  }
  return received;
}

Bytes VirtualSerialPort::readAvailable() {
  Bytes received;
  for (;;) {
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN)) return received;
    std::uint8_t buffer[256];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return received;
    received.insert(received.end(), buffer, buffer + n);
  }
}

void VirtualSerialPort::unplug() {
  removeDeviceNode();
  removeSysfsEntry();
  closeIfOpen(master_);
  closeIfOpen(idleSlave_);
  // Last: from now on the number may be claimed by another process.
  closeIfOpen(nameLock_);
}

void VirtualSerialPort::removeDeviceNode() {
  // Once only: the lock keeps the number ours, but the name must not come back.
  if (!devicePath_.empty()) ::unlink(devicePath_.c_str());
  devicePath_.clear();
}

int VirtualSerialPort::releaseMaster() {
  return std::exchange(master_, -1);
}

void VirtualSerialPort::removeSysfsEntry() {
  std::error_code ignored;
  if (!sysfsLink_.empty()) fs::remove(sysfsLink_, ignored);
  if (!sysfsDevice_.empty()) fs::remove_all(sysfsDevice_, ignored);
  sysfsLink_.clear();
  sysfsDevice_.clear();
}

}  // namespace vantrel::testing
