/*
 * Sets up a printers page without a printer: the constructor resets the globals, fills the service
 * locator with a scripted link, recording hooks, controllers and the status holder, then shows a
 * root window for overlays. Page code under test finds these through the locator, and the tests
 * read what they recorded. Time stands still until advance moves it in small steps, with the event
 * queue run in between. The locator and the globals are shared by the whole process, so the
 * destructor first runs out leftover delays and then clears both.
 */
#include "support/page_fixture.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "shell/dialog_tips.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "testing/event_pump.h"
#include "testing/printer_globals_reset.h"

#include <QCoreApplication>
#include <QDir>

// The target is taken from the globals and recorded before the outcome is decided, so refused and
// throwing attempts appear in calls too. An override comes first and hides both throwingIps and
// connectResults.
QCoro::Task<bool> PageScriptedLink::connectPrinterSdkPack() {
  const QString ip = globals::currentIp;
  calls << QStringLiteral("connect:%1:%2").arg(globals::connectType).arg(ip);
  if (connectOverride) {
    const bool result = co_await connectOverride();
    co_return result;
  }
  if (throwingIps.contains(ip)) {
    // Thrown inside a coroutine, so the exception reaches the caller when it awaits the task.
    throw std::runtime_error("socket gone");
  }
  co_return connectResults.value(ip, true);
}

// link, pc and holder are borrowed pointers: the locator owns the objects, and they are gone after
// its clear().
PageFixture::PageFixture() {
  testing_support::resetPrinterGlobals();
  globals::compatibilityMode = false;
  auto &locator = core::ServiceLocator::instance();
  locator.clear();
  link = &static_cast<PageScriptedLink &>(locator.put<PrinterLink>(std::make_unique<PageScriptedLink>()));
  auto hooks = std::make_unique<PrinterPageHooks>();
  // The hooks capture the fixture, so the destructor has to clear them from the locator before the
  // fixture's members go.
  hooks->retrieveFromPrinter = [this]() -> QCoro::Task<bool> {
    hookCalls << QStringLiteral("retrieve");
    // A failed read-back leaves allInfo as it was, still holding the details of the printer read
    // before.
    if (retrieveResult) {
      globals::allInfo = readBackInfo;
    }
    co_return retrieveResult;
  };
  hooks->getSigDBData = [this]() -> QCoro::Task<bool> {
    hookCalls << QStringLiteral("sigdb");
    co_return true;
  };
  hooks->updateMaintenanceData = [this]() -> QCoro::Task<bool> {
    hookCalls << QStringLiteral("maintenance");
    co_return true;
  };
  hooks->selectMenu = [this](int index) { hookCalls << QStringLiteral("menu:%1").arg(index); };
  hooks->resetSettingsPages = [this] { hookCalls << QStringLiteral("resetSettings"); };
  hooks->showNotification = [this](const nlohmann::ordered_json &, std::function<void()>) {
    hookCalls << QStringLiteral("notification");
  };
  hooks->updateUsersPassword = [this](const QString &password) {
    hookCalls << QStringLiteral("updatePW:") + password;
  };
  locator.put<PrinterPageHooks>(std::move(hooks));
  // Two separate controllers are registered under different names, and pc points to the first. A
  // change made through pc does not reach the "mobile" list.
  pc = &locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("pc"));
  locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("mobile"));
  // Registered under the base type, which is the type it is looked up by; the cast gives the tests
  // the full holder.
  holder = static_cast<ConnectionStatusHolder *>(
      &locator.put<UpdateConnectInfo>(std::make_unique<ConnectionStatusHolder>()));
  window = std::make_unique<QWidget>();
  window->resize(1280, 720);
  window->setStyleSheet(QStringLiteral("background: #252423;"));
  window->show();
  shell::overlay_host::setRoot(window.get());
  // The tip overlays belong to the process and their counter runs on from test to test, so
  // tipsShown subtracts this starting value.
  tipGenerationAtStart = shell::ShowDialogTips::overlayControllers().generation();
}

PageFixture::~PageFixture() {
  shell::ShowDialogTips::overlayControllers().hideOverlay();
  // Let the delays the case left behind run out before the services go.
  for (int i = 0; i < 40; ++i) {
    // Forty rounds of 500 ms give 20 seconds of page time, with the window and the services still
    // there for callbacks that use them.
    clock().advance(500);
    settle(2);
  }
  // The host lets go of the window before it is deleted. The settle after that runs deferred
  // deletions while the services still exist.
  shell::overlay_host::setRoot(nullptr);
  window.reset();
  settle(3);
  core::ServiceLocator::instance().clear();
  testing_support::resetPrinterGlobals();
  globals::compatibilityMode = false;
}

PrinterEntry PageFixture::discovered(const QString &name, const QString &uid, const QString &ip) {
  return PrinterEntry(nlohmann::ordered_json{{"name", name.toStdString()},
                                             {"hostname", ip.toStdString()},
                                             {"driverName", "ZANTOR QV-420"},
                                             {"message", ("IP : " + ip + " ").toStdString()},
                                             {"IP", ip.toStdString()},
                                             {"model", "QV-420"},
                                             {"uid", uid.toStdString()},
                                             {"status", 0},
                                             {"usbport", 0},
                                             {"icon", "assets/printers/qv_big.png"},
                                             {"connectType", 1},
                                             {"wifiIP", ""},
                                             {"currentStatus", ""}});
}

// A USB entry differs from a network one by connectType 0 and the IP text "nothing". The port is
// appended without padding to a width: 2 gives "USB : 002", 12 gives "USB : 0012".
PrinterEntry PageFixture::usbEntry(const QString &name, const QString &uid, int port) {
  return PrinterEntry(nlohmann::ordered_json{{"name", name.toStdString()},
                                             {"message", "USB : 00" + std::to_string(port)},
                                             {"IP", "nothing"},
                                             {"model", "QV-420"},
                                             {"uid", uid.toStdString()},
                                             {"usbport", port},
                                             {"connectType", 0}});
}

void PageFixture::advance(qint64 ms) {
  // What is due now runs first, also when no time passes.
  clock().runDue();
  settle(1);
  for (qint64 done = 0; done < ms;) {
    // 25 ms, for example, runs as 10, 10 and 5. A timer started by an event in one step then
    // counts from that step, not from the end of the whole span.
    const qint64 step = qMin<qint64>(10, ms - done);
    clock().advance(step);
    done += step;
    settle(1);
  }
  settle(2);
}

// Runs events without moving the clock, so a delay on the manual clock does not come due here.
void PageFixture::settle(int rounds) {
  testing_support::processEventsFor(rounds);
  // Removed windows are deleted later; outside an event loop only this deletes them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int PageFixture::tipsShown() const {
  return static_cast<int>(shell::ShowDialogTips::overlayControllers().generation() - tipGenerationAtStart);
}

// Empty when no overlay is up or when the one on top is not a tip dialog.
QString PageFixture::lastTipCode() const {
  auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  return tip ? tip->shownCode() : QString();
}

void PageFixture::grab(const QString &name) {
  settle(3);
  QDir().mkpath(QStringLiteral("/tmp/d1-screens"));
  window->grab().save(QStringLiteral("/tmp/d1-screens/") + name + QStringLiteral(".png"));
}
