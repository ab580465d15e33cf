#pragma once

#include <QDialog>
#include <optional>

#include "shared/ui/button_icon_label.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace vantrel {

// A modal alert: a title, a text (or any content) and a row of buttons at the end, each closing
// the dialog with its answer. Closing it any other way answers false. It deletes itself once
// closed; clicks outside it do not close it.
class AppDialog : public QDialog {
  Q_OBJECT

 public:
  AppDialog(const QString& title, const QString& text, QWidget* parent);

  // Replaces the text with other content.
  void setContent(QWidget* content);
  QPushButton* addAction(const QString& label, ButtonKind kind, bool answer);

  QLabel* titleLabel() const { return title_; }
  QLabel* textLabel() const { return text_; }

  void done(int result) override;

 signals:
  // Emitted once, when the dialog closes.
  void answered(bool answer);

 private:
  QLabel* title_;
  QLabel* text_;
  QVBoxLayout* column_;
  QHBoxLayout* buttons_;
  std::optional<bool> answer_;
  bool reported_ = false;
};

}  // namespace vantrel
