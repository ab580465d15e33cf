#pragma once

#include <QFrame>
#include <QLabel>

#include "shared/ui/icons.h"

namespace vantrel {

class ClampedLabel;

// One value of the device's identity: title, value in large bold type, and a short description.
struct DeviceInfoField {
  QString title;
  QString value;
  QString description;
};

// Two fields one under the other with a divider between them, beside an icon on a tinted tile.
// `name` prefixes the object names of the fields' labels ("<name>-first-value", ...).
class DeviceInfoPairCard : public QFrame {
  Q_OBJECT

 public:
  DeviceInfoPairCard(AppIcon icon, QWidget* parent = nullptr);

  void setFields(const DeviceInfoField& first, const DeviceInfoField& second);
  QLabel* valueLabel(int field) const { return values_[field]; }
  ClampedLabel* descriptionLabel(int field) const { return descriptions_[field]; }

 private:
  QLabel* titles_[2];
  QLabel* values_[2];
  ClampedLabel* descriptions_[2];
};

}  // namespace vantrel
