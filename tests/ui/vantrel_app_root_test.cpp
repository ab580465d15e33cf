/*
 * Tests the application root: choosing the startup language from a stored preference, storing a
 * language the user picks, making Qt's own texts and the Han font face follow the language,
 * answering port requests before any window is shown, and disposing its controllers when it is
 * destroyed. Each test builds a root through startRoot(), which points the preferences at an INI
 * file in a temporary directory of the fixture, fixes both wall clocks, and keeps the port picker
 * the root hands to the transport factory. Because store() opens the same file on every call,
 * values a test writes before startRoot() are what the new root reads.
 */
#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QLabel>
#include <QLibraryInfo>
#include <QRawFont>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTranslator>
#include <memory>

#include "app/vantrel_app.h"
#include "app/vantrel_app_root.h"
#include "features/shell/app_shell.h"
#include "features/shell/top_bar.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/ui/elided_label.h"
#include "shared/ui/theme.h"
#include "support/fake_serial_transport.h"
#include "ui_test_support.h"

namespace vantrel {
namespace {

using testing::FakeSerialTransportFactory;

class VantrelAppRootTest : public ::testing::Test {
 protected:
  // The application object must exist before the root creates any widget.
  void SetUp() override { testing::uiApplication(); }

  // Each call opens a new QSettings on one file in this fixture's temporary directory, so a test
  // can seed or inspect values around a root's life; the file goes away with the fixture.
  std::shared_ptr<QSettings> store() const {
    return std::make_shared<QSettings>(directory.filePath("preferences.ini"), QSettings::IniFormat);
  }
  std::unique_ptr<VantrelAppRoot> startRoot() {
    VantrelAppRootOptions options;
    // The root passes its port picker to this factory callback; keeping it lets a test call the
    // picker directly. The fake factory runs on the fixture's virtual scheduler.
    options.createTransportFactory = [this](SerialPortPicker picker) {
      picker_ = std::move(picker);
      return std::make_shared<FakeSerialTransportFactory>(scheduler);
    };
    options.preferences = store();
    // Fixed clocks keep time-stamped values the same from run to run.
    options.serialWallClock = [] { return WallClockTime{}; };
    options.sessionWallClock = [] { return std::int64_t{0}; };
    return std::make_unique<VantrelAppRoot>(scheduler, std::move(options));
  }
  QString shownTitle(const VantrelAppRoot& root) const {
    return root.app()->shell()->topBar()->findChild<ElidedLabel*>("top-bar-title")->text();
  }
  // The title in a locale's own document.
  static QString titleIn(const AppLocale& locale) {
    // Loads the locale's document on its own, so the expected title does not depend on what the
    // root installed.
    return toQString(AppLocalization::load(&readPackagedTranslation, locale).tr("app.title"));
  }

  QTemporaryDir directory;
  VirtualScheduler scheduler;
  SerialPortPicker picker_;
};

TEST_F(VantrelAppRootTest, AnEmptyStoreStartsInSimplifiedChinese) {
  auto root = startRoot();
  EXPECT_EQ(root->currentLocale(), AppLocale::zhCN());
  EXPECT_EQ(shownTitle(*root), titleIn(AppLocale::zhCN()));
}

// The stored code must match exactly: an upper-case variant, a hyphenated variant, an unknown
// language and an empty string all fall back to zhCN, while "zh_TW" and "ja" are taken as stored.
TEST_F(VantrelAppRootTest, StoredCodesOtherThanTheFourStartInSimplifiedChinese) {
  const struct {
    const char* stored;
    const AppLocale& expected;
  } cases[] = {{"ZH_CN", AppLocale::zhCN()}, {"fr", AppLocale::zhCN()},
               {"zh-TW", AppLocale::zhCN()}, {"", AppLocale::zhCN()},
               {"zh_TW", AppLocale::zhTW()}, {"ja", AppLocale::ja()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Written before startRoot(), so the new root reads it when it starts.
    store()->setValue(VantrelAppRoot::kLocaleKey, QString::fromLatin1(c.stored));
    auto root = startRoot();
    EXPECT_EQ(root->currentLocale(), c.expected);
    EXPECT_EQ(shownTitle(*root), titleIn(c.expected));
  }
}

TEST_F(VantrelAppRootTest, AChosenLanguageIsStoredAndShownOnTheNextStart) {
  {
    // The inner scope destroys this root before the second one starts, so the second sees only
    // what was stored.
    auto root = startRoot();
    root->changeLocale(AppLocale::en());
    EXPECT_EQ(root->currentLocale(), AppLocale::en());
    EXPECT_EQ(shownTitle(*root), titleIn(AppLocale::en()));
    EXPECT_EQ(store()->value(VantrelAppRoot::kLocaleKey).toString(), QStringLiteral("en"));
  }
  auto next = startRoot();
  EXPECT_EQ(next->currentLocale(), AppLocale::en());
  EXPECT_EQ(shownTitle(*next), titleIn(AppLocale::en()));
}

// The face that draws a Han character in `font`.
QString hanFace(const QFont& font) {
  // Laying out one Han character and reading the family of the first glyph run's raw font gives
  // the face that actually draws it, which can differ from the family the font asks for. An empty
  // string means no run was produced.
  QTextLayout layout(QStringLiteral("語"), font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

// Qt's own text for "Copy" in a text field's menu, from the system's translations of `code`.
QString qtCopyTextIn(const QString& code) {
  // If qtbase_<code> cannot be loaded the test is marked failed, but the lookup still runs and
  // QTranslator returns an empty string for a text it does not have.
  QTranslator translator;
  EXPECT_TRUE(translator.load(QStringLiteral("qtbase_") + code,
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      << "Qt's translations (qt6-translations-l10n) are missing";
  return translator.translate("QLineEdit", "&Copy");
}

TEST_F(VantrelAppRootTest, QtsOwnTextsAndTheChineseJapaneseFaceFollowTheLanguage) {
  auto root = startRoot();
  // A label that exists before the language changes; the checks after each changeLocale show its
  // Han face follows the language too.
  QLabel existing;
  existing.setFont(theme::font(theme::TextRole::label));
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), qtCopyTextIn("zh_CN"));
  EXPECT_EQ(hanFace(existing.font()), QStringLiteral("Noto Sans CJK SC"));

  root->changeLocale(AppLocale::ja());
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), qtCopyTextIn("ja"));
  // Without this, both sides being equal, for example both empty, could let the comparisons above
  // pass without telling the languages apart.
  EXPECT_NE(qtCopyTextIn("ja"), qtCopyTextIn("zh_CN"));
  EXPECT_EQ(hanFace(existing.font()), QStringLiteral("Noto Sans CJK JP"));
  EXPECT_EQ(hanFace(theme::font(theme::TextRole::body)), QStringLiteral("Noto Sans CJK JP"));
  EXPECT_EQ(hanFace(QApplication::font()), QStringLiteral("Noto Sans CJK JP"));

  root->changeLocale(AppLocale::en());
  // In English Qt's source text comes back, and Han characters return to the SC face.
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copy"));
  EXPECT_EQ(hanFace(existing.font()), QStringLiteral("Noto Sans CJK SC"));
}

TEST_F(VantrelAppRootTest, AskingForAPortBeforeAnythingIsShownYieldsNone) {
  auto root = startRoot();
  ASSERT_TRUE(picker_);
  bool listed = false;
  // The lister records whether it was called; with no window shown the picker yields no port
  // without ever listing ports.
  auto pick = picker_([&listed]() -> Task<std::vector<SerialPortDescriptor>> {
    listed = true;
    co_return std::vector<SerialPortDescriptor>{};
  });
  pick.start();
  // The virtual scheduler runs the picking task to its end without real time passing.
  scheduler.runUntilIdle();
  ASSERT_TRUE(pick.isReady());
  EXPECT_FALSE(pick.result().has_value());
  EXPECT_FALSE(listed);
}

TEST_F(VantrelAppRootTest, EndingTheApplicationDisposesBothControllers) {
  auto root = startRoot();
  std::shared_ptr<SerialConnectionController> serial = root->serialController();
  std::shared_ptr<DeviceSessionController> session = root->sessionController();
  EXPECT_TRUE(serial->hasListeners());  // the session listens to the link
  // The controllers are held here through shared pointers, so they outlive the root and their
  // disposal can be checked after it is gone.
  root.reset();
  EXPECT_TRUE(session->isNotifierDisposed());
  EXPECT_TRUE(serial->isNotifierDisposed());
}

}  // namespace
}  // namespace vantrel
