/*
 * Builds the English localization for the command-line tool from translation documents fetched by
 * name: each is looked for first among the program's compiled-in resources, then in a translations
 * folder beside the executable.
 */
#include "cli_translations.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <optional>
#include <string_view>

#include "i18n/app_locale.h"

namespace vantrel::cli {
namespace {

// Gives nullopt only when the file cannot be opened; an empty file yields an empty string, which
// counts as found.
std::optional<std::string> readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

AppLocalization loadEnglishTexts(const std::string& programDirectory) {
  const QString besideProgram =
      QDir(QString::fromStdString(programDirectory)).filePath(QStringLiteral("translations"));
  const TranslationAssetReader read =
      [besideProgram](std::string_view name) -> std::optional<std::string> {
    const QString file = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // A compiled-in document wins even when a copy also sits in the folder beside the program.
    if (auto packaged = readFile(QStringLiteral(":/assets/translations/") + file)) {
      return packaged;
    }
    return readFile(QDir(besideProgram).filePath(file));
  };
  return AppLocalization::load(read, AppLocale::en());
}

}  // namespace vantrel::cli
