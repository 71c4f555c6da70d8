#include "app_modules.h"

#include "assistant_pages/assistant_pages_install.h"
#include "cloud_pages/cloud_pages_install.h"
#include "dashboard/dashboard_install.h"
#include "firmware/ui/firmware_ui_install.h"
#include "label_editor/label_editor_install.h"
#include "maintenance/ui/maintenance_ui_install.h"
#include "mobile_label_editor_pages/mobile_label_editor_pages_install.h"
#include "mobile_pages/mobile_pages_install.h"
#include "mobile_settings_pages/mobile_settings_pages_install.h"
#include "printer_files/ui/printer_files_ui_install.h"
#include "printers_page/printers_page_install.h"
#include "settings_pages/settings_pages_install.h"
#include "shell/app_entry.h"
#include "shell/app_main.h"
#include "sidebar/sidebar_install.h"
#include "visual_check_pages/visual_check_pages_install.h"

#include <QTimer>

namespace app_modules {

void install() {
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  // Each install fills slots of its own (a controller row by name, a home-page entry by
  // number, a route by path), so none depends on another having run; the rows run in the
  // order of the shell's controller table whatever the order here.
  label_editor::install();
  settings_pages::install();
  printers_page::install();
  cloud_pages::install();
  mobile_pages::install();
  mobile_label_editor_pages::install();
  printer_files_ui::install();
  maintenance_ui::install();
  mobile_settings_pages::install();
  assistant_pages::install();
  firmware_ui::install();
  visual_check_pages::install();
  dashboard::install();
  sidebar::install();
}

}  // namespace app_modules

namespace app_entry {

bool startApplication(AppStart start) {
  if (!start.mainWindow || !start.channel)
    return false;
  app_modules::install();
  // Queued: the exits of the start-up need the event loop that the runner starts next.
  QTimer::singleShot(0, start.mainWindow, [start] { app_main::main(start); });
  return true;
}

}  // namespace app_entry
