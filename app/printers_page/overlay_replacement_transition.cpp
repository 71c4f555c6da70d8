/*
 * Overlaps two overlays within one coroutine. The callbacks are taken by value, so they live in
 * its frame across the wait, and an empty one is skipped.
 */
#include "printers_page/overlay_replacement_transition.h"

#include <exception>

namespace overlay_replacement_transition {

QCoro::Task<> replaceOverlay(std::function<QCoro::Task<>()> closeCurrent, std::function<void()> hideCurrent,
                             std::function<void()> showNext) {
  if (showNext) {
    showNext();
  }
  // Keeps the exception until the hide step has run.
  std::exception_ptr failure;
  try {
    if (closeCurrent) {
      QCoro::Task<> closing = closeCurrent();
      co_await std::move(closing);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (hideCurrent) {
    hideCurrent();
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}

}  // namespace overlay_replacement_transition
