/*
 * Builds the save chooser as a lambda that holds its parent and its translation keys, so each call
 * opens a new system dialog in the documents folder.
 */
#include "shared/ui/save_file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include "shared/ui/ui_text.h"

namespace vantrel {

SaveFileChooser platformSaveFileChooser(QWidget* parent, std::string titleKey,
                                        std::string filterKey) {
  // The parent is held as a QPointer, so a dialog opened after the parent is destroyed gets a null
  // parent, not a dangling one.
  return
      [parent = QPointer<QWidget>(parent), titleKey = std::move(titleKey),
       filterKey = std::move(filterKey)](const QString& suggestedName) -> std::optional<QString> {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString path = QFileDialog::getSaveFileName(
            parent, uiTr(titleKey), QDir(folder).filePath(suggestedName), uiTr(filterKey));
        // An empty path means the user cancelled, which becomes no result.
        if (path.isEmpty()) return std::nullopt;
        return path;
      };
}

}  // namespace vantrel
