#pragma once

#include <QFrame>
#include <QLabel>

namespace vantrel {

// A card with a title, an optional subtitle under it, and then its content.
class SectionCard : public QFrame {
  Q_OBJECT

 public:
  SectionCard(const QString& title, const QString& subtitle, QWidget* child,
              QWidget* parent = nullptr);

  void setTitle(const QString& title);
  void setSubtitle(const QString& subtitle);

  QLabel* titleLabel() const { return title_; }
  QLabel* subtitleLabel() const { return subtitle_; }
  QWidget* child() const { return child_; }

 private:
  QLabel* title_;
  QLabel* subtitle_;
  QWidget* child_;
};

}  // namespace vantrel
