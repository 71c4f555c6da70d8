/*
 * Gives dashboard tests a clean set of printer globals, an empty service locator and a 1280 by 720
 * window as overlay root, and undoes it all afterwards. Time moves only through the log's clock,
 * and settle delivers the events that follow.
 */
#include "support/dashboard_fixture.h"

#include "core/service_locator.h"
#include "testing/clock_steps.h"
#include "testing/event_pump.h"
#include "testing/printer_globals_reset.h"

#include <QCoreApplication>

DashboardFixture::DashboardFixture() {
  testing_support::resetPrinterGlobals();
  core::ServiceLocator::instance().clear();
  window = std::make_unique<QWidget>();
  window->resize(1280, 720);
  window->setStyleSheet(QStringLiteral("background: #252423;"));
  window->show();
  shell::overlay_host::setRoot(window.get());
  controllers = std::make_unique<shell::OverlayControllers>();
}

DashboardFixture::~DashboardFixture() {
  controllers->hideOverlay();
  settle(2);
  controllers.reset();
  // Ten steps of 500 ms give 5 s of clock time, so that timers still pending after the controllers
  // are gone run out while the window exists.
  for (int i = 0; i < 10; ++i) {
    clock().advance(500);
    settle(2);
  }
  shell::overlay_host::setRoot(nullptr);
  window.reset();
  settle(2);
  core::ServiceLocator::instance().clear();
  testing_support::resetPrinterGlobals();
}

void DashboardFixture::advance(qint64 ms) {
  testing_support::stepClock(clock(), ms);
  settle(2);
}

void DashboardFixture::settle(int rounds) {
  testing_support::processEventsFor(rounds);
  // processEvents alone may leave deleteLater objects alive, so their deletion is forced here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void DashboardFixture::grab(const QString &name) {
  settle(3);
  window->grab().save(QStringLiteral("/tmp/dashboard_") + name + QStringLiteral(".png"));
}
