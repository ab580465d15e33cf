#pragma once

#include <functional>
#include <vector>

#include "shared/async/scheduler.h"
#include "shared/async/task.h"
#include "shared/async/time.h"
#include "shared/change_notifier.h"

namespace vantrel::cli {

// Completes once `done` returns true, checking it now and after every notification of `sources`;
// fails with what `done` throws, or with a time-out ("设备响应超时") after `limit`.
Task<void> waitUntil(Scheduler& scheduler, std::vector<ChangeNotifier*> sources,
                     std::function<bool()> done, Duration limit);

}  // namespace vantrel::cli
