/*
 * Picks the compatibility document address, letting a non-empty environment value override the
 * address compiled into the build.
 */
#include "platform/compatibility_document_url.h"

#include <QString>
#include <QtGlobal>

namespace vantrel {

std::string compatibilityDocumentUrl() {
  const QString overridden = qEnvironmentVariable("VANTREL_COMPATIBILITY_URL");
  if (!overridden.isEmpty()) return overridden.toStdString();
  return VANTREL_COMPATIBILITY_URL;
}

}  // namespace vantrel
