#include "mobile_label_editor_pages/mobile_label_editor_pages_install.h"

#include "mobile/pdf_print_controller.h"
#include "mobile_label_editor/print/phone_pdf_print_engine.h"
#include "mobile_label_editor_pages/desktop_mobile_file_picker.h"
#include "mobile_label_editor_pages/draft_list/draft_list_route.h"
#include "mobile_label_editor_pages/mobile_label_draft_list_page.h"
#include "mobile_pages/phone_shell.h"

void mobile_label_editor_pages_install::install() {
  phone_shell_parts::setRoute(draft_list_route::kRoute, [] { return new MobileLabelDraftListPage; });
  // The phone's PDF printing prints through the phone print path and picks with its picker.
  PdfPrintController::setEngineFactory([] {
    DesktopMobileFilePicker::installIfNone();
    return std::make_unique<PhonePdfPrintEngine>();
  });
}
