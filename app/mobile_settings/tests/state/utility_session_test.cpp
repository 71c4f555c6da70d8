/*
 * Tests how the settings controller sets unsaved edits aside and brings them back, how it drops
 * its state for another printer, how it masks passwords for the log and how it finds the series in
 * a raw Bluetooth reply. The edits live in globals::setProperty with their number in
 * pendingChangeCount. Beginning a session moves both away, discarding or closing restores them,
 * and a change of target ends the session without restoring.
 */
#include "support/utility_fixture.h"

#include <QSignalSpy>

namespace {

using nlohmann::ordered_json;
using utility_test::UtilityFixture;

using UtilitySession = UtilityFixture;

TEST_F(UtilitySession, TheSessionSetsEarlierEditsAsideAndBringsThemBack) {
  globals::setProperty = ordered_json{{"printMode", 1}};
  globals::pendingChangeCount = 1;
  controller->beginEditingSession(QStringLiteral("net_ip_10.0.0.5"));
  EXPECT_EQ(globals::setProperty, ordered_json::object());
  EXPECT_EQ(globals::pendingChangeCount, 0);
  EXPECT_EQ(controller->_connectionTargetKey, QStringLiteral("net_ip_10.0.0.5"));

  // A second begin changes nothing, not even the key.
  globals::setProperty = ordered_json{{"printSpeed", 5}};
  globals::pendingChangeCount = 1;
  // A second begin must not take the running session's edits as the ones to restore; printMode 1
  // from before the first begin has to survive.
  controller->beginEditingSession(QStringLiteral("net_ip_10.0.0.6"));
  EXPECT_EQ(controller->_connectionTargetKey, QStringLiteral("net_ip_10.0.0.5"));
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printSpeed", 5}}));

  QSignalSpy changed(controller, &MobileUtilityController::changed);
  controller->discardEditingSession();
  // The printSpeed edit of the session is gone, and the map and count set aside are back.
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printMode", 1}}));
  EXPECT_EQ(globals::pendingChangeCount, 1);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(controller->_editingSessionActive);
}

TEST_F(UtilitySession, ADiscardWithoutASessionOrWithoutNotifyingIsSilent) {
  globals::setProperty = ordered_json{{"printMode", 1}};
  globals::pendingChangeCount = 1;
  QSignalSpy changed(controller, &MobileUtilityController::changed);
  // With no session open there is nothing to restore, so the edits stay as they are and no signal
  // is sent.
  controller->discardEditingSession();
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printMode", 1}}));

  controller->beginEditingSession(QStringLiteral("k"));
  globals::setProperty = ordered_json{{"unit", 2}};
  controller->discardEditingSession(false);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printMode", 1}}));
  EXPECT_EQ(globals::pendingChangeCount, 1);
}

TEST_F(UtilitySession, ClosingTheControllerRestoresAnOpenSession) {
  globals::setProperty = ordered_json{{"printMode", 1}};
  globals::pendingChangeCount = 1;
  controller->beginEditingSession(QStringLiteral("k"));
  // Closing without an explicit discard must not lose the edits set aside.
  controller->onClose();
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printMode", 1}}));
  EXPECT_EQ(globals::pendingChangeCount, 1);
}

TEST_F(UtilitySession, AnotherPrinterDropsTheStateOnceAndEndsTheSessionWithoutRestoring) {
  // The first connect to the printer already current keeps everything.
  globals::allProperty = ordered_json{{"printMode", 1}};
  // Both keys are equal, so the target is recorded and the read data stays.
  controller->prepareForConnectionTarget(QStringLiteral("a"), QStringLiteral("a"));
  EXPECT_EQ(controller->_connectionTargetKey, QStringLiteral("a"));
  EXPECT_FALSE(globals::allProperty.empty());

  globals::setProperty = ordered_json{{"unit", 1}};
  controller->beginEditingSession(QStringLiteral("a"));
  // Now both the set-aside unit 1 and the session's unit 2 belong to printer a; neither may reach
  // b.
  globals::setProperty = ordered_json{{"unit", 2}};
  globals::pendingChangeCount = 1;
  globals::settingsRetrieved = true;
  controller->printMode = 3;
  controller->_retrievedTargetKey = QStringLiteral("a");
  QSignalSpy changed(controller, &MobileUtilityController::changed);
  controller->prepareForConnectionTarget(QStringLiteral("b"), QStringLiteral("a"));
  EXPECT_EQ(changed.count(), 2);  // the reset's and its own
  EXPECT_EQ(globals::allProperty, ordered_json::object());
  EXPECT_EQ(globals::setProperty, ordered_json::object());  // the reset's darkness entry dropped too
  EXPECT_EQ(globals::pendingChangeCount, 0);
  EXPECT_FALSE(globals::settingsRetrieved);
  EXPECT_FALSE(controller->_retrievedTargetKey.has_value());
  EXPECT_FALSE(controller->_editingSessionActive);
  EXPECT_EQ(controller->printMode, -1);
  // The same key again resets nothing.
  controller->printMode = 4;
  // The recorded target is already b, so the second argument no longer matters and printMode keeps
  // its 4.
  controller->prepareForConnectionTarget(QStringLiteral("b"), QStringLiteral("a"));
  EXPECT_EQ(controller->printMode, 4);
  EXPECT_EQ(changed.count(), 2);
  // The closed session gives nothing back later.
  controller->discardEditingSession();
  EXPECT_EQ(globals::setProperty, ordered_json::object());
}

TEST_F(UtilitySession, PasswordsAreMaskedForTheLogAtAnyDepth) {
  const ordered_json value = ordered_json::parse(R"({
    "APPassword": "a", "pwd": "b", "userPwd": "c", "pw": "d", "passwd_old": "e",
    "list": [{"password": "f", "ssid": "g"}, 3],
    "nested": {"WifiPassword": "h", "port": 9100}
  })");
  // Names are matched by a part of them, whatever the case: userPwd, passwd_old and WifiPassword
  // are masked, while pw is too short to match. Objects inside lists are searched as well.
  const ordered_json masked = MobileUtilityController::_redactSensitiveLogData(value);
  const ordered_json expected = ordered_json::parse(R"({
    "APPassword": "<redacted>", "pwd": "<redacted>", "userPwd": "<redacted>", "pw": "d",
    "passwd_old": "<redacted>",
    "list": [{"password": "<redacted>", "ssid": "g"}, 3],
    "nested": {"WifiPassword": "<redacted>", "port": 9100}
  })");
  EXPECT_EQ(masked, expected);
  EXPECT_EQ(masked.begin().key(), "APPassword");  // key order kept
}

struct RawBleCase {
  const char *name;
  SdkReplyValue reply;
  ordered_json expected;
  bool failureLogged;
};

QByteArray rawText(const char *text) {
  return QByteArray(text);
}
SdkReplyValue bytesOf(const QByteArray &bytes) {
  ordered_json list = ordered_json::array();
  for (const char c : bytes) {
    // char may be signed; without the cast a byte of 0xE4 would be stored as -28 instead of 228.
    list.push_back(int(static_cast<unsigned char>(c)));
  }
  return SdkReplyValue(list);
}

TEST_F(UtilitySession, TheSeriesIsTakenFromARawBluetoothReply) {
  const ordered_json before{{"printerSeries", 1}};
  // The text from the first opening brace to the last closing one is parsed. If either is missing
  // or they stand the wrong way round, the series stays and nothing is logged; a failure is logged
  // when the parser rejects that text or the reply is a number.
  const RawBleCase cases[] = {
      {"text around the object", bytesOf(rawText(R"(xx{"cmd":"response","data":{"printerSeries":4}}yy)")),
       ordered_json{{"printerSeries", 4}}, false},
      {"no brace", bytesOf(rawText("no object here")), before, false},
      {"closing before opening", bytesOf(rawText("} then {")), before, false},
      {"data without the key", bytesOf(rawText(R"({"data":{"other":1}})")), before, false},
      {"a parsed map", SdkReplyValue(ordered_json{{"printerSeries", 7}}), ordered_json{{"printerSeries", 7}},
       false},
      {"a number", SdkReplyValue(qint64(5)), before, true},
      {"broken JSON", bytesOf(rawText("{\"data\": {")), before, false},
      {"broken JSON between braces", bytesOf(rawText("{\"data\": } }")), before, true},
  };
  for (const RawBleCase &c : cases) {
    globals::printerSeries = before;
    globals::bleRet = c.reply;
    // A new capture for each case, so that a message from an earlier one does not count.
    LogCapture fresh;
    controller->_applySeriesFromRawBleReply();
    EXPECT_EQ(globals::printerSeries, c.expected) << c.name;
    EXPECT_EQ(fresh.contains(QStringLiteral("解析蓝牙打印机型号失败")), c.failureLogged) << c.name;
  }
}

}  // namespace
