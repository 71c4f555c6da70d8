#pragma once

#include "core/completion.h"

#include <qcoro/qcorotask.h>

#include <memory>

// How long the settings page's first read may hold the page in its loading state.
enum class UtilityInitialLoadState { succeeded, failed, continuingInBackground };

class UtilityInitialLoadPolicy {
 public:
  static constexpr qint64 kForegroundWaitMs = 1200;

  // A read that runs on its own and can be waited for by several waiters; a failed
  // read fails done with its error.
  struct RunningRead {
    core::Completion done;
    std::shared_ptr<bool> result = std::make_shared<bool>(false);
  };
  static RunningRead start(QCoro::Task<bool> read);

  // succeeded or failed when the read ends within the foreground wait (its error passes
  // on), continuingInBackground when the wait runs out first.
  static QCoro::Task<UtilityInitialLoadState> waitForForeground(RunningRead retrieve);
};
