#include "features/serial_connection/native_serial_port_bindings.h"

#include <libserialport.h>

#include <utility>

#include "features/serial_connection/libserialport_counts.h"
#include "features/serial_connection/libserialport_error.h"
#include "features/serial_connection/port_access_hint.h"
#include "features/serial_connection/serial_connection_errors.h"
#include "features/serial_connection/windows_port_description.h"
#include "shared/errors.h"

namespace vantrel {
namespace {

sp_parity toLibserialport(WindowsSerialParity parity) {
  switch (parity) {
    case WindowsSerialParity::none:
      break;
  }
  return SP_PARITY_NONE;
}

sp_flowcontrol toLibserialport(WindowsSerialFlowControl flowControl) {
  switch (flowControl) {
    case WindowsSerialFlowControl::none:
      break;
  }
  return SP_FLOWCONTROL_NONE;
}

Task<void> nothingToCancel() {
  co_return;
}

// Raises the library's error for a failed call; a result that is not an OS failure is left to
// the caller.
void throwIfOsFailure(int result) {
  if (result == SP_ERR_FAIL) throw lastLibserialportError();
}

}  // namespace

std::vector<std::string> NativeSerialPortBindings::listPortNames() {
  sp_port** ports = nullptr;
  const sp_return result = sp_list_ports(&ports);
  if (result != SP_OK) {
    throwIfOsFailure(result);
    return {};  // failed without a system error: nothing to list
  }
  std::vector<std::string> names;
  for (sp_port** entry = ports; *entry; ++entry)
    names.emplace_back(sp_get_port_name(*entry));
  sp_free_port_list(ports);
  return names;
}

std::unique_ptr<WindowsSerialPortHandle> NativeSerialPortBindings::openPort(
    const std::string& name) {
  sp_port* port = nullptr;
  const sp_return result = sp_get_port_by_name(name.c_str(), &port);
  if (result != SP_OK) {
    throwIfOsFailure(result);
    // The library knows no such port (on Linux: an adapter that was unplugged).
    throw StateError("无法打开串口 " + name);
  }
  return std::make_unique<NativeSerialPortHandle>(port, name, scheduler_);
}

NativeSerialPortHandle::NativeSerialPortHandle(sp_port* port, std::string name,
                                               Scheduler& scheduler)
    : port_(port), name_(std::move(name)), scheduler_(scheduler) {}

NativeSerialPortHandle::~NativeSerialPortHandle() {
  close();
}

bool NativeSerialPortHandle::open(const WindowsSerialPortConfigSnapshot& config) {
  if (!port_ || opened_) throw StateError(kSerialNotConnected);
  sp_port_config* created = nullptr;
  if (sp_new_config(&created) != SP_OK) throw lastLibserialportError();
  sp_set_config_baudrate(created, config.baudRate);
  sp_set_config_bits(created, config.dataBits);
  sp_set_config_stopbits(created, config.stopBits);
  sp_set_config_parity(created, toLibserialport(config.parity));
  sp_set_config_flowcontrol(created, toLibserialport(config.flowControl));
  if (sp_open(port_, SP_MODE_READ_WRITE) != SP_OK) {
    const SerialPortError error = lastLibserialportError();
    sp_free_config(created);
    // The same failure; a refusal also names the device, so the user can be told what to do.
    if (isPortAccessRefusal(error)) throw PortAccessDeniedError(name_);
    return false;
  }
  opened_ = true;
  // Kept before it is applied, so that close() frees it even when applying fails.
  config_ = created;
  if (sp_set_config(port_, config_) != SP_OK) throw lastLibserialportError();
  return true;
}

void NativeSerialPortHandle::listen(SerialPortStreamListener listener) {
  if (!opened_) throw StateError(kSerialNotConnected);
  if (listened_) throw StateError("串口数据流已被监听");
  listened_ = true;
  reader_ = std::make_unique<SerialPortReader>(port_, scheduler_, std::move(listener));
}

Task<void> NativeSerialPortHandle::cancelListening() {
  if (!reader_) return nothingToCancel();
  // The reader stays until close(), which joins it; the port must outlive its thread.
  return reader_->cancel();
}

void NativeSerialPortHandle::write(ByteView bytes) {
  if (!opened_) throw StateError(kSerialNotConnected);
  // Nothing to write: the library would refuse the empty (null) buffer as an argument error.
  if (bytes.empty()) return;
  const int written = vantrel_sp_nonblocking_write(port_, bytes.data(), bytes.size());
  if (written < 0) throwIfOsFailure(written);
  if (written != static_cast<int>(bytes.size())) throw StateError("串口写入不完整");
}

void NativeSerialPortHandle::close() {
  // The reader uses the port until it has stopped.
  if (reader_) {
    reader_->stop();
    reader_.reset();
  }
  if (!port_) return;
  if (opened_) sp_close(port_);  // its result does not matter: the port is released either way
  if (config_) sp_free_config(config_);
  sp_free_port(port_);
  port_ = nullptr;
  config_ = nullptr;
  opened_ = false;
}

std::optional<std::string> NativeSerialPortHandle::description() {
  if (!port_) return std::nullopt;
  return readWindowsPortDescription(port_);
}

}  // namespace vantrel
