#pragma once

#include <QPlainTextEdit>

namespace vantrel::serial_console {

// The multi-line hex field: two lines high when empty, growing with its text up to four lines,
// then scrolling. Its border turns to the error colour while the text is wrong.
class HexInputField : public QPlainTextEdit {
  Q_OBJECT

 public:
  static constexpr int kMinLines = 2;
  static constexpr int kMaxLines = 4;

  explicit HexInputField(QWidget* parent = nullptr);

  void setError(bool error);
  bool hasError() const { return error_; }
  // How many lines of text the field shows without scrolling.
  int visibleLines() const { return visibleLines_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void updateHeight();

  bool error_ = false;
  int visibleLines_ = kMinLines;
};

}  // namespace vantrel::serial_console
