#pragma once

#include <QLabel>
#include <QWidget>

class QBoxLayout;

namespace vantrel {

// The header of every page: title and optional subtitle in a column at most 620 pixels wide, the
// optional action at the far end of the line, and a thin border below. When the line is too
// narrow for both, the action drops below the title instead of squeezing it; that is decided
// again whenever the header's width, its texts or the action's wish for room change.
class PageHeader : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTextColumnMaxWidth = 620;

  PageHeader(const QString& title, const QString& subtitle = {}, QWidget* action = nullptr,
             QWidget* parent = nullptr);

  void setTitle(const QString& title);
  void setSubtitle(const QString& subtitle);

  QLabel* titleLabel() const { return title_; }
  QLabel* subtitleLabel() const { return subtitle_; }
  QWidget* action() const { return action_; }
  // Whether the action stands below the title column (narrow) rather than beside it.
  bool actionWrapped() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void arrange();

  QLabel* title_;
  QLabel* subtitle_;
  QWidget* textColumn_;
  QWidget* action_;
  QBoxLayout* row_;
};

}  // namespace vantrel
