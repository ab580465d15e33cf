#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace vantrel {

void useQtTranslationsFor(const QString& localeCode) {
  static std::unique_ptr<QTranslator> installed;
  if (installed) QCoreApplication::removeTranslator(installed.get());
  installed = std::make_unique<QTranslator>();
  // "qtbase_" files hold the widgets' texts; Qt's own English needs none.
  if (installed->load(QStringLiteral("qtbase_") + localeCode,
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(installed.get());
  }
}

}  // namespace vantrel
