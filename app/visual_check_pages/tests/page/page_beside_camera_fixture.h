/*
 * Sets up a parameterised test in which the controller and the PLC link live in the service
 * locator and the simulated printer is connected before the test body runs. The test then calls
 * openPage itself, at the size it needs. Teardown lets running commands settle, then removes the
 * window before the services the page works with.
 */
#pragma once

// The visual check page beside a simulated camera printer: the controller and the PLC
// link registered, the printer connected; the page opened in a window of its own.
#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "visual_check/plc_service.h"
#include "visual_check/tests/support/config_secret.h"
#include "visual_check/tests/vision_sim/vision_sim_fixture.h"
#include "visual_check_pages/visual_verification_page.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

class PageBesideCameraFixture : public command_sim::CommandSimTest {
 protected:
  // The documents folder is set before onInit, so the controller starts with the temporary folder.
  // The printer connects last, when both services are registered.
  void SetUp() override {
    CommandSimTest::SetUp();
    ASSERT_TRUE(documents.isValid());
    auto &locator = core::ServiceLocator::instance();
    controller = &locator.put<VisualCheckController>(std::make_unique<VisualCheckController>());
    controller->setDocumentsFolder(documents.path());
    controller->onInit();
    locator.put<PlcService>(std::make_unique<PlcService>());
    connectPrinter(cameraPrinter());
  }
  // The printer the page connects to; a test may change its persona.
  virtual printer_sim::Persona cameraPrinter() { return vision_sim::cameraPersona(GetParam()); }
  void TearDown() override {
    // Work still under way uses the controller, so it gets time to finish before the controller is
    // removed.
    if (sim)
      pumpUntil(
          [this] { return controller->pendingVisualCommands == 0 && !controller->_refreshViewsInFlight; },
          20000);
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    // The window owns the page as its child and deletes it, so the borrowed pointer is cleared
    // first.
    page = nullptr;
    window.reset();
    QApplication::processEvents();
    core::ServiceLocator::instance().remove<PlcService>();
    core::ServiceLocator::instance().remove<VisualCheckController>();
    CommandSimTest::TearDown();
  }
  void openPage(QSize size = {1920, 1080}) {
    window = std::make_unique<QWidget>();
    window->resize(size);
    shell::overlay_host::setRoot(window.get());
    // The page gets the width left beside the sidebar, whose own space stays empty here.
    const int sidebar = visual_check::visualcheckPage::sidebarWidthFor(size.width());
    page = new visual_check::visualcheckPage(nullptr, window.get());
    page->setGeometry(sidebar, 0, size.width() - sidebar, size.height());
    window->show();
  }

  test_secrets::ScopedConfigSecret configSecret;
  QTemporaryDir documents;
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  VisualCheckController *controller = nullptr;
  std::unique_ptr<QWidget> window;
  visual_check::visualcheckPage *page = nullptr;
};
