#include "features/sensor_display/sensor_bar_chart.h"

#include <gtest/gtest.h>

#include <QImage>

#include "../ui_test_support.h"

namespace vantrel {
namespace {

class SensorBarChartTest : public ::testing::Test {
 protected:
  SensorBarChartTest() { chart.resize(600, SensorBarChart::kHeight); }

  // The application exists before the first widget is made, also when this test runs alone.
  struct ApplicationFirst {
    ApplicationFirst() { testing::uiApplication(); }
  } application;
  SensorBarChart chart;
};

TEST_F(SensorBarChartTest, TheAxesAreDrawnOncePerSizeWhileTheBarsMove) {
  const QImage empty = chart.grab().toImage();
  const qint64 axes = chart.axesImageKey();
  chart.setValues({255, 200, 150, 100, 80, 60, 40, 20});
  const QImage filled = chart.grab().toImage();
  EXPECT_NE(filled, empty);
  EXPECT_EQ(chart.axesImageKey(), axes);

  chart.resize(700, SensorBarChart::kHeight);
  chart.grab();
  EXPECT_NE(chart.axesImageKey(), axes);
}

}  // namespace
}  // namespace vantrel
