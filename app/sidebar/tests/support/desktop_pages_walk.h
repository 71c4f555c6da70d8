#pragma once

// The real start-up in-process (offscreen, on the test clock) in one interface
// language against a simulated printer on a loopback address of its own, and a walk
// over every page of the desktop layout as a user opens them: each main-menu page,
// each settings sub-page, the visual check with its OCR editor's tabs, the label
// editor with an element of each kind selected in turn, the label's own panel and the
// print sidebar with its printer list open and a print running; the windows opened
// from the sidebar's printer menu (the firmware window, the About window's issue
// report with its type list open) and a maintenance task's details. At each stop the walk hands the page (or
// the window that opened) to a look of the test's own.

#include "firmware/ui/upgrade_firmware_window.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/label_editor_page.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/printing/print_and_preview_overlay.h"
#include "label_editor/views/printing/print_sidebar.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/side_bar_position_widget.h"
#include "label_editor/views/topbar/label_editor_top_bar.h"
#include "link/globals.h"
#include "link/globals_printer_records.h"
#include "maintenance/ui/maintenance_details_page.h"
#include "maintenance/ui/maintenance_table.h"
#include "printer_sim/printer_simulator.h"
#include "printers_page/about_software.h"
#include "printers_page/report_issue.h"
#include "shell/menu_page_controller.h"
#include "shell/my_home_page.h"
#include "shell/tests/support/one_printer_startup.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/overlays_dropdown.h"
#include "shell/widgets/overlays_list.h"
#include "shell/widgets/widget_list.h"
#include "sidebar/printer_selector.h"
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

  bool maintenanceDetailsSeen = false;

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
      if (entry == 5) {
        ASSERT_NO_FATAL_FAILURE(lookAtMaintenanceDetails(look));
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

  // A click on the first task's details button; the details closed by their close dot.
  // A printer without maintenance tasks has none to open (said so).
  void lookAtMaintenanceDetails(const Look &look) {
    auto *row = page()->findChild<maintenance_ui::MaintenanceInfo *>();
    if (!row) {
      std::printf("no maintenance task listed: no details opened\n");
      return;
    }
    QTest::mouseClick(row, Qt::LeftButton, {}, row->detailsBox().center().toPoint());
    pass(1000);
    auto *details = window->findChild<maintenance_ui::MaintenanceDetailsPage *>();
    ASSERT_TRUE(details && details->isVisible()) << "the details did not open";
    look(QStringLiteral("maintenance details"), details);
    maintenanceDetailsSeen = true;
    QTest::mouseClick(details->closeButton(), Qt::LeftButton);
    pass(1000);
  }

  // The sidebar's printer menu opened by a click, and its row with that text clicked.
  void pickFromPrinterMenu(const QString &text) {
    auto *selector = window->findChild<PrinterSelector *>();
    ASSERT_NE(selector, nullptr);
    QTest::mouseClick(selector, Qt::LeftButton);
    pass(500);
    ui_widgets::OverlayList *menu = selector->menu();
    ASSERT_NE(menu, nullptr) << "the printer menu did not open";
    for (int row = 0; row < menu->rowCount(); ++row) {
      if (menu->shownText(row) == text) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(row).center().toPoint());
        pass(1000);
        return;
      }
    }
    FAIL() << "no menu row " << text.toStdString();
  }

  // From the sidebar's printer menu: the firmware window, and the About window's issue
  // report with its type list open.
  void walkPrinterMenuWindows(const Look &look) {
    ASSERT_NO_FATAL_FAILURE(pickFromPrinterMenu(i18n::tr(QStringLiteral("DEF_LANG_FIRMWARE_UPDATE_TITLE"))));
    UpgradeFirmwareWindow *firmware = upgrade_firmware_window::currentWindow();
    ASSERT_NE(firmware, nullptr) << "the firmware window did not open";
    look(QStringLiteral("firmware window"), firmware);
    firmware->startClose();
    pass(1500);

    ASSERT_NO_FATAL_FAILURE(pickFromPrinterMenu(i18n::tr(QStringLiteral("appAbout"))));
    auto *about = window->findChild<AboutSoftware *>();
    ASSERT_TRUE(about && about->reportButton()) << "the About window did not open";
    QTest::mouseClick(about->reportButton(), Qt::LeftButton);
    pass(1000);
    auto *report = window->findChild<ReportIssueOverlay *>();
    ASSERT_TRUE(report && report->dialog()) << "the issue report did not open";
    ui_widgets::WidgetList *types = report->dialog()->typeList();
    QTest::mouseClick(types, Qt::LeftButton, {}, types->rect().center());
    pass(800);
    ASSERT_NE(types->openList(), nullptr) << "the issue type list did not open";
    look(QStringLiteral("issue report, its type list open"), report);
    types->openList()->dismiss();
    report->close();
    pass(800);
    QTest::mouseClick(about->closeButton(), Qt::LeftButton);
    pass(800);
  }

  // The rotation list of the selected element's panel, opened by a click, where it
  // takes a typed angle; false where it does not.
  bool lookAtTypedRotationList(const Look &look, const QString &kind) {
    auto *position = page()->findChild<SideBarPositionWidget *>();
    if (!position || !position->isVisible() || !position->typedRotation()) {
      return false;
    }
    for (auto *angle : position->findChildren<LabelEditorDropDown *>()) {
      if (!angle->objectName().startsWith(QLatin1String("rotation-"))) {
        continue;
      }
      QTest::mouseClick(angle, Qt::LeftButton, {}, angle->rect().center());
      pass(500);
      LabelEditorDropDownHelper *list = angle->state().helper();
      if (!list) {
        ADD_FAILURE() << "the rotation list did not open";
        return false;
      }
      look(QStringLiteral("label editor, ") + kind + QStringLiteral(", its rotation list open"), page());
      list->close();
      pass(500);
      return true;
    }
    return false;
  }

  // The label editor: one element of each kind, each selected in turn; the label's own
  // panel; the print sidebar from the top bar's print button (left open).
  void walkLabelEditor(const Look &look) {
    ASSERT_TRUE(open(6));
    closeIntroVideo();
    LabelEditorController &editor = LabelEditorController::instance();
    bool rotationListSeen = false;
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
      if (!rotationListSeen) {
        ASSERT_NO_FATAL_FAILURE(rotationListSeen = lookAtTypedRotationList(look, kind.widgetType()));
      }
    }
    EXPECT_TRUE(rotationListSeen) << "no element's rotation list takes a typed angle";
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
    auto *preview = window->findChild<PrintAndPreviewOverlay *>();
    look(QStringLiteral("print sidebar"), preview);
    LabelEditorDropDown *printers = preview->sidebar()->printerDropDown();
    QTest::mouseClick(printers, Qt::LeftButton, {}, printers->rect().center());
    pass(500);
    LabelEditorDropDownHelper *list = printers->state().helper();
    ASSERT_NE(list, nullptr) << "the printer list did not open";
    look(QStringLiteral("print sidebar, its printer list open"), preview);
    list->close();
    pass(500);
    QTest::mouseClick(preview->sidebar()->printButton(), Qt::LeftButton);
    pass(1500);
    look(QStringLiteral("print sidebar, printing"), preview);
  }

 private:
  QByteArray _key;
};
