/*
 * Sends errors thrown in event handlers and errors that escape unawaited work to the application
 * log, while the handling found at install time keeps running. installGlobalErrorLogging builds
 * one shared Installation, remembers the earlier handlers in it and puts two lambdas in their
 * place. reportFrameworkError reaches the first lambda through the current hook, and the
 * uncaught-error handler reaches the second. Both write through safeLog, so a failing log ends up
 * as a console line.
 */
#include "shell/global_error_logging.h"

#include "core/exception_text.h"
#include "core/sdk_log.h"
#include "link/uncaught_errors.h"

#include <memory>
#include <optional>

namespace global_error_logging {

namespace {

// A function-local static is built on first use, so the hook can be read or set without depending
// on static initialisation order.
FrameworkErrorHook &currentFrameworkHook() {
  static FrameworkErrorHook hook;
  return hook;
}

// Shared by the two installed hooks for the rest of the process.
struct Installation {
  FrameworkErrorHook previousFramework;
  Handler previousPlatform;
  bool reporting = false;

  // The guarded write: a failure of the log itself goes to the console only, so a
  // broken log file cannot loop back into the log.
  void safeLog(const QString &message, const std::optional<QString> &error,
               const std::optional<QString> &stackTrace) {
    try {
      const sdk_func::LogWritten written = sdk_func::logUnhandledError(message, error, stackTrace);
      // The flag stops a repeat: should printing this line lead back here with another failure,
      // nothing more is printed.
      if (!written.failure.isEmpty() && !reporting) {
        reporting = true;
        sdk_func::printConsole(QStringLiteral("Global error logging failed: ") + written.failure);
        reporting = false;
      }
    } catch (...) {
      sdk_func::printConsole(QStringLiteral("Global error logging failed: ") +
                             core::exceptionText(std::current_exception()));
    }
  }
};

std::shared_ptr<Installation> &installation() {
  static std::shared_ptr<Installation> shared;
  return shared;
}

AsyncErrorHook &installedAsyncHook() {
  static AsyncErrorHook hook;
  return hook;
}

// A trace of blanks alone, such as a space and a newline, becomes none; any other trace is passed
// on untrimmed.
std::optional<QString> traceOrNone(const QString &trace) {
  if (trace.trimmed().isEmpty())
    return std::nullopt;
  return trace;
}

}  // namespace

FrameworkErrorHook frameworkErrorHook() {
  return currentFrameworkHook();
}

FrameworkErrorHook setFrameworkErrorHook(FrameworkErrorHook hook) {
  FrameworkErrorHook previous = std::move(currentFrameworkHook());
  currentFrameworkHook() = std::move(hook);
  return previous;
}

void presentFrameworkError(const FrameworkErrorDetails &details) {
  sdk_func::printConsole(QStringLiteral("════════ Exception caught while delivering an event ════════"));
  sdk_func::printConsole(details.text);
  if (!details.stackTrace.trimmed().isEmpty())
    sdk_func::printConsole(details.stackTrace);
  sdk_func::printConsole(QStringLiteral("════════════════════════════════════════════════════════════"));
}

void reportFrameworkError(const FrameworkErrorDetails &details) {
  // Calling a copy keeps the running hook alive even if it replaces itself through
  // setFrameworkErrorHook.
  const FrameworkErrorHook hook = frameworkErrorHook();
  if (hook)
    hook(details);
  else
    presentFrameworkError(details);
}

AsyncErrorHook asyncErrorHook() {
  return installedAsyncHook();
}

void installGlobalErrorLogging() {
  if (installation()) {
    // A second chain would write every error twice.
    sdk_func::printConsole(QStringLiteral("Global error logging is already installed; the call is ignored"));
    return;
  }
  auto shared = std::make_shared<Installation>();
  shared->previousFramework = frameworkErrorHook();
  // Once a hook is set, reportFrameworkError no longer falls back to the presentation, so it is
  // chained here to keep the console output.
  if (!shared->previousFramework)
    shared->previousFramework = &presentFrameworkError;
  // This is what a second call tests; it is stored before either hook goes in.
  installation() = shared;

  const FrameworkErrorHook frameworkHandler = [shared](const FrameworkErrorDetails &details) {
    // Presented as before first, then logged.
    try {
      shared->previousFramework(details);
    } catch (...) {
      sdk_func::printConsole(QStringLiteral("Presenting the framework error failed: ") +
                             core::exceptionText(std::current_exception()));
    }
    shared->safeLog(QStringLiteral("[FrameworkError] ") + details.text,
                    core::exceptionText(details.exception), traceOrNone(details.stackTrace));
  };
  installedAsyncHook() = [shared](const QString &text) {
    // Logged first, then handed to the handler that was there before.
    shared->safeLog(QStringLiteral("[UnhandledAsyncError] ") + text, text, std::nullopt);
    // Stays empty when the default handler was in place, and the log entry above is then the whole
    // handling.
    if (shared->previousPlatform) {
      try {
        shared->previousPlatform(text);
      } catch (...) {
        sdk_func::printConsole(QStringLiteral("The previous uncaught-error handler failed: ") +
                               core::exceptionText(std::current_exception()));
      }
    }
    // The error counts as handled whatever the earlier handler answered or threw.
    return true;
  };
  setFrameworkErrorHook(frameworkHandler);
  Handler previousPlatform = setUncaughtErrorHandler(installedAsyncHook());
  // The default handler only writes the same entry again.
  if (!isDefaultUncaughtErrorHandler(previousPlatform))
    shared->previousPlatform = std::move(previousPlatform);
}

}  // namespace global_error_logging
