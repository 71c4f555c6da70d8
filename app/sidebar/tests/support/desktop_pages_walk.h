#pragma once

// The real start-up in-process (offscreen, on the test clock) in one interface
// language against a simulated printer on a loopback address of its own, and a walk
// over every page of the desktop layout as a user opens them: each main-menu page,
// each settings sub-page, the visual check with its OCR editor's tabs, the label
// editor with an element of each kind selected in turn, the label's own panel and the
// print sidebar. At each stop the walk hands the page (or the window that opened) to
// a look of the test's own.

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/label_editor_page.h"
#include "label_editor/views/printing/print_and_preview_overlay.h"
#include "label_editor/views/topbar/label_editor_top_bar.h"
#include "link/globals.h"
#include "link/globals_printer_records.h"
#include "printer_sim/printer_simulator.h"
#include "shell/menu_page_controller.h"
#include "shell/my_home_page.h"
#include "shell/tests/support/one_printer_startup.h"
#include "shell/widgets/buttons_close.h"
#include "testing/event_pump.h"
#include "visual_check_pages/ocr_area_dialog.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

class DesktopPagesWalk : public OnePrinterStartupTest {
 protected:
  explicit DesktopPagesWalk(const QByteArray &channelKey)
      : OnePrinterStartupTest(channelKey), _key(channelKey) {}
  void TearDown() override {
    OnePrinterStartupTest::TearDown();
    qunsetenv("ZANTOR_VISUAL_CHECK_PAGE");
    QApplication::setFont(_fontBefore);  // the start-up sets the application's font
  }

  // Lets ms pass on the test clock in steps, the printer kept in step.
  void pass(qint64 ms, qint64 stepMs = 50) {
    for (qint64 waited = 0; waited < ms; waited += stepMs) {
      clock().advance(stepMs);
      testing_support::processEventsFor(2);
      if (sim) {
        sim->sync();
      }
      testing_support::processEventsFor(2);
    }
  }

  // The program started in that interface language (0 English, 1 Chinese, 2 Czech,
  // 3 Spanish) with the stored printer reconnected.
  void startConnected(printer_sim::Persona persona, int language) {
    const QString address = startPrinter(std::move(persona), _key);
    globals::saveConnectPrinterInfo(nlohmann::ordered_json{{"name", "Desk"}, {"IP", address.toStdString()}});
    prefs.setInt(QStringLiteral("language"), language);
    startApplication();
    window->show();
    ASSERT_TRUE(runUntil([] { return app_main::startupZnteOpenGate().isReady(); }))
        << log.text().toStdString();
    ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
    ASSERT_EQ(i18n::registeredLocalization()->languageIndex(), language);
    pass(2000);
  }

  MenuPageController &menu() { return core::ServiceLocator::instance().find<MenuPageController>(); }
  QWidget *page() { return home() ? home()->currentPage() : nullptr; }

  bool open(int entry) {
    auto selecting = menu().update_mainMenuSelect(entry);
    pass(1500);
    return menu().selectedMainMenu == entry && page() != nullptr;
  }

  // The tutorial video that opens over the editor the first time.
  void closeIntroVideo() {
    if (auto *video = window->findChild<QWidget *>(QStringLiteral("LabelEditorIntroVideo"))) {
      if (auto *close = video->findChild<ui_widgets::WidgetButtonClose *>()) {
        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        pass(1500);
      }
    }
  }

  // What the walk hands each stop: where it is, and the page or window shown there.
  using Look = std::function<void(const QString &where, QWidget *root)>;

  // Every main-menu page but the label editor's; the settings page once per sub-page,
  // the visual check's page with its OCR editor once per tab. A page the program does
  // not open here is said so and passed.
  void walkMainPages(const Look &look) {
    for (int entry = 0; entry <= 7; ++entry) {
      if (entry == 6) {
        continue;  // the label editor: walkLabelEditor
      }
      if (!open(entry)) {
        std::printf("entry %d not opened (selected %d)\n", entry, menu().selectedMainMenu);
        continue;
      }
      if (entry == 0) {
        for (int sub = 0; sub <= 5; ++sub) {
          menu().update_utilityMenu(sub);
          pass(1000);
          look(QStringLiteral("settings %1").arg(sub), page());
        }
      } else {
        look(QStringLiteral("page %1").arg(entry), page());
      }
      if (entry == 7) {
        // Its tabs, as the user clicks them: each mode shows its own fields.
        auto showing = ocr_area_dialog::showOcrAreaDialog(window.get());
        pass(800);
        auto *ocr = ocr_area_dialog::openDialog();
        ASSERT_NE(ocr, nullptr) << "the OCR area editor did not open";
        using ocr_area_dialog::DrawMode;
        for (const DrawMode mode : {DrawMode::ocr, DrawMode::offset, DrawMode::printCheck}) {
          QPushButton *tab = ocr->tab(mode);
          if (tab && tab->isVisible()) {
            QTest::mouseClick(tab, Qt::LeftButton);
            pass(300);
            look(QStringLiteral("OCR area editor, ") + tab->text(), ocr);
          }
        }
        QTest::mouseClick(ocr->closeButton(), Qt::LeftButton);
        pass(300);
      }
    }
  }

  // The label editor: one element of each kind, each selected in turn; the label's own
  // panel; the print sidebar from the top bar's print button (left open).
  void walkLabelEditor(const Look &look) {
    ASSERT_TRUE(open(6));
    closeIntroVideo();
    LabelEditorController &editor = LabelEditorController::instance();
    if (editor.tabManager()->tabs().isEmpty()) {
      editor.tabManager()->addTab();
    }
    pass(500);
    for (const LabelWidgetType kind : LabelWidgetType::values()) {
      auto element = ElementFactory::create(kind, &editor, QStringLiteral("walk-") + kind.widgetType());
      if (!element) {
        continue;
      }
      WidgetSpecificController *added = editor.addLabelItem(element, element->returnCopyValues());
      editor.setCurrentWidgetController(added);
      pass(500);
      look(QStringLiteral("label editor, ") + kind.widgetType(), page());
    }
    editor.setCurrentWidgetController(nullptr);
    pass(500);
    look(QStringLiteral("label editor, the label"), page());
    auto *editorPage = qobject_cast<LabelEditor *>(page());
    ASSERT_NE(editorPage, nullptr);
    QTest::mouseClick(editorPage->topBar()->printButton(), Qt::LeftButton);
    ASSERT_TRUE(testing_support::processEventsUntil(
        [&] {
          pass(50);
          auto *overlay = window->findChild<PrintAndPreviewOverlay *>();
          return overlay && overlay->isVisible() && overlay->sidebar();
        },
        20000))
        << "no print preview";
    pass(800);
    look(QStringLiteral("print sidebar"), window->findChild<PrintAndPreviewOverlay *>());
  }

 private:
  QByteArray _key;
  const QFont _fontBefore = QApplication::font();
};
