/*
 * Shows the picked package's product line and software version in a card. The constructor puts two
 * wrapping, mouse-selectable labels into a margin-less column in the card body. setPackage sets
 * the title and both texts again on every call, so it must be called again after a language
 * change.
 */
#include "features/firmware_page/firmware_metadata_card.h"

#include <QVBoxLayout>

#include "features/firmware_page/firmware_version_text.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

FirmwareMetadataCard::FirmwareMetadataCard(QWidget* parent)
    : SectionCard(QString(), QString(), new QWidget, parent),
      product_(new QLabel),
      version_(new QLabel) {
  setObjectName(QStringLiteral("firmware-metadata-card"));
  product_->setObjectName(QStringLiteral("firmware-metadata-product"));
  version_->setObjectName(QStringLiteral("firmware-metadata-version"));
  auto* layout = new QVBoxLayout(child());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(theme::kSpaceXs);
  for (QLabel* label : {product_, version_}) {
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
  }
}

void FirmwareMetadataCard::setPackage(const ParsedFirmwarePackage& package) {
  // The constructor passes an empty title, so the title first appears here.
  setTitle(uiTr("firmware.info.title"));
  product_->setText(uiTr("firmware.info.product"));
  // Only the version comes from the package: the header's software version, formatted by
  // packageVersionText.
  version_->setText(uiTr("firmware.info.softwareVersion",
                         {{"version", packageVersionText(package.header().softwareVersion())}}));
}

}  // namespace vantrel
