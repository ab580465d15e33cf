#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>

#include "serial_endpoint.h"
#include "shared/async/scheduler.h"
#include "simulator/serial_line.h"
#include "simulator/simulated_board.h"

namespace vantrel::sim {

// Serves a simulated board on an endpoint: bytes read from it reach the board one wire time
// apart, and what the board sends is written as its adapter hands it over. Ends (finished()) when
// the board pulls its cable or the other side goes away for good.
class BoardServer : public QObject {
  Q_OBJECT

 public:
  BoardServer(Scheduler& scheduler, std::shared_ptr<SimulatedBoard> board,
              SerialEndpoint& endpoint);
  ~BoardServer() override;

 signals:
  void finished(const QString& reason);

 private:
  void readAvailable();
  void writeOut(ByteView bytes);
  void flushPending();
  void stop(const QString& reason);

  std::shared_ptr<SimulatedBoard> board_;
  SerialEndpoint& endpoint_;
  SerialLine toBoard_;
  QSocketNotifier readNotifier_;
  QSocketNotifier writeNotifier_;
  // Nobody has the port open: look again shortly instead of spinning on the hang-up.
  QTimer idleRetry_;
  Bytes pendingOut_;
  std::uint64_t attachment_ = 0;
  bool stopped_ = false;
};

}  // namespace vantrel::sim
