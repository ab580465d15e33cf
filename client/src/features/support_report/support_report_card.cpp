/*
 * Builds the support-report card: makeBody creates the status label and save button, the
 * constructor finds them again in the body and wires them, and refresh redraws texts and status
 * from the controller whenever it notifies or the language changes. Saving asks the chooser for a
 * path and runs the controller's save on the scheduler.
 */
#include "features/support_report/support_report_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "features/support_report/support_report_controller.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/style_role.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {
namespace {

constexpr const char* kSuggestedName = "vantrel-support-report.json";

// The body is made inside the base-class initializer, before any member can hold its widgets, so
// the constructor looks them up afterwards.
QWidget* makeBody() {
  auto* button = new AppButton(ButtonKind::tonal, AppIcon::download, QString());
  auto* status = new QLabel;
  auto* body = new QWidget;
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(theme::kSpaceM);
  row->addWidget(status, 1);
  row->addWidget(button, 0, Qt::AlignTop);
  return body;
}

}  // namespace

SupportReportCard::SupportReportCard(std::shared_ptr<SupportReportController> report,
                                     Scheduler& scheduler, SaveFileChooser chooseFile,
                                     QWidget* parent)
    : SectionCard(QString(), QString(), makeBody(), parent),
      report_(std::move(report)),
      scheduler_(scheduler),
      chooseFile_(std::move(chooseFile)),
      button_(child()->findChild<AppButton*>()),
      status_(child()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
  setObjectName(QStringLiteral("support-report-card"));
  button_->setObjectName(QStringLiteral("support-report-save-button"));
  status_->setObjectName(QStringLiteral("support-report-status"));
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->setFont(theme::font(theme::TextRole::body));
  connect(button_, &QPushButton::clicked, this, &SupportReportCard::save);
  subscription_ = report_->subscribe([this] { refresh(); });
  // The card starts with empty title and subtitle; this first refresh fills them.
  refresh();
}

void SupportReportCard::refresh() {
  setTitle(uiTr("supportReport.title"));
  setSubtitle(uiTr("supportReport.description"));
  button_->setLabel(uiTr("supportReport.save"));
  button_->setEnabled(!report_->isSaving());
  QString status;
  QString role;
  // Saving wins over a saved path, which wins over an error; with none the label is hidden and its
  // style role cleared.
  if (report_->isSaving()) {
    status = uiTr("supportReport.saving");
  } else if (report_->savedPath()) {
    status = uiTr("supportReport.saved", {{"path", *report_->savedPath()}});
  } else if (report_->errorMessage()) {
    status = uiMessage(report_->errorUserMessage(), *report_->errorMessage());
    role = QStringLiteral("error");
  }
  status_->setText(status);
  status_->setVisible(!status.isEmpty());
  setStyleRole(*status_, role);
}

void SupportReportCard::save() {
  const std::optional<QString> path = chooseFile_(QString::fromLatin1(kSuggestedName));
  // Without a path nothing is started.
  if (!path) return;
  scheduler_.spawn(report_->save(path->toStdString()), "while writing the support report");
}

void SupportReportCard::changeEvent(QEvent* event) {
  // refresh rereads every translated text, so it also serves as the retranslation.
  if (event->type() == QEvent::LanguageChange) refresh();
  SectionCard::changeEvent(event);
}

}  // namespace vantrel
