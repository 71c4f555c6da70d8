/*
 * Builds the surroundings of a sidebar test: reset globals, an emptied service locator refilled
 * with controllers, and a shown window that hosts the overlays. The locator is one shared
 * instance, so both constructor and destructor clear it and one test's controllers do not reach
 * the next. Tests move the manual clock through step(), which also drains Qt's event queue;
 * showSidebar() and connectPrinter() end with it, so results can be checked once they return.
 */
#include "support/sidebar_fixture.h"

#include "link/globals.h"
#include "link/globals_compat.h"
#include "printers/connection_status_holder.h"
#include "printers/printers_controller.h"
#include "shell/dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "sidebar/sidebar.h"
#include "sidebar/sidebar_install.h"
#include "sidebar_model/quick_access_controller.h"
#include "testing/clock_steps.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/visual_check_pages_install.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmap>

SidebarFixture::SidebarFixture() {
  testing_support::resetPrinterGlobals();
  globals::compatibilityMode = false;
  globals::isFileUploading = false;
  globals::mainMenuIndex = 0;
  auto &locator = core::ServiceLocator::instance();
  // Cleared before the first registration, or the controllers just added would be dropped again.
  locator.clear();
  sidebar::registerQuickAccessController();
  quickAccess = locator.tryFind<QuickAccessController>();
  menu = &locator.put<MenuPageController>(std::make_unique<MenuPageController>());
  printers = &locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("pc"));
  // Registered under the base type UpdateConnectInfo, so it is found by that type. The cast down
  // is valid because the object was made as a ConnectionStatusHolder.
  holder = static_cast<ConnectionStatusHolder *>(
      &locator.put<UpdateConnectInfo>(std::make_unique<ConnectionStatusHolder>()));
  visual_check_pages::registerVisualCheckController();
  visualCheck = locator.tryFind<VisualCheckController>();
  window = std::make_unique<QMainWindow>();
  window->setStyleSheet(QStringLiteral("QMainWindow { background: #1E1E1E; }"));
  window->resize(1280, 720);
  window->show();
  shell::overlay_host::setRoot(window.get());
}

SidebarFixture::~SidebarFixture() {
  // The order matters: overlay and root go before the window, and flush() runs the deferred
  // deletes while the controllers still exist. The locator is cleared only after that.
  shell::ShowDialogTips::overlayControllers().hideOverlay();
  shell::overlay_host::setRoot(nullptr);
  window.reset();
  flush();
  core::ServiceLocator::instance().clear();
  testing_support::resetPrinterGlobals();
  globals::compatibilityMode = false;
  globals::isFileUploading = false;
}

void SidebarFixture::step(qint64 ms) {
  testing_support::stepClock(clock, ms);
  flush();
}

void SidebarFixture::flush() {
  // Three rounds, because handling one event can post another or schedule a delete, which the next
  // round picks up. Deferred deletes are sent explicitly since processEvents() alone does not
  // deliver them outside a running event loop.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

Sidebar &SidebarFixture::showSidebar(int windowWidth, int windowHeight) {
  window->resize(windowWidth, windowHeight);
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  sidebar = new Sidebar;
  layout->addWidget(sidebar);
  layout->addStretch(1);
  // The window owns the row and, through it, the sidebar. A second call replaces both, so a
  // reference from an earlier call must not be kept.
  window->setCentralWidget(row);
  flush();
  step(400);  // the panel's entrance
  return *sidebar;
}

void SidebarFixture::saveScreen(const QString &name) {
  QString dir = qEnvironmentVariable("ZANTOR_SCREENS_DIR");
  if (dir.isEmpty())
    dir = QStringLiteral("/tmp/zantor_screens");
  QDir().mkpath(dir);
  window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

shell::DialogTips *SidebarFixture::shownTip() {
  return qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
}

shell::DialogTipsWithCancel *SidebarFixture::shownConfirmation() {
  return qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
}

void SidebarFixture::click(QWidget *widget, QPoint at) {
  // A negative x means that no point was given; y is not looked at.
  if (at.x() < 0)
    at = widget->rect().center();
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

void SidebarFixture::connectPrinter(const QString &name, const QString &uid, const QString &model,
                                    int connectType) {
  PrinterEntry entry(nlohmann::ordered_json{{"name", name.toStdString()},
                                            {"uid", uid.toStdString()},
                                            {"model", model.toStdString()},
                                            {"IP", connectType == 1 ? "127.0.0.1" : "nothing"},
                                            {"connectType", connectType}});
  printers->addConnectedPrinterList(entry);
  holder->updateCurrentConnectedPrinter(entry);
  holder->updateCurrentPrinterName(name);
  globals::isConnected = true;
  globals::connectType = connectType;
  // Started only after the holder and the globals describe the new printer. step(0) then runs what
  // is already due without moving the clock.
  RunningTask<void> refreshing(holder->updateConnectInfo(UpdateConnectInfo::Options{.resetMenu = false}));
  step(0);
}
