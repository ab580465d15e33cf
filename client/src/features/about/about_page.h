#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "features/about/maker_details.h"
#include "shared/url_launcher.h"

class QLabel;
class QPushButton;

namespace vantrel {

class AboutInfoRow;
class SectionCard;

struct AboutPageOptions {
  // Opens the rows' links; the desktop's browser when none is given.
  std::shared_ptr<UrlLauncher> launcher;
  // The year of the legal notice; the computer's local calendar when none is given.
  std::function<int()> currentYear;
  MakerDetails maker = makerDetails();
};

// The application's name and version, the maker's details with their links, and the legal
// notice. The logo is also the hidden switch of the QC information page: every tap goes to
// `onLogoTap`, which counts them.
class AboutPage : public QWidget {
  Q_OBJECT

 public:
  explicit AboutPage(std::function<void()> onLogoTap, AboutPageOptions options = {},
                     QWidget* parent = nullptr);

  void refresh();

  // The details rows, in order: company, website, group, the two developer credits.
  const std::vector<AboutInfoRow*>& rows() const { return rows_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QWidget* headerCard();
  QWidget* detailsCard();
  void open(const QString& link);

  std::function<void()> onLogoTap_;
  AboutPageOptions options_;
  QPushButton* logo_ = nullptr;
  QLabel* version_ = nullptr;
  SectionCard* details_ = nullptr;
  std::vector<AboutInfoRow*> rows_;
  SectionCard* legal_ = nullptr;
  QLabel* legalText_ = nullptr;
};

}  // namespace vantrel
