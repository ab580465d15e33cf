#pragma once

#include <QObject>
#include <memory>

#include "shared/async/completer.h"
#include "shared/async/scheduler.h"
#include "shared/async/task.h"
#include "shared/ui/app_dialog.h"

namespace vantrel {

// Opens the dialog and yields its answer once it has closed. A dialog destroyed without an
// answer (its parent went away) answers false, so the waiting flow always ends.
inline Task<bool> dialogAnswer(AppDialog* dialog, Scheduler* scheduler) {
  auto answer = std::make_shared<Completer<bool>>(*scheduler);
  QObject::connect(dialog, &AppDialog::answered, [answer](bool value) { answer->complete(value); });
  QObject::connect(dialog, &QObject::destroyed, [answer] { answer->complete(false); });
  dialog->open();
  co_return co_await answer->future();
}

}  // namespace vantrel
