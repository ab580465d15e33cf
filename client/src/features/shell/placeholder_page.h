#pragma once

#include <QWidget>
#include <functional>
#include <string>

namespace vantrel {

class PageHeader;

// The page of a destination whose screen is not part of the application yet: its header with
// its title, so that the destination is recognisable. The about destination also carries the
// logo, whose taps unlock the QC information entry.
class PlaceholderPage : public QWidget {
  Q_OBJECT

 public:
  PlaceholderPage(std::string titleKey, std::function<void()> onLogoTap = {},
                  QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  std::string titleKey_;
  PageHeader* header_;
};

}  // namespace vantrel
