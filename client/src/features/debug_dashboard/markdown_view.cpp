/*
 * Imports Markdown into a read-only text edit and then restyles what the importer produced.
 * setMarkdownText imports the text, and styleDocument then walks every block to set heading sizes,
 * paragraph spacing and code-line padding, and every table directly under the root frame to give
 * it thin collapsed borders. paintEvent finds each run of consecutive code blocks from their
 * laid-out positions and draws one rounded panel behind the run before the base class paints the
 * text. The padding set in styleDocument and the panel drawn in paintEvent both depend on
 * kCodePadding and the root frame's margins, so these constants must change together.
 */
#include "features/debug_dashboard/markdown_view.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <iterator>
#include <vector>

#include "shared/ui/theme.h"

namespace vantrel {

namespace {
constexpr int kMarginLeft = 24;
constexpr int kMarginRight = 24;
constexpr int kMarginTop = 18;
constexpr int kMarginBottom = 32;
constexpr int kCodePadding = 12;
constexpr int kCodeRadius = 8;
constexpr int kParagraphSpacing = 10;
// Pixel sizes of heading levels 1 to 3; deeper levels use the last.
constexpr int kHeadingSizes[] = {22, 18, 16};

// A block counts as code when it carries the code-fence property or its lines are kept from
// breaking.
bool isCodeBlock(const QTextBlock& block) {
  return block.blockFormat().hasProperty(QTextFormat::BlockCodeFence) ||
         block.blockFormat().nonBreakableLines();
}

// Headings in the application's type scale rather than the importer's relative sizes.
void styleHeading(QTextCursor& cursor, const QTextBlock& block, int level) {
  QTextBlockFormat format = block.blockFormat();
  // A first-level heading gets no space above it; deeper levels get twice the paragraph spacing,
  // 20 px.
  format.setTopMargin(level == 1 ? 0 : 2 * kParagraphSpacing);
  format.setBottomMargin(kParagraphSpacing);
  cursor.setPosition(block.position());
  cursor.setBlockFormat(format);
  // The caller only passes levels above 0, so the index stays in range: level 1 gives index 0 and
  // 22 px, and level 5 gives min(5, 3) - 1 = 2 and 16 px.
  const int pixelSize = kHeadingSizes[std::min<std::size_t>(level, std::size(kHeadingSizes)) - 1];
  // Collected first: changing a run's format may merge it with its neighbours.
  struct Run {
    int position;
    int length;
    QTextCharFormat format;
  };
  std::vector<Run> runs;
  for (auto it = block.begin(); !it.atEnd(); ++it)
    runs.push_back({it.fragment().position(), it.fragment().length(), it.fragment().charFormat()});
  for (Run& run : runs) {
    // A size adjustment would scale the default size again and win over the pixel size.
    run.format.clearProperty(QTextFormat::FontSizeAdjustment);
    run.format.setProperty(QTextFormat::FontPixelSize, pixelSize);
    run.format.setFontWeight(level == 1 ? QFont::Bold : QFont::DemiBold);
    cursor.setPosition(run.position);
    cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(run.format);
  }
}

}  // namespace

MarkdownView::MarkdownView(QWidget* parent) : QTextEdit(parent) {
  // Read-only together with the flags below means the user can select text but not edit it.
  setReadOnly(true);
  // Selecting and copying only: links are not acted on.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setCursor(Qt::IBeamCursor);
  document()->setDefaultFont(theme::font(theme::TextRole::body));
}

void MarkdownView::setMarkdownText(const QString& markdown) {
  setMarkdown(markdown);
  styleDocument();
}

void MarkdownView::styleDocument() {
  const theme::ColorScheme& c = theme::colors();
  QTextDocument* doc = document();
  // With no document margin, the root frame's margins are the only inset, and paintEvent places
  // the panel's left and right edges from those same constants.
  doc->setDocumentMargin(0);
  QTextFrameFormat root = doc->rootFrame()->frameFormat();
  root.setLeftMargin(kMarginLeft);
  root.setRightMargin(kMarginRight);
  root.setTopMargin(kMarginTop);
  root.setBottomMargin(kMarginBottom);
  doc->rootFrame()->setFrameFormat(root);

  // One cursor is reused for every block, moved to each block's position before its format is set.
  QTextCursor cursor(doc);
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    if (const int level = block.blockFormat().headingLevel(); level > 0) {
      styleHeading(cursor, block, level);
      continue;
    }
    if (!isCodeBlock(block)) {
      QTextBlockFormat format = block.blockFormat();
      format.setBottomMargin(kParagraphSpacing);
      cursor.setPosition(block.position());
      cursor.setBlockFormat(format);
      continue;
    }
    // Room inside the painted panel; the panel itself is drawn behind the text.
    QTextBlockFormat format = block.blockFormat();
    format.setLeftMargin(kCodePadding);
    format.setRightMargin(kCodePadding);
    // Only the first and last line of a run get outer margins, so three code lines have 24 px
    // above the first, 24 px below the third, and none between them, which keeps the run as one
    // panel.
    const bool first = !block.previous().isValid() || !isCodeBlock(block.previous());
    const bool last = !block.next().isValid() || !isCodeBlock(block.next());
    format.setTopMargin(first ? 2 * kCodePadding : 0);
    format.setBottomMargin(last ? 2 * kCodePadding : 0);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(format);
  }

  // Only frames directly under the root are visited, so a table nested inside another frame keeps
  // the importer's format.
  for (QTextFrame* frame : doc->rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) continue;
    QTextTableFormat format = table->format();
    format.setBorder(1);
    format.setBorderBrush(c.outlineVariant);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellPadding(6);
    format.setCellSpacing(0);
    format.setTopMargin(8);
    format.setBottomMargin(12);
    table->setFormat(format);
  }
}

void MarkdownView::paintEvent(QPaintEvent* event) {
  // Consecutive code lines share one panel, drawn before the text over it.
  const theme::ColorScheme& c = theme::colors();
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(c.outlineVariant, 1));
  painter.setBrush(c.surfaceContainerHighest);
  // The negated scroll bar values move document coordinates into the viewport's coordinates.
  const QPointF scroll(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  // The half pixel puts the 1 px outline on pixel centres.
  const double left = kMarginLeft + 0.5;
  const double right = document()->size().width() - kMarginRight - 0.5;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    if (!isCodeBlock(block)) continue;
    // The panel reaches kCodePadding above the first line's layout and, further down, the same
    // distance below the last line.
    const double top = block.layout()->position().y() - kCodePadding;
    // This moves `block` to the last code line of the run, so the outer loop continues after the
    // run and each run gets only one panel.
    while (block.next().isValid() && isCodeBlock(block.next()))
      block = block.next();
    const QTextLayout* lastLines = block.layout();
    const double bottom =
        lastLines->position().y() + lastLines->boundingRect().height() + kCodePadding;
    painter.drawRoundedRect(QRectF(left, top, right - left, bottom - top).translated(scroll),
                            kCodeRadius, kCodeRadius);
  }
  // The painter is ended before the base class paints the same viewport with its own painter.
  painter.end();
  // The text is drawn last, over the panels.
  QTextEdit::paintEvent(event);
}

}  // namespace vantrel
