#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "features/simulation/simulation_viewport_3d.h"

class QLabel;
class QVBoxLayout;

namespace vantrel {

class SectionCard;

// The card around the 3D view, with a caption that links to the download page. The view is
// bound to one board: when the board type or the hardware version changes, a new view (with
// fresh camera angles) takes its place.
class SimulationViewportCard : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kViewportHeight = 420;
  static constexpr const char* kDownloadLink = "simulation-model-download";

  explicit SimulationViewportCard(std::function<void()> onDownload, QWidget* parent = nullptr);

  // Sets the card's title and caption in the current language.
  void retranslate();
  void refresh(const SimulationViewportParameters& parameters);

  SimulationViewport3d* viewport() const { return viewport_; }
  QLabel* caption() const { return caption_; }

 private:
  using ViewportKey = std::pair<std::optional<DeviceBoardType>, std::optional<int>>;

  std::function<void()> onDownload_;
  SectionCard* card_;
  QVBoxLayout* column_;
  SimulationViewport3d* viewport_ = nullptr;
  ViewportKey viewportKey_;
  QLabel* caption_;
};

}  // namespace vantrel
