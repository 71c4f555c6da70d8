#pragma once

#include <QString>

#include <exception>
#include <functional>

// The global error hooks: what an event handler throws (caught by the runner's
// application object) and what escapes work nobody awaits (the uncaught-error handler
// of link/uncaught_errors.h) both end up in the application log as ERROR entries,
// while the handling that was in place before keeps working.
namespace global_error_logging {

// What the application object hands over when an event handler threw. C++ exceptions
// carry no stack trace, so `stackTrace` is usually empty.
struct FrameworkErrorDetails {
  std::exception_ptr exception;
  QString stackTrace;
  QString text;  // "<what()> (while delivering <event> to <receiver class>)"
};

using FrameworkErrorHook = std::function<void(const FrameworkErrorDetails &details)>;
// Given the uncaught error's text; answers whether the error counts as handled.
using AsyncErrorHook = std::function<bool(const QString &text)>;

// The framework error hook in place (empty until one is set).
FrameworkErrorHook frameworkErrorHook();
// Replaces the framework error hook and gives the one before it.
FrameworkErrorHook setFrameworkErrorHook(FrameworkErrorHook hook);
// The presentation used while no hook is set: the details on the debug console.
void presentFrameworkError(const FrameworkErrorDetails &details);
// What the application object calls: the hook in place, else the presentation.
void reportFrameworkError(const FrameworkErrorDetails &details);

// The asynchronous-error handler installed by installGlobalErrorLogging (empty before).
AsyncErrorHook asyncErrorHook();

// Chains the two logging hooks onto the ones in place. Called once at start-up; a
// second call changes nothing (one console line says so).
void installGlobalErrorLogging();

}  // namespace global_error_logging
