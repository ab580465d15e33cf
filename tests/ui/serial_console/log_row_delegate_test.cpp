#include <gtest/gtest.h>

#include <QListView>
#include <QStringListModel>

#include "features/serial_console/log_row_delegate.h"
#include "ui/ui_test_support.h"

namespace vantrel::serial_console {
namespace {

class LogRowDelegateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.setModel(&model);
    view.setItemDelegate(delegate);
    view.resize(900, 400);
    view.show();
  }

  int rowHeight(const QString& hex) {
    model.setStringList({hex});
    return delegate->sizeHint(QStyleOptionViewItem(), model.index(0)).height();
  }

  // The application comes first: the view below needs it, even when this test runs alone.
  QApplication& application = testing::uiApplication();
  QListView view;
  QStringListModel model;
  LogRowDelegate* delegate = new LogRowDelegate(&view);
};

TEST_F(LogRowDelegateTest, RowHeightsFollowTheTextAndTheWidth) {
  const QString shortHex = QStringLiteral("55 AA 01");
  QString longHex;
  for (int i = 0; i < 64; ++i)
    longHex += QStringLiteral("A5 ");
  const int oneLine = rowHeight(shortHex);
  const int wideLong = rowHeight(longHex);
  EXPECT_GT(wideLong, oneLine);

  // Narrower, the same long text wraps onto more lines; the short one stays on one.
  view.resize(420, 400);
  EXPECT_GT(rowHeight(longHex), wideLong);
  EXPECT_EQ(rowHeight(shortHex), oneLine);

  view.resize(900, 400);
  EXPECT_EQ(rowHeight(longHex), wideLong);
}

}  // namespace
}  // namespace vantrel::serial_console
