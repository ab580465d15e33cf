#pragma once

#include <QTextEdit>

namespace vantrel {

// Read-only, selectable Markdown: code blocks on a tinted, outlined, rounded panel and tables
// with thin borders on every cell. Links are shown but not followed.
class MarkdownView : public QTextEdit {
  Q_OBJECT

 public:
  explicit MarkdownView(QWidget* parent = nullptr);

  void setMarkdownText(const QString& markdown);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void styleDocument();
};

}  // namespace vantrel
