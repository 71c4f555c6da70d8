/*
 * Checks how a ReportListener turns reports into state, list entries and notices, how it follows a
 * firmware upload through the restart, and how it keeps reconnects to one address from
 * overlapping. A test feeds the listener a report, moves the manual clock where a delay or a task
 * is involved, then reads the listener's public fields and what the fakes recorded. Most tests use
 * the desktop fixture as built by SetUp; the two for phones call build() again before they set
 * anything else. Texts are compared as their keys, since no language tables are loaded.
 */
#include "report/listener_fixture.h"
#include "status/status_test_support.h"

#include "transport/status_port.h"

#include <functional>
#include <vector>

namespace {

using StatusState = ListenerFixture;

TEST_F(StatusState, StatusPortReportSetsCodeAddressDetailsAndTheListEntry) {
  const QString text = listener->updateStatusEx(2, 0, "", true, "HOST", "10.0.0.5", &statusSocket);
  EXPECT_EQ(text, "pause");
  EXPECT_EQ(listener->statusCode, 2);
  EXPECT_EQ(listener->statusIp, "10.0.0.5");
  EXPECT_FALSE(listener->isStatusError);
  // The whole dump is compared, so the order of the keys counts as well; ordered_json keeps them
  // as they were inserted.
  EXPECT_EQ(listener->statusDetails.dump(),
            R"({"ip":"10.0.0.5","headOpen":true,"errorCode":0,"errorMsg":"","hostname":"HOST"})");
  // The list entry is found by its address, which is why the fixture lists 10.0.0.5.
  EXPECT_EQ(list->list[0]["currentStatus"], "pause");
  EXPECT_EQ(list->list[0]["status"], 2);
}

TEST_F(StatusState, TheTwoTablesDifferForTheSameCode) {
  // The same number is read from two code sets: 4 is "printing" in one and "error" in the other.
  // Code 8 is in neither and gives an empty text, and -1 means something to updateStatus alone.
  struct Case {
    int code;
    const char *viaUpdateStatus;
    const char *viaUpdateStatusEx;
  };
  const std::vector<Case> cases = {
      {2, "error", "pause"}, {4, "printing", "error"}, {8, "", ""}, {-1, "error", ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    // updateStatus is a coroutine and must be run to its end, while updateStatusEx returns its
    // text directly.
    auto task = listener->updateStatus(c.code, QStringLiteral("10.0.0.5"), &statusSocket);
    EXPECT_EQ(settle(clock, task), c.viaUpdateStatus);
    EXPECT_EQ(listener->statusText, c.viaUpdateStatus);
    EXPECT_EQ(listener->updateStatusEx(c.code, 0, "", false, "", "10.0.0.5", &statusSocket),
              c.viaUpdateStatusEx);
  }
}

TEST_F(StatusState, BlankAddressIsNotTiedToAPrinter) {
  // An address of spaces alone is stored as "0", and a status held under "0" is taken to belong to
  // whichever printer is asked about. A real address ends that.
  listener->updateStatusEx(0, 0, "", false, "", "   ");
  EXPECT_EQ(listener->statusIp, "0");
  EXPECT_TRUE(listener->globalStatusBelongsTo("10.0.0.9"));
  listener->updateStatusEx(0, 0, "", false, "", "10.0.0.5");
  EXPECT_TRUE(listener->globalStatusBelongsTo("10.0.0.5"));
  EXPECT_FALSE(listener->globalStatusBelongsTo("10.0.0.9"));
}

TEST_F(StatusState, PrinterErrorTextComesFromTheErrorTableOrRepeatsTheLastOne) {
  // In these values the line break is a backslash followed by the letter n, not a newline
  // character. The listener puts a space in its place, as the expected text shows.
  sources->errors["513"] = {{"id", 513}, {"home_cn", "碳带\\n用尽"}, {"home_en", "Ribbon\\nout"}};
  sources->errors["514"] = {{"id", 514}, {"home_en", "Cover open"}};

  EXPECT_EQ(listener->updateStatusEx(4, 513, "", false, "", "10.0.0.5"), "碳带 用尽");
  EXPECT_TRUE(listener->isStatusError);
  EXPECT_EQ(listener->updateStatusEx(4, 514, "", false, "", "10.0.0.5"), "Cover open");  // English fallback
  EXPECT_EQ(listener->updateStatusEx(4, 999, "", false, "", "10.0.0.5"), "Cover open");  // not in the table
  EXPECT_TRUE(listener->isStatusError);
  // The text was repeated from the previous error, but the entry still carries the code that was
  // reported.
  EXPECT_EQ(list->list[0]["errorCode"], 999);

  // Each error names the printer in a notification whose action opens its details.
  ASSERT_EQ(notices->overlays.size(), 3u);
  EXPECT_EQ(notices->overlays[0]["title"], "ZT-410(10.0.0.5)");
  // The text is put together from the status key, the error's text and the solution key, with the
  // line break already replaced.
  EXPECT_EQ(notices->overlays[0]["description"], "PrinterStatus: 碳带 用尽 \r\n solution");
  EXPECT_EQ(notices->overlays[0]["printerIP"], "10.0.0.5");
  // Runs the stored action as a press on the notification would. The second press, after the error
  // has ended, must leave the count at 1.
  notices->overlayActions[0]();
  EXPECT_EQ(calls.count("printerDetails"), 1);

  listener->updateStatusEx(0, 0, "", false, "", "10.0.0.5");
  EXPECT_FALSE(listener->isStatusError);
  notices->overlayActions[0]();  // details only while an error stands
  EXPECT_EQ(calls.count("printerDetails"), 1);
}

// One notice per printer and cause: an error the printer repeats is told once until a
// report without an error ends it; the camera's failed label, which the printer's
// reports between labels do not end, is told once for the printer's link.
TEST_F(StatusState, EachCauseIsToldOnceUntilItChanges) {
  const int failed = transport_func::visualCheckFailedError;
  const auto report = [&](int errorCode, const char *ip = "10.0.0.5") {
    listener->updateStatusEx(4, errorCode, "", false, "", ip);
  };
  // Code 0 without an error: the report that ends an ordinary error, but not the camera's failed
  // label.
  const auto ready = [&](const char *ip = "10.0.0.5") { listener->updateStatusEx(0, 0, "", false, "", ip); };
  // The second printer must be in the list, because an error from an unlisted one shows no
  // notification and the step that uses it would prove nothing.
  list->list.push_back(nlohmann::ordered_json{{"IP", "10.0.0.6"}, {"name", "ZT-411"}});
  // The number is the total of notifications after the step, not how many the step adds.
  struct Step {
    const char *what;
    std::function<void()> act;
    size_t notices;
  };
  // The steps build on each other and cannot be reordered. The totals run 1, 1, 2, 2, 2, 3, 4, 5:
  // ready reports do not bring the camera failure back, but a single one is enough for 513 to be
  // told again.
  const std::vector<Step> steps = {
      {"the first failure", [&] { report(failed); }, 1},
      {"more failures, the printer ready between them",
       [&] { report(failed), ready(), report(failed), ready(), report(failed); }, 1},
      {"another error", [&] { report(513); }, 2},
      {"the same error again", [&] { report(513); }, 2},
      {"a failure after another error", [&] { report(failed); }, 2},
      {"the same error from another printer", [&] { report(513, "10.0.0.6"); }, 3},
      {"the error ended and came back", [&] { ready(), report(513); }, 4},
      {"a new link to the printer, the camera still failing",
       [&] {
         // A new session clears what was told for this link, so the first failure after it adds a
         // notice, from 4 to 5, and the second adds none.
         listener->desktopStatusSessionStarted("10.0.0.5", &statusSocket), report(failed), report(failed);
       },
       5},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(notices->overlays.size(), step.notices);
  }
  EXPECT_EQ(notices->overlays.back()["errorCode"], failed);
}

TEST_F(StatusState, ErrorOfAPrinterNotInTheListShowsNoNotification) {
  listener->updateStatusEx(4, 77, "", false, "", "10.0.0.99");
  EXPECT_TRUE(notices->overlays.empty());
}

TEST_F(StatusState, ScriptStateAndMediaLeft) {
  struct Case {
    const char *line;
    bool running;
  };
  // The lines are fed to one listener in this order: an unrelated line after the start leaves the
  // script running, and the run-over line ends it.
  const std::vector<Case> cases = {{"qvscript running", true}, {"other", true}, {"qvscript run over", false}};
  for (const auto &c : cases) {
    listener->updateQvScriptInfo(c.line);
    EXPECT_EQ(listener->qvScriptRunning, c.running) << c.line;
  }
  // Different values for media and ribbon, so that swapping the two would be noticed.
  listener->updateDisposablesLeft(40, 70, "0");
  EXPECT_EQ(listener->reportedMediaLeft, 40);
  EXPECT_EQ(listener->reportedRibbonLeft, 70);
}

TEST_F(StatusState, UsbStatusUpdatesTheEntryOfThePolledPort) {
  globals::connectType = 0;
  globals::currentUsbPort = 3;
  // With the polled port at 0, the entry is chosen by the current port, 3. The list holds ports as
  // text, so the number has to match "3".
  globals::polledUsbPort = 0;
  list->list = {nlohmann::ordered_json{{"connectType", "0"}, {"usbport", "2"}, {"name", "A"}},
                nlohmann::ordered_json{{"connectType", "0"}, {"usbport", "3"}, {"name", "B"}}};
  auto task = listener->updateStatus(87);
  EXPECT_EQ(settle(clock, task), "headOpen");
  // The other USB printer must stay untouched; it does not even get the key.
  EXPECT_FALSE(list->list[0].contains("currentStatus"));
  EXPECT_EQ(list->list[1]["currentStatus"], "headOpen");
}

TEST_F(StatusState, FirmwareOfferShowsTheVersionsAndOpensTheWindow) {
  sources->offerUpdate = true;
  // The versions have to be known before the check runs, as the notice is written from them.
  listener->updateFWVersion("1.7.2", "1.8.0");
  auto task = listener->checkFWUpgradeTask();
  settle(clock, task);
  ASSERT_EQ(notices->overlays.size(), 1u);
  EXPECT_EQ(notices->overlays[0]["description"], "ZT-410-10.0.0.5-updatesAvailableMsg: 1.7.2 -> 1.8.0");
  EXPECT_EQ(notices->overlays[0]["errorCode"], "0x00");
  notices->overlayActions[0]();
  EXPECT_EQ(calls.count("firmwareWindow"), 1);
}

// A reconnect of the same printer with the same versions is no news: the notice shows
// once; a newer server version or another printer is told again.
TEST_F(StatusState, TheFirmwareNoticeIsShownOncePerPrinterAndVersion) {
  sources->offerUpdate = true;
  // Stands for one connect: the versions arrive, then the check runs to its end.
  auto offer = [this](const char *printer, const char *server) {
    listener->updateFWVersion(printer, server);
    auto task = listener->checkFWUpgradeTask();
    settle(clock, task);
  };
  offer("1.7.2", "1.8.0");
  offer("1.7.2", "1.8.0");
  EXPECT_EQ(notices->overlays.size(), 1u);
  offer("1.7.2", "1.8.1");
  ASSERT_EQ(notices->overlays.size(), 2u);
  EXPECT_EQ(notices->overlays[1]["description"], "ZT-410-10.0.0.5-updatesAvailableMsg: 1.7.2 -> 1.8.1");
  // The versions are the same as in the last offer, so the third notice is due to the printer
  // alone.
  info->setCurrent({{"IP", "10.0.0.6"}, {"uid", "OTHER"}, {"name", "ZT-411"}});
  offer("1.7.2", "1.8.1");
  EXPECT_EQ(notices->overlays.size(), 3u);
}

// Several printers connected by turns: one row per printer and version, each naming its
// printer, however often each one connects.
TEST_F(StatusState, EachPrinterHasOneFirmwareRowThatNamesIt) {
  sources->offerUpdate = true;
  const nlohmann::ordered_json printers[] = {
      {{"IP", "10.0.0.5"}, {"uid", "abc123"}, {"name", "ZT-410"}},
      {{"IP", "10.0.0.6"}, {"uid", "other"}, {"name", "ZT-411"}},
      {{"IP", "10.0.0.7"}, {"uid", "third"}, {"name", "ZT-610"}},
  };
  // Twelve checks, three notices. The listener has to remember what it told for each printer: if
  // it kept just the last one, every change of printer would look like news and there would be
  // twelve.
  for (int round = 0; round < 4; ++round) {
    for (const auto &printer : printers) {
      info->setCurrent(printer);
      listener->updateFWVersion("1.7.2", "1.8.0");
      auto task = listener->checkFWUpgradeTask();
      settle(clock, task);
    }
  }
  ASSERT_EQ(notices->overlays.size(), 3u);
  EXPECT_EQ(notices->overlays[0]["description"], "ZT-410-10.0.0.5-updatesAvailableMsg: 1.7.2 -> 1.8.0");
  EXPECT_EQ(notices->overlays[1]["description"], "ZT-411-10.0.0.6-updatesAvailableMsg: 1.7.2 -> 1.8.0");
  EXPECT_EQ(notices->overlays[2]["description"], "ZT-610-10.0.0.7-updatesAvailableMsg: 1.7.2 -> 1.8.0");
}

// On the phone the row names the dashboard's current printer: the check runs as the
// program runs it, once the printer's status port is up, on every connect; one row, whose
// texts and translation parameters name that printer.
TEST_F(StatusState, OnThePhoneTheFirmwareRowNamesTheDashboardsCurrentPrinter) {
  status_test::ChannelKey key;
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = printer_sim::Persona::current(true);
  options.persona.statusIntervalMs = 0;
  options.channelKey = status_test::kKey;
  printer_sim::PrinterSimulator sim(options);
  QString error;
  ASSERT_TRUE(sim.start(&error)) << error.toStdString();
  const QString address = options.address.toString();

  build(ReportListener::Platform::mobile);
  // build() made a new listener, and without this call it would not hear that the status port came
  // up, so no check would run.
  listener->onInit();  // as the start-up does: the status port's listener
  sources->offerUpdate = true;
  globals::connectType = 1;
  globals::currentIp = address;
  // The connect info still names the desktop's printer: the phone's is its dashboard's.
  globals::setCurrentMobilePrinter(
      {{"uid", "QV42000A1B2C"}, {"name", "QV420-Demo"}, {"connectType", 1}, {"IP", address.toStdString()}});
  for (int connect = 0; connect < 3; ++connect) {
    listener->updateFWVersion("1.7.2", "1.8.0");
    ASSERT_TRUE(sim_pump::runTask(clock, &sim, transport_func::connectStatusPort(), 50).value_or(false));
    // Twenty rounds of 50 ms give the check, which starts once the port is up, one second to
    // finish.
    sim_pump::pumpUntil(
        clock, &sim, [] { return false; }, 50, 20);
    // Drops the port so that the next round makes a real connection and sets off the check again.
    transport_func::resetStatusPortForTest();
  }
  ASSERT_EQ(notices->overlays.size(), 1u) << logCapture.text().toStdString();
  const nlohmann::ordered_json &row = notices->overlays[0];
  EXPECT_EQ(row["description"],
            "QV420-Demo-" + address.toStdString() + "-updatesAvailableMsg: 1.7.2 -> 1.8.0");
  // The parameters are checked apart from the finished text, since a translated text would be put
  // together from them.
  EXPECT_EQ(row["descriptionParams"]["printer"], "QV420-Demo");
  EXPECT_EQ(row["descriptionParams"]["ip"], address.toStdString());
  sim.stop();
  // The fixture's TearDown does not clear this address, so the test does it itself.
  globals::currentIp.clear();
}

using UploadProgressState = ListenerFixture;

TEST_F(UploadProgressState, LastStepWaitsForTheRestartThenReconnectsAndHidesTheBar) {
  connectAnswers = {true};
  globals::label.status = 0;
  // The last field is the step: 3/3 is the final one and starts the wait for the restart, and the
  // file name between is optional, as the next test shows.
  listener->getGradeStep("100,fw.bin,3/3");
  EXPECT_EQ(listener->gradeStep, "100,fw.bin,3/3");
  EXPECT_DOUBLE_EQ(listener->uploadProgress, 1.0);
  EXPECT_TRUE(listener->showUploadProgress);
  EXPECT_EQ(listener->uploadProgressText, "uploadWaitingForRestart");
  // The wait is 15 s exactly: nothing at 14999 ms, the connect at 15000.
  clock.advance(14999);
  EXPECT_EQ(connects, 0);
  clock.advance(1);
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(calls.lines.filter("connect:").first(), "connect:10.0.0.5");
  EXPECT_EQ(listener->uploadProgressText, "reconnectSuccess");
  EXPECT_TRUE(listener->showUploadProgress);
  // The success text stays for two seconds before the bar goes away.
  clock.advance(2000);
  EXPECT_FALSE(listener->showUploadProgress);
}

TEST_F(UploadProgressState, ThreeFailedAttemptsEndInTheFailureText) {
  // One answer per attempt. They fall at 15, 17 and 19 s; the first two leave the retry text, the
  // third ends in the failure text and one toast, and the bar is hidden at 21 s.
  connectAnswers = {false, false, false};
  listener->getGradeStep("100,2/2");
  clock.advance(15000);
  // Without language tables a text is its key.
  EXPECT_EQ(listener->uploadProgressText, "uploadReconnectFailed");
  clock.advance(2000);
  EXPECT_EQ(listener->uploadProgressText, "uploadReconnectFailed");
  clock.advance(2000);
  EXPECT_EQ(connects, 3);
  EXPECT_EQ(listener->uploadProgressText, "connectFail1");
  EXPECT_EQ(calls.count("errorToast:connectFail1"), 1);
  clock.advance(2000);
  EXPECT_FALSE(listener->showUploadProgress);
}

TEST_F(UploadProgressState, OtherLinesOnlyMoveTheBar) {
  // Step 3 of 4 is not the last, so the text shows the step and the percentage and no restart is
  // awaited.
  listener->getGradeStep("100,3/4");
  EXPECT_EQ(listener->uploadProgressText, "3/4 - 100%");
  // The raw line is kept in gradeStep even when it cannot be split, while the text on the bar
  // stays as it was.
  listener->getGradeStep("garbage");
  EXPECT_EQ(listener->gradeStep, "garbage");
  EXPECT_EQ(listener->uploadProgressText, "3/4 - 100%");
  // It has two fields but no number for the percentage. The error is logged and does not reach the
  // caller.
  listener->getGradeStep("x%,1/2");
  EXPECT_EQ(listener->uploadProgressText, "3/4 - 100%");
  EXPECT_TRUE(logCapture.text().contains("解析上传进度出错: "));
  // Four times the restart wait, so a reconnect started by one of these lines would have shown.
  clock.advance(60000);
  EXPECT_EQ(connects, 0);
}

using ExclusiveReconnect = ListenerFixture;

TEST_F(ExclusiveReconnect, LaterCallersShareThePendingResultAndTheActionRunsOnce) {
  auto gate = std::make_shared<SharedPending<bool>>();
  int runs = 0;
  std::function<QCoro::Task<bool>()> action = [&runs, gate]() -> QCoro::Task<bool> {
    ++runs;
    // The gate is shared with the test, which decides when the reconnect ends and so keeps it in
    // flight for the checks below.
    std::shared_ptr<SharedPending<bool>> g = gate;
    QCoro::Task<bool> waiting = awaitShared(g);
    const bool v = co_await waiting;
    co_return v;
  };
  auto first = listener->runExclusiveReconnect("10.0.0.5", action);
  auto second = listener->runExclusiveReconnect("10.0.0.5", action);
  // Another address is not held back by the pending one. Its action finishes at once, so it is no
  // longer in flight two lines further on.
  auto other = listener->runExclusiveReconnect("10.0.0.6", []() -> QCoro::Task<bool> { co_return false; });
  EXPECT_TRUE(listener->reconnectInFlightFor("10.0.0.5"));
  EXPECT_FALSE(listener->reconnectInFlightFor("10.0.0.6"));
  EXPECT_EQ(logged("reconnect for 10.0.0.5 already in flight, piggyback"), 1);
  EXPECT_FALSE(first.isReady());
  // One result releases both callers, the one that started the action and the one that joined it.
  gate->set(true);
  EXPECT_TRUE(settle(clock, first));
  EXPECT_TRUE(settle(clock, second));
  EXPECT_FALSE(settle(clock, other));
  EXPECT_EQ(runs, 1);
  // The entry must be gone once the result is known; otherwise the next call would join a finished
  // reconnect and its own action would not run.
  EXPECT_FALSE(listener->reconnectInFlightFor("10.0.0.5"));

  auto again = listener->runExclusiveReconnect("10.0.0.5", []() -> QCoro::Task<bool> { co_return true; });
  EXPECT_TRUE(settle(clock, again));
}

TEST_F(ExclusiveReconnect, AThrowingActionIsAFailedReconnect) {
  auto task = listener->runExclusiveReconnect("10.0.0.5", []() -> QCoro::Task<bool> {
    // The co_return after it is not reached, but it makes the lambda a coroutine: the exception is
    // kept in the task and surfaces when the task is awaited.
    throw std::runtime_error("socket closed");
    co_return true;
  });
  EXPECT_FALSE(settle(clock, task));
  EXPECT_EQ(logged("reconnect error for 10.0.0.5: socket closed"), 1);
  // A failure has to free the address as a success does, or no later reconnect to it could start.
  EXPECT_FALSE(listener->reconnectInFlightFor("10.0.0.5"));
}

TEST_F(ExclusiveReconnect, PhonesRefuseWhileATakeoverDecisionIsPending) {
  build(ReportListener::Platform::mobile);
  QObject socket;
  // The takeover is tied to this socket's session, so the session is started first and the same
  // socket is then passed to accept().
  mobilePrinterTakeover().sessionStarted("10.0.0.5", &socket);
  ASSERT_TRUE(mobilePrinterTakeover().accept("abc", "10.0.0.5", &socket, "HOST"));
  bool ran = false;
  auto task = listener->runExclusiveReconnect("10.0.0.5", [&ran]() -> QCoro::Task<bool> {
    ran = true;
    co_return true;
  });
  // The refusal looks like a failed reconnect to the caller; that the action was not started is
  // what tells the two apart.
  EXPECT_FALSE(settle(clock, task));
  EXPECT_FALSE(ran);
}

}  // namespace
