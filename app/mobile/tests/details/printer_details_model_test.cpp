// The phone's printer details read against a simulated printer and the fake cloud:
// the values of one fresh read, the token balance, and the loads that must not write.
#include "../connect/connect_fixture.h"

#include "cloud/zantor_http_client.h"
#include "cloud_sim/cloud_simulator.h"
#include "command/cmd_info.h"
#include "link/current_mobile_printer.h"
#include "mobile/phone_settings_port.h"
#include "mobile/printer_detail_view.h"
#include "mobile/printer_details_model.h"

namespace {

// Reads the printer's information and series; each read can be held on its own, and
// marks what it read with its number so that a test can tell the reads apart.
class DetailReadingSettings final : public PhoneSettingsPort {
 public:
  void prepareForConnectionTarget(const nlohmann::ordered_json &) override {}
  // The number is taken before the first suspension and lives in the coroutine frame, so two
  // overlapping reads keep their own numbers.
  QCoro::Task<bool> retrieveFromPrinter() override {
    const int n = ++reads;
    if (holds.contains(n)) {
      // The completion is copied out of the hash before the wait, so a change to the hash while
      // this read is suspended cannot touch it. The copy shares its state with the test's own
      // object, which is how a test releases the read.
      const core::Completion waiting = holds.value(n);
      co_await waiting;
    }
    // Runs after the hold and before the printer is asked, so whatever it changes lands in the
    // middle of a load that has already begun.
    if (beforeAnswer)
      beforeAnswer();
    // Starting from an empty object keeps values of an earlier read out of this one.
    globals::allInfo = nlohmann::ordered_json::object();
    const bool info = co_await sdk_func::getAllInfo();
    co_await sdk_func::getPrinterSeries();
    // Written after both requests, because the object they work on was replaced above. A read
    // numbered 2 leaves "readNumber": 2 next to the printer's values.
    globals::allInfo["readNumber"] = n;
    // The information read alone decides the result; the outcome of the series read is dropped
    // here.
    co_return info;
  }
  QCoro::Task<bool> ensureCurrentPrinterData() override { co_return true; }
  void clearAdminCredentials() override {}
  bool isFirmwareWriteActive() const override { return false; }

  int reads = 0;
  QHash<int, core::Completion> holds;
  bool heldReadsFail = false;  // a released read answers at once, without the printer
  std::function<void()> beforeAnswer;
};

class PhonePrinterDetailsLoad : public PhoneConnectFixture {
 protected:
  void SetUp() override {
    PhoneConnectFixture::SetUp();
    QString error;
    ASSERT_TRUE(cloud.start({}, &error)) << error.toStdString();
    // The address can be handed over only once the simulator has started.
    ZantorHttpClient::setBase(cloud.baseUrl());
  }
  void TearDown() override {
    // Held reads are released first so that no coroutine is left waiting on a completion, then the
    // model goes while the dashboard and the settings it was given by raw pointer still exist.
    for (auto &hold : settings.holds)
      hold.complete();
    model.reset();
    PhoneConnectFixture::TearDown();
    ZantorHttpClient::setBase(std::nullopt);
  }

  // Each simulator gets its own picked loopback address, and the returned entry repeats the uid
  // and address the simulator uses, so connecting by that entry reaches this printer.
  Entry startDetailedPrinter(const QString &uid, const nlohmann::ordered_json &tphDpi) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.persona.uid = uid;
    options.persona.name = QStringLiteral("QV420-") + uid;
    auto &info = options.persona.allInfo;
    info["deviceSN"] = uid.toStdString();
    info["LHGH"] = "a,b";
    info["referenceAD"] = "12,34";
    // The first two numbers are the ones the page shows as a range: 10 and 90 become "10%~90%".
    info["leveledge"] = "10,90,5,7";
    info["maxFileSize"] = 4096;
    info["mediaType"] = 0;
    // Taken as JSON so that a test can send the value as the text "1" or as a number; the model
    // must end with an int in both cases.
    options.persona.series["tphDpi"] = tphDpi;
    sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    // An ASSERT cannot be used in a function that returns a value, so a failed start is recorded
    // and the test goes on.
    EXPECT_TRUE(sims.back()->start(&error)) << error.toStdString();
    return Entry{{"name", options.persona.name.toStdString()},
                 {"IP", options.address.toString().toStdString()},
                 {"uid", uid.toStdString()},
                 {"connectType", 1}};
  }
  // A failed ASSERT leaves this helper and not the calling test, whose later checks then fail as
  // well.
  void connectTo(const Entry &printer) {
    RunningTask<bool> tap(dashboard->connectPrinter(printer));
    ASSERT_TRUE(driveTask(tap));
  }
  void pump() {
    for (int i = 0; i < 5; ++i) {
      testing_support::processEventsFor(2);
      for (auto &sim : sims)
        sim->sync();
      cloud.sync();
    }
  }
  // Runs until the model's newest load and its token request are over.
  void settle(const std::function<bool()> &done) {
    // Bounded at 400 pumps, so a load that hangs fails the expectation below instead of blocking
    // the run.
    for (int i = 0; i < 400 && !done(); ++i)
      pump();
    EXPECT_TRUE(done());
    // The extra pumps give late work a chance to show itself, such as a second request or a stale
    // write, before the test checks its values.
    for (int i = 0; i < 20; ++i)
      pump();
  }
  void openPage() {
    model = std::make_unique<PrinterDetailsModel>(dashboard.get(), &settings);
    model->_loadPrinterData();
  }
  int logged(const QString &text) const { return int(log.text().count(text)); }

  cloud_sim::CloudSimulator cloud;
  DetailReadingSettings settings;
  std::unique_ptr<PrinterDetailsModel> model;
};

TEST_F(PhonePrinterDetailsLoad, ShowsOneFreshReadOfTheConnectedPrinterAndItsTokenBalance) {
  const Entry printer = startDetailedPrinter(QStringLiteral("SN1500"), "1");
  cloud.addPrinter(QStringLiteral("SN1500"), 1500000);
  connectTo(printer);
  openPage();
  // Checked before any pump: the flag must be up as soon as the load is started.
  EXPECT_TRUE(model->isLoading);
  // Waits for the balance as well as the flag, so the checks do not depend on which of the two
  // comes first.
  settle([&] { return !model->isLoading && model->tokenBalance != 0; });
  EXPECT_FALSE(model->loadFailed);
  EXPECT_EQ(model->tphDpi, 1);
  EXPECT_EQ(model->details["IP"], printer["IP"]);  // the entry under the read values
  EXPECT_EQ(model->tokenBalance, 1500000);
  // The label function returns the key itself, so rows can be found by key without translations.
  const auto rows = printer_detail_view::rows(model->details, model->tokenBalance, model->tokenPercent,
                                              [](const QString &k) { return k; });
  auto value = [&](const QString &label) {
    for (const auto &row : rows)
      if (row.label == label)
        return row.value;
    // A label without a row gives an empty string, which matches none of the expected texts.
    return QString();
  };
  // 1500000 tokens are shown as 1500.0K, and 1500 of 3000 is 50.0%.
  EXPECT_EQ(value("remainingToken"), "1500.0K/3000K(50.0%)");
  EXPECT_EQ(value("DL"), "10%~90%");
  EXPECT_EQ(value("L"), "--");
  EXPECT_EQ(value("GH"), "b");
  EXPECT_EQ(value("maxFileSize"), "4096 KB");
  EXPECT_EQ(value("DEF_LANG_DEVICE_SERIAL_NUMBER"), "SN1500");
  EXPECT_EQ(logged("[PrinterDetails._loadOMIToken] printerSeriesNumber: SN1500"), 1);
}

TEST_F(PhonePrinterDetailsLoad, AnUnregisteredPrinterHasNoBalanceAndNoErrorLine) {
  const Entry printer = startDetailedPrinter(QStringLiteral("SN0404"), 2);
  connectTo(printer);
  openPage();
  // SN0404 was not added to the cloud. Waiting for its request shows that the zero balance below
  // holds after the cloud was asked, not merely before.
  settle([&] { return !model->isLoading && cloud.requestsTo("/api/printers/SN0404/token").size() == 1; });
  EXPECT_FALSE(model->loadFailed);
  EXPECT_EQ(model->tphDpi, 2);
  EXPECT_EQ(model->tokenBalance, 0);
  EXPECT_EQ(logged("获取 omi_token 失败"), 0);
}

TEST_F(PhonePrinterDetailsLoad, TheActivePrinterChangingDuringTheLoadEndsInTheErrorPage) {
  const Entry printer = startDetailedPrinter(QStringLiteral("SNA"), 0);
  connectTo(printer);
  settings.beforeAnswer = [] {
    globals::setCurrentMobilePrinter(Entry{{"IP", "127.9.9.9"}, {"uid", "OTHER"}, {"connectType", 1}});
  };
  openPage();
  settle([&] { return !model->isLoading; });
  EXPECT_TRUE(model->loadFailed);
  EXPECT_TRUE(model->details.empty());
  EXPECT_EQ(logged("[PrinterDetails._loadPrinterData] 加载打印机详情失败: 打印机详情目标已变化或取数失败: "),
            1);
  // A failed load must end before the token request, so the cloud sees nothing for the printer the
  // load began with.
  EXPECT_EQ(cloud.requestsTo("/api/printers/SNA/token").size(), 0u);
}

TEST_F(PhonePrinterDetailsLoad, ARetryWhileALoadRunsLetsOnlyTheNewestWrite) {
  const Entry printer = startDetailedPrinter(QStringLiteral("SNR"), 0);
  connectTo(printer);
  core::Completion first;
  settings.holds.insert(1, first);
  openPage();
  // Lets the first load reach its held read, so that the retry's read gets number 2.
  pump();
  model->_loadPrinterData();  // "retry"
  settle([&] { return !model->isLoading; });
  EXPECT_EQ(model->details["readNumber"], 2);
  // The older read may go on only now, after the newer load has finished. It would mark
  // globals::allInfo with 1, while the model must keep the 2 it already shows.
  first.complete();
  for (int i = 0; i < 100; ++i)
    pump();
  // Still two: the superseded load does not start another read when it is released.
  EXPECT_EQ(settings.reads, 2);
  EXPECT_EQ(model->details["readNumber"], 2);
  EXPECT_FALSE(model->loadFailed);
}

TEST_F(PhonePrinterDetailsLoad, AReadThatNeverAnswersFailsAfterTwelveSeconds) {
  const Entry printer = startDetailedPrinter(QStringLiteral("SNT"), 0);
  // Marked connected without a connect: no work after a connect runs on the moved clock.
  globals::isConnected = true;
  globals::setCurrentMobilePrinter(printer);
  core::Completion never;
  settings.holds.insert(1, never);
  openPage();
  // The load must be under way, with its time limit running, before the clock is moved.
  pump();
  // One millisecond short of the limit the page still loads; the single step after it ends the
  // load, so both sides of the boundary are covered.
  clock().advance(PrinterDetailsModel::kSeriesTimeoutMs - 1);
  pump();
  EXPECT_TRUE(model->isLoading);
  clock().advance(1);
  settle([&] { return !model->isLoading; });
  EXPECT_TRUE(model->loadFailed);
  EXPECT_EQ(logged("[PrinterDetails.loadPrinterSeries] 获取打印机系列失败: "), 1);
  // The late answer changes nothing.
  settings.heldReadsFail = true;
  never.complete();
  for (int i = 0; i < 20; ++i)
    pump();
  EXPECT_TRUE(model->loadFailed);
}

}  // namespace
