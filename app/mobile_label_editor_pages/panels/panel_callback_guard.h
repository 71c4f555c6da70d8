#pragma once

#include <QString>

#include <functional>

// Runs a caller's callback from a slot or event handler: an exception it throws is
// logged and goes no further.
namespace panel_callback_guard {
void run(const char *what, const std::function<void()> &callback);
// Logs a failure that a slot or task caught, the way run does.
void report(const char *what, const QString &failure);
}  // namespace panel_callback_guard
