#pragma once

#include <QFrame>
#include <QLabel>

namespace vantrel {

// One entry of the QC record on the QC information page: its title and its text.
class QcEntryCard : public QFrame {
  Q_OBJECT

 public:
  explicit QcEntryCard(QWidget* parent = nullptr);

  void setTexts(const QString& title, const QString& text);

  QLabel* titleLabel() const { return title_; }
  QLabel* textLabel() const { return text_; }

 private:
  QLabel* title_;
  QLabel* text_;
};

}  // namespace vantrel
