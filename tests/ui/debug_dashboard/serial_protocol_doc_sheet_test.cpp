/*
 * Checks the modal sheet that shows the serial protocol document on the debug dashboard. It covers
 * which packaged file each UI language asks for, the loading, loaded and failed states, and that
 * closing deletes the sheet. The fixture opens sheets through showSerialProtocolDocSheet with a
 * reader lambda that records each requested path and returns scripted content, so a test can tell
 * whether and when reading happened. Reading is deferred to the virtual scheduler: a sheet stays
 * loading until runUntilIdle runs, and a sheet closed before that reads nothing.
 */
#include "features/debug_dashboard/serial_protocol_doc_sheet.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

#include "debug_dashboard_test_support.h"
#include "features/debug_dashboard/markdown_view.h"
#include "features/debug_dashboard/serial_protocol_doc_asset.h"
#include "features/sensor_display/polling_controls.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/spinner.h"

namespace vantrel {
namespace {

class SerialProtocolDocSheetTest : public testing::DebugDashboardFixture {
 protected:
  // Closes any sheet still open and flushes deferred deletes before the base fixture tears down
  // the page the sheet sits over; the QPointer is already null if a test closed the sheet itself.
  void TearDown() override {
    if (sheet) sheet->close();
    testing::flushDeletes();
    DebugDashboardFixture::TearDown();
  }

  // Opens the sheet over the page with a reader that records what it was asked for.
  void open(std::optional<std::string> content) {
    // The lambda captures content by value, so every call returns the same optional; an empty
    // optional plays the part of a file that cannot be read.
    sheet =
        showSerialProtocolDocSheet(page.get(), scheduler, [this, content](const std::string& path) {
          requested.push_back(path);
          return content;
        });
  }

  // QPointer clears itself when the sheet is deleted, which the close checks rely on to prove the
  // sheet is really gone.
  QPointer<SerialProtocolDocSheet> sheet;
  std::vector<std::string> requested;
};

TEST_F(SerialProtocolDocSheetTest, TheDocumentButtonOpensTheDocumentOfTheCurrentLanguage) {
  const struct {
    AppLocale locale;
    const char* path;
    const char* heading;
  } cases[] = {
      {AppLocale::zhTW(), "assets/docs/serial_protocol_zh_TW.md", "循線感測器板序列埠通訊協定"},
      {AppLocale::zhCN(), "assets/docs/用户串口文档.md", "循线传感器板串口通信协议"},
      {AppLocale::en(), "assets/docs/serial_protocol_en.md",
       "Serial protocol of the line-tracking sensor board"},
      {AppLocale::ja(), "assets/docs/serial_protocol_ja.md",
       "ライントレースセンサーボードのシリアル通信プロトコル"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.code());
    // The language is set before the click because the sheet takes its document path when it
    // opens; the path is checked while still loading, before the scheduler runs the read.
    testing::useUiLanguage(c.locale);
    page->pollingControls()->documentButton()->click();
    sheet = page->documentSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isModal());
    EXPECT_EQ(sheet->documentPath(), c.path);
    EXPECT_EQ(sheet->documentState(), SerialProtocolDocSheet::DocumentState::loading);
    scheduler.runUntilIdle();
    ASSERT_EQ(sheet->documentState(), SerialProtocolDocSheet::DocumentState::loaded);
    // Only the first line of the rendered text is compared, so the heading is checked without
    // depending on the rest of the document.
    EXPECT_EQ(sheet->documentView()->toPlainText().section(QLatin1Char('\n'), 0, 0),
              QString::fromUtf8(c.heading));
    EXPECT_TRUE(sheet->documentView()->toPlainText().contains("AA 01 01 00 21 90 BB"));
    EXPECT_EQ(sheet->titleLabel()->text(), testing::text("debugDashboard.serialDoc.title"));
    EXPECT_EQ(sheet->closeButton()->toolTip(), testing::text("debugDashboard.serialDoc.close"));
    sheet->closeButton()->click();
    // Deferred deletes are flushed so the closed sheet is destroyed before the next language opens
    // a new one.
    testing::flushDeletes();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(page->documentSheet(), nullptr);
  }
}

TEST_F(SerialProtocolDocSheetTest, ShowsProgressWhileLoadingAndTheDocumentAfterwards) {
  open(
      "# Title\n\nSome `code` and a [link](https://example.com).\n\n| a | b |\n|---|---|\n"
      "| 1 | 2 |\n\n```\nAA 01\n```\n");
  // isHidden and isVisibleTo are used instead of isVisible, which would also depend on whether the
  // page itself is shown.
  EXPECT_FALSE(sheet->spinner()->isHidden());
  EXPECT_TRUE(sheet->spinner()->isVisibleTo(sheet));
  // Nothing is read while opening; the reader runs only once the scheduler reaches the queued
  // load.
  EXPECT_TRUE(requested.empty());
  scheduler.runUntilIdle();
  EXPECT_EQ(requested, std::vector<std::string>{"assets/docs/serial_protocol_en.md"});
  EXPECT_FALSE(sheet->spinner()->isVisibleTo(sheet));
  EXPECT_TRUE(sheet->documentView()->isVisibleTo(sheet));
  EXPECT_TRUE(sheet->documentView()->isReadOnly());
  // Text can be selected, links are not followed.
  EXPECT_EQ(sheet->documentView()->textInteractionFlags(),
            Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  EXPECT_TRUE(sheet->documentView()->toPlainText().startsWith(QStringLiteral("Title")));
  // The panel takes 82 percent of the page height, truncated: a 700 pixel high page would give a
  // 574 pixel panel.
  EXPECT_EQ(sheet->panel()->height(), static_cast<int>(page->height() * 0.82));
}

TEST_F(SerialProtocolDocSheetTest, ADocumentThatCannotBeLoadedShowsTheFailureAndTheSheetStaysOpen) {
  // A missing file and an empty string both end in the failed state, so an empty document is never
  // shown as loaded.
  for (const std::optional<std::string>& content :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    SCOPED_TRACE(content ? "empty" : "missing");
    open(content);
    scheduler.runUntilIdle();
    EXPECT_EQ(sheet->documentState(), SerialProtocolDocSheet::DocumentState::failed);
    EXPECT_TRUE(sheet->failureLabel()->isVisibleTo(sheet));
    EXPECT_EQ(sheet->failureLabel()->text(), testing::text("debugDashboard.serialDoc.loadFailure"));
    EXPECT_EQ(sheet->failureLabel()->property("role").toString(), QStringLiteral("error"));
    EXPECT_TRUE(sheet->isVisible());
    sheet->closeButton()->click();
    testing::flushDeletes();
    EXPECT_TRUE(sheet.isNull());
  }
}

TEST_F(SerialProtocolDocSheetTest, ASheetClosedBeforeItLoadedReadsNothing) {
  open("# Never read");
  // Closing and flushing deletes before the scheduler runs checks that the queued load finds the
  // sheet gone and never calls the reader.
  sheet->close();
  testing::flushDeletes();
  scheduler.runUntilIdle();
  EXPECT_TRUE(sheet.isNull());
  EXPECT_TRUE(requested.empty());
}

TEST_F(SerialProtocolDocSheetTest, EveryPackagedDocumentIsThere) {
  for (const char* code : {"zh_CN", "zh_TW", "en", "ja"}) {
    const AppLocale& locale = AppLocale::fromCode(code);
    // Reads the real packaged assets rather than a scripted reader, and requires each to exist and
    // be longer than 1000 bytes.
    const std::optional<std::string> text =
        readPackagedAsset(serialProtocolDocAssetForLocale(locale.locale()));
    ASSERT_TRUE(text.has_value()) << code;
    EXPECT_GT(text->size(), 1000u) << code;
  }
  // An unknown asset path yields nullopt, not an empty string.
  EXPECT_EQ(readPackagedAsset("assets/docs/missing.md"), std::nullopt);
}

}  // namespace
}  // namespace vantrel
