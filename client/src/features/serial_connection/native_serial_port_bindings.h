#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/serial_connection/serial_port_reader.h"
#include "features/serial_connection/windows_serial_bindings.h"
#include "shared/async/scheduler.h"

struct sp_port;
struct sp_port_config;

namespace vantrel {

// The machine's serial ports through libserialport. Holds nothing but the scheduler that the
// ports' readers deliver to.
class NativeSerialPortBindings : public WindowsSerialBindings {
 public:
  explicit NativeSerialPortBindings(Scheduler& scheduler) : scheduler_(scheduler) {}

  std::vector<std::string> listPortNames() override;
  std::unique_ptr<WindowsSerialPortHandle> openPort(const std::string& name) override;

 private:
  Scheduler& scheduler_;
};

// One libserialport port object, its configuration once opened, and its reader once listened to.
class NativeSerialPortHandle : public WindowsSerialPortHandle {
 public:
  // Takes ownership of `port`.
  NativeSerialPortHandle(sp_port* port, std::string name, Scheduler& scheduler);
  ~NativeSerialPortHandle() override;
  NativeSerialPortHandle(const NativeSerialPortHandle&) = delete;
  NativeSerialPortHandle& operator=(const NativeSerialPortHandle&) = delete;

  bool open(const WindowsSerialPortConfigSnapshot& config) override;
  void listen(SerialPortStreamListener listener) override;
  Task<void> cancelListening() override;
  void write(ByteView bytes) override;
  void close() override;
  std::optional<std::string> description() override;

 private:
  sp_port* port_;
  std::string name_;
  Scheduler& scheduler_;
  sp_port_config* config_ = nullptr;
  bool opened_ = false;
  bool listened_ = false;
  std::unique_ptr<SerialPortReader> reader_;
};

}  // namespace vantrel
