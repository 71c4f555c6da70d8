#pragma once

// The printer-files page in a window over a simulated printer with a file tree: the
// window the menus cover, the clock run over listings and animations, clicks and keys.

#include "../../../tests/support/files_sim_fixture.h"

#include "printer_files/ui/display_current_files_new.h"
#include "printer_files/ui/file_management_page.h"
#include "printer_files/ui/files_details.h"
#include "printer_files/ui/overlays_sort.h"

#include "support/overlay_window.h"

#include "link/globals.h"
#include "shell/my_app.h"
#include "shell/overlay_controllers.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

namespace files_ui_test {

class FilesWindowTest : public files_sim::FilesSimTest {
 protected:
  void SetUp() override {
    FilesSimTest::SetUp();
    globals::isNonChineseLanguage = true;
    MyApp::applyDarkTheme();
    window = printer_files_ui_test::openOverlayWindow();
  }
  void TearDown() override {
    settle(1000);
    printer_files_ui_test::closeOverlayWindow(window);
    globals::isNonChineseLanguage = false;
    FilesSimTest::TearDown();
  }

  // Connects the printer with the file tree and opens the page (which lists fonts).
  void openPage() {
    connectTreePrinter();
    page = new FileManagementPage;
    window->setCentralWidget(page);
    settle(200);
    pumpUntil([this] { return inquiries() >= 1 && coversShown == 0; });
    settle(100);
  }

  // Lets the clock run over the listing, its cover and the animations.
  void settle(qint64 ms) { stepClockSettled(ms); }
  // Runs until the page's listing has come back.
  void waitForListing(int inquiriesBefore) {
    pumpUntil([&] { return inquiries() > inquiriesBefore && coversShown == 0; });
    settle(100);
  }

  void chooseCategory(int menuIndex) {
    const int before = inquiries();
    for (UtilityMenuItems *item : page->menu()->entries()) {
      if (item->entryNumber() == menuIndex + 1) {
        QTest::mouseClick(item, Qt::LeftButton);
      }
    }
    waitForListing(before);
  }

  FileDisplayHelper *row(const QString &name) const {
    const int at = shownIndex(name);
    return at < 0 ? nullptr : page->list()->rows().value(at);
  }
  void clickRow(int index) {
    QTest::mouseClick(page->list()->rows().at(index), Qt::LeftButton, {}, QPoint(40, 10));
  }
  void doubleClickRow(const QString &name) {
    FileDisplayHelper *r = row(name);
    ASSERT_NE(r, nullptr) << name.toStdString();
    QTest::mouseDClick(r, Qt::LeftButton, {}, QPoint(40, 10));
    settle(50);
  }
  QStringList pathLabels() const {
    QStringList labels;
    for (FolderMenu *segment : page->pathSegments()) {
      labels << segment->label();
    }
    return labels;
  }
  template <class T>
  T *shown() const {
    for (T *w : window->findChildren<T *>()) {
      if (w->isVisible()) {
        return w;
      }
    }
    return nullptr;
  }
  void grabAs(const QString &file) { window->grab().save(file); }

  std::unique_ptr<QMainWindow> window;
  FileManagementPage *page = nullptr;
};

}  // namespace files_ui_test
