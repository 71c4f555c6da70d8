/*
 * Checks how a printer entry's raw fields become what the list shows: name, icon, message lines,
 * network endpoint and model picture. Table-driven cases feed single values through the helpers,
 * while plain tests cover the fallbacks between several fields. The words "nothing" and "null"
 * recur as input because stored entries use them for an absent value, and the helpers have to
 * treat them as such.
 */
#include "printers/printer_display_fields.h"
#include "printers/printers_series.h"

#include <gtest/gtest.h>

using namespace printer_display_fields;

namespace {

struct UsableCase {
  // Held as JSON because an entry's field may be null or a number as well as text; 42 has to come
  // out as the text "42".
  nlohmann::ordered_json value;
  std::optional<QString> expected;
};

// GoogleTest finds this overload by the argument's type and uses it in failure messages. The dump
// keeps the quotes, so null, "" and "   " can be told apart there.
void PrintTo(const UsableCase &c, std::ostream *os) {
  *os << c.value.dump();
}

class UsableField : public ::testing::TestWithParam<UsableCase> {};

TEST_P(UsableField, TrimsAndRejectsPlaceholders) {
  EXPECT_EQ(_usablePrinterField(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, UsableField,
    ::testing::Values(UsableCase{nullptr, std::nullopt}, UsableCase{"", std::nullopt},
                      UsableCase{"   ", std::nullopt}, UsableCase{"nothing", std::nullopt},
                      UsableCase{" NoThInG ", std::nullopt}, UsableCase{"NULL", std::nullopt},
                      UsableCase{" PRN-1 ", QStringLiteral("PRN-1")}, UsableCase{42, QStringLiteral("42")}));

TEST(DisplayName, FallsBackToTheAddressThenToNothing) {
  EXPECT_EQ(printerDisplayName(PrinterEntry(nlohmann::ordered_json{{"name", "null"}, {"IP", "10.0.0.5"}})),
            "10.0.0.5");
  EXPECT_EQ(printerDisplayName(PrinterEntry(nlohmann::ordered_json{{"name", " Desk "}, {"IP", "10.0.0.5"}})),
            "Desk");
  EXPECT_EQ(printerDisplayName(PrinterEntry(nlohmann::ordered_json{{"name", "nothing"}, {"IP", "nothing"}})),
            "");
  // An empty icon and one that is not text both give the default picture; the number 3 is not
  // turned into a path.
  EXPECT_EQ(printerDisplayIcon(PrinterEntry(nlohmann::ordered_json{{"icon", ""}})), "assets/printers/qv.png");
  EXPECT_EQ(printerDisplayIcon(PrinterEntry(nlohmann::ordered_json{{"icon", 3}})), "assets/printers/qv.png");
  EXPECT_EQ(printerDisplayIcon(PrinterEntry(nlohmann::ordered_json{{"icon", "a.png"}})), "a.png");
  EXPECT_EQ(printerDisplayMessage(PrinterEntry()), "");
}

struct UsbCase {
  std::optional<QString> ip;
  // JSON again, since the port may arrive as an integer, a fraction or text.
  nlohmann::ordered_json port;
  bool usb;
};

void PrintTo(const UsbCase &c, std::ostream *os) {
  *os << c.ip.value_or(QStringLiteral("-")).toStdString() << ", port " << c.port.dump();
}

class UsbDiscovery : public ::testing::TestWithParam<UsbCase> {};

TEST_P(UsbDiscovery, NeedsNothingAsAddressAndAPort) {
  EXPECT_EQ(isUsbPrinterDiscovery(GetParam().ip, GetParam().port), GetParam().usb);
}

// The port counts by its whole part: 3.9 becomes 3 and passes, 0.5 becomes 0 and fails. Text is
// accepted when it is a number, so "2" passes and "two" does not. A missing address is not the
// same as the word "nothing" and never makes a USB printer, even with port 2.
INSTANTIATE_TEST_SUITE_P(Values, UsbDiscovery,
                         ::testing::Values(UsbCase{QStringLiteral("nothing"), 1, true},
                                           UsbCase{QStringLiteral(" Nothing "), 3.9, true},
                                           UsbCase{QStringLiteral("nothing"), 0, false},
                                           UsbCase{QStringLiteral("nothing"), 0.5, false},
                                           UsbCase{QStringLiteral("nothing"), "2", true},
                                           UsbCase{QStringLiteral("nothing"), "two", false},
                                           UsbCase{QStringLiteral("10.0.0.1"), 2, false},
                                           UsbCase{std::nullopt, 2, false}));

TEST(NetworkEndpoint, AddressThenWifiThenLocalHostname) {
  const auto none = std::optional<QString>();
  EXPECT_EQ(resolvePrinterNetworkEndpoint(QStringLiteral("10.0.0.2"), QStringLiteral("PRN"),
                                          QStringLiteral("10.0.0.3")),
            QStringLiteral("10.0.0.2"));
  // With the address unusable, the Wi-Fi address wins although a hostname is present too.
  EXPECT_EQ(resolvePrinterNetworkEndpoint(QStringLiteral("nothing"), QStringLiteral("PRN"),
                                          QStringLiteral("10.0.0.3")),
            QStringLiteral("10.0.0.3"));
  EXPECT_EQ(resolvePrinterNetworkEndpoint(QStringLiteral("nothing"), QStringLiteral("PRN-1"),
                                          QStringLiteral("null")),
            QStringLiteral("PRN-1.local"));
  // A name that already ends in .local, in any letter case, is kept as it is, with no second
  // suffix.
  EXPECT_EQ(resolvePrinterNetworkEndpoint(none, QStringLiteral("prn-1.LOCAL"), none),
            QStringLiteral("prn-1.LOCAL"));
  EXPECT_EQ(
      resolvePrinterNetworkEndpoint(QStringLiteral("nothing"), QStringLiteral("nothing"), QStringLiteral("")),
      std::nullopt);
}

TEST(MessageLines, PortsHaveThreeDigits) {
  EXPECT_EQ(usbMessage(3), "USB : 003");
  EXPECT_EQ(usbMessage(123), "USB : 123");
  // Port 0 leaves out the USB part, but the blank after the address stays; the expected text ends
  // with it.
  EXPECT_EQ(networkMessage(QStringLiteral("a"), 0), "IP : a ");
  EXPECT_EQ(networkMessage(QStringLiteral("192.168.1.20"), 2), "IP : 192.168.1.20 ; USB : 002");
}

struct PicCase {
  const char *model;
  const char *picture;
};

void PrintTo(const PicCase &c, std::ostream *os) {
  *os << c.model;
}

class ModelPicture : public ::testing::TestWithParam<PicCase> {};

TEST_P(ModelPicture, FirstMatchingTestDecides) {
  EXPECT_EQ(PrintersSeries::modelPic(QString::fromUtf8(GetParam().model)),
            QString::fromUtf8(GetParam().picture));
}

// The order of the tests matters where a model fits more than one: "Pimora QV" gets the Pimora
// picture, not the QV one. "K30" is recognised while the bare word "kelmar" is not, and an unknown
// or empty model falls back to qv.png.
INSTANTIATE_TEST_SUITE_P(
    Values, ModelPicture,
    ::testing::Values(PicCase{"Pimora QV", "assets/printers/pimoraexp_big_max.png"},
                      PicCase{"Rookel R5", "assets/printers/Rookel.png"},
                      PicCase{"Do 400", "assets/printers/dorrin_big.png"},
                      // A pair across two prefixes of the run-together text also matches.
                      PicCase{"oD", "assets/printers/dorrin_big.png"}, PicCase{"D", "assets/printers/qv.png"},
                      PicCase{"ZANTOR QV 300", "assets/printers/qv_big.png"},
                      PicCase{"ZANTOR Torvin", "assets/printers/torvin_big.png"},
                      PicCase{"K30", "assets/printers/Kelmari.png"},
                      PicCase{"kelmar", "assets/printers/qv.png"}, PicCase{"", "assets/printers/qv.png"}));

}  // namespace
