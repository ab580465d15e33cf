/*
 * Builds the environment record for a support report: the program's version constant, a one-line
 * operating system description and the Qt runtime version.
 */
#include "platform/tool_environment.h"

#include <QString>
#include <QSysInfo>
#include <QtGlobal>

#include "features/about/maker_details.h"

namespace vantrel {

ToolEnvironment currentToolEnvironment() {
  // The result has the form: product name, then kernel type, kernel version and CPU architecture
  // in parentheses, such as "Name (kernel 1.2, arch)".
  const QString system = QSysInfo::prettyProductName() + QStringLiteral(" (") +
                         QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion() +
                         QStringLiteral(", ") + QSysInfo::currentCpuArchitecture() +
                         QLatin1Char(')');
  return {kAppVersion, system.toStdString(), qVersion()};
}

}  // namespace vantrel
