// The top bar's side of a batch: the summary, the printer labels, the keys a batch
// really sends, the static-address warning of an import, and the generic batch run's
// order, flags and guard (printers behind a plain link double).
#include "../../../printers/tests/support/plain_printer_link.h"
#include "support/pages_support.h"

#include "settings_pages/batch_send.h"
#include "settings_pages/utility_top_bar.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_entry.h"
#include "printers/printers_controller.h"
#include "settings/hotspot_password_rule.h"
#include "settings/utility_batch_send.h"
#include "testing/task_wait.h"

#include <vector>

namespace batch_send_bar_test {

using nlohmann::ordered_json;
using utility_batch_send::BatchTargetIssue;
using utility_batch_send::UtilityBatchSendResult;

// Expected texts are looked up by key instead of being spelled out, so a check compares which
// message appears and where, not its wording in one language.
QString tr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// Passed as the callback that turns a printer index into text. Index 2 becomes "P2", so the order
// of the indexes can be read straight from the summary.
QString labelOf(int i) {
  return QStringLiteral("P") + QString::number(i);
}

// `expected` is the whole summary, line ends included; an empty string means that the run has
// nothing to report.
struct SummaryCase {
  const char *name;
  UtilityBatchSendResult result;
  QString expected;
};

// A result whose run got back to the main printer. A default-constructed result leaves this flag
// unset, which adds the utilityBatchReturnToMainFailed line, as the last case below shows.
UtilityBatchSendResult returned() {
  UtilityBatchSendResult r;
  r.returnedToMain = true;
  return r;
}

class BatchSummaryTest : public pages_test::PagesTest {};

TEST_F(BatchSummaryTest, EachOutcomeHasItsLineInOrderAndACleanRunHasNone) {
  std::vector<SummaryCase> cases;
  cases.push_back({"all done", returned(), QString()});
  cases.push_back({"aborted", UtilityBatchSendResult::abortedResult(), tr("connectFail")});
  {
    UtilityBatchSendResult r = returned();
    // The indexes are unsorted, so the expected line proves that the list order is kept. Reasons
    // are matched by index: 2 has no issue and appears as a bare "P2", while 1 appears as "P1"
    // with its reason in brackets.
    r.failed = {2, 1, 3, 0};
    r.issues = {{1, BatchTargetIssue::disconnected},
                {3, BatchTargetIssue::loginFailed},
                {0, BatchTargetIssue::hotspotIpInvalid}};
    cases.push_back({"failed with and without reasons", r,
                     tr("sendFail") + " P2, P1 (" + tr("printerDisconnected") + "), P3 (" +
                         tr("loginFailed") + "), P0 (" + hotspot_password_rule::hotspotIpGateMessage() +
                         ")"});
  }
  {
    // Built without returned(), so the summary has to end with the line that says the main printer
    // was not reached again.
    UtilityBatchSendResult r;
    r.skippedLegacy = {4, 5};
    r.noChanges = {1};
    r.mainAppliedKept = true;
    // These are the names of the applied-to line, in the order given: {2, 0} gives "P2, P0", not
    // the sorted order.
    r.sent = {2, 0};
    r.excludedKept = true;
    r.mainUnchecked = true;
    cases.push_back({"every other line, main not reached", r,
                     tr("utilityBatchSkippedOldPrinter") + " P4, P5\r\n" + tr("utilitySendNoChanges") +
                         ": P1\r\n" + QString(tr("utilityBatchAppliedTo")).replace("@names", "P2, P0") +
                         "\r\n" + tr("utilityBatchExcludedKept") + "\r\nP0: " + tr("sendVerifyFail") +
                         "\r\n" + QString(tr("utilityBatchReturnToMainFailed")).replace("@name", "P0")});
  }
  for (const SummaryCase &c : cases) {
    // The 0 is the index of the main printer. It is why the sendVerifyFail and
    // utilityBatchReturnToMainFailed lines name P0, although neither flag carries an index.
    EXPECT_EQ(batch_send::batchSendSummary(c.result, 0, labelOf), c.expected) << c.name;
  }
}

// An empty name (entry 1) and a missing one (entry 2) both fall through to the next candidate.
// With three entries, 7 and -1 are outside the list, and the label is then made from the number
// without reading an entry.
TEST_F(BatchSummaryTest, APrinterIsNamedByNameThenIpThenUidAndByNumberOutsideTheList) {
  const QList<PrinterEntry> list{
      PrinterEntry(ordered_json{{"name", "Desk"}, {"IP", "10.0.0.1"}, {"uid", "U0"}}),
      PrinterEntry(ordered_json{{"name", ""}, {"IP", "10.0.0.2"}, {"uid", "U1"}}),
      PrinterEntry(ordered_json{{"uid", "U2"}})};
  EXPECT_EQ(batch_send::batchPrinterLabel(list, 0), QStringLiteral("Desk"));
  EXPECT_EQ(batch_send::batchPrinterLabel(list, 1), QStringLiteral("10.0.0.2"));
  EXPECT_EQ(batch_send::batchPrinterLabel(list, 2), QStringLiteral("U2"));
  EXPECT_EQ(batch_send::batchPrinterLabel(list, 7), QStringLiteral("#7"));
  EXPECT_EQ(batch_send::batchPrinterLabel(list, -1), QStringLiteral("#-1"));
}

TEST_F(BatchSummaryTest, OnlyEditedNetworkKeysCountUnlessTheSettingsWereImported) {
  // Goes through the controller so that the mask counts as edited. The gateway, APBand and
  // ipv6Addr below are just as pending but have no edit behind them, so the first check expects
  // them to be left out; printSpeed and deviceName need no such mark.
  controller->update_subnetMask(QStringLiteral("255.255.0.0"));
  const ordered_json pending{{"printSpeed", 6}, {"ipv4Mask", "255.255.0.0"}, {"ipv4Gateway", "10.0.0.1"},
                             {"APBand", 1},     {"ipv6Addr", "fe80::1"},     {"deviceName", "D"}};
  EXPECT_EQ(batch_send::batchEffectiveKeys(*controller, pending, {}),
            (QSet<QString>{"printSpeed", "ipv4Mask", "deviceName"}));
  // The last argument holds keys to leave out. It is applied on top of the edit rule, so
  // deviceName goes and the other two stay.
  EXPECT_EQ(batch_send::batchEffectiveKeys(*controller, pending, {"deviceName"}),
            (QSet<QString>{"printSpeed", "ipv4Mask"}));
  // An import brings values that nobody typed, so the edit mark stops mattering: of the six
  // pending keys just the excluded printSpeed is missing from the result.
  controller->updateImport(true);
  EXPECT_EQ(batch_send::batchEffectiveKeys(*controller, pending, {"printSpeed"}),
            (QSet<QString>{"ipv4Mask", "ipv4Gateway", "APBand", "ipv6Addr", "deviceName"}));
}

// The checks that the bar's send and the batch share: each stops the send with its tip,
// and only a send that passes drops an import's RFID read time from the read-backs.
TEST_F(BatchSummaryTest, ThePendingSendChecksStopABadAddressWithItsTip) {
  // A complete static IPv4 setup, used as the printer's read-back in each case, so that a refusal
  // comes from the pending value of that case.
  const ordered_json ethernet{{"isIpv4Dhcp", false},
                              {"ipv4Addr", "192.168.1.10"},
                              {"ipv4Mask", "255.255.255.0"},
                              {"ipv4Gateway", "192.168.1.1"}};
  // An empty `tipCode` means that no tip may appear; otherwise exactly one is expected, with this
  // code and text.
  struct Case {
    const char *name;
    ordered_json pending;
    bool imported;
    bool passes;
    QString tipCode;
    QString tipText;
  };
  const Case cases[] = {
      {"nothing wrong", {{"printSpeed", 6}}, false, true, {}, {}},
      {"nothing wrong, imported", {{"printSpeed", 6}}, true, true, {}, {}},
      {"half-typed hotspot address",
       {{"APIpv4Addr", "10.0."}},
       false,
       false,
       QStringLiteral("0x0034"),
       hotspot_password_rule::hotspotIpGateMessage()},
      {"half-typed static address",
       {{"ipv4Addr", "192.168.1."}},
       true,
       false,
       QStringLiteral("0x0031"),
       tr("DEF_LANG_INVALID_IP")},
  };
  for (const Case &c : cases) {
    // The globals are rebuilt for each case because the call under test can erase a key from
    // allProperty. After "nothing wrong, imported" the RFID read time is gone, and without this
    // reset the next case would fail its check that the key is still there.
    globals::allProperty = ethernet;
    globals::allProperty["APSwitch"] = true;
    globals::allProperty["APIpv4Addr"] = "10.0.0.1";
    globals::allProperty["rfidReadContinuousTime"] = 5;
    globals::setProperty = c.pending;
    ui->tips.clear();
    EXPECT_EQ(settings_pages::passPendingSendChecks(*controller, c.imported), c.passes) << c.name;
    // The key may disappear only when both flags hold. The half-typed static address is an import
    // too, but it is stopped, so its read time has to remain.
    EXPECT_EQ(globals::allProperty.contains("rfidReadContinuousTime"), !(c.passes && c.imported)) << c.name;
    if (c.tipCode.isEmpty()) {
      EXPECT_TRUE(ui->tips.isEmpty()) << c.name;
    } else {
      // A fatal check, because the next two lines index tips[0].
      ASSERT_EQ(ui->tips.size(), 1) << c.name;
      EXPECT_EQ(ui->tips[0].code, c.tipCode) << c.name;
      EXPECT_EQ(ui->tips[0].message, c.tipText) << c.name;
    }
  }
}

TEST_F(BatchSummaryTest, AnImportWithoutADhcpSwitchWarnsOfTheAddressItBrings) {
  // No value in `text` means that no warning is expected at all, which differs from a warning with
  // an empty text.
  struct Case {
    const char *name;
    ordered_json imported;
    std::optional<QString> text;
  };
  // A missing switch counts as static only if its address came along: ipv4Addr without isIpv4Dhcp
  // warns, while a file with just printSpeed does not. The IPv4 line carries its own trailing CR
  // LF and the IPv6 line has none, so the expected strings end differently.
  const std::vector<Case> cases = {
      {"both on DHCP", {{"isIpv4Dhcp", true}, {"isIpv6Dhcp", true}, {"ipv4Addr", "1.2.3.4"}}, std::nullopt},
      {"static IPv6 only",
       {{"isIpv4Dhcp", true}, {"isIpv6Dhcp", false}, {"ipv6Addr", "fe80::5"}},
       "L\r\nIPV6:fe80::5"},
      {"IPv4 switch missing, address given",
       {{"isIpv6Dhcp", true}, {"ipv4Addr", "192.168.3.3"}},
       "L\r\nIPV4:192.168.3.3\r\n"},
      {"both switches and addresses missing", {{"printSpeed", 4}}, std::nullopt},
      {"IPv6 switch missing, no address",
       {{"isIpv4Dhcp", false}, {"ipv4Addr", "10.1.1.1"}},
       "L\r\nIPV4:10.1.1.1\r\n"},
  };
  for (const Case &c : cases) {
    const auto warning = batch_send::batchStaticAddressWarning(c.imported, QStringLiteral("L"));
    // Once both sides agree on whether there is a text, a present warning also guarantees that
    // *c.text can be read below.
    ASSERT_EQ(warning.has_value(), c.text.has_value()) << c.name;
    if (warning) {
      EXPECT_EQ(warning->text, *c.text) << c.name;
    }
  }
}

TEST_F(BatchSummaryTest, PerPrinterEditsAreStaticAddressesTheUserTypedAndTheName) {
  // The read-back decides which addresses can count: IPv4 is static here and IPv6 is on DHCP, so
  // ipv6Addr stays out of both results even though it is pending.
  globals::allProperty = {{"isIpv4Dhcp", false}, {"ipv4Addr", "10.0.0.5"}, {"isIpv6Dhcp", true}};
  globals::setProperty = {{"ipv4Addr", "10.0.0.5"}, {"ipv6Addr", "fe80::9"}, {"deviceName", "Lab"}};
  // Not typed by the user (the refill wrote it) and IPv6 on DHCP: only the name.
  EXPECT_EQ(batch_send::batchPerPrinterEdits(*controller), (ordered_json{{"deviceName", "Lab"}}));
  // This marks the address as typed. The pending values are then written by hand, so the check
  // depends on the mark and not on what the update itself stores. Order matters in the expected
  // object, since ordered_json compares its keys in sequence.
  controller->update_IPV4(QStringLiteral("10.0.0.6"));
  globals::setProperty["ipv4Addr"] = "10.0.0.6";
  globals::setProperty["deviceName"] = "Lab";
  EXPECT_EQ(batch_send::batchPerPrinterEdits(*controller),
            (ordered_json{{"ipv4Addr", "10.0.0.6"}, {"deviceName", "Lab"}}));
}

// Printers 0..3 behind a plain link: 0 and 3 answer, 1 is current, 2 cannot be
// connected (no connection type).
class BatchRunOrderTest : public pages_test::PagesTest {
 protected:
  BatchRunOrderTest() {
    auto &locator = core::ServiceLocator::instance();
    locator.put<PrinterLink>(std::make_unique<PlainPrinterLink>());
    printers = &locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("pc"));
    // The holder is registered under its UpdateConnectInfo interface and cast back, because the
    // tests also need currentConnectedPrinter(). The cast is valid since the object made here is a
    // ConnectionStatusHolder.
    holder = static_cast<ConnectionStatusHolder *>(
        &locator.put<UpdateConnectInfo>(std::make_unique<ConnectionStatusHolder>()));
    printers->connectedPrinterList = {entry(0), entry(1), PrinterEntry(ordered_json{{"uid", "U2"}}),
                                      entry(3)};
    globals::isConnected = true;
    holder->updateCurrentConnectedPrinter(printers->connectedPrinterList[1]);
  }
  // The ticks are global and would otherwise carry over into the next test.
  ~BatchRunOrderTest() override { globals::multiSelected.clear(); }
  // The uid and the address both follow from the index: entry(3) is "U3" at 127.0.0.13.
  static PrinterEntry entry(int i) {
    return PrinterEntry(ordered_json{
        {"uid", "U" + std::to_string(i)}, {"connectType", 1}, {"IP", "127.0.0." + std::to_string(10 + i)}});
  }
  // Builds a send callback that logs each call as uid and flags: "U1:1110" means that U1 was the
  // connected printer and a, b and c were true. The uid is read at call time, so the log also
  // proves that the switch of printer came before the send. `failAtCall` counts from 1, and -1
  // never matches.
  BatchFunction recorder(int failAtCall = -1) {
    // The coroutine reads its captures from the lambda object, so that object has to stay alive
    // until the task has finished.
    return [this, failAtCall](bool a, bool b, bool c, bool d) -> QCoro::Task<bool> {
      calls << QStringLiteral("%1:%2%3%4%5")
                   .arg(holder->currentConnectedPrinter().text("uid"))
                   .arg(int(a))
                   .arg(int(b))
                   .arg(int(c))
                   .arg(int(d));
      // While `holding` is set, the send stays suspended and looks again after each delay. That
      // keeps a run active for as long as a test needs it.
      while (holding) {
        co_await core::clock().delay(10);
      }
      // The size is compared after the append above, so the first call sees 1. With failAtCall 1
      // that call is logged and then answers false.
      co_return calls.size() != failAtCall;
    };
  }
  // Moves time on in steps of 50, at most 200 times, so a run that never ends fails the check
  // instead of hanging the test.
  void runAll(BatchFunction send) {
    RunningTask<void> running(batch_send::runSendingFunction(std::move(send)));
    for (int i = 0; i < 200 && !running.done(); ++i) {
      advance(50);
    }
    ASSERT_TRUE(running.done());
  }

  // Both pointers only borrow: the service locator holds the objects.
  PrintersController *printers = nullptr;
  ConnectionStatusHolder *holder = nullptr;
  QStringList calls;
  bool holding = false;
};

TEST_F(BatchRunOrderTest, OthersFirstInOrderThenTheCurrentOneWithItsFlags) {
  struct Case {
    const char *name;
    QList<bool> ticks;
    int failAtCall;
    QStringList expected;
    QString endsOn;
  };
  // `ticks` is read by printer index. The others get flags 1000 and the current printer, sent to
  // last, gets 1110. When call 1 answers false, neither U3 nor U1 is reached and the connection
  // stays on U0, so even the way back is skipped.
  const std::vector<Case> cases = {
      {"all ticked; 2 cannot be connected",
       {true, true, true, true},
       -1,
       {"U0:1000", "U3:1000", "U1:1110"},
       "U1"},
      {"current not ticked: back to it, not sent to",
       {true, false, false, true},
       -1,
       {"U0:1000", "U3:1000"},
       "U1"},
      {"only the current one", {false, true, false, false}, -1, {"U1:1110"}, "U1"},
      {"a false answer ends the run there", {true, true, false, true}, 1, {"U0:1000"}, "U0"},
      {"nothing ticked runs nothing", {false, false, false, false}, -1, {}, "U1"},
  };
  for (const Case &c : cases) {
    calls.clear();
    // A case can leave another printer connected. The one with the false answer ends on U0, and
    // without this line the next case would start from there instead of U1.
    holder->updateCurrentConnectedPrinter(printers->connectedPrinterList[1]);
    globals::multiSelected = c.ticks;
    runAll(recorder(c.failAtCall));
    EXPECT_EQ(calls, c.expected) << c.name;
    EXPECT_EQ(holder->currentConnectedPrinter().text("uid"), c.endsOn) << c.name;
  }
}

TEST_F(BatchRunOrderTest, ASecondRunWhileOneRunsIsRefused) {
  globals::multiSelected = {true, true, false, false};
  holding = true;
  RunningTask<void> first(batch_send::runSendingFunction(recorder()));
  // Enough time for the first run to connect U0 and enter its send, where `holding` keeps it.
  advance(50);
  ASSERT_EQ(calls, QStringList{"U0:1000"});
  EXPECT_TRUE(batch_send::isBatchRunActive());

  // Starts while the first run is suspended. It has to finish by itself, with the tip as its only
  // effect, although `holding` is still set.
  RunningTask<void> second(batch_send::runSendingFunction(recorder()));
  advance(50);
  EXPECT_TRUE(second.done());
  ASSERT_EQ(ui->tips.size(), 1);
  EXPECT_EQ(ui->tips[0].message, tr("utilityBatchSendInProgress"));

  // Lets the held send return, after which the first run goes on to U1. Both recorders write to
  // the same `calls`, so a send by the refused run would show up in the final list.
  holding = false;
  for (int i = 0; i < 40 && !first.done(); ++i) {
    advance(50);
  }
  ASSERT_TRUE(first.done());
  EXPECT_EQ(calls, (QStringList{"U0:1000", "U1:1110"})) << "the refused run sent nothing";
  EXPECT_FALSE(batch_send::isBatchRunActive());
}

}  // namespace batch_send_bar_test
