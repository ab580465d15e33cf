#include "features/serial_console/log_panel.h"

#include <QEvent>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "features/serial_console/log_row_delegate.h"
#include "features/serial_console/serial_log_model.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel::serial_console {

namespace {
QString listStyle() {
  const theme::ColorScheme& c = theme::colors();
  return QStringLiteral(
             "QListView#serial-log-list { border: 1px solid %1; border-radius: %2px;"
             " background: %3; padding: 4px 8px; }")
      .arg(theme::css(c.outlineVariant))
      .arg(theme::kTileRadius)
      .arg(theme::css(LogRowDelegate::background()));
}
}  // namespace

int LogPanel::listHeightFor(int windowHeight) {
  return std::clamp(windowHeight * 2 / 5, kMinListHeight, kMaxListHeight);
}

LogPanel::LogPanel(QWidget* parent)
    : SectionCard(QString(), QString(), new QWidget, parent),
      model_(new SerialLogModel(this)),
      empty_(new QLabel),
      list_(new QListView) {
  setObjectName(QStringLiteral("serial-log-panel"));
  empty_->setObjectName(QStringLiteral("serial-log-empty"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setWordWrap(true);
  empty_->setFixedHeight(kEmptyHeight);
  empty_->setProperty("role", QStringLiteral("description"));

  list_->setObjectName(QStringLiteral("serial-log-list"));
  list_->setModel(model_);
  list_->setItemDelegate(new LogRowDelegate(list_));
  list_->setUniformItemSizes(false);
  list_->setResizeMode(QListView::Adjust);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setStyleSheet(listStyle());
  list_->setFixedHeight(kMinListHeight);
  // The list's inside paints its own background (below), so new rows repaint nothing behind it.
  list_->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

  auto* column = new QVBoxLayout(child());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(empty_);
  column->addWidget(list_);
  list_->hide();
  // Rows are laid out for the width they get; the newest stays in view until the user scrolls.
  list_->installEventFilter(this);
  list_->viewport()->installEventFilter(this);
  connect(list_->verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this] { followsNewest_ = false; });
  retranslate();
}

bool LogPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport() && event->type() == QEvent::Paint) {
    const QRegion uncovered = uncoveredByRows(static_cast<QPaintEvent*>(event)->rect());
    if (!uncovered.isEmpty()) {
      QPainter painter(list_->viewport());
      for (const QRect& part : uncovered)
        painter.fillRect(part, LogRowDelegate::background());
    }
  } else if (watched == list_->viewport() && event->type() == QEvent::Resize) {
    const auto* resize = static_cast<QResizeEvent*>(event);
    // The list lays its rows out again only when its height changes; wrapped rows need the
    // new width too.
    if (resize->size().width() != resize->oldSize().width()) list_->doItemsLayout();
    if (followsNewest_) list_->scrollToBottom();
  } else if (watched == list_ && event->type() == QEvent::Show && followsNewest_) {
    list_->scrollToBottom();
  }
  return SectionCard::eventFilter(watched, event);
}

QRegion LogPanel::uncoveredByRows(const QRect& rect) const {
  if (model_->rowCount() == 0) return rect;
  // The rows lie edge to edge (the list puts no space between them) from the top of the list's
  // content, which is never below the top of its inside: everything above the newest row's
  // bottom, across the rows' width, is a row.
  const QRect newest = list_->visualRect(model_->index(model_->rowCount() - 1));
  return QRegion(rect) - QRect(QPoint(newest.left(), rect.top()), newest.bottomRight());
}

void LogPanel::retranslate() {
  setTitle(uiTr("serialConsole.log.title"));
  empty_->setText(uiTr("serialConsole.log.empty"));
}

void LogPanel::setWindowHeight(int windowHeight) {
  list_->setFixedHeight(listHeightFor(windowHeight));
}

void LogPanel::setEntries(const std::deque<SerialLogEntry>& entries, std::uint64_t loggedCount) {
  const bool changed = model_->update(entries, loggedCount);
  empty_->setVisible(entries.empty());
  list_->setVisible(!entries.empty());
  if (changed && !entries.empty()) jumpToNewestAfterLayout();
}

void LogPanel::jumpToNewestAfterLayout() {
  followsNewest_ = true;
  if (jumpQueued_) return;
  jumpQueued_ = true;
  // Queued behind the layout work the change posted, so the end is where the new rows put it.
  QMetaObject::invokeMethod(
      this,
      [this] {
        jumpQueued_ = false;
        if (list_->isVisible()) list_->scrollToBottom();
      },
      Qt::QueuedConnection);
}

}  // namespace vantrel::serial_console
