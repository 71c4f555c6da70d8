#include "printer_files/qv_script_class.h"
#include "printer_files/ui/qv_script_pages.h"

#include "shell/controller_registration.h"
#include "shell/my_home_page.h"

namespace printer_files_ui {

// The script controller's row of the start-up and main page 2.
void installScriptPage() {
  controller_registration::provide(QStringLiteral("QvScriptController"), [] { qv_script::controller(); });
  home_page_parts::setPage(2, [] { return new QvScriptPages; });
}

namespace {
// The program's library keeps every module whole, so this runs when it is loaded.
const bool kScriptPageProvided = (installScriptPage(), true);
}  // namespace

}  // namespace printer_files_ui
