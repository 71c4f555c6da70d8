#pragma once

// The phone dashboard and the status listener on the real transports against
// simulated printers, registered as the phone start-up registers them; the phone
// warning dialogs are recorded.
#include "connect/connect_fixture.h"

#include "testing/clock_pump.h"

#include "i18n/app_localization.h"
#include "mobile/dashboard_registration.h"
#include "transport/link_notice_hooks.h"
#include "transport/report_listener.h"
#include "transport/status_port.h"

// The phone warning dialog as the status listener asks for it.
class RecordingLinkNotices final : public BasicLinkNotices {
 public:
  struct Dialog {
    QString confirmText;
    QString message;
    Action onConfirm;
    Action onCancel;
    Action onClose;
  };
  void showMobileWarningDialog(const QString &confirmText, const QString &message, Action onConfirm,
                               Action onCancel, Action onClose) override {
    dialogs.push_back({confirmText, message, std::move(onConfirm), std::move(onCancel), std::move(onClose)});
  }
  void dismissMobileDialog() override { ++dismissed; }
  std::vector<Dialog> dialogs;
  int dismissed = 0;
};

class PhoneListenerOnSim : public PhoneConnectFixture {
 protected:
  void SetUp() override {
    PhoneConnectFixture::SetUp();
    // The real status port: the takeover comes on it.
    transport_func::connectStatusPortHook = nullptr;
    transport_func::installStatusPortHooks();
    auto &locator = core::ServiceLocator::instance();
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en_US"))));
    linkNotes = static_cast<RecordingLinkNotices *>(
        &locator.put<LinkNoticeHooks>(std::unique_ptr<LinkNoticeHooks>(new RecordingLinkNotices)));
    // The status listener reaches the controller the phone start-up registers.
    locator.put<MobileDashboardController>(std::move(dashboard));
    dash = &mobile_registration::registerDashboard();
    // Registered as the phone start-up does: the dashboard reaches it there.
    listener = &locator.put<ReportListener>(
        std::make_unique<ReportListener>(defaultReportListenerTransport(), ReportListener::Platform::mobile));
    listener->onInit();
  }
  void TearDown() override {
    core::ServiceLocator::instance().remove<ReportListener>(QString(), true);
    listener = nullptr;
    transport_func::resetStatusPortForTest();
    PhoneConnectFixture::TearDown();
  }

  template <class T>
  T drive(RunningTask<T> &task) {
    EXPECT_TRUE(pumpUntil([&] { return task.done(); })) << "the task did not finish";
    return task.take();
  }
  // Moves the clock in small steps while it waits (handshake delays, status retries),
  // each once what is on its way has landed.
  bool pumpUntil(const std::function<bool()> &done, int rounds = 2000) {
    for (int i = 0; i < rounds && !done(); ++i) {
      testing_support::processEventsFor(2);
      for (auto &sim : sims) {
        sim->sync();
      }
      if (!done()) {
        testing_support::settleBeforeClockMoves();
      }
      if (!done()) {
        clock().advance(20);
      }
    }
    return done();
  }
  // A printer on the encrypted channel, which comes with a status session.
  Entry startEncryptedPrinter(const QString &uid) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.persona.uid = uid;
    options.persona.statusIntervalMs = 0;
    options.persona.name = QStringLiteral("QV420-") + uid;
    options.persona.aesChannel = true;
    options.channelKey = QByteArrayLiteral("test-channel-k16");
    sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    EXPECT_TRUE(sims.back()->start(&error)) << error.toStdString();
    return Entry{{"name", options.persona.name.toStdString()},
                 {"IP", options.address.toString().toStdString()},
                 {"uid", uid.toStdString()},
                 {"connectType", 1}};
  }
  Entry connectTo(const QString &uid) {
    const Entry printer = startEncryptedPrinter(uid);
    ip = QString::fromStdString(printer["IP"].get<std::string>());
    RunningTask<bool> tap(dash->connectPrinter(printer));
    EXPECT_TRUE(drive(tap));
    EXPECT_TRUE(pumpUntil([&] { return transport_func::hasStatusPort(ip); })) << "no status session\n"
                                                                              << log.text().toStdString();
    return printer;
  }
  // The simulator tells the open status sessions that OFFICE-PC took the printer over.
  MobileTakeoverEventPtr announce() {
    sims.back()->announceTakeover(QStringLiteral("OFFICE-PC"));
    EXPECT_TRUE(pumpUntil([&] { return !linkNotes->dialogs.empty(); }, 500)) << "no takeover dialog";
    return mobilePrinterTakeover().eventFor(ip);
  }
  int handshakes() const {
    return int(sims.back()->state().commands().count(QStringLiteral("#QVScript;check")));
  }
  const Entry &card() const { return dash->connectedList.front(); }
  // The read 10 s after a connect and the list refresh after it come to their end.
  void settleAfterConnect() {
    auto busy = [this] {
      return dash->listUpdateRunning() || dash->postConnectionInit.has_value() ||
             dash->connectionCoordinator.backgroundRefreshRunning();
    };
    EXPECT_TRUE(pumpUntil([&] { return !busy(); }, 2000));
  }
  QString endLine(const char *result, const char *reason) const {
    return QStringLiteral("[Dashboard.takeover] 「重新连接」结束: ip=") + ip + QStringLiteral(" result=") +
           QLatin1String(result) + QStringLiteral(" (") + QLatin1String(reason) + QLatin1Char(')');
  }

  RecordingLinkNotices *linkNotes = nullptr;
  MobileDashboardController *dash = nullptr;
  ReportListener *listener = nullptr;
  QString ip;
};
