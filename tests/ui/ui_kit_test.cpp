/*
 * Checks the shared widgets and helpers the pages are built from: channel tiles, label measuring
 * helpers, labels that keep their layout, the frame clock that steps value and colour transitions,
 * the flow layout, status pills and the page header. Many tests set up a plain QLabel the same way
 * as the widget under test and require equal sizes, heights or pixels, so the custom widgets must
 * keep behaving like QLabel. Event counters check that tooltips and layouts are updated only when
 * asked for or when a size really changes.
 */
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QToolTip>
#include <functional>
#include <set>
#include <utility>

#include "shared/ui/clamped_label.h"
#include "shared/ui/color_transition.h"
#include "shared/ui/elided_label.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/frame_clock.h"
#include "shared/ui/kept_layout_label.h"
#include "shared/ui/label_text_size.h"
#include "shared/ui/page_header.h"
#include "shared/ui/section_card.h"
#include "shared/ui/sensor_channel_tile.h"
#include "shared/ui/status_pill.h"
#include "shared/ui/value_transition.h"
#include "shared/ui/wrapped_label.h"
#include "ui_test_support.h"

namespace vantrel {
namespace {

using testing::EventCounter;

class UiKitTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::useLocale(AppLocale::en()); }
};

// The tooltip shown to a user who points at `widget`.
QString tooltipShownFor(QWidget& widget) {
  // Sends the ToolTip help event a hovering pointer would produce, at (2, 2) inside the widget,
  // then hides the tip so the next call starts with none shown.
  QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget.mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(&widget, &help);
  const QString shown = QToolTip::text();
  QToolTip::hideText();
  return shown;
}

TEST_F(UiKitTest, ChannelTileShowsTwoOrThreeLinesAndDescribesItselfInItsTooltip) {
  // Made without a value, the tile shows two lines; its tooltip and accessible name join the lines
  // with spaces.
  SensorChannelTile plain(3, true, QStringLiteral("On"));
  EXPECT_EQ(plain.lines(), (QStringList{"CH3", "On"}));
  EXPECT_EQ(tooltipShownFor(plain), QStringLiteral("CH3 On"));
  EXPECT_EQ(plain.accessibleName(), QStringLiteral("CH3 On"));
  EXPECT_EQ(plain.width(), SensorChannelTile::kWidth);

  SensorChannelTile valued(8, false, QStringLiteral("Value"), QStringLiteral("128"));
  EXPECT_EQ(valued.lines(), (QStringList{"CH8", "Value", "128"}));
  EXPECT_EQ(tooltipShownFor(valued), QStringLiteral("CH8 Value 128"));
  EXPECT_EQ(valued.accessibleName(), QStringLiteral("CH8 Value 128"));
}

TEST_F(UiKitTest, ChannelTileTooltipFollowsItsLinesWhenAskedForAndNotOnEveryValue) {
  SensorChannelTile tile(2, false, QStringLiteral("Off"), QStringLiteral("12"));
  // Counts ToolTipChange: changing the value or label does not set the tooltip; only asking for it
  // does, and only when the lines differ from the last tooltip.
  EventCounter changes(tile, QEvent::ToolTipChange);
  for (const char* value : {"13", "14", "13"})
    tile.setValue(QString::fromLatin1(value));
  tile.setLabel(QStringLiteral("On"));
  EXPECT_EQ(changes.count, 0);
  EXPECT_EQ(tooltipShownFor(tile), QStringLiteral("CH2 On 13"));
  // Asked again with nothing changed, the tooltip is not set again, so the count stays 1.
  EXPECT_EQ(tooltipShownFor(tile), QStringLiteral("CH2 On 13"));
  EXPECT_EQ(changes.count, 1);
  tile.setValue(std::nullopt);
  EXPECT_EQ(tile.lines(), (QStringList{"CH2", "On"}));
  EXPECT_EQ(tooltipShownFor(tile), QStringLiteral("CH2 On"));
  EXPECT_EQ(changes.count, 2);
}

TEST_F(UiKitTest, ChannelTileAccessibleNameFollowsItsLinesWhileAnAssistiveToolListens) {
  SensorChannelTile tile(2, false, QStringLiteral("Off"), QStringLiteral("12"));
  tile.setValue(QStringLiteral("13"));
  // A tool that starts listening finds the lines as they are, and every change after.
  QAccessible::setActive(true);
  EXPECT_EQ(tile.accessibleName(), QStringLiteral("CH2 Off 13"));
  tile.setLabel(QStringLiteral("On"));
  EXPECT_EQ(tile.accessibleName(), QStringLiteral("CH2 On 13"));
  tile.setValue(std::nullopt);
  EXPECT_EQ(tile.accessibleName(), QStringLiteral("CH2 On"));
  EXPECT_EQ(tile.toolTip(), QStringLiteral("CH2 On"));
  QAccessible::setActive(false);
  // With no listener the name lags behind again until the tooltip is asked for, which brings the
  // accessible name up to date as well.
  tile.setValue(QStringLiteral("9"));
  EXPECT_EQ(tile.accessibleName(), QStringLiteral("CH2 On"));
  EXPECT_EQ(tooltipShownFor(tile), QStringLiteral("CH2 On 9"));
  EXPECT_EQ(tile.accessibleName(), QStringLiteral("CH2 On 9"));
}

TEST_F(UiKitTest, ChannelTileGrowsForALabelOnTwoLinesInsteadOfOverlappingTheOthers) {
  // At the tile's own width "Stored values" takes two lines, which the assert below confirms
  // before the layout checks.
  SensorChannelTile tile(1, false, QStringLiteral("Stored values"), QStringLiteral("4095"));
  tile.resize(tile.sizeHint());
  tile.layout()->activate();
  const QList<QLabel*> lines = tile.findChildren<QLabel*>();
  ASSERT_EQ(lines.size(), 3);
  QLabel* label = lines[1];
  ASSERT_EQ(label->text(), QStringLiteral("Stored values"));
  ASSERT_GT(label->heightForWidth(label->width()), label->fontMetrics().height());  // it wraps
  for (QLabel* line : lines) {
    SCOPED_TRACE(line->text().toStdString());
    EXPECT_GE(line->height(), line->hasHeightForWidth() && line->wordWrap()
                                  ? line->heightForWidth(line->width())
                                  : line->sizeHint().height());
    EXPECT_TRUE(tile.rect().contains(line->geometry()));
  }
  // The lines stack in child order without overlapping.
  EXPECT_LE(lines[0]->geometry().bottom(), label->geometry().top());
  EXPECT_LE(label->geometry().bottom(), lines[2]->geometry().top());
  // The label takes the height a free label with its font and text asks for at its width.
  for (const QString& text : {QStringLiteral("On"), QStringLiteral("Stored values")}) {
    // Setting the one-line text after the two-line one checks that the label also shrinks back to
    // the height its text needs.
    tile.setLabel(text);
    QLabel free(text);
    free.setFont(label->font());
    free.setWordWrap(true);
    EXPECT_EQ(label->height(), free.heightForWidth(label->width())) << text.toStdString();
  }
}

TEST_F(UiKitTest, LabelTextSizeIsTheSizeTheLabelAsksForWithThatText) {
  QFont big = theme::font(theme::TextRole::value);
  big.setPixelSize(20);
  struct Case {
    QString text;
    bool wrap;
    Qt::Alignment alignment;
    int margin;
    QMargins contents;
    QFont font;
  };
  const Case cases[] = {
      {QStringLiteral("-3512"), false, Qt::AlignLeft | Qt::AlignVCenter, 0, {}, big},
      {QStringLiteral("--"), false, Qt::AlignCenter, 3, {1, 2, 3, 4}, big},
      {QStringLiteral("On"), true, Qt::AlignLeft | Qt::AlignVCenter, 0, {}, QFont()},
      {QStringLiteral("Stored values of the board"),
       true,
       Qt::AlignRight,
       2,
       {4, 1, 0, 5},
       QFont()},
  };
  constexpr int width = 76;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    QLabel measured;
    measured.setFont(c.font);
    measured.setWordWrap(c.wrap);
    measured.setAlignment(c.alignment);
    measured.setMargin(c.margin);
    measured.setContentsMargins(c.contents);
    // A fixed size the text does not fit: not a floor for the measure.
    measured.setFixedSize(3, 3);
    QLabel free(c.text);
    free.setFont(c.font);
    free.setWordWrap(c.wrap);
    free.setAlignment(c.alignment);
    free.setMargin(c.margin);
    free.setContentsMargins(c.contents);
    // labelTextSize takes font, wrapping, alignment and margins from measured, but the text and
    // width from its arguments; a wrapping case is checked only on height, a one-line case on its
    // whole size hint.
    const QSize size = labelTextSize(measured, c.text, width);
    if (c.wrap) {
      EXPECT_EQ(size.height(), free.heightForWidth(width));
    } else {
      EXPECT_EQ(size, free.sizeHint());
    }
  }
}

TEST_F(UiKitTest, LabelTextMeasureGivesEachTextInTurnTheSizeTheLabelAsksFor) {
  // Numbers, texts that are no numbers and texts again, then the same in other fonts: each
  // measured after the one before it.
  const QString texts[] = {
      QStringLiteral("-3512"), QStringLiteral("-1111"), QStringLiteral("4"),
      QStringLiteral("7"),     QStringLiteral("-"),     QStringLiteral("--"),
      QStringLiteral("1-1"),   QStringLiteral("12"),    QStringLiteral("80"),
      QStringLiteral("-0"),    QStringLiteral("1.5"),   QStringLiteral("-3512"),
      QStringLiteral("7")};
  QFont value = theme::font(theme::TextRole::value);
  value.setWeight(QFont::ExtraBold);
  QFont serif(QStringLiteral("serif"));
  serif.setPixelSize(17);
  QLabel measured;
  measured.setMargin(2);
  // The texts repeat and the font changes between rounds, so a measure that reused an answer for
  // another text or font would give a wrong size here.
  LabelTextMeasure measure;
  for (const QFont& font : {value, theme::font(theme::TextRole::body), serif}) {
    measured.setFont(font);
    for (const QString& text : texts) {
      SCOPED_TRACE(font.toString().toStdString() + " " + text.toStdString());
      QLabel free(text);
      free.setFont(font);
      free.setMargin(2);
      EXPECT_EQ(measure(measured, text), free.sizeHint());
    }
  }
}

// A label and a kept-layout label set up alike, side by side: each grab of the pair compares
// what the two draw.
struct LabelPair {
  QLabel plain;
  KeptLayoutLabel kept;

  template <typename Change>
  void apply(Change change) {
    change(plain);
    change(kept);
  }
  // Sizes must match first, or the image comparison would fail for a reason other than what is
  // drawn.
  void expectSameDrawing(const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(kept.size(), plain.size());
    EXPECT_EQ(kept.grab().toImage(), plain.grab().toImage());
  }
};

TEST_F(UiKitTest, KeptLayoutLabelDrawsWhatALabelDrawsInEveryLanguage) {
  // The channel tiles' labels of every page; "Stored values" takes two lines in English.
  const char* const keys[] = {"debugDashboard.digital.on",   "debugDashboard.digital.off",
                              "debugDashboard.analog.value", "simulation.digital.on",
                              "simulation.digital.off",      "calibration.data.channel"};
  struct Shape {
    const char* name;
    bool wrap;
    Qt::Alignment alignment;
    int margin;
    int indent;
    QSize extra;  // beyond the text's own size
  };
  const Shape shapes[] = {
      {"as on a tile", true, Qt::AlignLeft | Qt::AlignVCenter, 0, -1, {0, 0}},
      {"centred in more room", true, Qt::AlignCenter, 2, -1, {0, 13}},
      {"on one line to the right", false, Qt::AlignRight | Qt::AlignBottom, 1, 5, {9, 3}},
  };
  constexpr int tileTextWidth = 76;
  bool sawTwoLines = false;
  for (const AppLocale& locale : AppLocale::values()) {
    testing::useLocale(locale);
    for (const char* key : keys) {
      const QString text = testing::text(key);
      for (const Shape& shape : shapes) {
        LabelPair pair;
        pair.apply([&](QLabel& label) {
          label.setFont(theme::font(theme::TextRole::body));
          label.setWordWrap(shape.wrap);
          label.setAlignment(shape.alignment);
          label.setMargin(shape.margin);
          label.setIndent(shape.indent);
          label.setText(text);
          // Each label is measured on its own, and the two results must agree, as
          // expectSameDrawing asserts before it compares pixels.
          label.setFixedSize(labelTextSize(label, text, tileTextWidth) + shape.extra);
        });
        // A wrapping label at least two font lines tall has wrapped; sawTwoLines proves at least
        // one case covered more than one line.
        if (shape.wrap) sawTwoLines |= pair.plain.height() >= 2 * pair.plain.fontMetrics().height();
        pair.expectSameDrawing(std::string(locale.code()) + " " + key + " " + shape.name);
      }
    }
  }
  EXPECT_TRUE(sawTwoLines);
  // Puts the locale back so code that runs after this test does not inherit the last one tried.
  testing::useLocale(AppLocale::en());
}

// Each change is made to both labels, and the kept one must then draw what the plain label draws,
// through new text, size, font, alignment, line break and enabled state.
TEST_F(UiKitTest, KeptLayoutLabelLaysOutAgainForANewTextFontOrSize) {
  LabelPair pair;
  pair.apply([](QLabel& label) {
    label.setWordWrap(true);
    label.setText(QStringLiteral("On line"));
    label.setFixedSize(76, 40);
  });
  pair.expectSameDrawing("first text");
  pair.apply([](QLabel& label) { label.setText(QStringLiteral("Stored values")); });
  pair.expectSameDrawing("new text");
  pair.apply([](QLabel& label) { label.setFixedSize(120, 40); });
  pair.expectSameDrawing("wider");
  pair.apply([](QLabel& label) { label.setFont(theme::font(theme::TextRole::value)); });
  pair.expectSameDrawing("new font");
  pair.apply([](QLabel& label) { label.setAlignment(Qt::AlignRight | Qt::AlignTop); });
  pair.expectSameDrawing("new alignment");
  pair.apply([](QLabel& label) { label.setText(QStringLiteral("Off line\nnext")); });
  pair.expectSameDrawing("line break");
  pair.apply([](QLabel& label) { label.setEnabled(false); });
  pair.expectSameDrawing("disabled");
}

TEST_F(UiKitTest, WrappedLabelMeasuresAsAWrappingQLabelThroughEveryChangeOfWhatItMeasures) {
  WrappedLabel kept;
  QLabel label;
  label.setWordWrap(true);
  // Each change is made to both labels after the kept one has measured, so a stale measure
  // shows as a difference.
  const std::pair<const char*, std::function<void(QLabel&)>> changes[] = {
      {"a text", [](QLabel& l) { l.setText(QStringLiteral("Read from the board each time")); }},
      {"a longer text",
       [](QLabel& l) {
         l.setText(QStringLiteral("Read from the board each time it connects, then kept"));
       }},
      {"a Chinese text",
       [](QLabel& l) { l.setText(QStringLiteral("每次连接时自动从传感器板读取")); }},
      {"a bigger font", [](QLabel& l) { l.setFont(theme::font(theme::TextRole::cardTitle)); }},
      {"contents margins", [](QLabel& l) { l.setContentsMargins(3, 1, 7, 2); }},
      {"a margin", [](QLabel& l) { l.setMargin(4); }},
      {"an indent", [](QLabel& l) { l.setIndent(9); }},
      {"an alignment", [](QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
      {"a minimum width", [](QLabel& l) { l.setMinimumWidth(150); }},
      {"a maximum width", [](QLabel& l) { l.setMaximumWidth(120); }},
      {"no wrapping", [](QLabel& l) { l.setWordWrap(false); }},
      {"a style sheet's font and border",
       [](QLabel& l) {
         l.setWordWrap(true);
         l.setStyleSheet(QStringLiteral("font-size: 21px; border: 3px solid black;"));
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change(kept);
    change(label);
    EXPECT_EQ(kept.sizeHint(), label.sizeHint());
    EXPECT_EQ(kept.minimumSizeHint(), label.minimumSizeHint());
    // 90 comes more than once, so a width measured earlier is asked for again after other widths
    // and must still give the plain label's answer.
    for (const int width : {40, 90, 90, 160, 400, 90}) {
      EXPECT_EQ(kept.heightForWidth(width), label.heightForWidth(width)) << width;
    }
  }
}

TEST_F(UiKitTest, ClampedLabelKeepsItsLinesOnlyForTheTextAndFontTheyWereLaidOutIn) {
  ClampedLabel kept(2);
  const auto expectLinesOfAFreshLabel = [&kept](const char* what) {
    SCOPED_TRACE(what);
    ClampedLabel fresh(2);
    fresh.setFont(kept.font());
    fresh.setText(kept.text());
    // The widths go back to 60 after 140, so lines laid out for one width cannot stand in for
    // another.
    for (const int width : {60, 140, 60, 400}) {
      EXPECT_EQ(kept.displayedLines(width), fresh.displayedLines(width)) << width;
      EXPECT_EQ(kept.heightForWidth(width), fresh.heightForWidth(width)) << width;
    }
  };
  kept.setText(QStringLiteral("Read from the board after connecting"));
  expectLinesOfAFreshLabel("a text");
  // At 400 pixels the text fits on one line; at 60 it takes two.
  EXPECT_EQ(kept.displayedLines(400).size(), 1);
  EXPECT_EQ(kept.displayedLines(60).size(), 2);
  kept.setFont(theme::font(theme::TextRole::pageTitle));
  expectLinesOfAFreshLabel("a bigger font");
  kept.setText(QStringLiteral("Read"));
  expectLinesOfAFreshLabel("a shorter text");
  kept.setText(QStringLiteral("每次连接时自动从传感器板读取"));
  expectLinesOfAFreshLabel("a Chinese text");
}

TEST_F(UiKitTest, ChannelTileTakesNewValuesAndLabelsOfTheSameHeightWithoutLayingOutThePage) {
  QWidget page;
  auto* tile = new SensorChannelTile(4, false, QStringLiteral("Value"), QStringLiteral("7"));
  (new QHBoxLayout(&page))->addWidget(tile);
  page.show();
  QApplication::processEvents();
  // A layout request goes to the tile first, which passes it on to the page in a later pass.
  const auto settle = [] {
    for (int pass = 0; pass < 3; ++pass)
      QApplication::processEvents();
  };
  // Counts layout requests on the tile and on the page: a value or label that keeps the tile's
  // height must cause neither.
  EventCounter tileRequests(*tile, QEvent::LayoutRequest);
  EventCounter pageRequests(page, QEvent::LayoutRequest);
  const QSize tileSize = tile->size();
  for (const char* value : {"255", "1", "4095", "1"}) {
    tile->setValue(QString::fromLatin1(value));
    tile->setLabel(QStringLiteral("Value"));
    settle();
  }
  for (const char* label : {"On", "Off", "On"}) {
    tile->setLabel(QString::fromLatin1(label));
    settle();
  }
  EXPECT_EQ(tileRequests.count, 0);
  EXPECT_EQ(pageRequests.count, 0);
  EXPECT_EQ(tile->size(), tileSize);
  EXPECT_EQ(tile->lines(), (QStringList{"CH4", "On", "1"}));
  // A label on two lines needs another height: that one is laid out, and the tile grows.
  tile->setLabel(QStringLiteral("Stored values"));
  settle();
  EXPECT_GT(pageRequests.count, 0);
  EXPECT_GT(tile->height(), tileSize.height());
  // Back to one line, the tile shrinks again.
  tile->setLabel(QStringLiteral("Off"));
  settle();
  EXPECT_EQ(tile->size(), tileSize);
}

TEST_F(UiKitTest, ChannelTileValueOnACardStaysOpaqueUnderTheStyleSheet) {
  auto* tile = new SensorChannelTile(5, false, QStringLiteral("Value"), QStringLiteral("7"));
  tile->setBackdrop(theme::colors().surface);
  SectionCard card(QStringLiteral("Card"), QString(), tile);
  card.show();
  QApplication::processEvents();
  // The third child label is the value line.
  QLabel* value = tile->findChildren<QLabel*>()[2];
  ASSERT_EQ(value->text(), QStringLiteral("7"));
  EXPECT_TRUE(value->testAttribute(Qt::WA_OpaquePaintEvent));
  // A style sheet that makes every QLabel transparent must not take away the value label's opaque
  // painting.
  card.setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
  QApplication::processEvents();
  EXPECT_TRUE(value->testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST_F(UiKitTest, TransitionsStepOnTheOneFrameClockThatNewTargetsKeepGoing) {
  // One clock instance serves every transition: neither transition registers a timer of its own,
  // and the clock holds a single one at kStepMs however many transitions run.
  FrameClock& clock = FrameClock::instance();
  int valueSteps = 0;
  int colorSteps = 0;
  ValueTransition move(
      {0.0, 0.0}, 150, [&] { ++valueSteps; }, nullptr);
  ColorTransition fade(
      {QColor(Qt::black)}, [&] { ++colorSteps; }, nullptr);
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  move.setTarget({0.0, 0.0});
  EXPECT_FALSE(move.isMoving());  // already there
  move.setTarget({10.0, 20.0});
  fade.setTarget({QColor(Qt::white)});
  ASSERT_TRUE(move.isMoving());
  EXPECT_TRUE(dispatcher->registeredTimers(&move).isEmpty());
  EXPECT_TRUE(dispatcher->registeredTimers(&fade).isEmpty());
  const QList<QAbstractEventDispatcher::TimerInfo> timers = dispatcher->registeredTimers(&clock);
  ASSERT_EQ(timers.size(), 1);
  EXPECT_EQ(timers[0].interval, FrameClock::kStepMs);
  move.setTarget({30.0, 40.0});
  // A new target or a new start while moving adds no second timer to the clock.
  move.start({5.0, 5.0}, {6.0, 6.0});
  EXPECT_EQ(dispatcher->registeredTimers(&clock).size(), 1);

  // A refresh takes the step of both at once and holds the clock's own step back.
  clock.stepNow();
  EXPECT_EQ(valueSteps, 1);
  EXPECT_EQ(colorSteps, 1);
  const QList<QAbstractEventDispatcher::TimerInfo> held = dispatcher->registeredTimers(&clock);
  ASSERT_EQ(held.size(), 1);
  EXPECT_EQ(held[0].interval, FrameClock::kHeldStepMs);

  // A move to where the values are drawn already needs no steps.
  move.start({6.0, 6.0}, {6.0, 6.0});
  EXPECT_FALSE(move.isMoving());
  EXPECT_EQ(move.current(), (std::vector<double>{6.0, 6.0}));
  clock.stepNow();
  // The move stood still, so only the fade stepped: value steps stay at 1 while colour steps reach
  // 2.
  EXPECT_EQ(valueSteps, 1);
  EXPECT_EQ(colorSteps, 2);
}

TEST_F(UiKitTest, TransitionsStandAtOnceEndingTheMoveUnderWayAndMoveOnFromThereLater) {
  int valueSteps = 0;
  ValueTransition move(
      {0, 0}, 150, [&] { ++valueSteps; }, nullptr);
  move.setTarget({10, 20});
  ASSERT_TRUE(move.isMoving());
  // standAt ends the move at once: current and target both become the given values, the step
  // callback runs once, and the transition leaves the clock, as the fade checks below show.
  move.standAt({30, 40});
  EXPECT_FALSE(move.isMoving());
  EXPECT_EQ(move.current(), (std::vector<double>{30, 40}));
  EXPECT_EQ(move.target(), move.current());
  EXPECT_EQ(valueSteps, 1);
  // The next target moves on from (30, 40); the second value already matches 40 and stays there.
  move.setTarget({0, 40});
  EXPECT_TRUE(move.isMoving());
  EXPECT_EQ(move.current()[1], 40.0);

  int colorSteps = 0;
  ColorTransition fade(
      {QColor(Qt::white)}, [&] { ++colorSteps; }, nullptr);
  fade.setTarget({QColor(Qt::black)});
  // While fading, the transition is on the clock's list.
  ASSERT_TRUE(FrameClock::instance().contains(&fade));
  fade.standAt({QColor(Qt::red)});
  EXPECT_FALSE(FrameClock::instance().contains(&fade));
  EXPECT_EQ(fade.current(), QVector<QColor>{QColor(Qt::red)});
  EXPECT_EQ(fade.target(), fade.current());
  EXPECT_EQ(colorSteps, 1);
}

TEST_F(UiKitTest, ASlidingListDropsAtTheFrontAndStartsNewValuesFromTheLastOneDrawn) {
  ValueTransition list(
      {1.0, 2.0, 3.0}, 150, [] {}, nullptr);
  // slide(1, …) drops one value from the front and appends the new ones to the target.
  list.slide(1, std::vector<double>{7.0, 9.0});
  EXPECT_EQ(list.target(), (std::vector<double>{2.0, 3.0, 7.0, 9.0}));
  ASSERT_TRUE(list.isMoving());
  const std::vector<double> drawn = list.current();
  // The values that stood still stay; the new ones come from 3, the last one drawn.
  EXPECT_EQ(drawn[0], 2.0);
  EXPECT_EQ(drawn[1], 3.0);
  EXPECT_GE(drawn[2], 3.0);
  EXPECT_LE(drawn[2], 7.0);
  EXPECT_GE(drawn[3], 3.0);
  EXPECT_LE(drawn[3], 9.0);

  // Dropping everything and adding nothing leaves nothing to move; the first values of an empty
  // list stand where they are.
  list.slide(4, {});
  EXPECT_TRUE(list.target().empty());
  EXPECT_FALSE(list.isMoving());
  list.slide(0, std::vector<double>{4.0, 5.0});
  EXPECT_EQ(list.current(), (std::vector<double>{4.0, 5.0}));
  EXPECT_FALSE(list.isMoving());
}

TEST_F(UiKitTest, FlowLayoutCentresTheItemsOfALineVertically) {
  QWidget row;
  // Items on a line, and the lines themselves, are kept 8 pixels apart, as the expected rectangles
  // show.
  auto* flow = new FlowLayout(&row, 8, 8);
  auto* tall = new QWidget;
  tall->setFixedSize(120, 40);
  auto* pill = new QWidget;
  pill->setFixedSize(90, 30);
  auto* wide = new QWidget;
  wide->setFixedSize(200, 36);
  flow->addWidget(tall);
  flow->addWidget(pill);
  flow->addWidget(wide);
  // Two lines: the tall item and the pill, then the wide item alone.
  row.resize(260, flow->heightForWidth(260));
  flow->setGeometry(row.rect());
  // Worked: the pill starts at 120 + 8 = 128 and, 30 high in a 40-high line, at (40 − 30) / 2 = 5;
  // the wide item would end at 128 + 90 + 8 + 200 = 426 > 260, so it opens the second line at 40 +
  // 8 = 48, and the row is 48 + 36 = 84 high.
  EXPECT_EQ(tall->geometry(), QRect(0, 0, 120, 40));
  EXPECT_EQ(pill->geometry(), QRect(128, 5, 90, 30));
  EXPECT_EQ(wide->geometry(), QRect(0, 48, 200, 36));
  EXPECT_EQ(row.height(), 84);
}

TEST_F(UiKitTest, ActiveChannelTileTakesThePrimaryColours) {
  const theme::ColorScheme& c = theme::colors();
  SensorChannelTile tile(1, false, QStringLiteral("Off"));
  // Inactive, the second colour is outlineVariant; setActive(true) switches all three to the
  // primary colours.
  EXPECT_EQ(tile.colors()[1], c.outlineVariant);
  tile.setActive(true);
  EXPECT_EQ(tile.colors(), (QVector<QColor>{c.primaryContainer, c.primary, c.primary}));
}

TEST_F(UiKitTest, StatusPillCutsALongLabelToOneLineButKeepsItWholeInTheTooltip) {
  const QString label = QStringLiteral("A very long status text that cannot fit into a pill");
  StatusPill pill(label, AppIcon::info, StatusPillTone::neutral);
  // At 140 pixels the text cannot fit, so the shown text ends with U+2026, the ellipsis, while
  // label() and the tooltip keep all of it.
  pill.setFixedWidth(140);
  pill.show();
  const QString shown = pill.labelWidget()->displayedText();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_LT(shown.size(), label.size());
  EXPECT_EQ(pill.toolTip(), label);
  EXPECT_EQ(pill.label(), label);
}

TEST_F(UiKitTest, EachToneHasItsOwnColoursAndOneForegroundForIconAndText) {
  const theme::ColorScheme& c = theme::colors();
  std::set<std::tuple<QRgb, QRgb, QRgb>> distinct;
  for (StatusPillTone tone : {StatusPillTone::neutral, StatusPillTone::success,
                              StatusPillTone::warning, StatusPillTone::error}) {
    const PillColors colors = colorsForTone(c, tone);
    // The set gathers each tone's background, foreground and border; a size of 4 means no two
    // tones share all three.
    distinct.insert({colors.background.rgba(), colors.foreground.rgba(), colors.border.rgba()});
    StatusPill pill(QStringLiteral("x"), AppIcon::info, tone);
    pill.ensurePolished();
    const QList<QLabel*> labels = pill.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    for (QLabel* label : labels) {
      // Both labels, the icon and the text, take the tone's foreground.
      EXPECT_EQ(label->palette().color(QPalette::WindowText), colors.foreground);
    }
  }
  EXPECT_EQ(distinct.size(), 4u);
  EXPECT_EQ(colorsForTone(c, StatusPillTone::success).background, c.primaryContainer);
  EXPECT_EQ(colorsForTone(c, StatusPillTone::warning).foreground, c.onTertiaryContainer);
  // Alpha is stored in 8 bits, so the tolerance is one step of 1/255.
  EXPECT_NEAR(colorsForTone(c, StatusPillTone::error).border.alphaF(), 0.28, 1.0 / 255);
  EXPECT_NEAR(colorsForTone(c, StatusPillTone::neutral).background.alphaF(), 0.55, 1.0 / 255);
}

TEST_F(UiKitTest, PageHeaderWithoutSubtitleOrActionShowsTheTitleAlone) {
  PageHeader header(QStringLiteral("Overview"));
  header.resize(800, 100);
  header.show();
  EXPECT_TRUE(header.titleLabel()->isVisible());
  // Without a subtitle the subtitle label stays hidden, and no action exists.
  EXPECT_FALSE(header.subtitleLabel()->isVisible());
  EXPECT_EQ(header.action(), nullptr);
}

TEST_F(UiKitTest, PageHeaderDropsItsActionBelowALongTitleWhenNarrow) {
  const QString longTitle = QString(QStringLiteral("Calibration of every channel ")).repeated(6);
  auto* action = new QPushButton(QStringLiteral("Refresh"));
  PageHeader header(longTitle, QStringLiteral("Subtitle"), action);
  header.resize(1000, 200);
  header.show();
  EXPECT_FALSE(header.actionWrapped());
  // At 1000 pixels the action sits beside the title, whose column is capped at
  // kTextColumnMaxWidth.
  EXPECT_LE(header.titleLabel()->parentWidget()->width(), PageHeader::kTextColumnMaxWidth);

  // At 500 pixels the long title leaves no room beside it, so the action moves below; activating
  // the layout applies that before its geometry is checked.
  header.resize(500, 300);
  EXPECT_TRUE(header.actionWrapped());
  header.layout()->activate();
  EXPECT_LE(action->geometry().right(), header.width());
}

}  // namespace
}  // namespace vantrel
