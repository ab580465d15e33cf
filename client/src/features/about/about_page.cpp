/*
 * Builds the about page as three stacked cards in one scrolling column: a header with the tappable
 * logo, the name and the version, a details card of five rows, and the legal notice. The
 * constructor fills in the launcher and the year source when the options leave them empty, builds
 * every widget once, then calls refresh, which sets all texts. refresh runs again on each
 * LanguageChange, so a language switch only rewrites texts and never rebuilds widgets. Each row's
 * link goes through open to the options' launcher.
 */
#include "features/about/about_page.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSvgWidget>
#include <QVBoxLayout>
#include <string>

#include "features/about/about_info_row.h"
#include "platform/desktop_url_launcher.h"
#include "features/about/join_qq_group_label.h"
#include "platform/local_calendar.h"
#include "shared/ui/page_column.h"
#include "shared/ui/section_card.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {

// Side of the SVG itself; the logo button around it is larger by kSpaceS on each side.
constexpr int kLogoSize = 74;
constexpr int kDividerHeight = 24;
const QString kProductName = QStringLiteral("Vantrel");
const QString kGroupIconAsset = QStringLiteral(":/assets/qq_penguin.svg");

// The UI locale the application set as Qt's default (it follows the language menu).
UiLocale currentUiLocale() {
  // A default-constructed QLocale is Qt's current default, so this follows whatever the
  // application last set rather than the system locale.
  const QLocale locale;
  return {QLocale::languageToCode(locale.language()).toStdString(),
          QLocale::territoryToCode(locale.territory()).toStdString(), std::nullopt};
}

// A 1-pixel line centred in a kDividerHeight (24 px) holder by equal stretches above and below it;
// the colour is read from the theme when the divider is built.
QWidget* divider() {
  auto* holder = new QWidget;
  holder->setFixedHeight(kDividerHeight);
  auto* line = new QFrame;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1; border: none;")
                          .arg(theme::css(theme::colors().outlineVariant)));
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch(1);
  layout->addWidget(line);
  layout->addStretch(1);
  return holder;
}

}  // namespace

AboutPage::AboutPage(std::function<void()> onLogoTap, AboutPageOptions options, QWidget* parent)
    : QWidget(parent), onLogoTap_(std::move(onLogoTap)), options_(std::move(options)) {
  setObjectName(QStringLiteral("about-page"));
  // The defaults are filled before anything else, because open dereferences the launcher and
  // refresh calls currentYear without checking either.
  if (!options_.launcher) options_.launcher = desktopUrlLauncher();
  if (!options_.currentYear) options_.currentYear = &localCalendarYear;

  // Built before the column because refresh writes into it; rich text is needed for the styled
  // paragraph that refresh wraps around the escaped notice.
  legalText_ = new QLabel;
  legalText_->setObjectName(QStringLiteral("about-legal-text"));
  legalText_->setFont(theme::font(theme::TextRole::body));
  legalText_->setWordWrap(true);
  legalText_->setTextFormat(Qt::RichText);
  legal_ = new SectionCard(QString(), QString(), legalText_);
  legal_->setObjectName(QStringLiteral("about-legal-card"));

  // headerCard and detailsCard assign logo_, version_, details_ and rows_, which refresh uses, so
  // refresh must come after these calls.
  QVBoxLayout* column =
      addScrollingPageColumn(*this, theme::kSpaceL + theme::kSpaceXs, theme::kSpaceXl);
  column->addWidget(headerCard());
  column->addWidget(detailsCard());
  column->addWidget(legal_);
  column->addStretch(1);
  refresh();
}

QWidget* AboutPage::headerCard() {
  logo_ = new QPushButton;
  logo_->setObjectName(QStringLiteral("about-logo"));
  // 74 + 2 × kSpaceS, matching the layout margins below, so the SVG sits centred with an even ring
  // of the container colour.
  logo_->setFixedSize(kLogoSize + 2 * theme::kSpaceS, kLogoSize + 2 * theme::kSpaceS);
  logo_->setCursor(Qt::PointingHandCursor);
  logo_->setStyleSheet(QStringLiteral("QPushButton#about-logo { background: %1; border: none; "
                                      "border-radius: %2px; }")
                           .arg(theme::css(theme::colors().primaryContainer))
                           .arg(theme::kCardRadius));
  auto* svg = new QSvgWidget(QStringLiteral(":/assets/logo.svg"), logo_);
  svg->setFixedSize(kLogoSize, kLogoSize);
  // Lets clicks on the picture fall through to the button underneath, so the whole tile counts as
  // a tap.
  svg->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* logoLayout = new QVBoxLayout(logo_);
  logoLayout->setContentsMargins(theme::kSpaceS, theme::kSpaceS, theme::kSpaceS, theme::kSpaceS);
  logoLayout->addWidget(svg);
  // Every tap counts; the shell decides when the hidden page unlocks.
  connect(logo_, &QPushButton::clicked, this, [this] {
    // An empty callback is allowed; the tap is then ignored.
    if (onLogoTap_) onLogoTap_();
  });

  auto* name = new QLabel(kProductName);
  name->setObjectName(QStringLiteral("about-name"));
  name->setFont(theme::font(theme::TextRole::pageTitle));
  version_ = new QLabel;
  version_->setObjectName(QStringLiteral("about-version"));
  version_->setFont(theme::font(theme::TextRole::body));
  version_->setProperty("role", QStringLiteral("subtitle"));

  auto* texts = new QVBoxLayout;
  texts->setSpacing(theme::kSpaceXs);
  texts->addStretch(1);
  texts->addWidget(name);
  texts->addWidget(version_);
  texts->addStretch(1);

  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("about-header-card"));
  card->setProperty("card", true);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(theme::kSpaceXl, theme::kSpaceXl, theme::kSpaceXl, theme::kSpaceXl);
  row->setSpacing(theme::kSpaceXl);
  row->addWidget(logo_);
  row->addLayout(texts, 1);
  return card;
}

QWidget* AboutPage::detailsCard() {
  const MakerDetails& maker = options_.maker;
  // Every row gets the same callback, which reaches the launcher through open.
  const auto open = [this](const QString& link) { this->open(link); };
  const auto link = [](const std::string& address) { return toQString(address); };
  rows_ = {
      new AboutInfoRow(AppIcon::business, QString(), open),
      new AboutInfoRow(AppIcon::globe, link(maker.websiteUrl), open),
      new AboutInfoRow(kGroupIconAsset, link(maker.sensorGroupUrl), open),
      new AboutInfoRow(AppIcon::code, link(maker.developerCredits[0].profileUrl), open),
      new AboutInfoRow(AppIcon::code, link(maker.developerCredits[1].profileUrl), open),
  };
  // Indexed alongside rows_, whose order (company, website, group, developer 1, developer 2) is
  // also what refresh relies on for rows_[0] to rows_[4]. The company row has an empty link.
  const char* names[] = {"about-row-company", "about-row-website", "about-row-group",
                         "about-row-developer-1", "about-row-developer-2"};
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Trace: rows 0, 1 and 2 are each followed by a divider, row 3 by a kSpaceS gap, and row 4, the
  // last, by nothing.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    rows_[i]->setObjectName(QString::fromLatin1(names[i]));
    column->addWidget(rows_[i]);
    // The two credits belong together: a gap between them, no line.
    if (i < 3) column->addWidget(divider());
    if (i == 3) column->addSpacing(theme::kSpaceS);
  }
  details_ = new SectionCard(QString(), QString(), body);
  details_->setObjectName(QStringLiteral("about-details-card"));
  return details_;
}

void AboutPage::open(const QString& link) {
  // A launcher that fails is not reported: the address is on screen to copy.
  openUrl(*options_.launcher, link.toStdString());
}

// Sets every visible text from the current translations; safe to call repeatedly since it only
// overwrites texts and tooltips.
void AboutPage::refresh() {
  const MakerDetails& maker = options_.maker;
  logo_->setAccessibleName(uiTr("app.logoSemantics"));
  logo_->setToolTip(uiTr("app.logoSemantics"));
  version_->setText(uiTr("about.versionValue", {{"version", kAppVersion}}));

  details_->setTitle(uiTr("about.details.title"));
  rows_[0]->setTexts(uiTr("about.company"), toQString(maker.companyName));
  rows_[1]->setTexts(uiTr("about.website"), toQString(maker.websiteUrl));
  // The group row has no label, and its value comes from joinQqGroupLabel for the current default
  // locale instead of a translation key.
  rows_[2]->setTexts(QString(), toQString(joinQqGroupLabel(currentUiLocale())));
  rows_[3]->setTexts(uiTr("about.developer"), toQString(maker.developerCredits[0].text));
  // The second credit has an empty label so it reads as a continuation of the first.
  rows_[4]->setTexts(QString(), toQString(maker.developerCredits[1].text));
  for (AboutInfoRow* row : rows_)
    row->setOpenTooltip(uiTr("about.openLink"));

  legal_->setTitle(uiTr("about.legal.title"));
  legal_->setSubtitle(uiTr("about.legal.subtitle"));
  // The year is asked for on each refresh, so a language change also picks up a new year.
  const QString legal =
      uiTr("about.legal.content", {{"year", std::to_string(options_.currentYear())}});
  // Escaping keeps any markup characters in the translated notice literal inside the styled
  // paragraph.
  legalText_->setText(
      QStringLiteral("<p style=\"line-height: 160%\">%1</p>").arg(legal.toHtmlEscaped()));
}

void AboutPage::changeEvent(QEvent* event) {
  // The page's texts are rewritten before the event reaches the base class.
  if (event->type() == QEvent::LanguageChange) refresh();
  QWidget::changeEvent(event);
}

}  // namespace vantrel
