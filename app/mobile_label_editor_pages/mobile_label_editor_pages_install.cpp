#include "mobile_label_editor_pages/mobile_label_editor_pages_install.h"

#include "mobile/pdf_print_controller.h"
#include "mobile_label_editor/print/phone_pdf_print_engine.h"
#include "mobile_label_editor_pages/desktop_mobile_file_picker.h"
#include "mobile_label_editor_pages/draft_list/draft_list_route.h"
#include "mobile_label_editor_pages/mobile_label_draft_list_page.h"
#include "mobile_pages/phone_shell.h"
#include "shell/phone_layout.h"

void mobile_label_editor_pages::install() {
  phone_shell_parts::setRoute(draft_list_route::kRoute, [] { return new MobileLabelDraftListPage; });
  // One file picker for every phone screen that picks a file (pictures, fonts,
  // spreadsheets, CSV, documents, PDFs), unless another one is installed already.
  phone_layout::addServices(&DesktopMobileFilePicker::installIfNone);
  // The phone's PDF printing prints through the phone print path.
  PdfPrintController::setEngineFactory([] { return std::make_unique<PhonePdfPrintEngine>(); });
}
