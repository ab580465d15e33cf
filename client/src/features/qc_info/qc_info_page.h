#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "features/qc_info/qc_record_type.h"
#include "shared/change_notifier.h"

class QLabel;
class QProgressBar;

namespace vantrel {

class AppButton;
class DeviceSessionController;
class PageHeader;
class QcEntryCard;
class QcInfoReader;
class Scheduler;

// The factory QC record of the connected board, one card per entry. The record is read once
// after the page is first shown and again on request; the page changes nothing on the board but
// stops the live sensor polling, which would compete for the link. Everything it read is
// discarded with the page.
class QcInfoPage : public QWidget {
  Q_OBJECT

 public:
  QcInfoPage(std::shared_ptr<DeviceSessionController> session, Scheduler& scheduler,
             QWidget* parent = nullptr);
  ~QcInfoPage() override;

  // Redraws from the reader's state.
  void refresh();
  // Reads the whole record again; does nothing while a read runs.
  void readRecord();

  const QcInfoReader& reader() const { return *reader_; }
  QcEntryCard* card(QcRecordType type) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString entryText(QcRecordType type) const;

  Scheduler& scheduler_;
  std::shared_ptr<QcInfoReader> reader_;
  ListenerSubscription subscription_;
  bool firstShown_ = false;

  PageHeader* header_;
  AppButton* refreshButton_;
  QProgressBar* progress_;
  QLabel* error_;
  std::array<QcEntryCard*, kQcRecordTypes.size()> cards_{};
};

}  // namespace vantrel
