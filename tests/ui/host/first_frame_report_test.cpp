// The start-up benchmark's first frame: the window's first paint on screen, not a draw of it made
// before it is shown.

#include "first_frame_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "ui/ui_test_support.h"

namespace vantrel {
namespace {

TEST(FirstFrameReport, ADrawBeforeShowingIsNotReportedThePaintOnScreenIs) {
  testing::uiApplication();
  QWidget window;
  window.resize(320, 200);
  new FirstFrameReport(window);

  ::testing::internal::CaptureStdout();
  (void)window.grab();
  QCoreApplication::processEvents();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

  ::testing::internal::CaptureStdout();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  EXPECT_THAT(::testing::internal::GetCapturedStdout(),
              ::testing::MatchesRegex("first-frame resident-kib=[0-9]+\n"));
}

}  // namespace
}  // namespace vantrel
