/*
 * Returns the environment's override when it is usable, otherwise the build's address; an unset or
 * malformed variable parses as invalid and falls through.
 */
#include "features/download/official_download_page.h"

#include <QtGlobal>

#include "features/download/download_link_policy.h"

namespace vantrel {

QUrl officialDownloadPage() {
  const QUrl overridden(qEnvironmentVariable("VANTREL_DOWNLOAD_PAGE_URL"), QUrl::StrictMode);
  if (isUsableOfficialPage(overridden)) return overridden;
  return QUrl(QStringLiteral(VANTREL_DOWNLOAD_PAGE_URL), QUrl::StrictMode);
}

}  // namespace vantrel
