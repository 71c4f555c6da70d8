#include "shell/app_entry.h"

#include "shell/global_error_logging.h"

namespace app_entry {

// startApplication is defined at the top of the graph (app/app_modules.cpp), where the
// modules above the shell are installed before the start-up.

void reportEventError(const std::exception_ptr &error, const QString &text) {
  global_error_logging::reportFrameworkError({error, QString(), text});
}

}  // namespace app_entry
