/*
 * Scripted serial bindings for tests. openPort makes a handle whose calls first check the per-name
 * failure maps and otherwise record what they were asked into a shared record. The bindings keep
 * every record in handles_, so a test can inspect a handle and feed data through its listener even
 * after the code under test dropped it. The port list decides which names open and which
 * description they report.
 */
#include "support/fake_serial_bindings.h"

#include <utility>

#include "shared/errors.h"

namespace vantrel::testing {
namespace {

// A name with no entry yields a null pointer, which callers treat as no failure.
std::exception_ptr errorFor(const std::map<std::string, std::exception_ptr>& errors,
                            const std::string& name) {
  auto found = errors.find(name);
  return found == errors.end() ? nullptr : found->second;
}

class FakePortHandle : public WindowsSerialPortHandle {
 public:
  FakePortHandle(FakeSerialBindings& bindings, const FakeSerialBindings::Port* port,
                 std::shared_ptr<FakePortHandleRecord> record)
      : bindings_(bindings), port_(port), record_(std::move(record)) {}

  bool open(const WindowsSerialPortConfigSnapshot& config) override {
    if (auto error = errorFor(bindings_.openErrors, record_->name)) std::rethrow_exception(error);
    // An unknown name has no Port and fails to open with false, as does one scripted with opens
    // false; the config is recorded only on success.
    if (!port_ || !port_->opens) return false;
    record_->openedWith = config;
    return true;
  }
  void listen(SerialPortStreamListener listener) override {
    if (auto error = errorFor(bindings_.listenErrors, record_->name)) {
      std::rethrow_exception(error);
    }
    record_->listening = true;
    record_->listener = std::move(listener);
  }
  Task<void> cancelListening() override {
    ++record_->cancelCount;
    record_->listening = false;
    co_return;
  }
  void write(ByteView bytes) override {
    if (auto error = errorFor(bindings_.writeErrors, record_->name)) std::rethrow_exception(error);
    record_->writes.emplace_back(bytes.begin(), bytes.end());
  }
  void close() override {
    ++record_->closeCount;
    record_->listening = false;
  }
  std::optional<std::string> description() override {
    // The read is counted even when it then throws; an unknown port reports no description.
    ++record_->descriptionReads;
    if (auto error = errorFor(bindings_.descriptionErrors, record_->name)) {
      std::rethrow_exception(error);
    }
    return port_ ? port_->description : std::nullopt;
  }

 private:
  FakeSerialBindings& bindings_;
  const FakeSerialBindings::Port* port_;
  std::shared_ptr<FakePortHandleRecord> record_;
};

}  // namespace

// Events are dropped unless the handle is listening, so after close or cancelListening a test's
// deliver does nothing.
void FakePortHandleRecord::deliver(Bytes chunk) {
  if (listening && listener.onData) listener.onData(chunk);
}

void FakePortHandleRecord::fail(std::exception_ptr error) {
  if (listening && listener.onError) listener.onError(std::move(error));
}

void FakePortHandleRecord::end() {
  if (listening && listener.onDone) listener.onDone();
}

std::vector<std::string> FakeSerialBindings::listPortNames() {
  if (listError) std::rethrow_exception(listError);
  std::vector<std::string> names;
  for (const Port& port : ports)
    names.push_back(port.name);
  return names;
}

std::unique_ptr<WindowsSerialPortHandle> FakeSerialBindings::openPort(const std::string& name) {
  if (auto error = errorFor(openPortErrors, name)) std::rethrow_exception(error);
  auto record = std::make_shared<FakePortHandleRecord>();
  record->name = name;
  handles_.push_back(record);
  // A handle is made even for a name not in `ports`; it holds a pointer into `ports`, which
  // therefore must not be resized while handles live.
  return std::make_unique<FakePortHandle>(*this, find(name), record);
}

const FakeSerialBindings::Port* FakeSerialBindings::find(const std::string& name) const {
  for (const Port& port : ports) {
    if (port.name == name) return &port;
  }
  return nullptr;
}

}  // namespace vantrel::testing
