#include "shell/app_entry.h"

#include "shell/app_main.h"

#include <QTimer>

namespace app_entry {

bool startApplication(AppStart start) {
  if (!start.mainWindow || !start.channel)
    return false;
  // Queued: the exits of the start-up need the event loop that the runner starts next.
  QTimer::singleShot(0, start.mainWindow, [start] { app_main::main(start); });
  return true;
}

}  // namespace app_entry
