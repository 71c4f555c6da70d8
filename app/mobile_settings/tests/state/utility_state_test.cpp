/*
 * Checks the phone settings controller's own state without a printer: start values, the reset,
 * change notifications, the retrieved-target test, the console's hex view and closing. The tests
 * write JSON into the shared globals, call a controller method directly and compare its fields,
 * the globals and the captured log. The fixture resets globals and class-level values around a
 * test, so the expected numbers are start values unless the test itself maps something first.
 */
#include "link/current_mobile_printer.h"
#include "support/utility_fixture.h"

#include <cmath>
#include <limits>

namespace {

using nlohmann::ordered_json;
using utility_test::UtilityFixture;

using UtilityState = UtilityFixture;

// The constructor copies the class-level values into the holders, so this holds because the
// fixture resets those values before it creates the controller. The last two checks pin the member
// initialisers, which differ from what initValues() sets (-1 and true).
TEST_F(UtilityState, TextHoldersStartWithTheirValuesText) {
  EXPECT_EQ(controller->printDarknessText().text(), QStringLiteral("10.0"));
  EXPECT_EQ(controller->printSpeedText().text(), QStringLiteral("4.0"));
  EXPECT_EQ(controller->networkPortText().text(), QStringLiteral("9100"));
  EXPECT_EQ(controller->labelOffsetText().text(), QStringLiteral("0"));
  EXPECT_EQ(controller->rfidReadPowerText().text(), QStringLiteral("25.0"));
  EXPECT_EQ(controller->commandText().text(), QString());
  EXPECT_EQ(controller->labelSeparateType, 0);
  EXPECT_FALSE(controller->btSwitch);
}

// One settings map and the outcome expected from it. An empty key goes with quality -1, meaning no
// usable value was found; typeLogs counts the log lines about a wrong value type.
struct LumoCase {
  const char *properties;
  std::optional<const char *> key;
  int quality;
  int typeLogs;
};

// The key spelled lumoQuanlity is tried first, and a value that is no number passes the turn to
// the other key. Numbers are cut to an integer and clamped to the option positions 0 and 1, so 5
// gives 1, -3 gives 0 and 0.7 gives 0. A null value is present but unusable and is logged once; a
// missing key is not logged.
TEST_F(UtilityState, PrintEffectQualityFromEitherKeyForm) {
  const double inf = std::numeric_limits<double>::infinity();
  const LumoCase cases[] = {
      {R"({"lumoQuanlity": 1, "lumoQuality": 0})", "lumoQuanlity", 1, 0},
      {R"({"lumoQuanlity": "x", "lumoQuality": 1})", "lumoQuality", 1, 1},
      {R"({"lumoQuality": 5})", "lumoQuality", 1, 0},
      {R"({"lumoQuality": -3})", "lumoQuality", 0, 0},
      {R"({"lumoQuality": 0.7})", "lumoQuality", 0, 0},
      {R"({"lumoQuality": null})", std::nullopt, -1, 1},
      {"{}", std::nullopt, -1, 0},
  };
  for (const LumoCase &c : cases) {
    // A capture for this case alone, so the count below does not include lines from earlier cases.
    LogCapture fresh;
    globals::allProperty = ordered_json::parse(c.properties);
    controller->_loadLumoQualityFromAllProperty();
    // A missing key is compared as empty text on both sides, since a null QString equals an empty
    // one.
    EXPECT_EQ(controller->lumoQualityKey.value_or(QString()), QString::fromLatin1(c.key.value_or("")))
        << c.properties;
    EXPECT_EQ(controller->lumoQuality, c.quality) << c.properties;
    EXPECT_EQ(fresh.text().count(QStringLiteral("类型异常")), c.typeLogs) << c.properties;
    if (QString::fromLatin1(c.properties).contains(QStringLiteral("\"x\""))) {
      EXPECT_TRUE(
          fresh.has("INFO", QStringLiteral("LUMO™ 效果字段 lumoQuanlity 类型异常(string)，按不支持处理")));
    }
  }
  // JSON text cannot hold an infinity; the value as the reader would hold it.
  globals::allProperty = ordered_json{{"lumoQuality", inf}};
  // The key is present here, yet an infinity is not accepted as a number, so the result is the
  // same as for a missing key.
  controller->_loadLumoQualityFromAllProperty();
  EXPECT_FALSE(controller->lumoQualityKey.has_value());
  EXPECT_EQ(controller->lumoQuality, -1);
}

// The numbers return to their start values while the holders keep what the mapping wrote, so after
// a reset 14.5 is still shown beside a value of 10.0.
TEST_F(UtilityState, ResetKeepsTheTextsAndRecordsTheDarknessFlag) {
  map(R"({"printDarkness": 14.5, "printSpeed": 6, "networkPort": 6000})");
  ASSERT_EQ(controller->printDarknessText().text(), QStringLiteral("14.5"));
  // Emptied so that the comparison below sees just what the reset itself writes.
  globals::setProperty = ordered_json::object();
  controller->initValues();
  EXPECT_DOUBLE_EQ(MobileUtilityController::printDarknessValue, 10.0);
  EXPECT_EQ(MobileUtilityController::networkPortValue, 9100);
  EXPECT_EQ(controller->printDarknessText().text(), QStringLiteral("14.5"));
  EXPECT_EQ(controller->networkPortText().text(), QStringLiteral("6000"));
  EXPECT_EQ(globals::setProperty, (ordered_json{{"isDarknessUsePrintCommand", false}}));
  // The darkness setter called within the reset turns this flag on; the reset clears it
  // afterwards, so the order inside initValues() matters.
  EXPECT_FALSE(controller->hasPrintDarkness);
  EXPECT_FALSE(controller->hasEthernet);
  EXPECT_TRUE(controller->btSwitch);
  EXPECT_EQ(controller->labelSeparateType, -1);
  EXPECT_TRUE(log.has("INFO", QStringLiteral("darknessValue:--------------- false")));
  EXPECT_TRUE(log.has("INFO", QStringLiteral("darknessTextValue:----------------- 10.0")));
}

// The fields and the pending setting change at once, but changed() is queued and arrives when
// events are processed.
TEST_F(UtilityState, DarknessSetterNotifiesOnlyAfterTheNextFrame) {
  int notified = 0;
  QObject::connect(controller, &MobileUtilityController::changed, [&] { ++notified; });
  controller->setDarknessValueSet(true);
  EXPECT_EQ(notified, 0);
  EXPECT_FALSE(controller->hasPrintDarkness);
  EXPECT_EQ(globals::setProperty["isDarknessUsePrintCommand"], true);
  QCoreApplication::processEvents();
  EXPECT_EQ(notified, 1);
}

TEST_F(UtilityState, RetrievedCurrentTargetNeedsTheLinkTheTargetAndAReadBack) {
  globals::setCurrentMobilePrinter(ordered_json{{"connectType", "net"}, {"IP", "127.0.0.9"}});
  // Taken from the same function the check compares with, so the keys match without spelling one
  // out here.
  controller->_retrievedTargetKey = MobileUtilityController::_currentRetrieveTargetKey();
  // The map must not be empty, or the answer would be false even with the link up and matching
  // keys.
  globals::allProperty = ordered_json{{"printMode", 0}};
  globals::isConnected = true;
  EXPECT_TRUE(controller->hasRetrievedCurrentTarget());
  globals::isConnected = false;
  EXPECT_FALSE(controller->hasRetrievedCurrentTarget());
  globals::isConnected = true;
  controller->_retrievedTargetKey = QStringLiteral("net_ip_10.0.0.1");
  EXPECT_FALSE(controller->hasRetrievedCurrentTarget());
}

TEST_F(UtilityState, ConsoleHexAndReceivedText) {
  EXPECT_EQ(MobileUtilityController::_convertToHex(QStringLiteral("\r\nA")), QStringLiteral("0d 0a 41"));
  // Two digits are a minimum width, so a UTF-16 unit above ff is written with four.
  EXPECT_EQ(MobileUtilityController::_convertToHex(QStringLiteral("中")), QStringLiteral("4e2d"));
  EXPECT_EQ(MobileUtilityController::_convertToHex(QString()), QString());
  controller->isHexDisplay = true;
  controller->updateData(QStringLiteral("ok"));
  // The line break goes before the text, for the first piece too, which is why the hex form starts
  // with 0d 0a.
  EXPECT_EQ(controller->receivedText, QStringLiteral("\r\nok"));
  EXPECT_EQ(controller->receivedDisplayText, QStringLiteral("0d 0a 6f 6b"));
}

TEST_F(UtilityState, CloseDropsEveryTextListener) {
  int heard = 0;
  QObject::connect(&controller->wlanStaPortText(), &ui_widgets::TextModel::textChanged, [&] { ++heard; });
  QObject::connect(&controller->commandText(), &ui_widgets::TextModel::textChanged, [&] { ++heard; });
  controller->onClose();
  // The holders outlive onClose(), so setting a text still works; just the connections are gone.
  controller->wlanStaPortText().setText(QStringLiteral("1"));
  controller->commandText().setText(QStringLiteral("x"));
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(controller->isClosed());
}

}  // namespace
