/*
 * Shows the protocol document in a frameless modal sheet that darkens the parent window and slides
 * a rounded panel up from its bottom. The constructor builds a header, a divider and a stacked
 * area with spinner, document and failure pages. It then arms a zero-delay timer whose load()
 * reads the locale's asset through the injected reader and switches pages. showEvent spreads the
 * dialog over the window and starts the rise animation; resizeEvent and the animation both place
 * the panel through panelGeometry().
 */
#include "features/debug_dashboard/serial_protocol_doc_sheet.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "features/debug_dashboard/markdown_view.h"
#include "features/debug_dashboard/serial_protocol_doc_asset.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/spinner.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {
// Wider windows keep the panel at this width, centred, with the scrim showing on both sides.
constexpr int kPanelMaxWidth = 960;
constexpr int kPanelRadius = 28;
constexpr double kScrimOpacity = 0.32;

// The UI locale the application set as the default ("zh_TW", "en_US", ...).
UiLocale currentUiLocale() {
  // QLocale().name() gives e.g. "en_US": "en" becomes the language and "US" the country code; a
  // name without '_' leaves the country empty.
  const QStringList parts = QLocale().name().split(QLatin1Char('_'));
  UiLocale locale{parts.value(0).toStdString(), std::nullopt, std::nullopt};
  if (parts.size() > 1) locale.countryCode = parts.value(1).toStdString();
  return locale;
}

// The sheet's surface, rounded at the top.
class SheetPanel : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The path reaches kPanelRadius below the widget, so the lower corners are clipped away and
    // only the top ones look rounded.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kPanelRadius), kPanelRadius, kPanelRadius);
    painter.fillPath(path, theme::colors().surface);
  }
};
}  // namespace

std::optional<std::string> readPackagedAsset(const std::string& assetPath) {
  // The ":/" prefix looks the path up in Qt's compiled-in resources. A present but empty file
  // gives an empty string, which load() counts as a failure.
  QFile file(QStringLiteral(":/") + QString::fromStdString(assetPath));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

SerialProtocolDocSheet::SerialProtocolDocSheet(Scheduler& scheduler, AssetReader readAsset,
                                               QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog),
      readAsset_(std::move(readAsset)),
      documentPath_(serialProtocolDocAssetForLocale(currentUiLocale())),
      panel_(new SheetPanel),
      title_(new QLabel(uiTr("debugDashboard.serialDoc.title"))),
      close_(new IconButton(AppIcon::close, uiTr("debugDashboard.serialDoc.close"))),
      area_(new QStackedWidget),
      spinner_(new Spinner(32)),
      document_(new MarkdownView),
      failure_(new QLabel(uiTr("debugDashboard.serialDoc.loadFailure"))),
      rise_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("serial-protocol-doc-sheet"));
  // The sheet deletes itself once closed, so each opening builds a new sheet and reads the
  // document again.
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_TranslucentBackground);
  setModal(true);
  // The dialog itself is only the scrim; the panel carries the surface.
  setStyleSheet(QStringLiteral("QDialog#serial-protocol-doc-sheet { background: transparent; }"));
  setWindowTitle(title_->text());
  // The panel is a child of the dialog but sits in no layout; only showEvent, resizeEvent and the
  // rise animation set its geometry.
  panel_->setParent(this);
  panel_->setObjectName(QStringLiteral("serial-protocol-doc-panel"));
  title_->setObjectName(QStringLiteral("serial-protocol-doc-title"));
  close_->setObjectName(QStringLiteral("serial-protocol-doc-close"));
  document_->setObjectName(QStringLiteral("serial-protocol-doc-view"));
  failure_->setObjectName(QStringLiteral("serial-protocol-doc-failure"));

  QFont titleFont = theme::font(theme::TextRole::pageTitle);
  titleFont.setPixelSize(22);
  titleFont.setWeight(QFont::Bold);
  title_->setFont(titleFont);
  failure_->setProperty("role", QStringLiteral("error"));
  failure_->setAlignment(Qt::AlignCenter);
  failure_->setWordWrap(true);

  auto* spinnerPage = new QWidget;
  auto* spinnerLayout = new QVBoxLayout(spinnerPage);
  spinnerLayout->addWidget(spinner_, 0, Qt::AlignCenter);
  // The spinner page is added first, so it is current until load() switches to the document or the
  // failure label.
  area_->addWidget(spinnerPage);
  area_->addWidget(document_);
  area_->addWidget(failure_);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(theme::kSpaceXl, theme::kSpaceL, theme::kSpaceL, theme::kSpaceM);
  header->addWidget(title_, 1);
  header->addWidget(close_);
  auto* divider = new QFrame;
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background: %1; border: none;")
                             .arg(theme::css(theme::colors().outlineVariant)));
  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(0, theme::kSpaceXs, 0, 0);
  column->setSpacing(0);
  column->addLayout(header);
  column->addWidget(divider);
  column->addWidget(area_, 1);

  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  rise_->setDuration(kRiseMs);
  rise_->setEasingCurve(QEasingCurve::OutCubic);
  // The animated value is a vertical offset added to the panel's resting place; going from the
  // panel's height to 0 slides it up from below the window's edge.
  connect(rise_, &QVariantAnimation::valueChanged, this, [this](const QVariant& offset) {
    panel_->setGeometry(panelGeometry().translated(0, offset.toInt()));
  });

  // Loaded just after the sheet has appeared, so the progress ring shows while it loads.
  loadTimer_ = scheduler.startTimer(Duration::zero(), [this] { load(); });
}

void SerialProtocolDocSheet::load() {
  // A missing reader is treated like an unreadable asset; both, and an empty text, show the
  // failure page and leave state_ failed.
  const std::optional<std::string> text = readAsset_ ? readAsset_(documentPath_) : std::nullopt;
  if (!text || text->empty()) {
    state_ = DocumentState::failed;
    area_->setCurrentWidget(failure_);
    return;
  }
  document_->setMarkdownText(toQString(*text));
  state_ = DocumentState::loaded;
  area_->setCurrentWidget(document_);
}

QSize SerialProtocolDocSheet::sizeHint() const {
  if (parentWidget()) return parentWidget()->window()->size();
  return QDialog::sizeHint();
}

void SerialProtocolDocSheet::coverParentWindow() {
  if (!parentWidget()) return;
  const QWidget* window = parentWidget()->window();
  // mapToGlobal puts the dialog's top-left on the window's origin, so the scrim covers the window
  // exactly.
  setGeometry(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
}

QRect SerialProtocolDocSheet::panelGeometry() const {
  // For a 1200×800 dialog: width min(1200, 960) = 960, height 800 × 0.82 = 656, placed at x =
  // (1200 − 960) / 2 = 120 and y = 800 − 656 = 144, flush with the bottom.
  const int panelWidth = std::min(width(), kPanelMaxWidth);
  const int panelHeight = static_cast<int>(height() * kHeightFraction);
  return {(width() - panelWidth) / 2, height() - panelHeight, panelWidth, panelHeight};
}

void SerialProtocolDocSheet::showEvent(QShowEvent* event) {
  // The dialog covers the window first, so the panel is computed from the window's size and not
  // the dialog's default size.
  coverParentWindow();
  QDialog::showEvent(event);
  panel_->setGeometry(panelGeometry());
  // A start offset equal to the panel's height puts its top on the bottom edge in the first frame.
  rise_->setStartValue(panelGeometry().height());
  rise_->setEndValue(0);
  rise_->start();
}

void SerialProtocolDocSheet::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // While the panel is rising, each animation frame places it from the new size already; setting
  // it here would snap it to rest until the next frame.
  if (rise_->state() != QAbstractAnimation::Running) panel_->setGeometry(panelGeometry());
}

void SerialProtocolDocSheet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), theme::withOpacity(theme::colors().onSurface, kScrimOpacity));
}

SerialProtocolDocSheet* showSerialProtocolDocSheet(QWidget* context, Scheduler& scheduler,
                                                   AssetReader readAsset) {
  // The sheet is parented to the top-level window, not to context, so it covers the whole window.
  // open() returns at once while the sheet stays modal.
  auto* sheet = new SerialProtocolDocSheet(scheduler, std::move(readAsset), context->window());
  sheet->open();
  return sheet;
}

}  // namespace vantrel
