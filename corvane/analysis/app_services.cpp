#include "analysis/app_services.h"

#include <atomic>

#include "foundation/system_utils.h"

namespace {
std::atomic<AppServices *> gApp{nullptr};
}  // namespace

std::shared_ptr<OEventLog> AppServices::CreateContextLog(const OString &) {
  return nullptr;
}

void SetAppServices(AppServices *app) {
  gApp = app;
}

AppServices *GetAppServices() {
  return gApp.load();
}

OString AppWizardTitle() {
  AppServices *app = gApp.load();
  return app ? app->GetWizardTitle() : LoadResString(102);
}
