// The top bar's result report, posted to a result server on a loopback address of its
// own, and the PLC status codes and NG alarms, written to a libmodbus PLC on another;
// all on the manual clock.
#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "shell/dialog_tips.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "visual_check/plc_service.h"
#include "visual_check/tests/support/modbus_peer.h"
#include "visual_check/tests/support/plc_pump.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/tests/support/result_server.h"
#include "visual_check_pages/visual_check_top_bar_state.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

namespace {

using visual_check::ResultReportOptions;
using visual_check::TopbarState;
using PlcWrite = std::pair<int, int>;  // (register, value)

// Each test drives the bar's state directly and then reads what arrived at the two peers: report()
// leads to the result server, verdict() to the PLC. Clock, preferences, log directory and service
// locator are process-wide, so they are set up for each test and put back after it.
class ResultReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown() still runs, so it has to cope with
    // a state that was never created.
    ASSERT_TRUE(logDir.isValid());
    sdk_func::setLogDirectory(logDir.path());
    sdk_func::setConsoleSink(nullptr);
    auto &locator = core::ServiceLocator::instance();
    // Services registered by an earlier test must not be found by this one.
    locator.clear();
    // The locator owns both services; the fixture keeps plain pointers that are valid until the
    // locator is cleared.
    controller = &locator.put<VisualCheckController>(std::make_unique<VisualCheckController>());
    plc = &locator.put<PlcService>(std::make_unique<PlcService>());
    QString error;
    ASSERT_TRUE(peer.start(&error)) << error.toStdString();
    ASSERT_TRUE(server.start());
    // Every peer is the test's own: the PLC and the report address are set before
    // sending is switched on.
    plc->plcIp = peer.address();
    plc->plcPort = peer.port();
    // The tests compare the complete list of register writes, and heartbeat writes would mix into
    // it.
    plc->plcHeartbeatEnabled = false;
    plc->setSendEnabled(true);
    state = std::make_unique<TopbarState>();
    // The blanks are deliberate: the printer id arrives as "P-01", while the equipment id is
    // expected with its blanks, " EQ 7 ".
    state->_printerId = QStringLiteral("  P-01 ");
    state->_eqId = QStringLiteral(" EQ 7 ");
    state->_sendAddress = server.url();
    state->debugListener = [this](const QString &line) { debugLines << line; };
    window.resize(800, 600);
    // Tips are shown as overlays on this window; shownTip() reads them back from the overlay
    // controllers.
    shell::overlay_host::setRoot(&window);
  }
  // Taken down from the user to the used: the overlay, the bar's state, the services, then the PLC
  // peer. Events are processed between state and services so that work already posted runs while
  // the services still exist.
  void TearDown() override {
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    // The debug listener appends to debugLines, a member destroyed before the state's own pointer,
    // so the state is dropped here, ahead of both.
    state.reset();
    QApplication::processEvents();
    core::ServiceLocator::instance().clear();
    peer.stop();
    // The log must leave the temporary directory before logDir removes it, and the console sink
    // goes back to stderr for the tests that follow.
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }

  void run(QCoro::Task<> task, qint64 horizonMs = 1000) { plc_test::run(clock, std::move(task), horizonMs); }
  // The horizon is the report's own timeout, so a server that stays silent is waited for until the
  // report gives up.
  void report(bool isError, ResultReportOptions options = {}) {
    run(state->_sendCheckResultToServer(isError, options), TopbarState::ResultReportTimeoutMs);
  }
  // Calls the alarm handling directly. report() does not pass through it: an NG sent with report()
  // writes no 220.
  void verdict(bool isNg) { run(state->_handlePlcAlarmForResult(isNg, false)); }
  // One request may cover several registers. Address 15 with the values 260 and 3 becomes {15,
  // 260} and {16, 3}, so the expectations do not depend on how the writes are grouped.
  QList<PlcWrite> plcWrites() const {
    QList<PlcWrite> out;
    for (const ModbusPeer::Request &r : peer.requests())
      for (int i = 0; i < r.values.size(); ++i)
        out << PlcWrite{r.address + i, r.values[i]};
    return out;
  }
  // The ordered type keeps the keys as they were received; the plain json type would sort them and
  // hide a wrong order. Without any request the result is a null value.
  nlohmann::ordered_json lastBody() const {
    return server.requests.isEmpty()
               ? nlohmann::ordered_json()
               : nlohmann::ordered_json::parse(server.requests.last().body.toStdString());
  }
  // The log with its long lines joined again.
  QString logText() const {
    QFile file(sdk_func::getLogFile());
    // A long line is continued after a line break and at least four spaces. Removing these joins
    // it again, so contains() can find a text that spans the break.
    return file.open(QIODevice::ReadOnly)
               ? QString::fromUtf8(file.readAll()).remove(QRegularExpression(QStringLiteral("\r\n {4,}")))
               : QString();
  }
  // An empty string means that no entry is shown or that the entry is not a DialogTips.
  QString shownTip() const {
    auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
    return tip ? tip->showMessage() : QString();
  }

  // Members are destroyed in reverse order: the clock and the preferences come before the scopes
  // and the peer that refer to them and so outlive them.
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  QTemporaryDir logDir;
  QWidget window;
  ModbusPeer peer{clock};
  ResultServer server;
  VisualCheckController *controller = nullptr;
  PlcService *plc = nullptr;
  std::unique_ptr<TopbarState> state;
  QStringList debugLines;
};

TEST_F(ResultReportTest, TheBodyCarriesTheVerdictInSixKeysInOrder) {
  // A failed label with a region the controller names in its error text.
  SelectableRect error;
  error.rect = QRectF(10, 10, 20, 20);
  error.type = RectType::error;
  error.isError = true;
  controller->errorRects = {error};
  // Taken from the controller instead of being spelled out, so the cases compare with whatever
  // text it builds for this region. It must not be empty, or the override case could not be told
  // from the automatic one.
  const QString automaticText = controller->getErrorMessage({});
  ASSERT_FALSE(automaticText.isEmpty());

  struct BodyCase {
    const char *name;
    bool isError;
    ResultReportOptions options;
    int result;
    const char *reJresult;
    QString errorMsg;
    int isNg;
  };
  ResultReportOptions emptyOverride;
  // An override that is set but empty differs from no override: it sends "" in place of the
  // controller's text.
  emptyOverride.errorMsgOverride = QString();
  ResultReportOptions rejudgedOk;
  rejudgedOk.isRejudgment = true;
  // The override changes "result" alone. With isError true the body says result 0 and isNg 1, and
  // the automatic error text is still sent.
  rejudgedOk.resultOverride = 0;
  const BodyCase cases[] = {
      {"a passed label", false, {}, 0, "N", QString(), 0},
      {"an automatic NG", true, {}, 1, "N", automaticText, 1},
      {"an NG with an empty override", true, emptyOverride, 1, "N", QString(), 1},
      {"a label re-judged OK", true, rejudgedOk, 0, "Y", automaticText, 1},
  };
  for (const BodyCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The server keeps its requests across the cases, so each case counts from where it started.
    const qsizetype before = server.requests.size();
    report(c.isError, c.options);
    ASSERT_EQ(server.requests.size(), before + 1);
    const nlohmann::ordered_json body = lastBody();
    QStringList keys;
    for (const auto &item : body.items())
      keys << QString::fromStdString(item.key());
    EXPECT_EQ(keys, (QStringList{"printorId", "result", "reJresult", "errorMsg", "eqpId", "isNg"}));
    EXPECT_EQ(body["printorId"], "P-01");
    EXPECT_EQ(body["result"], c.result);
    EXPECT_EQ(body["reJresult"], c.reJresult);
    // A null QString equals an empty one, so QString() in the table matches "" in the body.
    EXPECT_EQ(QString::fromStdString(body["errorMsg"].get<std::string>()), c.errorMsg);
    EXPECT_EQ(body["eqpId"], " EQ 7 ");
    EXPECT_EQ(body["isNg"], c.isNg);
  }
  // Compact JSON, POSTed with a bare content type.
  const ResultServer::Request &passed = server.requests[0];
  // The reference points into the server's list and stays valid because no further report is sent
  // in this test.
  EXPECT_EQ(passed.method, "POST");
  EXPECT_EQ(passed.path, "/report");
  EXPECT_EQ(passed.headers.value("content-type"), "application/json");
  // Compared as raw text, since parsing would hide added spaces.
  EXPECT_EQ(passed.body,
            R"({"printorId":"P-01","result":0,"reJresult":"N","errorMsg":"","eqpId":" EQ 7 ","isNg":0})");
  EXPECT_TRUE(plcWrites().isEmpty());  // 2xx: nothing more
  EXPECT_TRUE(logText().contains(QStringLiteral("[VisualCheckSend] url=") + server.url() +
                                 QStringLiteral(" printorId=P-01(固定) payload=") +
                                 QString::fromUtf8(passed.body)));
  const QStringList expectedDebug = {
      QStringLiteral("========== 发送校验结果到服务器 =========="),
      QStringLiteral("URL: ") + server.url(),
      QStringLiteral("是否复判: 否"),
      QStringLiteral("JSON数据: ") + QString::fromUtf8(passed.body),
      QStringLiteral("=========================================="),
      QStringLiteral("发送校验结果成功: HTTP 200, 响应: ok"),
  };
  // The first six lines belong to the first case; the line for a re-judgement can come only from
  // the last one.
  EXPECT_EQ(debugLines.mid(0, 6), expectedDebug);
  EXPECT_TRUE(debugLines.contains(QStringLiteral("是否复判: 是")));
}

// The check looks at the stored text and the trimming comes later: three blanks pass as a printer
// id and arrive as "". Every other case spoils one setting and leaves the rest usable.
TEST_F(ResultReportTest, IdentifiersAreTestedForEmptinessAsStoredAndSentTrimmed) {
  struct SkipCase {
    const char *name;
    bool sending;
    QString printerId;
    QString eqId;
    QString address;
    const char *logLine;  // null: the report is sent
  };
  const SkipCase cases[] = {
      {"sending off", false, "P", "E", server.url(), "发送设置未开启，跳过发送校验结果"},
      {"no printer id", true, "", "E", server.url(), "printerId、eqId 或发送地址未配置，跳过发送校验结果"},
      {"no equipment id", true, "P", "", server.url(), "printerId、eqId 或发送地址未配置，跳过发送校验结果"},
      {"no address", true, "P", "E", "", "printerId、eqId 或发送地址未配置，跳过发送校验结果"},
      {"blanks count as a printer id", true, "   ", "E", server.url(), nullptr},
  };
  for (const SkipCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Set in every case, because the first one switches sending off.
    plc->setSendEnabled(c.sending);
    state->_printerId = c.printerId;
    state->_eqId = c.eqId;
    state->_sendAddress = c.address;
    const qsizetype before = server.requests.size();
    report(true);
    if (c.logLine) {
      EXPECT_EQ(server.requests.size(), before);
      EXPECT_TRUE(logText().contains(QString::fromUtf8(c.logLine)));
    } else {
      ASSERT_EQ(server.requests.size(), before + 1);
      EXPECT_EQ(lastBody()["printorId"], "");
    }
  }
  // A skipped report is not a failed one, so status 210 is not written.
  EXPECT_TRUE(plcWrites().isEmpty());
  EXPECT_EQ(shownTip(), QString());
}

// Pasted in unescaped, the first quote of the printer id would end its string early, and a raw
// line break is not allowed in a JSON string. Six keys and unchanged values show that both were
// escaped.
TEST_F(ResultReportTest, IdentifiersWithQuotesAndLineBreaksStayInsideTheirStrings) {
  state->_printerId = QStringLiteral("P\"1\",\"result\":5");
  state->_eqId = QStringLiteral("E\n7\u00e9");
  report(false);
  ASSERT_EQ(server.requests.size(), 1);
  const nlohmann::ordered_json body = lastBody();
  EXPECT_EQ(body.size(), 6u);
  EXPECT_EQ(body["printorId"], "P\"1\",\"result\":5");
  EXPECT_EQ(body["result"], 0);
  EXPECT_EQ(QString::fromStdString(body["eqpId"].get<std::string>()), QStringLiteral("E\n7\u00e9"));
}

TEST_F(ResultReportTest, AFailedReportWritesStatus210AndTellsTheOperatorUnlessItTimedOut) {
  QTcpServer closed;  // an address where nothing listens any more
  ASSERT_TRUE(closed.listen(printer_sim::pickLoopbackAddress(), 0));
  // Port 0 lets the system choose a free port. The address is read before close(), since a server
  // that is not listening reports port 0.
  const QString refusedUrl =
      QStringLiteral("http://%1:%2/report").arg(closed.serverAddress().toString()).arg(closed.serverPort());
  closed.close();
  // Leaves host, port and path. This request fails before anything is sent, so none reaches the
  // server and the log has the exception wording, not the network one.
  const QString noScheme = server.url().mid(QStringLiteral("http://").size());

  struct FailureCase {
    const char *name;
    ResultServer::Mode mode;
    int status;
    QString url;
    QString tipStart;  // empty: no tip
    const char *logStart;
    qint64 atLeastMs;
    int requests;  // what reached the server
  };
  // Every failure writes 210, but the timeout alone shows no tip. Tips and log lines are compared
  // by their beginning.
  const FailureCase cases[] = {
      {"HTTP 500", ResultServer::Mode::answer, 500, server.url(),
       "Failed to send inspection result: HTTP 500", "发送校验结果失败: HTTP 500", 0, 1},
      {"no answer", ResultServer::Mode::silent, 200, server.url(), QString(),
       "发送校验结果超时: 发送请求超时", TopbarState::ResultReportTimeoutMs, 1},
      {"no scheme", ResultServer::Mode::answer, 200, noScheme,
       "Failed to send inspection result: ", "发送校验结果异常: ", 0, 0},
      {"refused", ResultServer::Mode::answer, 200, refusedUrl,
       "Failed to send inspection result: network connection error", "发送校验结果网络错误: ", 0, 0},
      {"closed without an answer", ResultServer::Mode::close, 200, server.url(),
       "Failed to send inspection result: network connection error", "发送校验结果网络错误: ", 0, 1},
  };
  // initState() is not called in this test, so the flag is set by hand.
  state->mounted = true;
  for (const FailureCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The tip of the previous case would otherwise still be the current entry, and the timeout
    // case expects none.
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    QApplication::processEvents();
    server.mode = c.mode;
    server.status = c.status;
    state->_sendAddress = c.url;
    const qsizetype writesBefore = plcWrites().size();
    const qsizetype requestsBefore = server.requests.size();
    const qint64 startMs = clock.nowMs();
    report(true);
    EXPECT_GE(clock.nowMs() - startMs, c.atLeastMs);
    // Less than a second beyond the limit: the report waits for one timeout and not for a second
    // attempt.
    if (c.atLeastMs > 0) {
      EXPECT_LT(clock.nowMs() - startMs, c.atLeastMs + 1000);
    }
    EXPECT_EQ(plcWrites().mid(writesBefore), (QList<PlcWrite>{{0, 210}}));
    if (c.tipStart.isEmpty())
      EXPECT_EQ(shownTip(), QString());
    else
      EXPECT_TRUE(shownTip().startsWith(c.tipStart)) << shownTip().toStdString();
    EXPECT_TRUE(logText().contains(QString::fromUtf8(c.logStart)));
    // The report is not retried. (A connection closed before any answer has the
    // request sent once more by the HTTP stack itself.)
    const qsizetype reached = server.requests.size() - requestsBefore;
    if (c.mode == ResultServer::Mode::close)
      EXPECT_GE(reached, c.requests);
    else
      EXPECT_EQ(reached, c.requests);
  }
}

TEST_F(ResultReportTest, AnNgStreakRaisesTheContinuousAlarmOnceAtTheThreshold) {
  // Keeps the 270 alarm out of the expected writes, so only the streak is measured.
  state->_windowNgEnabled = false;
  state->_continuousNgThreshold = 3;
  struct StreakCase {
    const char *name;
    QList<bool> ngs;
    QList<PlcWrite> writes;
  };
  // Each NG writes 220 to register 3. The alarm is 260 in register 15 followed by 3 in register
  // 16.
  const QList<PlcWrite> ng = {{3, 220}};
  const QList<PlcWrite> alarm = {{15, 260}, {16, 3}};
  // The third NG in a row writes 220 and then the alarm; the fourth writes 220 only, as the alarm
  // is already latched. In the second case the OK writes nothing and restarts the count, so the
  // alarm comes with the sixth verdict and not with the fourth.
  const StreakCase cases[] = {
      {"NG four times", {true, true, true, true}, ng + ng + ng + alarm + ng},
      {"NG, NG, OK, NG, NG, NG", {true, true, false, true, true, true}, ng + ng + ng + ng + ng + alarm},
  };
  for (const StreakCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the count and the latch; with the latch left set, the second case would raise no
    // alarm.
    state->_resetNgCounters();
    const qsizetype before = plcWrites().size();
    for (bool isNg : c.ngs)
      verdict(isNg);
    EXPECT_EQ(plcWrites().mid(before), c.writes);
  }
}

TEST_F(ResultReportTest, TheWindowAlarmCountsNgsYoungerThanTheWindowInWholeMinutes) {
  // Three NGs in a row could also raise the streak alarm, whose writes would mix in.
  state->_continuousNgEnabled = false;
  state->_windowMinutes = 1;
  state->_windowFailThreshold = 3;
  struct WindowCase {
    const char *name;
    QList<qint64> atMs;  // from the first NG
    bool alarm;
  };
  // Age is cut to whole minutes and must be below 1. At 59 s the first NG has age 0 and all three
  // count; at 61 s its age is 1, which leaves two, under the threshold of 3. At 80 s the second is
  // 40 s old and still counts, the first does not.
  const WindowCase cases[] = {
      {"three within 59 s", {0, 30000, 59000}, true},
      {"three over 61 s", {0, 30000, 61000}, false},
      {"three over 80 s", {0, 40000, 80000}, false},
  };
  for (const WindowCase &c : cases) {
    SCOPED_TRACE(c.name);
    state->_resetNgCounters();
    const qsizetype before = plcWrites().size();
    const qint64 start = clock.nowMs();
    for (qint64 at : c.atMs) {
      // Times are taken from the start of the case, so clock time used up by a verdict does not
      // shift the later ones.
      plc_test::runClockTo(clock, start + at);
      verdict(true);
    }
    // The three 220 writes come in every case; the alarm, if due, follows the last of them with
    // 270 and then 1 and 3.
    QList<PlcWrite> expected = {{3, 220}, {3, 220}, {3, 220}};
    if (c.alarm)
      expected << PlcWrite{18, 270} << PlcWrite{19, 1} << PlcWrite{20, 3};
    EXPECT_EQ(plcWrites().mid(before), expected);
  }
}

TEST_F(ResultReportTest, WithThePlcOrSendingOffNothingIsWrittenAndTheCountersStay) {
  for (const bool sendingOff : {true, false}) {
    SCOPED_TRACE(sendingOff ? "sending off" : "PLC off");
    plc->setSendEnabled(!sendingOff);
    // Exactly one of the two switches is off in each pass, so each is shown to be enough by
    // itself.
    plc->plcEnabled = sendingOff;
    // A count of 2 exposes either mistake: a counted NG would make it 3, and an OK or a label
    // re-judged OK would make it 0.
    state->_continuousNgCount = 2;
    state->_ngTimestamps = {clock.now()};
    verdict(true);
    verdict(false);
    run(state->sendRejudgmentResult(true, 0));
    EXPECT_EQ(state->_continuousNgCount, 2);
    EXPECT_EQ(state->_ngTimestamps.size(), 1);
  }
  EXPECT_TRUE(plcWrites().isEmpty());
  // The PLC is not even connected to, which the empty list of writes alone would not show.
  EXPECT_EQ(peer.acceptCount(), 0);
}

TEST_F(ResultReportTest, ReJudgementsAreReportedAndNeverCounted) {
  // Preset as after two NGs with the alarm already sent, so that keeping and resetting can be told
  // apart below.
  state->_continuousNgCount = 2;
  state->_continuousNgAlarmSent = true;
  state->_ngTimestamps = {clock.now()};
  // Confirmed NG (or reprint): 230, the streak stays.
  run(state->sendRejudgmentResult(true, 1), TopbarState::ResultReportTimeoutMs);
  // A confirmed NG writes 230 to register 6 and no 220, so it does not pass for a new NG.
  EXPECT_EQ(plcWrites(), (QList<PlcWrite>{{6, 230}}));
  EXPECT_EQ(state->_continuousNgCount, 2);
  ASSERT_EQ(server.requests.size(), 1);
  EXPECT_EQ(lastBody()["reJresult"], "Y");
  EXPECT_EQ(lastBody()["result"], 1);
  // Judged OK: "result" 0 with "isNg" 1, the counters and latches reset, nothing written.
  run(state->sendRejudgmentResult(true, 0), TopbarState::ResultReportTimeoutMs);
  // Still the one write from the confirmed NG.
  EXPECT_EQ(plcWrites().size(), 1);
  EXPECT_EQ(lastBody()["result"], 0);
  EXPECT_EQ(lastBody()["isNg"], 1);
  EXPECT_EQ(state->_continuousNgCount, 0);
  EXPECT_FALSE(state->_continuousNgAlarmSent);
  EXPECT_TRUE(state->_ngTimestamps.isEmpty());
}

TEST_F(ResultReportTest, TheBarInstallsItsReJudgementOnTheControllerAndABarGoneReportsNothing) {
  // The bar's load reads the settings back from the store.
  prefs.setBool(PlcService::SendEnabledKey, true);
  prefs.setString(PlcService::PlcIpKey, peer.address());
  prefs.setInt(PlcService::PlcPortKey, peer.port());
  prefs.setBool(PlcService::HeartbeatEnabledKey, false);
  prefs.setString(TopbarState::PrinterIdKey, QStringLiteral("P"));
  prefs.setString(TopbarState::EqIdKey, QStringLiteral("E"));
  prefs.setString(TopbarState::SendAddressKey, server.url());
  state->initState();
  plc_test::pumpUntil(
      clock, [this] { return state->_sendAddress == server.url(); }, 0);
  // Checked before the call, because calling an empty std::function throws.
  ASSERT_TRUE(bool(controller->onRejudgment));
  run(controller->onRejudgment(true, 1), TopbarState::ResultReportTimeoutMs);
  EXPECT_EQ(server.requests.size(), 1);
  // The controller outlives the bar and may still hold its callback. The call below must be
  // harmless then: it returns without touching the destroyed state and sends no report.
  state.reset();
  run(controller->onRejudgment(true, 1));
  EXPECT_EQ(server.requests.size(), 1);
}

// Names keep the order of the list, and the comma stands only between them: three names, two
// commas. An empty list gives an empty string.
TEST(GoldenFeatureNames, DisplayNamesJoinedWithTheIdeographicComma) {
  EXPECT_EQ(TopbarState::_goldenFeatureNames(
                {GoldenFeature::ocr, GoldenFeature::contentShift, GoldenFeature::pixelDiff}),
            QStringLiteral("OCR template、Content shift、Pixel diff"));
  EXPECT_EQ(TopbarState::_goldenFeatureNames({}), QString());
}

}  // namespace
