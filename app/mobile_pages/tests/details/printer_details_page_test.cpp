// The phone's printer details page as shown: the status ring of a network printer
// with an error code, a Bluetooth printer without one, and the load-error page.
#include "../support/phone_window_fixture.h"

#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/phone_settings_port.h"
#include "mobile/printer_details_model.h"
#include "mobile_pages/printer_details_page.h"
#include "printer_sim/persona.h"
#include "printer_sim/sig_db.h"
#include "transport/printer_error_db.h"
#include "transport/report_listener.h"
#include "transport/report_listener_links.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// The printer's values as the simulated printer answers them; a read can fail.
class PersonaSettings final : public PhoneSettingsPort {
 public:
  void prepareForConnectionTarget(const Json &) override {}
  // The read is counted before the failure check, so a failed read counts too. Only a successful
  // read writes the globals; a failed one leaves them as they were, and the page has to judge by
  // the false it gets back.
  QCoro::Task<bool> retrieveFromPrinter() override {
    ++reads;
    if (fail)
      co_return false;
    globals::allInfo = info;
    globals::printerSeries = series;
    co_return true;
  }
  QCoro::Task<bool> ensureCurrentPrinterData() override { co_return true; }
  void clearAdminCredentials() override {}
  bool isFirmwareWriteActive() const override { return false; }

  Json info;
  Json series = Json::object();
  bool fail = false;
  int reads = 0;
};

// The error table the status listener names errors from, as the start-up wires it.
class TableSources final : public StatusStateSources {
 public:
  // Walks the error table row by row and returns the first whose id equals the code, or nullopt if
  // none does. A row without an id counts as id 0. The database is looked up at each call, so it
  // only has to be registered before the first error arrives, not before this object is made.
  std::optional<Json> findPrinterError(int code) override {
    for (const auto &row : core::ServiceLocator::instance().find<DatabaseController>().errorTable())
      if (row.value("id", 0) == code)
        return row;
    return std::nullopt;
  }
  // Names the column of an error row that holds the text. It has to match a key of the rows stored
  // in SetUp, here the English one of two.
  QString printerErrorNameKey() const override { return QStringLiteral("home_en"); }
  QCoro::Task<bool> checkCurrentFirmwareVersion() override { co_return false; }
  bool upgradeLockHeld() const override { return false; }
  QString phoneSettingsChangedIpv4() override { return {}; }
  QCoro::Task<bool> retrievePhoneSettings() override { co_return true; }
};

// Registers the status listener, its sources and the error database in the service locator, then
// opens the page on a chosen printer entry. Tests feed the page from two sides: settings answers
// its reads, listener sends it status reports.
class PhonePrinterDetailsPage : public PhoneWindowFixture {
 protected:
  void SetUp() override {
    auto persona = printer_sim::Persona::current(false);
    settings.info = persona.allInfo;
    // These values replace the persona's own so that the expected row texts are known: "10%~90%"
    // matches the first two parts of leveledge, "56" the third part of referenceAD, and "8192 KB"
    // is maxFileSize with its unit.
    settings.info["deviceSN"] = "SN77";
    settings.info["LHGH"] = "a,b";
    settings.info["referenceAD"] = "12,34,56";
    settings.info["leveledge"] = "10,90,5,7";
    settings.info["adjustpara"] = "3,4";
    settings.info["printValue"] = "5,6,7";
    settings.info["codePage"] = "1252";
    settings.info["maxFileSize"] = 8192;
    settings.info["mediaType"] = 0;
    settings.series["tphDpi"] = "1";
    auto &locator = core::ServiceLocator::instance();
    listener = &locator.put<ReportListener>(
        std::make_unique<ReportListener>(ReportListenerTransport{}, ReportListener::Platform::mobile));
    locator.put<StatusStateSources>(std::make_unique<TableSources>());
    // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, with page
    // and dashboard still empty.
    ASSERT_TRUE(dbDir.isValid());
    auto &db = locator.put<DatabaseController>(
        std::make_unique<DatabaseController>(dbDir.filePath(QStringLiteral("sig.db")), nullptr));
    // The double backslash puts a backslash and the letter n into the text, not a line break. The
    // page is expected to show that pair as a space: "Paper out Load paper".
    const Json rows =
        Json::array({Json{{"id", 1030}, {"home_en", "Paper out\\nLoad paper"}, {"home_zh", "缺纸"}}});
    // The row takes the whole way through the database: built into a sig database, stored, then
    // decoded. The decoding has to come last, after the new data is in.
    db.updateSigDBData(printer_sim::buildSigDb(Json{{"option", Json::array()}, {"err_info", rows}}));
    db.decodeDatabase();
    dashboard = std::make_unique<MobileDashboardController>();
  }
  void TearDown() override {
    page.reset();
    dashboard.reset();
    // The globals outlive the fixture, so a printer left connected here would still be connected
    // in the next test.
    globals::isConnected = false;
    globals::setCurrentMobilePrinter(Json::object());
    globals::allInfo = Json::object();
    globals::printerSeries = Json::object();
  }

  // The connection state, the current printer and the dashboard's list are set before the model
  // and page exist, so the first load already finds its printer. Call it once the test has set
  // what the reads shall answer, such as settings.fail.
  void openFor(const Json &entry) {
    globals::isConnected = true;
    globals::setCurrentMobilePrinter(entry);
    dashboard->connectedList = {entry};
    auto *model = new PrinterDetailsModel(dashboard.get(), &settings);
    // A fixed count makes the token line predictable: 1500000 is 1500.0K, half of 3000K, hence
    // 50.0%.
    model->setTokenSource([](QString) -> QCoro::Task<qint64> { co_return 1500000; });
    page = std::make_unique<PrinterDetailsPage>(model);
    window->setCentralWidget(page.get());
    page.release();  // the window owns it now
    // Points into the window without owning the page, so it is valid only while the page stays the
    // central widget.
    shown = static_cast<PrinterDetailsPage *>(window->centralWidget());
    advance(0);
    advance(0);
  }
  // Finds a value by the detailLabel property of its QLabel, not by position. A missing row gives
  // a marker text, so a failed check tells it apart from a row that is there but empty.
  QString rowText(const QString &label) const {
    for (auto *value : shown->findChildren<QLabel *>())
      if (value->property("detailLabel").toString() == label)
        return value->text();
    return QStringLiteral("<no row>");
  }

  QTemporaryDir dbDir;
  PersonaSettings settings;
  // Owned by the service locator; this is only a handle for sending reports.
  ReportListener *listener = nullptr;
  std::unique_ptr<MobileDashboardController> dashboard;
  std::unique_ptr<PrinterDetailsPage> page;
  PrinterDetailsPage *shown = nullptr;
};

// The uid is the one the simulated printer reports, as for a printer found on the network.
const Json kEthernet = {{"name", "QV420-SIM"},
                        {"IP", "127.0.0.77"},
                        {"uid", "QV4200000001"},
                        {"connectType", 1},
                        {"connection", "IP : 127.0.0.77"}};

TEST_F(PhonePrinterDetailsPage, AnErrorOfTheConnectedNetworkPrinterShowsItsCodeInTheRing) {
  openFor(kEthernet);
  ASSERT_EQ(shown->shownState(), "details");
  // The last argument equals the IP of kEthernet, which ties the report to the printer on the
  // page. The code 1030 is the id of the row stored in SetUp, so both the ring and the text under
  // it can be checked.
  listener->updateStatusEx(5, 1030, {}, false, {}, QStringLiteral("127.0.0.77"));
  advance(0);
  EXPECT_TRUE(shown->hasRing());
  EXPECT_EQ(shown->ringText(), "Error Code: 1030");
  EXPECT_EQ(shown->ringColourName(), "#ff9f1c");
  EXPECT_EQ(shown->findChild<QLabel *>("underRing")->text(), "Paper out Load paper");
  EXPECT_EQ(shown->findChild<QLabel *>("printerDpi")->text(), "300 dpi");
  EXPECT_EQ(shown->findChild<QLabel *>("tokenText")->text(), "1500.0K/3000K(50.0%)");
  EXPECT_EQ(rowText("DL"), "10%~90%");
  EXPECT_EQ(rowText("L"), "56");
  EXPECT_EQ(rowText("maxFileSize"), "8192 KB");
  EXPECT_NE(shown->findChild<QLabel *>("networkIcon"), nullptr);
  saveScreen(QStringLiteral("phone_printer_details_error"));
}

TEST_F(PhonePrinterDetailsPage, ABluetoothPrinterHasNoRingAndNoCode) {
  openFor(Json{{"name", "QV420-BLE"},
               {"deviceSN", "SN77"},
               {"blePhysicalId", "AA:BB:CC:DD:EE:01"},
               {"connectType", 2},
               {"connection", "Bluetooth"}});
  ASSERT_EQ(shown->shownState(), "details");
  // The same status and code as in the network test, so only the kind of printer and the address
  // of the report differ.
  listener->updateStatusEx(5, 1030, {}, false, {}, QStringLiteral("0"));
  advance(0);
  EXPECT_FALSE(shown->hasRing());
  EXPECT_NE(shown->findChild<QLabel *>("bluetoothIcon"), nullptr);
  saveScreen(QStringLiteral("phone_printer_details_ble"));
}

TEST_F(PhonePrinterDetailsPage, AFailedReadShowsTheLoadErrorPageAndRetryLoadsAgain) {
  settings.fail = true;
  openFor(kEthernet);
  ASSERT_EQ(shown->shownState(), "failed");
  EXPECT_NE(shown->findChild<QLabel *>("retrieveFailTips"), nullptr);
  saveScreen(QStringLiteral("phone_printer_details_load_error"));
  settings.fail = false;
  shown->findChild<QPushButton *>("detailsRetry")->click();
  advance(0);
  advance(0);
  // One read from opening the page and one from the click: the page does not read again by itself
  // after a failure.
  EXPECT_EQ(settings.reads, 2);
  EXPECT_EQ(shown->shownState(), "details");
}

}  // namespace
