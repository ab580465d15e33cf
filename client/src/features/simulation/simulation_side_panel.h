#pragma once

#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>

#include "features/simulation/simulation_values.h"
#include "shared/ui/label_text_size.h"
#include "shared/ui/motion.h"

namespace vantrel {

class SectionCard;
class SegmentedSelector;
class SensorChannelTile;
class SensorBarChart;

// A label over a large value.
class MetricValue : public QWidget {
  Q_OBJECT

 public:
  explicit MetricValue(QWidget* parent = nullptr);
  void setLabel(const QString& label);
  void setValue(const QString& value);
  QLabel* labelWidget() const { return label_; }
  QLabel* valueWidget() const { return value_; }

 private:
  QLabel* label_;
  QLabel* value_;
  LabelTextMeasure valueMeasure_;
};

// The column beside the 3D view: the raw offset, the eight digital lights, and the channel
// values as bars and tiles with the analog/normalized selector.
class SimulationSidePanel : public QWidget {
  Q_OBJECT

 public:
  explicit SimulationSidePanel(std::function<void(SensorValueMode)> onModeChosen,
                               QWidget* parent = nullptr);

  // Looks the texts up again in the current language; the data-dependent ones show on the next
  // refresh.
  void retranslate();
  void refresh(const SimulationPageValues& values, SensorValueMode mode, Motion motion);

 private:
  std::function<void(SensorValueMode)> onModeChosen_;
  // Texts a refresh chooses between, looked up once per language.
  QString waitingText_;
  QString lightOnText_;
  QString lightOffText_;
  SectionCard* metricsCard_;
  MetricValue* rawOffset_;
  SectionCard* digitalCard_;
  std::array<SensorChannelTile*, 8> digitalTiles_{};
  SectionCard* barsCard_;
  QLabel* barsTitle_;
  SegmentedSelector* modeSelector_;
  SensorBarChart* chart_;
  std::array<SensorChannelTile*, 8> valueTiles_{};
};

}  // namespace vantrel
