/*
 * Tests the demo transport factory, which wraps the machine's own serial factory so that a
 * simulated board appears as an extra port named SIM. The fixture builds it with a picker that
 * records the full port listing and returns the port whose name equals choice, and with a callback
 * that receives the wrapped picker and builds a MachineFactory with one machine port. Picking the
 * machine port yields the machine's transport, picking SIM connects in-process to the simulated
 * board, and a choice matching nothing yields no transport.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/demo_serial_transport_factory.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/errors.h"
#include "simulator/simulated_board.h"
#include "simulator/simulated_serial_transport.h"
#include "support/fake_serial_transport.h"

namespace vantrel {
namespace {

using testing::FakeSerialTransport;

// Stands in for the machine's factory: lists `ports` (or fails) through the picker it is given
// and makes a scripted transport for whatever was picked.
class MachineFactory final : public SerialTransportFactory {
 public:
  MachineFactory(Scheduler& scheduler, SerialPortPicker picker,
                 std::vector<SerialPortDescriptor> ports, bool listingFails)
      : scheduler_(scheduler),
        picker_(std::move(picker)),
        ports_(std::move(ports)),
        listingFails_(listingFails) {}

  bool hasPortPicker() const override { return static_cast<bool>(picker_); }
  // Copies the ports and the failure flag into the listing lambda, so the coroutine the picker
  // runs later uses its own values; when listing is set to fail it throws a SerialPortError
  // instead of returning ports.
  Task<std::shared_ptr<SerialTransport>> requestTransport() override {
    std::vector<SerialPortDescriptor> ports = ports_;
    const bool fails = listingFails_;
    SerialPortListing listing = [ports, fails]() -> Task<std::vector<SerialPortDescriptor>> {
      if (fails) throw SerialPortError("Permission denied", 13);
      co_return ports;
    };
    // The picker decides; an empty optional means nothing was picked, and then no transport is
    // made.
    std::optional<SerialPortDescriptor> port = co_await picker_(std::move(listing));
    if (!port) co_return nullptr;
    // Records the picked port so a test can check that the choice reached the machine factory.
    madeFor = port->name;
    co_return std::make_shared<FakeSerialTransport>(scheduler_);
  }

  std::string madeFor;

 private:
  Scheduler& scheduler_;
  SerialPortPicker picker_;
  std::vector<SerialPortDescriptor> ports_;
  bool listingFails_;
};

class DemoSerialTransportFactoryTest : public ::testing::Test {
 protected:
  std::shared_ptr<DemoSerialTransportFactory> makeFactory(bool listingFails = false) {
    // Stores the whole listing before choosing, so a test can inspect it even when no port
    // matches.
    SerialPortPicker picker =
        [this](SerialPortListing listPorts) -> Task<std::optional<SerialPortDescriptor>> {
      listed = co_await listPorts();
      for (const SerialPortDescriptor& port : listed) {
        if (port.name == choice) co_return port;
      }
      co_return std::nullopt;
    };
    return std::make_shared<DemoSerialTransportFactory>(
        scheduler, board, picker, [this, listingFails](SerialPortPicker wrapped) {
          machine = std::make_shared<MachineFactory>(
              scheduler, std::move(wrapped),
              std::vector<SerialPortDescriptor>{{"COM3", "USB-SERIAL CH340"}}, listingFails);
          return machine;
        });
  }

  VirtualScheduler scheduler;
  std::shared_ptr<sim::SimulatedBoard> board =
      std::make_shared<sim::SimulatedBoard>(scheduler, sim::BoardSettings{});
  std::shared_ptr<MachineFactory> machine;
  std::vector<SerialPortDescriptor> listed;
  std::string choice;
};

TEST_F(DemoSerialTransportFactoryTest, ListsTheSimulatedBoardAfterTheMachinesPorts) {
  auto factory = makeFactory();
  choice = "COM3";
  auto request = factory->requestTransport();
  request.start();
  scheduler.runUntilIdle();
  // The machine's single port comes first and SIM is appended after it.
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].displayName(), "COM3 - USB-SERIAL CH340");
  EXPECT_EQ(listed[1].displayName(), "SIM - Simulated sensor board (demo)");
  ASSERT_TRUE(request.isReady());
  EXPECT_NE(std::dynamic_pointer_cast<FakeSerialTransport>(request.result()), nullptr);
  EXPECT_EQ(machine->madeFor, "COM3");
}

TEST_F(DemoSerialTransportFactoryTest, OffersTheSimulatedBoardWhenTheMachinesPortsCannotBeListed) {
  auto factory = makeFactory(/*listingFails=*/true);
  auto request = factory->requestTransport();
  request.start();
  scheduler.runUntilIdle();
  // When the machine listing throws, the picker still receives a listing, with SIM as its only
  // port.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "SIM");
}

TEST_F(DemoSerialTransportFactoryTest, ChoosingSimConnectsToTheBoardInProcess) {
  choice = "SIM";
  // The clock returns a default time because log timestamps are not checked here.
  auto serial = std::make_shared<SerialConnectionController>(makeFactory(), scheduler,
                                                             [] { return WallClockTime{}; });
  scheduler.spawn(serial->connect());
  scheduler.runUntilIdle();
  // Connecting is still in progress after runUntilIdle because the simulated link delivers bytes
  // on virtual time, which only advanceBy moves forward.
  EXPECT_EQ(serial->state(), SerialConnectionState::connecting);
  // One ping at 115200 baud and the board's answer take well under a millisecond each way.
  scheduler.advanceBy(std::chrono::milliseconds(5));
  EXPECT_EQ(serial->state(), SerialConnectionState::connected);
  const std::vector<SerialLogEntry> logs = serial->logs();
  ASSERT_GE(logs.size(), 2u);
  // The first two log entries are the ping and the board's answer, both the same single byte.
  EXPECT_EQ(logs[0].hex, "CC");
  EXPECT_EQ(logs[1].hex, "CC");
  // The byte count proves the ping actually reached the in-process board.
  EXPECT_GT(board->bytesReceived(), 0u);
  scheduler.spawn(serial->disconnect());
  scheduler.runUntilIdle();
  serial->dispose();
}

TEST_F(DemoSerialTransportFactoryTest, CancellingThePickerGivesNoTransport) {
  auto factory = makeFactory();
  // A choice that matches no listed port acts as a cancelled picker.
  choice = "none";
  auto request = factory->requestTransport();
  request.start();
  scheduler.runUntilIdle();
  ASSERT_TRUE(request.isReady());
  EXPECT_EQ(request.result(), nullptr);
}

}  // namespace
}  // namespace vantrel
