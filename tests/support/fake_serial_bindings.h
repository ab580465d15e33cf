#pragma once

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/serial_connection/windows_serial_bindings.h"

namespace vantrel::testing {

// What happened to one fake port handle; the test also drives its stream through it.
struct FakePortHandleRecord {
  std::string name;
  std::optional<WindowsSerialPortConfigSnapshot> openedWith;
  bool listening = false;
  int cancelCount = 0;
  int closeCount = 0;
  int descriptionReads = 0;
  std::vector<Bytes> writes;
  SerialPortStreamListener listener;

  // The stream's events, as the reader would deliver them on the scheduler's thread.
  void deliver(Bytes chunk);
  void fail(std::exception_ptr error);
  void end();
};

// Scripted libserialport bindings: a list of ports with descriptions and failures.
class FakeSerialBindings : public WindowsSerialBindings {
 public:
  struct Port {
    std::string name;
    std::optional<std::string> description;
    bool opens = true;
  };

  std::vector<Port> ports;
  std::exception_ptr listError;
  // Failures by port name: openPort(), description(), open(), listen(), write().
  std::map<std::string, std::exception_ptr> openPortErrors;
  std::map<std::string, std::exception_ptr> descriptionErrors;
  std::map<std::string, std::exception_ptr> openErrors;
  std::map<std::string, std::exception_ptr> listenErrors;
  std::map<std::string, std::exception_ptr> writeErrors;

  // Every handle made, in order.
  const std::vector<std::shared_ptr<FakePortHandleRecord>>& handles() const { return handles_; }

  std::vector<std::string> listPortNames() override;
  std::unique_ptr<WindowsSerialPortHandle> openPort(const std::string& name) override;

 private:
  const Port* find(const std::string& name) const;
  std::vector<std::shared_ptr<FakePortHandleRecord>> handles_;
};

}  // namespace vantrel::testing
