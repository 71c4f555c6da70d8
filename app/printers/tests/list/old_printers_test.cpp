/*
 * Covers the table of older printers from three sides: which names belong to it, which resolution
 * a printer's texts lead to, and what connecting such a printer changes in the editor. The last
 * test goes through the command layer, which reaches the same table by a hook set at registration.
 * Tests here write process-wide state, so they set their starting values or clean up themselves.
 */
#include "printers/old_printers.h"
#include <nlohmann/json.hpp>
#include "command/cmd_info.h"
#include "core/app_config.h"
#include "core/preferences.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "printers/command_printer_link.h"
#include "printers/old_printer_dpi.h"
#include "support/printers_fixture.h"
#include "testing/task_wait.h"

namespace {

struct OlderCase {
  const char *name;
  bool older;
};

void PrintTo(const OlderCase &c, std::ostream *os) {
  *os << c.name;
}

class OlderPrinterNames : public ::testing::TestWithParam<OlderCase> {};

TEST_P(OlderPrinterNames, MatchExactlyAfterNormalising) {
  EXPECT_EQ(OldPrinters::isOldPrinter(QString::fromUtf8(GetParam().name)), GetParam().older)
      << GetParam().name;
}

// The resolution is part of the name: "Torvin T2 Series" is older with 203dpi but not with 600dpi.
// Letter case and extra blanks are evened out before the comparison.
INSTANTIATE_TEST_SUITE_P(Table, OlderPrinterNames,
                         ::testing::Values(OlderCase{"Torvin T2 Series 203dpi", true},
                                           OlderCase{"  torvin   t2 SERIES 203DPI ", true},
                                           OlderCase{"Torvin T3 series(600dpi)", true},
                                           OlderCase{"T2-300", true},
                                           // A part of an older name is not an older printer.
                                           OlderCase{"T2", false}, OlderCase{"Torvin", false},
                                           OlderCase{"Torvin T2 Series 600dpi", false},
                                           // No model at all is unknown, not older.
                                           OlderCase{"", false}, OlderCase{"   ", false},
                                           OlderCase{"ZANTOR QV 300", false}));

// The members stand in the order of the function's parameters, which is not the order of
// precedence: name is passed last but is tried before model. An empty dpi means that none of the
// three texts matched.
struct DpiCase {
  std::optional<QString> driverName;
  std::optional<QString> model;
  std::optional<QString> name;
  std::optional<int> dpi;
};

void PrintTo(const DpiCase &c, std::ostream *os) {
  *os << c.driverName.value_or(QStringLiteral("-")).toStdString() << " / "
      << c.model.value_or(QStringLiteral("-")).toStdString() << " / "
      << c.name.value_or(QStringLiteral("-")).toStdString();
}

class OlderPrinterResolution : public ::testing::TestWithParam<DpiCase> {};

TEST_P(OlderPrinterResolution, DriverThenNameThenModel) {
  const DpiCase &c = GetParam();
  EXPECT_EQ(old_printer_dpi::resolveOldPrinterDpi(c.driverName, c.model, c.name), c.dpi);
}

const auto none = std::optional<QString>();
// In the "Generic" row the model alone would give 203, so the expected 300 proves that the name
// was asked first. The row after it has no name and falls through to the model's 203.
INSTANTIATE_TEST_SUITE_P(
    Table, OlderPrinterResolution,
    ::testing::Values(DpiCase{QStringLiteral("ZANTOR Torvin T3 Series (600 dpi)"), none, none, 600},
                      // Case and blanks do not matter.
                      DpiCase{QStringLiteral("zantor   torvin t3 series (300 DPI)"), none, none, 300},
                      // Without the maker's prefix.
                      DpiCase{QStringLiteral("T3-600"), none, none, 600},
                      // The driver matches nothing: the name decides before the model.
                      DpiCase{QStringLiteral("Generic"), QStringLiteral("K1-203"),
                              QStringLiteral("Kelmar K2 Series"), 300},
                      DpiCase{QStringLiteral("nothing"), QStringLiteral("K1-203"), none, 203},
                      // The longest row the text begins with.
                      DpiCase{QStringLiteral("ZANTOR Rookel R1 Series rev B"), none, none, 203},
                      DpiCase{none, none, none, std::nullopt},
                      DpiCase{QStringLiteral(""), QStringLiteral("QV 300"), none, std::nullopt}));

// The width is multiplied by the first resolution over the second and rounded up. 2 * 300 / 203 is
// about 2.96 and gives 3; 3 * 203 / 300 is 2.03 and also gives 3, where rounding to the nearest
// would give 2. An exact result such as 2 * 600 / 300 stays 4.
TEST(ModuleWidth, ScalesUpToTheNextWholeDot) {
  EXPECT_EQ(old_printer_dpi::scaledModuleWidth(300, 203, 2), 3);
  EXPECT_EQ(old_printer_dpi::scaledModuleWidth(203, 300, 3), 3);
  EXPECT_EQ(old_printer_dpi::scaledModuleWidth(600, 300, 2), 4);
}

using OlderPrinterDpi = PrintersFixture;

TEST_F(OlderPrinterDpi, ConnectingAnOlderPrinterMatchesTheEditorOnce) {
  // Index 0 stands for 203 dpi, which is why the rescale expected below goes from 203 to 600, the
  // resolution at index 2.
  globals::compatPrinterDpiIndex = 0;
  const PrinterEntry older(nlohmann::ordered_json{
      {"name", "Desk"}, {"driverName", "ZANTOR Torvin T3 Series (600 dpi)"}, {"model", "x"}});
  EXPECT_TRUE(finish(old_printer_dpi::applyOldPrinterDpiFor(older)));
  EXPECT_EQ(globals::compatPrinterDpiIndex, 2);
  EXPECT_EQ(globals::printerSeries["tphDpi"], 2);
  EXPECT_EQ(store.getInt(QStringLiteral("compat_printer_dpi_index")), 2);
  EXPECT_EQ(hooks.calls, QStringList({"rescale:600:203"}));

  hooks.calls.clear();
  // The result tells whether a resolution was found, not whether anything changed: the second call
  // still returns true, yet nothing is rescaled.
  EXPECT_TRUE(finish(old_printer_dpi::applyOldPrinterDpiFor(older)));
  EXPECT_TRUE(hooks.calls.isEmpty());

  // An entry that matches no row returns false and leaves the index of the previous printer in
  // place.
  EXPECT_FALSE(finish(
      old_printer_dpi::applyOldPrinterDpiFor(PrinterEntry(nlohmann::ordered_json{{"name", "Unknown"}}))));
  EXPECT_EQ(globals::compatPrinterDpiIndex, 2);
}

// The command layer asks the same table once the printer services are registered
// (no "oldPrinters" setting): whole names only, and an empty model is not older.
TEST(OlderPrinterTable, ReachesTheCommandLayer) {
  // Settings without files or environment keep the machine's own configuration from changing the
  // outcome.
  core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(
      core::AppConfig::Sources{.userFile = {}, .defaultsFile = {}, .useEnvironment = false}));
  printers::registerPrinterServices();
  EXPECT_FALSE(sdk_func::isQvPrinter(QStringLiteral("QV-100")));
  EXPECT_FALSE(sdk_func::isQvPrinter(QStringLiteral("kelmar k1 series(203dpi)")));
  // "QV-1" is only the beginning of the older "QV-100", so it still counts as a QV printer.
  EXPECT_TRUE(sdk_func::isQvPrinter(QStringLiteral("QV-1")));
  EXPECT_TRUE(sdk_func::isQvPrinter(QString()));
  EXPECT_TRUE(sdk_func::isQvPrinter(QStringLiteral("QV-420")));
  // The hook, the locator and the settings outlive the test, so they are reset for whichever test
  // runs next in this process.
  sdk_func::oldPrinterCheck = nullptr;
  core::ServiceLocator::instance().clear();
  core::AppConfig::setCurrent(nullptr);
}

}  // namespace
