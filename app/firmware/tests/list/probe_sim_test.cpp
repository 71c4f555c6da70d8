// The platform probe and the platform rules against simulated printers, each on a
// loopback address of its own: the probe over both channel forms, a silent printer,
// the connected printer read from its device information, and whole refreshes with
// QV, other-platform and legacy printers.
#include "list_fixture.h"

#include "testing/event_pump.h"

#include "command/cmd_info.h"
#include "command/discovery.h"
#include "link/globals.h"
#include "printer_sim/printer_simulator.h"
#include "printers/old_printers.h"
#include "testing/loopback_discovery.h"

namespace {

using Json = nlohmann::ordered_json;

// Each simulator a test starts is owned by sims and stays up until TearDown or an explicit clear,
// so the references from startSim can be held across further calls. The tests mix two kinds of
// time: advance() moves the timers of the code under test, while real sockets need
// processEventsUntil() to deliver their traffic.
class FirmwarePlatformSim : public FirmwareListFixture {
 protected:
  void SetUp() override {
    FirmwareListFixture::SetUp();
    // The legacy rule is a replaceable hook. With the real OldPrinters rule behind it, a refresh
    // can sort out old models by name; TearDown sets it back to nullptr so that it does not reach
    // other tests.
    sdk_func::oldPrinterCheck = [](const QString &model) { return OldPrinters::isOldPrinter(model); };
  }
  void TearDown() override {
    // These are process-wide settings that would outlive the test. The discovery network is
    // cleared here as well because refreshWith can leave early on a failed assertion, before its
    // own reset.
    sdk_func::setDiscoveryNetwork({});
    globals::isConnected = false;
    globals::currentIp.clear();
    globals::allInfo = Json::object();
    // The simulators go first and the event loop then runs briefly, so events caused by their
    // closing are handled while the base fixture is still up.
    sims.clear();
    testing_support::processEventsFor(5);
    sdk_func::oldPrinterCheck = nullptr;
    FirmwareListFixture::TearDown();
  }
  // The persona is taken by value, so the edits below stay with this simulator. The uid goes into
  // the persona, its name and its device information, because the printer can be identified
  // through each of them: QV420-SIM with uid PR-0 is named QV420-SIM-PR-0.
  printer_sim::PrinterSimulator &startSim(printer_sim::Persona persona, const QString &uid) {
    persona.uid = uid;
    persona.name = persona.name + QLatin1Char('-') + uid;
    persona.allInfo["uid"] = uid.toStdString();
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = persona;
    // The vector holds pointers, so growing it moves no simulator and earlier references stay
    // valid.
    sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(sims.back()->start(&error)) << error.toStdString();
    return *sims.back();
  }
  // Runs one probe to its end on the real event loop. A probe still running after 10 s is recorded
  // as a failure and also yields no version, so the caller's comparison fails instead of blocking.
  std::optional<QString> probe(printer_sim::PrinterSimulator &sim) {
    RunningTask<std::optional<QString>> run(
        controller->fetchHardwareVersionForDiscoveredPrinter(sim.address().toString()));
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return run.done(); }, 10000));
    return run.done() ? run.take() : std::nullopt;
  }
  // One refresh finding these printers by discovery, run to its end.
  void refreshWith(const std::vector<printer_sim::PrinterSimulator *> &found) {
    QStringList targets;
    for (printer_sim::PrinterSimulator *sim : found) {
      targets << sim->address().toString();
    }
    // The search is limited to the given addresses, and the first printer's address is passed
    // separately as well, so the list must not be empty.
    sdk_func::setDiscoveryNetwork(testing_support::loopbackDiscovery(found.front()->address(), targets));
    QObject window;
    RunningTask<void> refresh(controller->updatePrinterList(&window));
    advance(200);
    // Discovery answers arrive over sockets, so this waits for real events and not for the clock.
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(testing_support::processEventsUntil(
        [&] { return globals::printerList.size() == qsizetype(found.size()); }, 10000));
    advance(10);
    testing_support::processEventsFor(5);
    // Moves past the discovery wait, then on to the version check pass. The clock may only jump
    // here once every printer is in the list, or the search would end without the late ones.
    advance(10000);
    advance(1000);
    // The check pass talks to the simulators over sockets again, so its end is seen from the flag
    // and not from a clock step. The 200 ms after it let the refresh itself finish.
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return !controller->isCheckingVersion; }, 20000));
    advance(200);
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return refresh.done(); }, 10000));
    refresh.take();
    sdk_func::setDiscoveryNetwork({});
  }
  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> sims;
};

// A fresh controller per round starts probeSeq again, hence the 1 each time. The simulators are
// kept, so sims.size() gives the uids PR-0, PR-1 and PR-2.
TEST_F(FirmwarePlatformSim, ProbeReadsTheHardwareVersionInEveryChannelForm) {
  struct Case {
    const char *name;
    bool aesChannel;
    bool checkAnswerEncrypted;
  };
  // The encrypted printer that answers the identity check plain but its frames
  // encrypted is the one a form decided once for the whole stream never understood.
  const Case cases[] = {
      {"plain", false, false}, {"aes, plain check", true, false}, {"aes, sealed check", true, true}};
  for (const Case &c : cases) {
    makeController();
    printer_sim::Persona persona =
        printer_sim::Persona::withHardwareVersion(QStringLiteral("1.0.2"), c.aesChannel);
    persona.checkAnswerEncrypted = c.checkAnswerEncrypted;
    printer_sim::PrinterSimulator &sim = startSim(persona, QStringLiteral("PR-%1").arg(sims.size()));
    EXPECT_EQ(probe(sim), QStringLiteral("1.0.2")) << c.name;
    EXPECT_EQ(controller->probeSeq, 1) << c.name;
    // One connect request must be enough in each form; trying one form and reconnecting with
    // another would raise the count.
    EXPECT_EQ(sim.state().connectRequests(), 1) << c.name;
    // The address ties the log line to this round's simulator. The expected text stops at "PR-" so
    // that it fits every round's uid.
    EXPECT_TRUE(flatLogHas(
        sim.address().toString() +
        QStringLiteral(" 平台预检: getAllInfo 读到硬件版本 reachable=true hardwareVersion=\"1.0.2\" "
                       "name=QV420-SIM-PR-")))
        << c.name;
  }
}

// Two ways to get no version: a printer that accepts the connection but does not answer, which
// ends by timeout, and an address where nothing listens, which ends by itself without any clock
// step.
TEST_F(FirmwarePlatformSim, SilentOrAbsentPrinterGivesNoVersion) {
  makeController();
  printer_sim::Persona persona = printer_sim::Persona::current(false);
  persona.answersScriptText = false;
  printer_sim::PrinterSimulator &silent = startSim(persona, QStringLiteral("QUIET"));
  RunningTask<std::optional<QString>> run(
      controller->fetchHardwareVersionForDiscoveredPrinter(silent.address().toString()));
  // The clock must not move before the check has reached the printer. Otherwise the time could
  // pass while the probe is still connecting, and the steps below would not measure the wait for
  // the answer.
  ASSERT_TRUE(testing_support::processEventsUntil(
      [&] { return silent.state().commands().contains(QStringLiteral("#QVScript;check")); }, 10000,
      QEventLoop::AllEvents, [&] { silent.sync(); }));
  // One millisecond short of the limit, then the last one: 2999 keeps the probe waiting and 3000
  // ends it, which pins the limit exactly.
  advance(2999);
  testing_support::processEventsFor(5);
  EXPECT_FALSE(run.done());
  advance(1);  // the identity check's 3 s
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return run.done(); }, 10000));
  EXPECT_FALSE(run.take());
  EXPECT_TRUE(flatLogHas(
      silent.address().toString() +
      QStringLiteral(
          " 平台预检: QVScript check 无回包/超时（机器不可达，或不讲 ZANTOR 协议） reachable=false "
          "hardwareVersion=\"\" (未取到 check 回包身份)")));

  const QString nobody = printer_sim::pickLoopbackAddress().toString();
  RunningTask<std::optional<QString>> refused(controller->fetchHardwareVersionForDiscoveredPrinter(nobody));
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return refused.done(); }, 10000));
  EXPECT_FALSE(refused.take());
  // Only the start of the message is compared, as the system's own error text may follow the
  // colon.
  EXPECT_TRUE(flatLogHas(nobody + QStringLiteral(" 平台预检连接失败: ")));
  EXPECT_EQ(controller->probeSeq, 1);  // no probe without a connection
}

// Both printers report the same hardware version, so the global connection state is the one thing
// that can make the controller treat them differently.
TEST_F(FirmwarePlatformSim, ConnectedEthernetPrinterIsNotProbed) {
  putPackage("QvSeriesBspV9.9.tar.bz2");
  makeController();
  printer_sim::PrinterSimulator &primary = startSim(
      printer_sim::Persona::withHardwareVersion(QStringLiteral("1.0.2"), false), QStringLiteral("PRIME"));
  printer_sim::PrinterSimulator &found = startSim(
      printer_sim::Persona::withHardwareVersion(QStringLiteral("1.0.2"), false), QStringLiteral("FOUND"));
  // Together these describe the first simulator as the connected Ethernet printer. The address has
  // to match the row's address for the stored device information to be used in place of a probe.
  globals::isConnected = true;
  globals::connectType = 1;
  globals::currentIp = primary.address().toString();
  globals::allInfo = primary.state().allInfo();
  UpgradeFWController &c = *controller;
  for (printer_sim::PrinterSimulator *sim : {&primary, &found}) {
    const QString uid = sim->state().persona().uid;
    // The row is added before the check, because the check looks for a printer already in the
    // list.
    c.addPrinterToList({firmwareTestPrinter(uid, sim->address().toString())});
    RunningTask<void> check(c.probeThenCheckFirmwareVersion(sim->address().toString(), uid, 0));
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return check.done(); }, 10000))
        << uid.toStdString();
    check.take();
  }
  EXPECT_EQ(primary.state().connectRequests(), 0);  // its device information sufficed
  EXPECT_EQ(found.state().connectRequests(), 1);
  // Skipping the probe must not cost the printer its update: both rows end up updatable.
  EXPECT_EQ(c.updatablePrinters.size(), 2);
  // The keys are expected in sorted order, so FOUND stands before PRIME although PRIME was checked
  // first.
  EXPECT_EQ(c.qvPlatformByUid.keys(), (QList<QString>{QStringLiteral("FOUND"), QStringLiteral("PRIME")}));
}

// Three printers are discovered and one row remains. 1.0.2 passes the platform rule, V1.2 does
// not, and the legacy model is dropped before anything connects to it.
TEST_F(FirmwarePlatformSim, RefreshListsOnlyThePrintersThatCanTakeThePackages) {
  putPackage("QvSeriesBspV9.9.tar.bz2");
  makeController();
  printer_sim::PrinterSimulator &qv = startSim(
      printer_sim::Persona::withHardwareVersion(QStringLiteral("1.0.2"), true), QStringLiteral("QV-ONE"));
  printer_sim::PrinterSimulator &other = startSim(
      printer_sim::Persona::withHardwareVersion(QStringLiteral("V1.2"), true), QStringLiteral("NQ-ONE"));
  printer_sim::PrinterSimulator &legacy =
      startSim(printer_sim::Persona::legacyModel(true), QStringLiteral("OLD-ONE"));
  refreshWith({&qv, &other, &legacy});
  UpgradeFWController &c = *controller;
  // Fatal, because the next line indexes the list.
  ASSERT_EQ(c.printersList.size(), 1);
  EXPECT_EQ(c.printersList[0]->uid, QStringLiteral("QV-ONE"));
  EXPECT_EQ(c.updatablePrinters.size(), 1);
  EXPECT_EQ(c.nonQvHardwareVersionByUid.value(QStringLiteral("NQ-ONE")), QStringLiteral("V1.2"));
  EXPECT_TRUE(flatLogHas(QStringLiteral("老机型不入升级列表 uid=OLD-ONE model=QV-100")));
  // The printer left out carries a QV model name, which shows that the hardware version read by
  // the probe decides and not the model.
  EXPECT_TRUE(
      flatLogHas(QStringLiteral("uid=NQ-ONE model=QV-420 driverName=ZANTOR QV-420 hardwareVersion=\"V1.2\" "
                                "source=platformProbe")));
  EXPECT_FALSE(other.state().commands().contains(QStringLiteral("#OM>UF")));  // never read back
  EXPECT_EQ(legacy.state().connectRequests(), 0);
  // A notice is for refreshes that end with an empty list; here one printer stayed.
  EXPECT_TRUE(tips.empty());
}

// With both kinds of printer left out, one notice appears and the legacy one wins over the
// platform one.
TEST_F(FirmwarePlatformSim, RefreshThatLeftEveryPrinterOutSaysWhy) {
  struct Case {
    const char *name;
    bool withLegacy;
    QString notice;
  };
  const Case cases[] = {
      {"other platform only", false,
       QStringLiteral("The printers found do not support online firmware upgrade (QV platform only).")},
      {"with a legacy model", true,
       QStringLiteral("Legacy model; online firmware upgrade is not supported.")},
  };
  for (const Case &k : cases) {
    makeController();
    // Notices pile up over the rounds, so without this the second round would count two.
    tips.clear();
    // sims is empty at the start of each round, so the uids are NQ-0 and, with a legacy model,
    // OLD-1.
    std::vector<printer_sim::PrinterSimulator *> found{
        &startSim(printer_sim::Persona::withHardwareVersion(QStringLiteral("A03"), false),
                  QStringLiteral("NQ-%1").arg(sims.size()))};
    if (k.withLegacy) {
      found.push_back(
          &startSim(printer_sim::Persona::legacyModel(false), QStringLiteral("OLD-%1").arg(sims.size())));
    }
    refreshWith(found);
    EXPECT_TRUE(controller->printersList.isEmpty()) << k.name;
    ASSERT_EQ(tips.size(), 1u) << k.name;
    EXPECT_EQ(tips[0].text, k.notice) << k.name;
    // The pointers in found end with this round, so the printers can go before the next one starts
    // its own.
    sims.clear();
  }
}

}  // namespace
