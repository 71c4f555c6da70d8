#pragma once

#include "mobile_label_editor_pages/chrome/mobile_editor_app_bar.h"
#include "mobile_pages/show_printer_dialog.h"
#include "mobile_pages/toast_manager.h"
#include "support/editor_page_fixture.h"

// The editing screen with the steps of its chrome's flows: the phone dialog shown (waited
// for on the test clock) and answered, and frames with the draft thumbnails written on
// their worker.
class EditorChromeFixture : public EditorPageFixture {
 protected:
  MobileEditorAppBar *bar() const { return page->appBar(); }
  static ShowPrinterDialog *dialog() {
    return qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  }
  ShowPrinterDialog *waitDialog() {
    for (int i = 0; i < 40 && !dialog(); ++i) {
      advance(50);
    }
    return dialog();
  }
  void answer(MobileDialogResult result) {
    ASSERT_NE(waitDialog(), nullptr);
    ShowMobileDialogTips::dismissCurrentDialog(result);
    settle();
  }
  void settle() { framesAfterWorkers(6); }
  static QString toast() {
    return ToastManager::instance().isShown() ? ToastManager::instance().text() : QString();
  }
};
