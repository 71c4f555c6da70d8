/*
 * Turns whatever a callback throws into text and passes it through report to two logs, under the
 * name given in what.
 */
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"

#include "core/sdk_log.h"
#include "link/globals_error_log.h"

#include <exception>

void panel_callback_guard::run(const char *what, const std::function<void()> &callback) {
  // Calling an empty std::function throws bad_function_call, which would be logged as a failure;
  // here it counts as nothing to do.
  if (!callback) {
    return;
  }
  QString failure;
  try {
    callback();
    return;
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  report(what, failure);
}

void panel_callback_guard::report(const char *what, const QString &failure) {
  const QString message = QString::fromUtf8(what) + QStringLiteral(": ") + failure;
  sdk_func::error(QString::fromUtf8(what), failure);
  globals::errorLogs(message);
}
