#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "shared/async/scheduler.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QVariantAnimation;

namespace vantrel {

class MarkdownView;
class Spinner;

// Reads a packaged asset by its path ("assets/docs/x.md"); none when it is missing or unreadable.
using AssetReader = std::function<std::optional<std::string>(const std::string& assetPath)>;

// The application's own packaged assets (":/assets/...").
std::optional<std::string> readPackagedAsset(const std::string& assetPath);

// The user documentation of the serial protocol in a modal sheet that rises from the bottom of
// the window and takes most of its height. The document of the current UI language is loaded
// afresh each time the sheet opens.
class SerialProtocolDocSheet : public QDialog {
  Q_OBJECT

 public:
  enum class DocumentState { loading, loaded, failed };

  static constexpr double kHeightFraction = 0.82;
  static constexpr int kRiseMs = 220;

  SerialProtocolDocSheet(Scheduler& scheduler, AssetReader readAsset, QWidget* parent);

  const std::string& documentPath() const { return documentPath_; }
  DocumentState documentState() const { return state_; }
  QWidget* panel() const { return panel_; }
  QLabel* titleLabel() const { return title_; }
  MarkdownView* documentView() const { return document_; }
  Spinner* spinner() const { return spinner_; }
  QLabel* failureLabel() const { return failure_; }
  QPushButton* closeButton() const { return close_; }

  // The whole window it covers.
  QSize sizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void load();
  void coverParentWindow();
  QRect panelGeometry() const;

  AssetReader readAsset_;
  std::string documentPath_;
  DocumentState state_ = DocumentState::loading;
  TimerHandle loadTimer_;
  QWidget* panel_;
  QLabel* title_;
  QPushButton* close_;
  QStackedWidget* area_;
  Spinner* spinner_;
  MarkdownView* document_;
  QLabel* failure_;
  QVariantAnimation* rise_;
};

// Opens the protocol document sheet over the window of `context`; it deletes itself once
// closed, and its finished() signal says so.
SerialProtocolDocSheet* showSerialProtocolDocSheet(QWidget* context, Scheduler& scheduler,
                                                   AssetReader readAsset = readPackagedAsset);

}  // namespace vantrel
