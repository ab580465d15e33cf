#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace vantrel {

// Asks the user where to save a file, offering `suggestedName`; none when they cancel. Pages take
// one, so tests answer in place of the dialog.
using SaveFileChooser = std::function<std::optional<QString>(const QString& suggestedName)>;

// The system's save dialog, opening in the user's documents folder, with the title and the
// file-type filter of the given translation keys.
SaveFileChooser platformSaveFileChooser(QWidget* parent, std::string titleKey,
                                        std::string filterKey);

}  // namespace vantrel
