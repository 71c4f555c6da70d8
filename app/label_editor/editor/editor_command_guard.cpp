/*
 * Runs an action inside a try block and turns whatever it throws into one message, sent to both
 * logs, and a false result.
 */
#include "label_editor/editor/editor_command_guard.h"

#include "core/sdk_log.h"
#include "link/globals_error_log.h"

#include <exception>

namespace editor_command_guard {

namespace {
void reportCommandFailure(const QString &command, const QString &error) {
  const QString message = QStringLiteral("[label editor] ") + command + QStringLiteral(" failed: ") + error;
  sdk_func::error(message);
  globals::errorLogs(message);
}
}  // namespace

bool run(const QString &command, const std::function<void()> &action) {
  try {
    action();
    return true;
  } catch (const std::exception &error) {
    reportCommandFailure(command, QString::fromUtf8(error.what()));
  } catch (...) {
    // A thrown value that is no std::exception has no text to read, so a fixed one stands in.
    reportCommandFailure(command, QStringLiteral("unknown error"));
  }
  return false;
}

}  // namespace editor_command_guard
