// The shell on the simulated board: switching the language from the top bar and back, and the
// hidden QC information page, unlocked by ten taps on the about page's logo.

#include <gtest/gtest.h>

#include <QTimer>

#include "app/vantrel_app.h"
#include "e2e/running_program.h"
#include "features/qc_info/qc_entry_card.h"
#include "features/shell/app_shell.h"
#include "features/shell/navigation_rail.h"
#include "features/shell/shell_destinations.h"
#include "i18n/app_localization.h"
#include "shared/ui/ui_text.h"

namespace vantrel::testing {
namespace {

// The window title in a locale's own document.
QString titleIn(const AppLocale& locale) {
  return toQString(AppLocalization::load(&readPackagedTranslation, locale).tr("app.title"));
}

// Opens the language menu and picks the row of `code` in it. The menu runs its own event loop
// while open, so the row is clicked from a timer of that loop.
bool chooseLanguage(RunningProgram& program, const char* code) {
  const QString row = QStringLiteral("language-option-") + QString::fromLatin1(code);
  QTimer picker;
  picker.setInterval(20);
  QObject::connect(&picker, &QTimer::timeout, [&] {
    if (QWidget* option = program.shown(row); option && isOnScreen(option)) {
      picker.stop();
      program.click(option);
    }
  });
  picker.start();
  if (!program.click(QStringLiteral("language-menu-button"))) return false;
  return waitUntil([&] { return !picker.isActive() && !program.shown(row); });
}

TEST(Shell, TheLanguageSwitchesToEnglishAndBackToSimplifiedChinese) {
  RunningProgram program({"--demo"});
  ASSERT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));
  EXPECT_EQ(program.window().windowTitle(), titleIn(AppLocale::zhCN()));

  ASSERT_TRUE(chooseLanguage(program, "en"));
  EXPECT_TRUE(
      waitUntil([&] { return program.window().windowTitle() == titleIn(AppLocale::en()); }));
  EXPECT_EQ(program.connectionStatus(), QStringLiteral("Connected"));

  ASSERT_TRUE(chooseLanguage(program, "zh_CN"));
  EXPECT_TRUE(
      waitUntil([&] { return program.window().windowTitle() == titleIn(AppLocale::zhCN()); }));
  EXPECT_EQ(program.connectionStatus(), uiTr("connection.connected"));
  EXPECT_TRUE(program.showsIdentifiedBoard(kFactoryVersion));
}

TEST(Shell, TenTapsOnTheLogoUnlockTheQcPageWhichReadsTheBoardsRecord) {
  RunningProgram program({"--demo"});
  ASSERT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));
  ASSERT_TRUE(program.openDestination(destination::kAbout));
  const auto railSize = [&] { return program.shell().rail()->entries().size(); };
  const std::size_t before = railSize();
  for (int tap = 0; tap < 10; ++tap)
    ASSERT_TRUE(program.click(QStringLiteral("about-logo")));
  ASSERT_TRUE(waitUntil([&] { return railSize() == before + 1; }));

  ASSERT_TRUE(program.openDestination(destination::kQcInfo));
  auto* first = program.waitForShown<QcEntryCard>(QStringLiteral("qc-entry-1"));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(waitUntil([&] {
    const QString text = first->textLabel()->text();
    return !text.isEmpty() && text != uiTr("qcInfo.loading") && text != uiTr("qcInfo.unavailable");
  })) << first->textLabel()->text().toStdString();
  EXPECT_EQ(program.visibleErrorTexts(), QStringList());
}

}  // namespace
}  // namespace vantrel::testing
