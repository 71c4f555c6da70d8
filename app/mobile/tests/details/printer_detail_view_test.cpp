/*
 * Checks how the phone's printer details page turns raw printer JSON into display text, rows and a
 * status, without a device or a widget. The format helpers handle single values, the snapshot
 * policy merges several sources into one object, and the view functions build the rows and the
 * status from such an object. The status tests share a fixture that describes a healthy, active
 * network printer and change a few inputs at a time. Translation is passed in as a function, so
 * expected texts do not depend on the app's language.
 */
#include "mobile/printer_detail_view.h"
#include "mobile/printer_detail_format.h"
#include "mobile/printer_detail_snapshot_policy.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using nlohmann::ordered_json;
using namespace printer_detail_view;

// The angle brackets show which texts went through translation: "<printing>" is a translated key,
// while a bare "Idle" was passed on as the printer gave it.
QString echoTr(const QString &key) {
  return QStringLiteral("<") + key + u'>';
}

// A missing row answers "<no row>", which differs from the "--" of a row without a value, so a
// lost row cannot pass for an empty one.
QString rowValue(const QList<DetailsPageRow> &rows, const QString &label) {
  for (const auto &row : rows)
    if (row.label == label)
      return row.value;
  return QStringLiteral("<no row>");
}

// Text and numbers are read alike: "1" gives 300 dpi and 2 gives 600. Unreadable text and null
// fall back to 203 dpi, the same as index 0.
TEST(PhonePrinterDetailFormat, ResolutionFollowsTheHeadIndexGivenAsTextOrNumber) {
  struct Case {
    ordered_json value;
    const char *shown;
  };
  for (const Case &c : {Case{"1", "300 dpi"}, Case{"abc", "203 dpi"}, Case{2, "600 dpi"}, Case{0, "203 dpi"},
                        Case{nullptr, "203 dpi"}}) {
    EXPECT_EQ(PrinterDetailFormat::resolutionText(PrinterDetailFormat::tphDpiOf(&c.value)),
              QString::fromLatin1(c.shown))
        << c.value.dump();
  }
}

// The quota is 3000K, so 1500000 tokens are 50 percent. Anything above the quota stops at 100 and
// negatives at 0. NaN needs its own case, since every ordered comparison with it is false and a
// simple clamp would let it through.
TEST(PhonePrinterDetailFormat, TokenPercentOfTheQuotaIsClamped) {
  EXPECT_DOUBLE_EQ(PrinterDetailFormat::omiTokenPercent(1500000), 50.0);
  EXPECT_EQ(PrinterDetailFormat::tokenText(1500000, 50.0), QStringLiteral("1500.0K/3000K(50.0%)"));
  EXPECT_DOUBLE_EQ(PrinterDetailFormat::omiTokenPercent(4000000), 100.0);
  EXPECT_DOUBLE_EQ(PrinterDetailFormat::omiTokenPercent(-5), 0.0);
  EXPECT_DOUBLE_EQ(PrinterDetailFormat::omiTokenPercent(std::nan("")), 0.0);
}

// Several rows read one part of a shared field by position. From "10,90,5,7" the DL row takes the
// first two parts as a range and the LD row the fourth.
TEST(PhonePrinterDetailRows, CommaSeparatedValuesShowTheirPartsOrDashes) {
  const ordered_json details = {{"LHGH", "a,b"},        {"referenceAD", "12,34"}, {"leveledge", "10,90,5,7"},
                                {"adjustpara", " 3,4"}, {"printValue", "5,6,7"},  {"maxFileSize", 2048},
                                {"mediaType", 0},       {"rfidVersion", ""},      {"name", "P1"}};
  const auto rows = printer_detail_view::rows(details, 0, 0, echoTr);
  // The row count does not shrink when details are missing; a field without a value keeps its row
  // and shows dashes.
  ASSERT_EQ(rows.size(), 31);
  EXPECT_EQ(rowValue(rows, "LH"), "a");
  EXPECT_EQ(rowValue(rows, "GH"), "b");
  EXPECT_EQ(rowValue(rows, "Mv"), "34");
  // The L row reads the third part of referenceAD. "12,34" has only two, so it shows dashes;
  // "1,2,3" further down gives 3.
  EXPECT_EQ(rowValue(rows, "L"), "--");
  EXPECT_EQ(rowValue(rows, "DL"), "10%~90%");
  EXPECT_EQ(rowValue(rows, "TR"), " 3");  // parts are not trimmed
  EXPECT_EQ(rowValue(rows, "LD"), "7");
  EXPECT_EQ(rowValue(rows, "maxFileSize"), "2048 KB");
  EXPECT_EQ(rowValue(rows, "mediaType"), "<continuousPaper>");
  EXPECT_EQ(rowValue(rows, "rfidVersion"), "--");
  EXPECT_EQ(rowValue(rows, "DEF_LANG_DEVICE_NAME"), "P1");
  EXPECT_EQ(rowValue(rows, "flashSize"), "--");
  EXPECT_EQ(rowValue(rows, "codePage"), "--");

  const ordered_json shortEdge = {{"leveledge", "10"}, {"referenceAD", "1,2,3"}, {"mediaType", 1}};
  const auto other = printer_detail_view::rows(shortEdge, 0, 0, echoTr);
  // A range needs both ends, so a single part gives dashes rather than half a range.
  EXPECT_EQ(rowValue(other, "DL"), "--");
  EXPECT_EQ(rowValue(other, "L"), "3");
  EXPECT_EQ(rowValue(other, "mediaType"), "<noncontinuousPaper>");
  // Without a size the unit is dropped too: the row shows "--" and not "-- KB".
  EXPECT_EQ(rowValue(other, "maxFileSize"), "--");
}

TEST(PhonePrinterDetailSnapshot, OnlyTheActivePrinterIsComposedInfoOverEntrySeriesOverInfo) {
  const ordered_json entry = {{"name", "entry"}, {"IP", "127.0.0.5"}, {"tphDpi", 0}};
  const ordered_json info = {{"name", "info"}, {"deviceSN", "SN1"}};
  const ordered_json series = {{"tphDpi", "1"}};
  EXPECT_FALSE(PrinterDetailSnapshotPolicy::compose("net_ip_a", info, entry, "net_ip_b", series));
  // Two empty keys are equal, yet they must not count as a match, or a printer without identity
  // would pass for the active one.
  EXPECT_FALSE(PrinterDetailSnapshotPolicy::compose("", info, entry, "", series));
  const auto composed = PrinterDetailSnapshotPolicy::compose("net_ip_a", info, entry, "net_ip_a", series);
  ASSERT_TRUE(composed);
  // Each field shows one layer: the name exists in both entry and info and info wins, the address
  // survives from the entry, and the series value replaces the entry's tphDpi of 0.
  EXPECT_EQ((*composed)["name"], "info");
  EXPECT_EQ((*composed)["IP"], "127.0.0.5");
  EXPECT_EQ((*composed)["tphDpi"], "1");
}

class PhonePrinterDetailStatus : public ::testing::Test {
 protected:
  ordered_json ethernet = {
      {"connectType", 1}, {"connection", "IP"}, {"IP", "127.0.0.9"}, {"printerStatus", 0}};
  StatusInputs in;
  void SetUp() override {
    // The doubled backslash puts a literal backslash and the letter n into the text, not a line
    // break. The status must turn that pair into CR LF before showing it.
    in.errorRows = {ordered_json{{"id", 1030}, {"home_en", "Paper out\\nLoad paper"}, {"home_zh", "缺纸"}}};
    in.errorNameKey = "home_en";
    in.fallbackStatusText = echoTr("ready");
    in.dashboardSaysActive = true;
    in.listenerStatusIsOurs = true;
    in.linkHealth = PrinterLinkHealth::ready;
  }
};

TEST_F(PhonePrinterDetailStatus, AnErrorOfTheActiveEthernetPrinterShowsItsRowInTheUiLanguage) {
  in.listenerErrorCode = 1030;
  in.listenerText = QStringLiteral("Paper out");
  auto s = status(ethernet, in, echoTr);
  EXPECT_FALSE(s.ble);
  EXPECT_EQ(s.errorCode, 1030);
  EXPECT_EQ(s.errorText, QStringLiteral("Paper out\r\nLoad paper"));
  EXPECT_EQ(s.colour, StatusColour::orange);
  in.errorNameKey = "home_zh";
  EXPECT_EQ(status(ethernet, in, echoTr).errorText, QStringLiteral("缺纸"));
  in.errorNameKey = "home_es";  // no column: the English one
  EXPECT_EQ(status(ethernet, in, echoTr).errorText, QStringLiteral("Paper out\r\nLoad paper"));
  // A code without a row in the table gives an empty error text instead of another row's message.
  in.listenerErrorCode = 999;  // no row
  EXPECT_EQ(status(ethernet, in, echoTr).errorText, QString());
}

TEST_F(PhonePrinterDetailStatus, LinkHealthOverridesTheStatusOfNetworkPrintersOnly) {
  // The error code stays set through the whole test. A lost link must hide it, because a status
  // received earlier says nothing about the printer now.
  in.listenerErrorCode = 1030;
  in.linkHealth = PrinterLinkHealth::down;
  auto down = status(ethernet, in, echoTr);
  EXPECT_EQ(down.text, echoTr("connectionLost"));
  EXPECT_EQ(down.errorCode, 0);
  EXPECT_EQ(down.colour, StatusColour::orange);

  in.linkHealth = PrinterLinkHealth::reconnecting;
  auto again = status(ethernet, in, echoTr);
  EXPECT_EQ(again.text, echoTr("reconnectInProgress"));
  EXPECT_EQ(again.colour, StatusColour::blue);

  // The Bluetooth printer carries an error code of its own and the listener has one as well, yet
  // neither is shown, and the lost link adds no text either.
  const ordered_json ble = {{"connectType", 2}, {"connection", "Bluetooth"}, {"errorCode", 1030}};
  in.linkHealth = PrinterLinkHealth::down;
  auto b = status(ble, in, echoTr);
  EXPECT_TRUE(b.ble);
  EXPECT_EQ(b.errorCode, 0);
  EXPECT_EQ(b.text, QString());
}

// The text is chosen in order: the listener's if it belongs to this printer, then the printer's
// currentStatus, then one derived from printerStatus, where 1 means printing and 4 an error.
TEST_F(PhonePrinterDetailStatus, StatusTextComesFromTheListenerOnlyWhenItIsThisPrinters) {
  in.listenerText = echoTr("printing");
  EXPECT_EQ(status(ethernet, in, echoTr).colour, StatusColour::blue);
  in.listenerStatusIsOurs = false;  // another printer's status: the printer's own state
  ethernet["currentStatus"] = "Idle";
  EXPECT_EQ(status(ethernet, in, echoTr).text, QStringLiteral("Idle"));
  ethernet.erase("currentStatus");
  EXPECT_EQ(status(ethernet, in, echoTr).text, echoTr("ready"));
  in.listenerText.clear();
  ethernet["printerStatus"] = 1;
  EXPECT_EQ(status(ethernet, in, echoTr).text, echoTr("printing"));
  ethernet["printerStatus"] = 4;
  EXPECT_EQ(status(ethernet, in, echoTr).text, echoTr("error"));
  // Not the active printer: its own stored code.
  in.dashboardSaysActive = false;
  // For an inactive printer the stored code is looked up in the same table, and its message
  // replaces the status text as well.
  ethernet["errorCode"] = 1030;
  EXPECT_EQ(status(ethernet, in, echoTr).errorCode, 1030);
  EXPECT_EQ(status(ethernet, in, echoTr).text, QStringLiteral("Paper out\r\nLoad paper"));
}

}  // namespace
