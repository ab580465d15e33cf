/*
 * A factory that turns a destination index into a newly built page, taking each page's
 * dependencies from the shared context. The overview slot becomes the firmware upgrade page when
 * asked, and gets a support report card appended when that controller exists.
 */
#include "features/shell/shell_pages.h"

#include "features/about/about_page.h"
#include "features/calibration/calibration_page.h"
#include "features/debug_dashboard/debug_dashboard_page.h"
#include "features/download/embedded_download_page.h"
#include "features/firmware_page/firmware_upgrade_page.h"
#include "features/overview/overview_page.h"
#include "features/qc_info/qc_info_page.h"
#include "features/serial_console/serial_console_page.h"
#include "features/shell/shell_destinations.h"
#include "features/simulation/simulation_page.h"
#include "features/support_report/support_report_card.h"

namespace vantrel {

QWidget* createDestinationPage(int destination, bool showFirmwareUpgrade,
                               const ShellPageContext& context, QWidget* parent) {
  switch (destination) {
    case destination::kOverview:
    // Default shares the overview branch, so an index outside the table still yields the overview,
    // or the upgrade page when the flag is set, rather than no page.
    default:
      if (showFirmwareUpgrade) {
        // Every branch dereferences context.scheduler, so the context must carry a non-null
        // scheduler whatever the destination.
        return new FirmwareUpgradePage(context.firmwareUpgradeController, context.serialController,
                                       context.session, context.calibrationGuard,
                                       context.openCalibration, *context.scheduler, parent);
      }
      {
        auto* overview = new OverviewPage(context.session, *context.scheduler,
                                          context.openFirmwareUpgrade, parent);
        // The card is added only when a support report controller was supplied.
        if (context.supportReportController) {
          overview->appendCard(new SupportReportCard(context.supportReportController,
                                                     *context.scheduler,
                                                     context.chooseSupportReportFile));
        }
        return overview;
      }
    case destination::kSerial:
      return new SerialConsolePage(context.serialController, context.sessionController,
                                   *context.scheduler, {}, parent);
    case destination::kRealtime:
      return new DebugDashboardPage(context.sessionController, context.recordingController,
                                    context.chooseRecordingFile, *context.scheduler, parent);
    case destination::kCalibration:
      return new CalibrationPage(context.sessionController, *context.scheduler, {}, parent);
    case destination::kSimulation:
      return new SimulationPage(context.sessionController, context.openDownloads, parent);
    case destination::kAbout:
      return new AboutPage(context.qcLogoTap, {}, parent);
    case destination::kDownload:
      return new EmbeddedDownloadPage(*context.scheduler, {}, parent);
    case destination::kQcInfo:
      return new QcInfoPage(context.sessionController, *context.scheduler, parent);
  }
}

}  // namespace vantrel
