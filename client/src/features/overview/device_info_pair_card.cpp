/*
 * Builds a tinted tile with a fixed icon square beside a column of two title, value and
 * description groups separated by a thin divider. All the widgets are made once in the
 * constructor, and setFields only replaces the texts of the six labels, so redrawing the card
 * never rebuilds its layout.
 */
#include "features/overview/device_info_pair_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "shared/ui/clamped_label.h"
#include "shared/ui/theme.h"

namespace vantrel {

namespace {
// Side of the square icon tile in pixels, used for both its fixed width and height.
constexpr int kIconTile = 48;
}

DeviceInfoPairCard::DeviceInfoPairCard(AppIcon icon, QWidget* parent) : QFrame(parent) {
  // The dynamic property is what the stylesheet's QFrame[tile="true"] selector matches, so the
  // tile background and border apply to this frame and not to the plain QFrame divider built
  // below.
  setProperty("tile", true);
  const theme::ColorScheme& c = theme::colors();
  // The first arg() fills %1 and %2 with the two colours, and the chained second arg() fills the
  // remaining %3 with the corner radius.
  setStyleSheet(QStringLiteral("QFrame[tile=\"true\"] { background: %1; border: 1px solid %2; "
                               "border-radius: %3px; }")
                    .arg(theme::css(theme::withOpacity(c.surfaceContainerHighest, 0.35)),
                         theme::css(c.outlineVariant))
                    .arg(theme::kTileRadius));

  auto* iconTile = new QLabel(iconGlyph(icon), this);
  iconTile->setFont(iconFont(26));
  iconTile->setAlignment(Qt::AlignCenter);
  iconTile->setFixedSize(kIconTile, kIconTile);
  iconTile->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: %3px;")
                              .arg(theme::css(c.primaryContainer), theme::css(c.onPrimaryContainer))
                              .arg(theme::kTileRadius));

  auto* fields = new QVBoxLayout;
  fields->setSpacing(theme::kSpaceXs);
  // Each pass builds one field's three labels. The second pass first adds spacing, a one-pixel
  // divider and more spacing, so the divider appears only between the two fields and never above
  // the first.
  for (int i = 0; i < 2; ++i) {
    titles_[i] = new QLabel;
    titles_[i]->setFont(theme::font(theme::TextRole::label));
    titles_[i]->setProperty("role", QStringLiteral("subtitle"));
    values_[i] = new QLabel;
    values_[i]->setFont(theme::font(theme::TextRole::value));
    values_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    descriptions_[i] = new ClampedLabel(2);
    // Descriptions use the label font at normal weight, so they read lighter than the titles,
    // which keep the label role's own weight.
    QFont small = theme::font(theme::TextRole::label);
    small.setWeight(QFont::Normal);
    descriptions_[i]->setFont(small);
    descriptions_[i]->setProperty("role", QStringLiteral("description"));
    if (i == 1) {
      auto* divider = new QFrame(this);
      divider->setFixedHeight(1);
      divider->setStyleSheet(
          QStringLiteral("background: %1; border: none;").arg(theme::css(c.outlineVariant)));
      fields->addSpacing(theme::kSpaceS);
      fields->addWidget(divider);
      fields->addSpacing(theme::kSpaceS);
    }
    fields->addWidget(titles_[i]);
    fields->addWidget(values_[i]);
    fields->addWidget(descriptions_[i]);
  }

  // Giving the layout this frame as its parent installs it. The icon keeps its fixed size at the
  // top, and the fields column takes all the remaining width through its stretch of 1.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(theme::kSpaceL, theme::kSpaceL, theme::kSpaceL, theme::kSpaceL);
  row->setSpacing(theme::kSpaceL);
  row->addWidget(iconTile, 0, Qt::AlignTop);
  row->addLayout(fields, 1);
}

// Index 0 fills the upper group and index 1 the lower one, in the order the constructor added
// them. Only texts change, so calling this on every refresh is cheap.
void DeviceInfoPairCard::setFields(const DeviceInfoField& first, const DeviceInfoField& second) {
  const DeviceInfoField* fields[2] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    titles_[i]->setText(fields[i]->title);
    values_[i]->setText(fields[i]->value);
    descriptions_[i]->setText(fields[i]->description);
  }
}

}  // namespace vantrel
