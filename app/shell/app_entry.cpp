#include "shell/app_entry.h"

#include "shell/app_main.h"
#include "shell/global_error_logging.h"

#include <QTimer>

namespace app_entry {

bool startApplication(AppStart start) {
  if (!start.mainWindow || !start.channel)
    return false;
  // Queued: the exits of the start-up need the event loop that the runner starts next.
  QTimer::singleShot(0, start.mainWindow, [start] { app_main::main(start); });
  return true;
}

void reportEventError(const std::exception_ptr &error, const QString &text) {
  global_error_logging::reportFrameworkError({error, QString(), text});
}

}  // namespace app_entry
