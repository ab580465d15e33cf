#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace vantrel {

// The object behind the script channel: pages post text messages to it.
class DownloadBridge : public QObject {
  Q_OBJECT

 public:
  explicit DownloadBridge(std::function<void(const QString&)> onMessage, QObject* parent = nullptr)
      : QObject(parent), onMessage_(std::move(onMessage)) {}

 public slots:
  void postMessage(const QString& message) { onMessage_(message); }

 private:
  std::function<void(const QString&)> onMessage_;
};

}  // namespace vantrel
