/*
 * Gives a test a prepared print screen inside a phone shell, on top of printer state shared by the
 * whole process. The constructor resets that state before it sets the old-printer flag and
 * registers the route; the destructor removes the shell before it resets the state again. A test
 * calls open(), which pushes the route, lets the slide end and steps time until preparation is
 * ready.
 */
#pragma once

#include "link/globals.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/tests/support/phone_window_fixture.h"
#include "testing/printer_globals_reset.h"

#include <gtest/gtest.h>

// The phone window with a phone shell whose "/print" route is the print screen of a
// compatibility printer (no resolution query) for a 50 × 30 mm label.
class PrintScreenWindowFixture : public PhoneWindowFixture {
 protected:
  PrintScreenWindowFixture() {
    testing_support::resetPrinterGlobals();
    MobileExcelCache::clear();
    globals::isOldPrinter = true;
    document.document().setLabelWidth(50);
    document.document().setLabelHeight(30);
    document.document().setPaperWidth(50);
    shell = new PhoneShell(nullptr);
    window->setCentralWidget(shell);
    phone_shell_parts::setRoute(QStringLiteral("/print"),
                                [this] { return new MobilePrintPreviewPage(document); });
    flush();
  }
  ~PrintScreenWindowFixture() override {
    // The shell and its pages go while document still exists, since members are destroyed after
    // this body.
    window->setCentralWidget(nullptr);
    flush();
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    MobileExcelCache::clear();
    testing_support::resetPrinterGlobals();
  }

  // The screen pushed and prepared.
  MobilePrintPreviewPage *open() {
    EXPECT_TRUE(shell->pushNamed(QStringLiteral("/print")));
    finishSlides();
    auto *page = qobject_cast<MobilePrintPreviewPage *>(shell->currentPage());
    EXPECT_NE(page, nullptr);
    // At most 500 steps, so a preparation that never finishes fails the check below instead of
    // hanging.
    for (int i = 0; i < 500 && page && page->preparation().status() != PrintPreparationStatus::ready; ++i)
      advance(16);
    EXPECT_TRUE(page && page->preparation().status() == PrintPreparationStatus::ready);
    return page;
  }

  MobileLabelContentEditorController document;
  PhoneShell *shell = nullptr;
};
