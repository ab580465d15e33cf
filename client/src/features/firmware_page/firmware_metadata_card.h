#pragma once

#include "features/firmware/firmware_package.h"
#include "shared/ui/section_card.h"

namespace vantrel {

// The picked package: the product line and its software version.
class FirmwareMetadataCard : public SectionCard {
  Q_OBJECT

 public:
  explicit FirmwareMetadataCard(QWidget* parent = nullptr);

  void setPackage(const ParsedFirmwarePackage& package);

  QLabel* productLabel() const { return product_; }
  QLabel* versionLabel() const { return version_; }

 private:
  QLabel* product_;
  QLabel* version_;
};

}  // namespace vantrel
