/*
 * Tests for the about page: logo taps reported through a callback, a version label and legal text
 * built with a year read from an injected function, the group row's text in each language, and
 * detail rows built from MakerDetails whose links go through a recording URL launcher. The fixture
 * builds the page in English with a year lambda over the fixture field, so a test changes `year`
 * and then sends a LanguageChange event to make the page render its texts again. Widgets are found
 * by object name, and the locale is put back to English after each test because it is
 * process-wide.
 */
#include "features/about/about_page.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextDocument>
#include <memory>

#include "features/about/about_info_row.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/section_card.h"
#include "support/recording_url_launcher.h"
#include "ui/ui_test_support.h"

namespace vantrel {
namespace {

using testing::RecordingUrlLauncher;

// Two developer entries, so a second developer row exists; in the detail-row test only the first
// of them carries the "developer" label. The company has no link and is shown as plain text.
MakerDetails testMaker() {
  return {"Example Sensors Ltd.",
          "https://maker.example/",
          "https://maker.example/group.html",
          {{{"Firmware: A. Example", "https://people.example/a"},
            {"Desktop: B. Example", "https://people.example/b"}}}};
}

// Switches the language as the application does: translations and Qt's default locale.
void selectLanguage(const AppLocale& locale) {
  testing::useLocale(locale);
  QLocale::setDefault(QLocale(toQString(locale.code())));
}

class AboutPageTest : public ::testing::Test {
 protected:
  // Each logo tap increments `taps`; the year lambda captures this fixture, so the page reads the
  // current value of `year` whenever it asks for it. The page is shown at a fixed size so its
  // widgets are laid out as they are in the application.
  void SetUp() override {
    selectLanguage(AppLocale::en());
    page = std::make_unique<AboutPage>(
        [this] { ++taps; }, AboutPageOptions{launcher, [this] { return year; }, testMaker()});
    page->resize(1100, 800);
    page->show();
  }
  // The translations and Qt's default locale are process-wide, so a test that switched language
  // would otherwise leave it switched for the next test.
  void TearDown() override { selectLanguage(AppLocale::en()); }

  // Selecting the language alone changes no text already on screen; the page renders its texts
  // again when it receives a LanguageChange event, sent here synchronously.
  void changeLanguage(const AppLocale& locale) {
    selectLanguage(locale);
    QEvent languageChange(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page.get(), &languageChange);
  }
  // The legal label holds rich text; parsing it in a QTextDocument lets the tests compare the
  // plain text without its markup.
  QString legalText() const {
    QTextDocument document;
    document.setHtml(page->findChild<QLabel*>(QStringLiteral("about-legal-text"))->text());
    return document.toPlainText();
  }
  // Returns null when no row has that object name.
  AboutInfoRow* row(const char* name) const {
    return page->findChild<AboutInfoRow*>(QString::fromLatin1(name));
  }
  // ASSERT_NE in a void helper returns only from the helper, so the calling test goes on after a
  // failure here.
  static void clickValue(AboutInfoRow* row) {
    auto* button = qobject_cast<QPushButton*>(row->valueWidget());
    ASSERT_NE(button, nullptr);
    button->click();
  }

  // Shared with the page through AboutPageOptions, so the test sees every launch the page makes.
  std::shared_ptr<RecordingUrlLauncher> launcher = std::make_shared<RecordingUrlLauncher>();
  int year = 2026;
  int taps = 0;
  std::unique_ptr<AboutPage> page;
};

// Twelve taps, each one forwarded to the callback at once, so the page itself neither caps nor
// batches taps.
TEST_F(AboutPageTest, EveryTapOnTheLogoGoesToTheShell) {
  auto* logo = page->findChild<QPushButton*>(QStringLiteral("about-logo"));
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->accessibleName(), testing::text("app.logoSemantics"));
  for (int tap = 1; tap <= 12; ++tap) {
    logo->click();
    EXPECT_EQ(taps, tap);
  }
}

// In English the version label is the fixed "Version 1.0.1+2"; in Japanese it comes from the
// translated template. The legal text's start also differs by language: "© 2026." in English, "©
// 2027 " in Japanese.
TEST_F(AboutPageTest, TheVersionIsFixedAndTheLegalYearFollowsTheComputersClock) {
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("about-name"))->text(), "Vantrel");
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("about-version"))->text(),
            QStringLiteral("Version 1.0.1+2"));
  EXPECT_EQ(legalText(), testing::text("about.legal.content", {{"year", "2026"}}));
  EXPECT_TRUE(legalText().startsWith(QStringLiteral("© 2026.")));

  // The page reads the year again when it renders its texts, so 2027 shows after the language
  // change.
  year = 2027;
  changeLanguage(AppLocale::ja());
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("about-version"))->text(),
            testing::text("about.versionValue", {{"version", "1.0.1+2"}}));
  EXPECT_TRUE(legalText().startsWith(QStringLiteral("© 2027 ")));
  auto* legal = page->findChild<SectionCard*>(QStringLiteral("about-legal-card"));
  EXPECT_EQ(legal->titleLabel()->text(), testing::text("about.legal.title"));
  EXPECT_EQ(legal->subtitleLabel()->text(), testing::text("about.legal.subtitle"));
}

// The label of the group row stays hidden in every language; only the value carries the text.
TEST_F(AboutPageTest, TheGroupRowIsNamedInTheSelectedLanguage) {
  const struct {
    const AppLocale& locale;
    const char* label;
  } cases[] = {
      {AppLocale::en(), "Join the QQ group"},
      {AppLocale::zhCN(), "加入QQ群"},
      {AppLocale::zhTW(), "加入 QQ 群組"},
      {AppLocale::ja(), "QQ グループに参加"},
  };
  // SCOPED_TRACE names the locale in any failure message of this pass.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.code());
    changeLanguage(c.locale);
    EXPECT_EQ(row("about-row-group")->valueText(), QString::fromUtf8(c.label));
    EXPECT_TRUE(row("about-row-group")->labelWidget()->isHidden());
  }
}

// The cases follow the order of page->rows(), checked index by index. A row's label is hidden
// exactly when its text is empty; rows with a link have an open button and a clickable value, rows
// without one show the value as a QLabel.
TEST_F(AboutPageTest, DetailRowsShowTheMakersDetailsAndOnlyLinkedOnesOpen) {
  const struct {
    const char* name;
    QString label;
    QString value;
    QString link;
  } cases[] = {
      {"about-row-company", testing::text("about.company"), "Example Sensors Ltd.", ""},
      {"about-row-website", testing::text("about.website"), "https://maker.example/",
       "https://maker.example/"},
      {"about-row-group", "", "Join the QQ group", "https://maker.example/group.html"},
      {"about-row-developer-1", testing::text("about.developer"), "Firmware: A. Example",
       "https://people.example/a"},
      {"about-row-developer-2", "", "Desktop: B. Example", "https://people.example/b"},
  };
  ASSERT_EQ(page->rows().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    AboutInfoRow* info = row(c.name);
    ASSERT_EQ(info, page->rows()[i]);
    EXPECT_EQ(info->labelWidget()->text(), c.label);
    EXPECT_EQ(info->labelWidget()->isHidden(), c.label.isEmpty());
    EXPECT_EQ(info->valueText(), c.value);
    EXPECT_EQ(info->link(), c.link);
    EXPECT_EQ(info->openButton() != nullptr, !c.link.isEmpty());
    if (c.link.isEmpty()) {
      EXPECT_NE(qobject_cast<QLabel*>(info->valueWidget()), nullptr);
      continue;
    }
    EXPECT_EQ(info->openButton()->toolTip(), testing::text("about.openLink"));
    // Cleared for each row, so only that row's two launches are compared: one from clicking the
    // value and one from the open button.
    launcher->calls.clear();
    clickValue(info);
    info->openButton()->click();
    const RecordingUrlLauncher::Call opened{c.link.toStdString(),
                                            UrlLaunchMode::externalApplication};
    EXPECT_EQ(launcher->calls, (std::vector<RecordingUrlLauncher::Call>{opened, opened}));
  }
}

// With opens set to false the external launch fails, and the page tries the same address once with
// the platform's default mode; exactly two calls result.
TEST_F(AboutPageTest, ALinkTheBrowserCannotOpenIsTriedOnceMoreTheDefaultWay) {
  launcher->opens = false;
  clickValue(row("about-row-website"));
  EXPECT_EQ(launcher->calls, (std::vector<RecordingUrlLauncher::Call>{
                                 {"https://maker.example/", UrlLaunchMode::externalApplication},
                                 {"https://maker.example/", UrlLaunchMode::platformDefault}}));
}

}  // namespace
}  // namespace vantrel
