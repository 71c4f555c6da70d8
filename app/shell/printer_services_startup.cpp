/*
 * Connects the printer subsystems with each other and with the shell, by putting objects into the
 * service locator and by handing out callbacks, many of which look their target up when they run.
 * The phone-layout flag must be set before the report listener is created, which takes its
 * platform from it once; the status sources read it on each call. registerAfterControllers belongs
 * after the controllers exist, since the status trace connects to two of them and stays off if
 * either is absent.
 */
#include "shell/printer_services_startup.h"

#include "assistant/doubao_client.h"
#include "assistant/omi_chat_controller.h"
#include "command/command_registration.h"
#include "command/connect_handshake.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "firmware/upgrade_firmware.h"
#include "firmware/upgrade_fw_controller.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "link/globals.h"
#include "maintenance/maintenance_registration.h"
#include "mobile_settings/phone_settings_link.h"
#include "mobile_settings/utility_controller.h"
#include "platform/power/logind_power_events.h"
#include "printer_files/files_registration.h"
#include "printers/command_printer_link.h"
#include "printers/connection_status_holder.h"
#include "printers/desktop_printer_list_adapter.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "settings/settings_registration.h"
#include "shell/app_main.h"
#include "shell/app_process.h"
#include "shell/controller_registration.h"
#include "shell/desktop_runner_link.h"
#include "shell/dialog_loading.h"
#include "shell/language_refresh_slots.h"
#include "shell/logind_keep_alive.h"
#include "shell/menu_page_controller.h"
#include "shell/notification_controller.h"
#include "shell/printer_cloud_registration.h"
#include "shell/shell_link_notices.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/worker_manager.h"
#include "shell/znte_startup_gate.h"
#include "transport/ble_send.h"
#include "transport/driver_isolate_worker.h"
#include "transport/eth_rx_worker.h"
#include "transport/link_notice_hooks.h"
#include "transport/printer_error_db.h"
#include "transport/raw_command_client.h"
#include "transport/report_listener.h"
#include "transport/report_listener_links.h"
#include "transport/status_port.h"
#include "transport/usb_send_data.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace printer_services_startup {

namespace {

core::ServiceLocator &locator() {
  return core::ServiceLocator::instance();
}

bool g_phoneLayout = false;

// What the status state reads from the subsystems around it, as far as they exist:
// the printer error table of the database controller and the language's column.
class ShellStatusSources final : public StatusStateSources {
 public:
  // Scans the table from the start and returns a copy of the first row whose id matches. No
  // database controller and no matching row both give nullopt, so a caller cannot tell them apart.
  std::optional<nlohmann::ordered_json> findPrinterError(int code) override {
    auto *database = locator().tryFind<DatabaseController>();
    if (!database) {
      return std::nullopt;
    }
    for (const nlohmann::ordered_json &row : database->errorTable()) {
      // The contains test has to come first: row is const, and operator[] on a const JSON object
      // is undefined for a missing key.
      if (row.contains("id") && jsonCode(row["id"]) == code) {
        return row;
      }
    }
    return std::nullopt;
  }
  QString printerErrorNameKey() const override {
    // The cast gives null both for an unregistered Localization and for one of another class, so a
    // single test covers the two cases and the English column is the fallback.
    auto *localization = dynamic_cast<i18n::AppLocalization *>(locator().tryFind<Localization>());
    return localization ? localization->printerErrorNameKey() : QStringLiteral("home_en");
  }
  QCoro::Task<bool> checkCurrentFirmwareVersion() override {
    // The checker and its task are both locals of this coroutine, so they stay alive in its frame
    // until the await has ended.
    UpgradeFirmware check;
    auto checking = check.checkCurrentFirmwareVersion();
    co_return co_await std::move(checking);
  }
  // A count and not a flag: 1 and 2 both read as held, 0 as free.
  bool upgradeLockHeld() const override { return UpgradeFWController::upgradePauseRefCount >= 1; }
  // The phone settings exist in the phone layout only.
  QString phoneSettingsChangedIpv4() override {
    // On the desktop the locator is not even asked; that case and a missing controller both end in
    // an empty string.
    auto *phone = g_phoneLayout ? locator().tryFind<MobileUtilityController>() : nullptr;
    return phone ? phone->changedIpv4Address() : QString();
  }
  QCoro::Task<bool> retrievePhoneSettings() override {
    auto *phone = g_phoneLayout ? locator().tryFind<MobileUtilityController>() : nullptr;
    if (!phone) {
      sdk_func::info(QStringLiteral("[ReportListener] no phone settings on the desktop"));
      co_return false;
    }
    auto reading = phone->retrieveFromPrinter(false);
    co_return co_await std::move(reading);
  }

 private:
  // Accepts an id stored as a number or as numeric text: 12 and "12" both give 12. Text such as
  // "12a", a fraction, null or any other type gives -1.
  static int jsonCode(const nlohmann::ordered_json &value) {
    if (value.is_number_integer()) {
      return value.get<int>();
    }
    if (value.is_string()) {
      bool ok = false;
      const int parsed = QString::fromStdString(value.get<std::string>()).toInt(&ok);
      return ok ? parsed : -1;
    }
    return -1;
  }
};

ReportListener *reportListener() {
  return locator().tryFind<ReportListener>();
}

// Creates the listener without looking for an existing one; the factory in provideControllers
// makes that check.
void registerReportListener() {
  // Stays empty on the desktop, so the listener is told a platform in the phone layout only.
  std::optional<ReportListener::Platform> platform;
  if (g_phoneLayout) {
    platform = ReportListener::Platform::mobile;
  }
  auto &listener = locator().put<ReportListener>(
      std::make_unique<ReportListener>(defaultReportListenerTransport(), platform));
  // Runs after the put, so code reached from onInit can already find the listener in the locator.
  listener.onInit();
  // The runner's wake and will-sleep calls reach the listener's wake supervisor.
  desktop_runner_link::setWakeHooks({
      [](const QString &source) {
        // Looked up on each call and not captured, so a wake call that comes when no listener is
        // registered does nothing.
        ReportListener *found = reportListener();
        if (found && found->wakeSupervisor()) {
          // The task starts running at the call, and dropping its handle does not stop it; nobody
          // waits for the result.
          auto task = found->onSystemWake(source);
          Q_UNUSED(task);
        }
      },
      [] {
        ReportListener *found = reportListener();
        if (found && found->wakeSupervisor()) {
          found->onSystemWillSleep();
        }
      },
  });
  // The system's own sleep and wake signals, once the window is up: the bus
  // connection is not made before the first frame.
  QPointer<ReportListener> guarded(&listener);
  core::clock().callAfter(0, &listener, [guarded] {
    if (!guarded) {
      return;
    }
    // The listener is the parent, so the power events are deleted along with it. It follows them
    // before start is called, so that nothing they report from then on is missed.
    auto *power = new platform::LogindPowerEvents(guarded.data());
    guarded->followPowerEvents(*power);
    power->start();
  });
}

PrinterPageHooks makePageHooks() {
  PrinterPageHooks hooks;
  hooks.getSigDBData = []() -> QCoro::Task<bool> {
    auto *database = locator().tryFind<DatabaseController>();
    if (!database) {
      sdk_func::info(QStringLiteral("[printers] getSigDBData: no DatabaseController registered"));
      co_return false;
    }
    const bool fetched = co_await database->getSigDBData();
    co_return fetched;
  };
  hooks.selectMenu = [](int index) {
    auto *menu = locator().tryFind<MenuPageController>();
    if (!menu) {
      sdk_func::info(QStringLiteral("[printers] selectMenu: no MenuPageController registered"));
      return;
    }
    QPointer<MenuPageController> guarded(menu);
    // selectMenu returns void, so this coroutine runs on by itself after the first suspension. It
    // captures nothing, and the pointer and index are parameters, because the lambda object is
    // gone by the time it resumes.
    [](QPointer<MenuPageController> m, int i) -> QCoro::Task<> {
      QCoro::Task<> selecting = m->update_mainMenuSelect(i);
      co_await std::move(selecting);
      // The controller may have been deleted while the main menu selection was awaited. The
      // utility menu follows only after that selection has finished.
      if (m) {
        m->update_utilityMenu(i);
      }
    }(guarded, index);
  };
  hooks.showNotification = [](const nlohmann::ordered_json &record, std::function<void()> onPressed) {
    linkNotices().showNotificationOverlay(record, std::move(onPressed));
  };
  hooks.showErrorToast = [](const QString &text) { linkNotices().showErrorToast(text); };
  hooks.showTip = [](const QString &code, const QString &key) { linkNotices().showTip(code, key); };
  hooks.showCustomTip = [](const QString &code, bool success, const QString &text) {
    shell::ShowDialogTips(shell::Tips::customTips(code, success, text), QStringLiteral("tips")).show();
  };
  hooks.showLoadingCover = [](const QString &message, bool clickClose) -> std::function<void()> {
    // The returned function both hides the cover and keeps it alive. The pointer is shared because
    // std::function needs a copyable callable, and all copies must refer to the same cover.
    auto cover = std::make_shared<shell::ShowLoadingOverlay>(message, clickClose);
    return [cover] { cover->hide(); };
  };
  hooks.setPreventClose = [](bool prevent) { app_process::setCloseGuard(prevent); };
  // A resolution change rescales the barcodes of the label editor's document.
  hooks.rescaleBarcodes = [](int newDpi, int oldDpi) {
    // Takes an editor only if one exists already; without one there is no document to rescale, and
    // none is created for it.
    if (LabelEditorController *editor = LabelEditorController::existingInstance())
      editor->rescaleBarcodes(newDpi, oldDpi);
  };
  // These three work on the same struct after the assignments above, so for a hook set in both
  // places the later value stays.
  settings::fillPrinterPageHooks(hooks);
  maintenance_registration::fillPrinterPageHooks(hooks);
  files_registration::fillPrinterPageHooks(hooks);
  return hooks;
}

// Builds the status as one line, for instance "connected=1 name=P1 msg=ok printers=P1 [ready]; P2
// [offline]" after the prefix. It is empty when the holder or the "pc" controller is missing,
// which the trace takes as nothing to write.
QString traceLine() {
  auto *holder = ConnectionStatusHolder::find("status trace");
  auto *pc = locator().tryFind<PrintersController>(QStringLiteral("pc"));
  if (!holder || !pc) {
    return {};
  }
  QStringList listed;
  for (const PrinterEntry &entry : pc->connectedPrinterList) {
    listed << entry.text("message") + QStringLiteral(" [") + entry.text("currentStatus") +
                  QStringLiteral("]");
  }
  // The three texts go into one arg call, which replaces them in a single pass: a printer name
  // containing "%3" is left as it is. Chained calls would substitute inside it.
  return QStringLiteral("[ZANTOR] status connected=%1 name=%2 msg=%3 printers=%4")
      .arg(globals::isConnected ? 1 : 0)
      .arg(holder->currentPrinterName(), holder->currentMsg(), listed.join(QStringLiteral("; ")));
}

}  // namespace

void registerWorkerStarts() {
  WorkerManager::setStart(QStringLiteral("UsbIsolateWorker.start"),
                          [] { return UsbIsolateWorker::instance().start(); });
  // This start is not awaited, so the coroutine around it only supplies the task type that the
  // other starts return, and is finished as soon as the call returns.
  WorkerManager::setStart(QStringLiteral("DriverIsolateWorker.start"), []() -> QCoro::Task<> {
    DriverIsolateWorker::instance().start();
    co_return;
  });
  WorkerManager::setStart(QStringLiteral("EthRxWorker.start"),
                          [] { return EthRxWorker::instance().start(); });
}

void setPhoneLayout(bool phone) {
  g_phoneLayout = phone;
}

void registerServices() {
  command::registerServices();
  transport_func::installStatusPortHooks();
  // The link supervision hears of every Ethernet connect before it dials: a takeover
  // it waits on ends there, so the status port and link recovery serve that printer
  // again.
  sdk_func::desktopConnectionAttemptStarted = [](const QString &ip) {
    // Connects made before the listener exists are passed over here without effect.
    if (ReportListener *listener = reportListener()) {
      listener->desktopConnectionAttemptStarted(ip);
    }
  };
  // The callbacks go by position: USB write, USB read, Bluetooth write. Their order must match
  // that of RawCommandLinks.
  SendCommandData::setLinks(RawCommandLinks{
      [](const QByteArray &bytes) { return UsbIsolateWorker::instance().sendData(bytes); },
      [](int port) { return UsbIsolateWorker::instance().readUsbData(port); },
      [](const QByteArray &bytes, const QString &bleId) {
        return transport_func::sendDataToBle(bytes, bleId);
      },
  });
  transport_func::installBleLink();
  if (!locator().isRegistered<LinkNoticeHooks>()) {
    locator().put<LinkNoticeHooks>(std::make_unique<ShellLinkNotices>());
  }
  printers::registerPrinterServices();
  firmware_registration::install();
  logind_keep_alive::registerKeepAlivePlatform();
  printer_cloud_registration::registerPrinterCloudRegistrar();
  phone_settings_link::registerPhoneSettingsPort();
  // Given as a function, so each call reads the language index of that moment; without an
  // AppLocalization the index is 0.
  DatabaseController::setLanguageIndexSource([] {
    auto *localization = dynamic_cast<i18n::AppLocalization *>(locator().tryFind<Localization>());
    return localization ? localization->languageIndex() : 0;
  });
}

// Pairs each controller's name with a function that registers it. The functions written out here
// test isRegistered first, so running one again keeps the existing instance.
void provideControllers() {
  using controller_registration::provide;
  // The assistant's chat client first: the controller links it when it initialises.
  provide(QStringLiteral("DoubaoClient"), [] { DoubaoClient::registerOnce(); });
  provide(QStringLiteral("OmiChatController"), [] {
    // onInit sits inside the check, so a controller that was registered earlier is not initialised
    // again here.
    if (!locator().isRegistered<OmiChatController>()) {
      OmiChatController::registerOnce().onInit();
    }
  });
  // Two instances of the same class live side by side and are told apart by the tag alone; the
  // status trace reads the "pc" one. The tag is copied into the lambda, which therefore does not
  // depend on the loop variable.
  for (const QString &tag : {QStringLiteral("mobile"), QStringLiteral("pc")}) {
    provide(
        QStringLiteral("PrintersController"),
        [tag] {
          if (!locator().isRegistered<PrintersController>(tag)) {
            locator().put<PrintersController>(std::make_unique<PrintersController>(), tag);
          }
        },
        tag);
  }
  provide(QStringLiteral("UtilityFunctionController"), [] { settings::registerController(); });
  provide(QStringLiteral("MobileUtilityController"), [] { MobileUtilityController::registerOnce(); });
  provide(QStringLiteral("DatabaseController"), [] {
    if (!locator().isRegistered<DatabaseController>()) {
      locator().put<DatabaseController>(std::make_unique<DatabaseController>());
    }
  });
  provide(QStringLiteral("ReportListener"), [] {
    if (!locator().isRegistered<ReportListener>()) {
      registerReportListener();
    }
  });
  provide(QStringLiteral("UpdateConnectInfo"), [] {
    if (!locator().isRegistered<UpdateConnectInfo>()) {
      locator().put<UpdateConnectInfo>(std::make_unique<ConnectionStatusHolder>());
    }
    // Outside the check above, so onInit runs on every call of this function, also when the holder
    // had been registered before.
    if (auto *holder = ConnectionStatusHolder::find("start-up")) {
      holder->onInit();
    }
  });
}

void registerAfterControllers() {
  printers::registerDesktopPrinterList();
  if (!locator().isRegistered<StatusStateSources>()) {
    locator().put<StatusStateSources>(std::make_unique<ShellStatusSources>());
  }
  if (!locator().isRegistered<PrinterPageHooks>()) {
    // The hooks are built once, at this point, but those defined in this file look their
    // controllers up when called, so a controller registered later is still found.
    locator().put<PrinterPageHooks>(std::make_unique<PrinterPageHooks>(makePageHooks()));
  }
  // The status texts, the firmware titles and the editor's element names follow the
  // interface language.
  language_refresh_slots::install();
  installStatusTrace();
}

StartupGate &startupGate() {
  // Built on the first call, which is also when the open gate is fetched; later calls return the
  // same object.
  static ZnteStartupGate gate(app_main::startupZnteOpenGate());
  return gate;
}

void installStatusTrace() {
  // An unset variable, or one whose text is no number, reads as 0, so the trace runs only when it
  // is asked for with 1.
  if (qEnvironmentVariableIntValue("ZANTOR_STATUS_TRACE") != 1) {
    return;
  }
  // The holder is registered under its base type, hence the cast; an UpdateConnectInfo of another
  // class gives null and leaves the trace off.
  auto *holder = dynamic_cast<ConnectionStatusHolder *>(locator().tryFind<UpdateConnectInfo>());
  auto *pc = locator().tryFind<PrintersController>(QStringLiteral("pc"));
  if (!holder || !pc) {
    return;
  }
  // Both connections below hold their own copy of write, and the shared string lets them compare
  // against one last line. With separate strings, a change signalled by both objects could be
  // written twice.
  auto last = std::make_shared<QString>();
  auto write = [last] {
    const QString line = traceLine();
    // Repeats are dropped: the states A, A, B, A write A, B, A.
    if (line.isEmpty() || line == *last) {
      return;
    }
    *last = line;
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
  };
  // The object that sends the signal is also the context, so each connection ends with its own
  // object.
  QObject::connect(holder, &UpdateConnectInfo::changed, holder, write);
  QObject::connect(pc, &PrintersController::changed, pc, write);
}

}  // namespace printer_services_startup
