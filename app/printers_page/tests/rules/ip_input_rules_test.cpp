// The address window's rules: which targets are connected, and the driver name.
#include "link/globals.h"
#include "printers_page/ip_input_page.h"
#include "printers_page/overlay_replacement_transition.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct TargetCase {
  const char *text;
  bool valid;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TargetCase. Without it a failing case would be reported as the raw bytes of the struct.
void PrintTo(const TargetCase &c, std::ostream *os) {
  *os << c.text;
}

class TargetValidation : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetValidation, LiteralsAndHostNamesPassTheRestIsRefused) {
  EXPECT_EQ(ip_input_page::isValidTarget(QString::fromUtf8(GetParam().text)), GetParam().valid)
      << GetParam().text;
}

// The cases pin where a character may stand as well as which ones may: "prn-01.local" passes with
// its inner hyphen and dot, while either of them at the start or end is refused. Underscore,
// space, semicolon and empty text are refused too.
INSTANTIATE_TEST_SUITE_P(Targets, TargetValidation,
                         ::testing::Values(TargetCase{"10.0.0.5", true}, TargetCase{"fe80::1", true},
                                           TargetCase{"prn-01.local", true}, TargetCase{"PRN7", true},
                                           TargetCase{"a", true}, TargetCase{"-prn", false},
                                           TargetCase{".prn", false}, TargetCase{"prn.", false},
                                           TargetCase{"prn-", false}, TargetCase{"a b", false},
                                           TargetCase{"", false}, TargetCase{"prn_1", false},
                                           TargetCase{"prn;rm", false}));

struct DriverCase {
  const char *model;
  const char *driver;
};

void PrintTo(const DriverCase &c, std::ostream *os) {
  *os << c.model;
}

class DriverName : public ::testing::TestWithParam<DriverCase> {};

TEST_P(DriverName, FromTheModelText) {
  EXPECT_EQ(ip_input_page::driverNameFor(QString::fromUtf8(GetParam().model)),
            QString::fromUtf8(GetParam().driver));
}

// A bare "Pelko" or "Zubra" gains both the brand and "Series", but "Pelko 2" gains only the brand.
// A model that already starts with the brand is kept, so "ZANTOR QV 300" and "QV 300" give the
// same driver name.
INSTANTIATE_TEST_SUITE_P(Models, DriverName,
                         ::testing::Values(DriverCase{"Pelko", "ZANTOR Pelko Series"},
                                           DriverCase{"Zubra", "ZANTOR Zubra Series"},
                                           DriverCase{"ZANTOR QV 300", "ZANTOR QV 300"},
                                           DriverCase{"QV 300", "ZANTOR QV 300"},
                                           DriverCase{"Pelko 2", "ZANTOR Pelko 2"}));

TEST(IpInputEntry, KeysInOrderWithTheUidFromDeviceSn) {
  // buildEntry reads process-wide globals, so the test clears them before it starts and again at
  // the end, to keep its label out of later tests.
  testing_support::resetPrinterGlobals();
  globals::label.name = QStringLiteral("QV420-SIM");
  globals::label.model = QStringLiteral("QV-420");
  // Both keys are set, to different values, so the check below shows that deviceSN wins over uid.
  globals::allInfo = {{"deviceSN", "QV4200000001"}, {"uid", "other"}};
  const PrinterEntry entry = ip_input_page::buildEntry(QStringLiteral("10.0.0.5"));
  QStringList keys;
  for (auto it = entry.json().begin(); it != entry.json().end(); ++it) {
    keys << QString::fromStdString(it.key());
  }
  // Lists compare element by element, so a key that moved fails here just as a missing one does.
  EXPECT_EQ(keys, QStringList({"name", "driverName", "message", "IP", "model", "uid", "status", "usbport",
                               "icon", "connectType"}));
  EXPECT_EQ(entry.text("message"), "IP : 10.0.0.5");
  EXPECT_EQ(entry.text("uid"), "QV4200000001");
  EXPECT_EQ(entry.text("driverName"), "ZANTOR QV-420");
  EXPECT_EQ(entry.integer("status"), -1);
  EXPECT_EQ(entry.integer("connectType"), 1);
  // With no device information at all, the uid is still readable and comes out empty.
  globals::allInfo = nlohmann::ordered_json::object();
  EXPECT_EQ(ip_input_page::buildEntry(QStringLiteral("10.0.0.5")).text("uid"), "");
  testing_support::resetPrinterGlobals();
}

TEST(OverlayReplacement, TheNextStandsBeforeTheCurrentGoesAndHideRunsAfterAFailedClose) {
  QStringList ran;
  // The lambdas are temporaries that last until the end of this statement, so the task has to
  // finish inside it.
  finish(overlay_replacement_transition::replaceOverlay(
      [&]() -> QCoro::Task<> {
        ran << "close";
        co_return;
      },
      [&] { ran << "hide"; }, [&] { ran << "show"; }));
  EXPECT_EQ(ran, QStringList({"show", "close", "hide"}));

  ran.clear();
  EXPECT_THROW(finish(overlay_replacement_transition::replaceOverlay(
                   [&]() -> QCoro::Task<> {
                     ran << "close";
                     throw std::runtime_error("fade");
                     // Never reached, but it makes the lambda a coroutine: the exception is then
                     // carried by the task instead of leaving the call itself.
                     co_return;
                   },
                   [&] { ran << "hide"; }, [&] { ran << "show"; })),
               std::runtime_error);
  // The failed close still lets hide run, and the exception reaches the caller as well.
  EXPECT_EQ(ran, QStringList({"show", "close", "hide"}));
}

}  // namespace
