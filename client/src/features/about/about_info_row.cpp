/*
 * A row of the about page: an icon tile, a column with an optional label over a value, and an open
 * button on rows that have a link. Without a link the value is a selectable semi-bold label; with
 * one it is a flat, primary-coloured button, and both the value and the open button call onOpen
 * with the link. Texts arrive later through setTexts and setOpenTooltip, so the row can be
 * relocalized.
 */
#include "features/about/about_info_row.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSvgWidget>
#include <QVBoxLayout>

#include "shared/ui/button_icon_label.h"
#include "shared/ui/theme.h"

namespace vantrel {

namespace {

// Glyph size of a font-icon tile, in pixels; kAssetSize is the SVG's size inside the tile.
constexpr int kIconSize = 20;
constexpr int kAssetSize = 28;

// The tile takes its container colour and corner radius from the theme. An AppIcon becomes a
// centred font glyph; the other alternative is a QString handed to QSvgWidget.
QWidget* iconTile(const AboutRowIcon& icon) {
  auto* tile = new QFrame;
  tile->setObjectName(QStringLiteral("about-row-tile"));
  tile->setFixedSize(AboutInfoRow::kTileSize, AboutInfoRow::kTileSize);
  tile->setStyleSheet(
      QStringLiteral("QFrame#about-row-tile { background: %1; border-radius: %2px; }")
          .arg(theme::css(theme::colors().primaryContainer))
          .arg(theme::kTileRadius));
  auto* layout = new QHBoxLayout(tile);
  layout->setContentsMargins(0, 0, 0, 0);
  if (const auto* glyph = std::get_if<AppIcon>(&icon)) {
    auto* label = new QLabel(iconGlyph(*glyph));
    label->setFont(iconFont(kIconSize));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(theme::css(theme::colors().onPrimaryContainer)));
    layout->addWidget(label);
  } else {
    // Decoration only: the value beside it says what the row is.
    auto* svg = new QSvgWidget(std::get<QString>(icon));
    svg->setFixedSize(kAssetSize, kAssetSize);
    svg->setAccessibleName(QString());
    svg->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(svg, 0, Qt::AlignCenter);
  }
  return tile;
}

}  // namespace

AboutInfoRow::AboutInfoRow(const AboutRowIcon& icon, const QString& link,
                           std::function<void(const QString&)> onOpen, QWidget* parent)
    : QWidget(parent), link_(link), label_(new QLabel) {
  label_->setFont(theme::font(theme::TextRole::label));
  label_->setProperty("role", QStringLiteral("description"));
  // Hidden until setTexts gives a non-empty label, so rows without a label take no space for it.
  label_->setVisible(false);

  const theme::ColorScheme& colors = theme::colors();
  // The kind of value widget is fixed here by whether a link was given; setTexts and valueText
  // tell the two apart by casting.
  if (link_.isEmpty()) {
    auto* value = new QLabel;
    QFont font = theme::font(theme::TextRole::body);
    font.setWeight(QFont::DemiBold);
    value->setFont(font);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(colors.onSurface)));
    value_ = value;
  } else {
    auto* value = new QPushButton;
    QFont font = theme::font(theme::TextRole::body);
    font.setWeight(QFont::Bold);
    value->setFont(font);
    value->setCursor(Qt::PointingHandCursor);
    value->setFlat(true);
    value->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                       "padding: 0; text-align: left; }"
                       "QPushButton:hover { text-decoration: underline; }")
            .arg(theme::css(colors.primary)));
    // link_ is read at click time through this; the row is the connection's context, so the
    // connection ends with the row.
    connect(value, &QPushButton::clicked, this, [this, onOpen] { onOpen(link_); });
    value_ = value;
  }

  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(label_);
  column->addWidget(value_, 0, Qt::AlignLeft);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(theme::kSpaceM + 2);
  row->addWidget(iconTile(icon), 0, Qt::AlignVCenter);
  row->addLayout(column, 1);
  // A second way to open the same link. Its tooltip and accessible name come from setOpenTooltip,
  // which does nothing on rows without a link.
  if (!link_.isEmpty()) {
    openButton_ = new IconButton(AppIcon::openInNew, QString());
    connect(openButton_, &QPushButton::clicked, this, [this, onOpen] { onOpen(link_); });
    row->addWidget(openButton_, 0, Qt::AlignVCenter);
  }
}

void AboutInfoRow::setTexts(const QString& label, const QString& value) {
  label_->setText(label);
  label_->setVisible(!label.isEmpty());
  // The button also takes the value as its accessible name.
  if (auto* button = qobject_cast<QPushButton*>(value_)) {
    button->setText(value);
    button->setAccessibleName(value);
  } else {
    static_cast<QLabel*>(value_)->setText(value);
  }
}

void AboutInfoRow::setOpenTooltip(const QString& tooltip) {
  if (!openButton_) return;
  openButton_->setToolTip(tooltip);
  openButton_->setAccessibleName(tooltip);
}

QString AboutInfoRow::valueText() const {
  if (auto* button = qobject_cast<QPushButton*>(value_)) return button->text();
  return static_cast<QLabel*>(value_)->text();
}

}  // namespace vantrel
