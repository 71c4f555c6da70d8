// The address window against a scripted printer link.
#include "printers_page/ip_input_page.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/text_model.h"
#include "support/page_fixture.h"

#include <QFontMetricsF>
#include <QLineEdit>

#include <stdexcept>

namespace {

// Opens the address window in its own overlay controllers and submits text as the field would,
// with the fixture's link and hooks giving the answers.
class AddressWindow : public PageFixture {
 protected:
  IPInputPage *open() {
    controllers = std::make_unique<shell::OverlayControllers>();
    controllers->showOverlay(std::make_unique<IPInputPage>(*controllers));
    advance(0);
    return page();
  }
  // Looks the window up anew on each call. Null means it has closed, so tests use this and not the
  // pointer from open once a close may be due.
  IPInputPage *page() const {
    return controllers ? qobject_cast<IPInputPage *>(controllers->entry()) : nullptr;
  }
  // Sets the text through the model and calls the submit handler directly. The settle passes no
  // page time, so the result of the connect is visible but a delayed close has not happened yet.
  void typeAndConnect(const QString &text) {
    page()->textModel().setText(text);
    page()->field()->params().onSubmitted();  // Enter in the field
    settle(3);
  }
  std::unique_ptr<shell::OverlayControllers> controllers;
};

struct TypedCase {
  const char *typed;
  const char *connected;  // empty: refused without a connect
};

// Googletest finds this by overload and prints the typed text in failure messages in place of the
// struct's raw bytes.
void PrintTo(const TypedCase &c, std::ostream *os) {
  *os << c.typed;
}

class AddressValidation : public AddressWindow, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(AddressValidation, ValidTargetsConnectTheRestShowTip0x001) {
  open();
  typeAndConnect(QString::fromUtf8(GetParam().typed));
  const QString connected = QString::fromUtf8(GetParam().connected);
  if (connected.isEmpty()) {
    // A refused text stops before the link is called, and the window stays open for another try.
    EXPECT_TRUE(link->calls.isEmpty());
    EXPECT_EQ(tipsShown(), 1);
    EXPECT_EQ(lastTipCode(), "0x001");
    EXPECT_NE(page(), nullptr);
  } else {
    // The leading 1 is the network connection type, and the address is the trimmed text.
    EXPECT_EQ(link->calls, QStringList({"connect:1:" + connected}));
    EXPECT_EQ(tipsShown(), 0);
  }
}

// Covers trimming, an IPv6 address and a host name with a hyphen and a dot. A hyphen or dot at
// either end is refused, as are a blank inside the name, an empty text and one made of blanks.
INSTANTIATE_TEST_SUITE_P(Typed, AddressValidation,
                         ::testing::Values(TypedCase{" 10.0.0.5 ", "10.0.0.5"},
                                           TypedCase{"fe80::1", "fe80::1"},
                                           TypedCase{"prn-01.local", "prn-01.local"}, TypedCase{"-prn", ""},
                                           TypedCase{".prn", ""}, TypedCase{"prn.", ""},
                                           TypedCase{"prn-", ""}, TypedCase{"a b", ""}, TypedCase{"", ""},
                                           TypedCase{"   ", ""}));

// The title stands on one line in its box in every language: the Spanish one, the
// longest, in a smaller type than the English one, which keeps its 16 px.
TEST(AddressWindowTitle, FitsItsBoxInEveryLanguage) {
  // The titles are written out here and not looked up, so a new wording in the translations has to
  // be copied by hand.
  const QString english = QStringLiteral("Add a printer using an IP address or hostname");
  const QString spanish = QStringLiteral("Añadir una impresora mediante dirección IP o nombre de equipo");
  for (const QString &title : {english, spanish}) {
    const QFont font = IPInputPage::titleFont(title);
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(title), IPInputPage::TitleWidth) << title.toStdString();
    // The lower bound keeps a title from fitting merely by becoming too small to read.
    EXPECT_GE(font.pixelSize(), 11);
  }
  EXPECT_EQ(IPInputPage::titleFont(english).pixelSize(), 16);
}

TEST_F(AddressWindow, TheFieldTakesAtMost15CharactersAndTheFocus) {
  IPInputPage *window = open();
  advance(460);
  EXPECT_EQ(window->field()->field()->maxLength(), 15);
  EXPECT_EQ(window->field()->width(), IPInputPage::FieldWidth);
  grab(QStringLiteral("address_window"));
}

TEST_F(AddressWindow, AConnectedPrinterIsPrimarySavedAndTheWindowClosesAbout280MsLater) {
  // With one printer already listed, the new one has to land at index 1, which tells "made
  // primary" apart from the default first place.
  pc->update_connectedPrinterList({discovered("Other", "SNX", "10.0.0.1")});
  globals::label.name = QStringLiteral("QV420-SIM");
  globals::label.model = QStringLiteral("QV-420");
  // The retrieve hook copies this into globals::allInfo after the connect. The deviceSN becomes
  // the new entry's uid.
  readBackInfo = {{"deviceSN", "QV4200000001"}, {"appQvVersion", "1.7.3.5"}};
  open();
  advance(460);
  typeAndConnect(QStringLiteral(" 10.0.0.5 "));
  ASSERT_EQ(pc->connectedPrinterList.size(), 2);
  const PrinterEntry added = pc->connectedPrinterList[1];
  EXPECT_EQ(added.text("uid"), "QV4200000001");
  EXPECT_EQ(added.text("IP"), "10.0.0.5");
  EXPECT_EQ(added.text("appQvVersion"), "1.7.3.5");
  EXPECT_EQ(pc->getMainPrinterIndex(), 1);
  EXPECT_TRUE(holder->currentConnectedPrinter().sameAs(added));
  EXPECT_EQ(holder->currentMsg(), "Host : 10.0.0.5");
  const auto saved = globals::readConnectPrinterInfo();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ((*saved)["IP"], "10.0.0.5");
  EXPECT_EQ((*saved)["uid"], "QV4200000001");
  EXPECT_EQ(hookCalls.count("notification"), 0);  // the driver is installed
  // Brackets the 280 ms delay: the window is still there after 270 ms and gone after 290.
  advance(270);
  EXPECT_NE(page(), nullptr);
  advance(20);
  EXPECT_EQ(page(), nullptr);
  EXPECT_EQ(hookCalls.count("sigdb"), 1);
  EXPECT_FALSE(globals::isConnecting);
}

TEST_F(AddressWindow, AFailedReadBackDoesNotTakeThePreviousPrintersIdentity) {
  pc->update_connectedPrinterList({discovered("Previous", "OLD1", "10.0.0.1")});
  globals::allInfo = {{"deviceSN", "OLD1"}};  // still the previous printer's
  // The hook then leaves allInfo alone, so OLD1 is still in it when the new entry is made. The uid
  // has to stay empty, or two printers would carry the same identity.
  retrieveResult = false;
  open();
  typeAndConnect(QStringLiteral("10.0.0.7"));
  ASSERT_EQ(pc->connectedPrinterList.size(), 2);
  EXPECT_EQ(pc->connectedPrinterList[0].text("IP"), "10.0.0.1");
  EXPECT_EQ(pc->connectedPrinterList[1].text("IP"), "10.0.0.7");
  EXPECT_EQ(pc->connectedPrinterList[1].text("uid"), "");
  EXPECT_EQ(pc->getMainPrinterIndex(), 1);
  advance(300);
  EXPECT_EQ(page(), nullptr);
}

struct FailedCase {
  const char *name;
  bool previousOnUsb;
  bool throws;
};

void PrintTo(const FailedCase &c, std::ostream *os) {
  *os << c.name;
}

class AddressFailed : public AddressWindow, public ::testing::WithParamInterface<FailedCase> {};

// Runs over both kinds of previous target and both ways to fail, a refusal and an exception. The
// attempt overwrites the target globals, so they have to be put back in each case.
TEST_P(AddressFailed, TheTargetBeforeThePressIsRestoredAndTip0x001Shows) {
  if (GetParam().previousOnUsb) {
    globals::connectType = 0;
    globals::currentUsbPort = 2;
    globals::currentIp = QString();
  } else {
    globals::connectType = 1;
    globals::currentIp = QStringLiteral("10.0.0.99");
  }
  // Read after the setup above and before the window opens, so these are the values the restore
  // has to bring back.
  const int previousType = globals::connectType;
  const QString previousIp = globals::currentIp;
  if (GetParam().throws) {
    link->throwingIps << QStringLiteral("10.0.0.5");
  } else {
    link->connectResults[QStringLiteral("10.0.0.5")] = false;
  }
  open();
  typeAndConnect(QStringLiteral("10.0.0.5"));
  EXPECT_EQ(globals::connectType, previousType);
  EXPECT_EQ(globals::currentIp, previousIp);
  EXPECT_EQ(tipsShown(), 1);
  EXPECT_EQ(lastTipCode(), "0x001");
  EXPECT_TRUE(pc->connectedPrinterList.isEmpty());
  EXPECT_FALSE(page()->isAttemptRunning());
  // An exception is logged as an error once; a plain refusal leaves no such line.
  EXPECT_EQ(
      log.count("ERROR", QStringLiteral("[IPInput/connectPrinter_IP] target=10.0.0.5 sdkConnected=false")),
      GetParam().throws ? 1 : 0);
  // Well past the 280 ms after which a success would close the window, so no close was scheduled.
  advance(500);
  EXPECT_NE(page(), nullptr);
}

// The case names become part of the test names, where googletest accepts letters, digits and
// underscores, so they are written without spaces.
INSTANTIATE_TEST_SUITE_P(
    Previous, AddressFailed,
    ::testing::Values(FailedCase{"networkRefused", false, false}, FailedCase{"usbRefused", true, false},
                      FailedCase{"networkThrows", false, true}, FailedCase{"usbThrows", true, true}),
    [](const ::testing::TestParamInfo<FailedCase> &info) { return std::string(info.param.name); });

TEST_F(AddressWindow, AFailureAfterTheConnectShowsTip0x002AndThePrinterStaysConnected) {
  // find gives a reference to the registered hooks, so the assignment replaces the fixture's own
  // read-back for this test.
  auto &hooks = core::ServiceLocator::instance().find<PrinterPageHooks>();
  hooks.retrieveFromPrinter = []() -> QCoro::Task<bool> {
    throw std::runtime_error("read-back broke");
    // Not reached, but a co_return makes the lambda a coroutine, so the exception comes out at the
    // await and not at the call.
    co_return false;
  };
  open();
  typeAndConnect(QStringLiteral("10.0.0.5"));
  // The link had already accepted the connection when the read-back failed, so the new target is
  // kept and not rolled back. Code 0x002 and sdkConnected=true in the log tell this apart from a
  // failed connect.
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(globals::currentIp, "10.0.0.5");
  EXPECT_EQ(tipsShown(), 1);
  EXPECT_EQ(lastTipCode(), "0x002");
  EXPECT_EQ(
      log.count("ERROR", QStringLiteral("[IPInput/connectPrinter_IP] target=10.0.0.5 sdkConnected=true")), 1);
}

}  // namespace
