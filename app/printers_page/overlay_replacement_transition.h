#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

// Replacing one overlay window by another: the next one stands on screen before the
// current one fades out.
namespace overlay_replacement_transition {

// Calls showNext, then waits for closeCurrent, then calls hideCurrent; hideCurrent runs
// also when closeCurrent throws, and that failure then passes to the caller.
QCoro::Task<> replaceOverlay(std::function<QCoro::Task<>()> closeCurrent, std::function<void()> hideCurrent,
                             std::function<void()> showNext);

}  // namespace overlay_replacement_transition
