/*
 * Lays out a scrolling page: a header with a refresh button, an indeterminate progress bar, an
 * error label and one QcEntryCard per record type. A shared QcInfoReader does the reading; the
 * page subscribes to it and redraws everything from its state on each notification and on a
 * language change. The first read is posted to the scheduler on first show and later ones come
 * from the button, both through readRecord, which spawns the reader's task. The destructor cancels
 * the subscription and disposes the reader, so a read that outlives the page never calls back into
 * it.
 */
#include "features/qc_info/qc_info_page.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include "features/device_session/device_session_controller.h"
#include "features/qc_info/qc_entry_card.h"
#include "features/qc_info/qc_info_reader.h"
#include "shared/async/scheduler.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/page_column.h"
#include "shared/ui/page_header.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {

// Adapter that gives the reader and the decoder translations as std::string, taken from the UI's
// translation table.
std::string translate(std::string_view key) {
  return uiTr(key).toStdString();
}

// Record types start at 1, so analog maps to slot 0 of cards_ and timeCode to slot 6.
std::size_t indexOf(QcRecordType type) {
  return static_cast<std::size_t>(type) - 1;
}

}  // namespace

QcInfoPage::QcInfoPage(std::shared_ptr<DeviceSessionController> session, Scheduler& scheduler,
                       QWidget* parent)
    : QWidget(parent),
      scheduler_(scheduler),
      reader_(std::make_shared<QcInfoReader>(std::move(session), &translate)),
      refreshButton_(new AppButton(ButtonKind::tonal, AppIcon::refresh, QString())),
      progress_(new QProgressBar),
      error_(new QLabel) {
  setObjectName(QStringLiteral("qc-info-page"));
  refreshButton_->setObjectName(QStringLiteral("qc-refresh-button"));
  progress_->setObjectName(QStringLiteral("qc-progress"));
  error_->setObjectName(QStringLiteral("qc-error"));
  header_ = new PageHeader(QString(), QString(), refreshButton_);
  // A range of 0 to 0 makes the bar indeterminate; it stands for the whole read, not for single
  // entries.
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  error_->setProperty("role", QStringLiteral("error"));
  error_->setWordWrap(true);
  error_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  QVBoxLayout* column = addScrollingPageColumn(*this, theme::kSpaceS);
  column->addWidget(header_);
  column->addWidget(progress_);
  column->addWidget(error_);
  for (const QcRecordType type : kQcRecordTypes) {
    auto* card = new QcEntryCard;
    // The object name carries the numeric type, so the analog card is qc-entry-1.
    card->setObjectName(QStringLiteral("qc-entry-%1").arg(static_cast<int>(type)));
    cards_[indexOf(type)] = card;
    column->addWidget(card);
  }
  column->addStretch(1);

  connect(refreshButton_, &QPushButton::clicked, this, &QcInfoPage::readRecord);
  subscription_ = reader_->subscribe([this] { refresh(); });
  // Draws the starting state: no entries and no read running, so every card shows the unavailable
  // text until the first read begins.
  refresh();
}

QcInfoPage::~QcInfoPage() {
  // Cancelled first, so the reader can no longer call refresh on a page that is being destroyed.
  subscription_.cancel();
  // A read in flight ends after its current request without touching this page.
  reader_->dispose();
}

QcEntryCard* QcInfoPage::card(QcRecordType type) const {
  return cards_[indexOf(type)];
}

void QcInfoPage::readRecord() {
  // The reader keeps a failure in its own error fields.
  scheduler_.spawn(reader_->refresh(), "while reading the QC record");
}

QString QcInfoPage::entryText(QcRecordType type) const {
  if (const QcInfoEntry* entry = reader_->entry(type)) {
    // Decoded again so that the words follow the current language; it decoded once already.
    return toQString(decodeQcReply(type, entry->payload, &translate));
  }
  // Without an entry the card shows loading while a read runs and unavailable otherwise, which
  // also covers entries missing after a failed read.
  return uiTr(reader_->loading() ? "qcInfo.loading" : "qcInfo.unavailable");
}

void QcInfoPage::refresh() {
  const bool loading = reader_->loading();
  header_->setTitle(uiTr("qcInfo.title"));
  refreshButton_->setLabel(uiTr("qcInfo.refresh"));
  refreshButton_->setEnabled(!loading);
  progress_->setVisible(loading);
  const auto& errorMessage = reader_->errorMessage();
  // The error label is hidden and emptied when the last read ended without a failure.
  error_->setVisible(errorMessage.has_value());
  error_->setText(errorMessage ? uiMessage(reader_->errorUserMessage(), *errorMessage) : QString());
  for (const QcRecordType type : kQcRecordTypes) {
    card(type)->setTexts(uiTr(qcRecordLabelKey(type)), entryText(type));
  }
}

void QcInfoPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show starts a read; hiding and showing the page again keeps the record already
  // read.
  if (firstShown_) return;
  firstShown_ = true;
  // After the first frame, and only while the page still exists.
  QPointer<QcInfoPage> self(this);
  scheduler_.post([self] {
    if (self) self->readRecord();
  });
}

void QcInfoPage::changeEvent(QEvent* event) {
  // A language change only redraws: entry texts are decoded again from the stored payloads, so no
  // new read is needed.
  if (event->type() == QEvent::LanguageChange) refresh();
  QWidget::changeEvent(event);
}

}  // namespace vantrel
