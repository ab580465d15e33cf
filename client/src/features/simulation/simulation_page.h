#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "features/simulation/simulation_values.h"
#include "shared/change_notifier.h"
#include "shared/ui/motion.h"

class QBoxLayout;

namespace vantrel {

class DeviceSessionController;
class PageHeader;
class PollingControls;
class SimulationSidePanel;
class SimulationViewportCard;

// The simulation destination: the board's 3D model moved by the measured line offset, beside
// the raw offset, the channel lights and the channel values, with the polling controls in the
// header. It only reads the session and calls its polling operations; its own state is the
// value mode of the bars, analog on every new page.
class SimulationPage : public QWidget {
  Q_OBJECT

 public:
  // At least this content width puts the view and the side panel side by side (3 : 2).
  static constexpr int kSideBySideMinWidth = 980;

  SimulationPage(std::shared_ptr<DeviceSessionController> session,
                 std::function<void()> onOpenDownloads, QWidget* parent = nullptr);
  ~SimulationPage() override;

  // Shows what the session holds; a page shown again takes it at once.
  void refresh(Motion motion = Motion::animated);

  SensorValueMode valueMode() const { return valueMode_; }
  SimulationViewportCard* viewportCard() const { return viewportCard_; }
  SimulationSidePanel* sidePanel() const { return sidePanel_; }
  // Whether the view and the side panel stand side by side (else the view is on top).
  bool sideBySide() const;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Sets the texts that change only with the language; a data refresh leaves them alone.
  void retranslate();

  std::shared_ptr<DeviceSessionController> session_;
  ListenerSubscription subscription_;
  SensorValueMode valueMode_ = SensorValueMode::analog;

  PageHeader* header_;
  PollingControls* controls_;
  QBoxLayout* body_;
  SimulationViewportCard* viewportCard_;
  SimulationSidePanel* sidePanel_;
};

}  // namespace vantrel
