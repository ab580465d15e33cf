#include "shared/ui/page_header.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <algorithm>

#include "shared/ui/theme.h"
#include "shared/ui/wrapped_label.h"

namespace vantrel {

namespace {
// The title column: as wide as its texts want, up to the cap, but free to shrink below that.
class HeaderTextColumn : public QWidget {
 public:
  void setNaturalWidth(int width) {
    naturalWidth_ = width;
    updateGeometry();
  }
  QSize sizeHint() const override {
    return {naturalWidth_, layout()->heightForWidth(naturalWidth_)};
  }
  QSize minimumSizeHint() const override { return {0, 0}; }

 private:
  int naturalWidth_ = 0;
};
}  // namespace

PageHeader::PageHeader(const QString& title, const QString& subtitle, QWidget* action,
                       QWidget* parent)
    : QWidget(parent),
      title_(new WrappedLabel(title)),
      subtitle_(new WrappedLabel(subtitle)),
      textColumn_(new HeaderTextColumn),
      action_(action),
      row_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
  setObjectName(QStringLiteral("page-header"));
  title_->setFont(theme::font(theme::TextRole::pageTitle));
  subtitle_->setProperty("role", QStringLiteral("subtitle"));
  subtitle_->setVisible(!subtitle.isEmpty());

  auto* column = new QVBoxLayout(textColumn_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme::kSpaceXs);
  column->addWidget(title_);
  column->addWidget(subtitle_);
  textColumn_->setMaximumWidth(kTextColumnMaxWidth);
  textColumn_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

  row_->setContentsMargins(0, 0, 0, theme::kSpaceL);
  row_->setSpacing(theme::kSpaceM);
  row_->addWidget(textColumn_, 0, Qt::AlignLeft | Qt::AlignTop);
  row_->addStretch(1);
  if (action_) {
    action_->setParent(this);
    row_->addWidget(action_, 0, Qt::AlignTop);
    // A control of the action shown or hidden changes the room it wants.
    action_->installEventFilter(this);
  }
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void PageHeader::setTitle(const QString& title) {
  // Pages set their texts on every redraw; only a new text needs a new arrangement.
  if (title == title_->text()) return;
  title_->setText(title);
  arrange();
}

void PageHeader::setSubtitle(const QString& subtitle) {
  if (subtitle == subtitle_->text()) return;
  subtitle_->setText(subtitle);
  subtitle_->setVisible(!subtitle.isEmpty());
  arrange();
}

bool PageHeader::actionWrapped() const {
  return row_->direction() == QBoxLayout::TopToBottom;
}

void PageHeader::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

bool PageHeader::eventFilter(QObject* watched, QEvent* event) {
  if (watched == action_ && event->type() == QEvent::LayoutRequest) arrange();
  return QWidget::eventFilter(watched, event);
}

void PageHeader::arrange() {
  if (width() <= 0) return;
  // The text column's natural width, capped like the column itself; it keeps that width when
  // it can, so short texts do not wrap early.
  const QFontMetrics titleMetrics(title_->font());
  const QFontMetrics subtitleMetrics(subtitle_->font());
  int textWidth = titleMetrics.horizontalAdvance(title_->text());
  if (!subtitle_->text().isEmpty()) {
    textWidth = std::max(textWidth, subtitleMetrics.horizontalAdvance(subtitle_->text()));
  }
  textWidth = std::min(textWidth + 4, kTextColumnMaxWidth);
  static_cast<HeaderTextColumn*>(textColumn_)->setNaturalWidth(textWidth);
  if (!action_) return;
  const bool wrap = width() < textWidth + row_->spacing() + action_->sizeHint().width();
  const auto direction = wrap ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
  if (row_->direction() == direction) return;
  row_->setDirection(direction);
  row_->setAlignment(action_, wrap ? (Qt::AlignLeft | Qt::AlignTop) : Qt::AlignTop);
}

void PageHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(theme::colors().outlineVariant, 1));
  painter.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace vantrel
