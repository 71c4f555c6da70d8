// The available list a scan rebuilds holds one entry per address: what answers there now.
#include "mobile/available_printer_online_filter.h"

#include "testing/event_pump.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using Entry = nlohmann::ordered_json;
using EntryList = QList<Entry>;

Entry network(const char *name, const char *uid, const char *ip) {
  return Entry{{"name", name},
               {"uid", uid},
               {"connectType", 1},
               {"IP", ip},
               {"connection", std::string("IP : ") + ip}};
}
// As the Bluetooth search lists a printer it never read.
Entry scannedBle(const char *advertised, const char *id) {
  // There is no uid or serial number yet, so the transport id, also stored under "IP", is what
  // identifies this entry across scans.
  return Entry{{"name", advertised},
               {"advertisedName", advertised},
               {"connectType", 2},
               {"IP", id},
               {"bleTransportId", id},
               {"connection", std::string("BLE : ") + id},
               {"PrinterType", "Unknown Model"}};
}
// The same printer once its first read named it.
Entry readBle(const char *advertised, const char *id, const char *name, const char *sn) {
  // Built on the scanned entry, so address and advertised name are equal in both; the display
  // name, the type and the serial number are what the read adds.
  Entry e = scannedBle(advertised, id);
  e["name"] = name;
  e["PrinterType"] = "QV-420";
  e["deviceSN"] = sn;
  e["uid"] = sn;
  return e;
}

struct AddressCase {
  // Also becomes the test's name suffix, so it must be unique and free of spaces and punctuation.
  const char *name;
  EntryList found;     // what this scan found
  EntryList previous;  // the list before it
  QStringList listed;  // the names listed after it, in order
};

// Found by GoogleTest through the argument's type, so a failure prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const AddressCase &c, std::ostream *os) {
  *os << c.name;
}

class AvailableListAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AvailableListAddresses, OneEntryPerAddressNamedByWhatAnswersThereNow) {
  const AddressCase &c = GetParam();
  // Every address answers its probe: a printer is there.
  std::function<QCoro::Task<bool>(Entry)> probe = [](Entry) -> QCoro::Task<bool> { co_return true; };
  RunningTask<EntryList> running(
      AvailablePrinterOnlineFilter::reconcilePhoneEntries(c.found, c.previous, probe));
  // The result may be taken only once the task is done; the assertion ends the test if it is not
  // done within the limit.
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return running.done(); }, 2000));
  QStringList listed;
  for (const Entry &e : running.take()) {
    // An entry without a name still adds an empty string, so it cannot slip through unnoticed.
    listed << QString::fromStdString(e.value("name", std::string()));
  }
  // Compares names, number and order at once, so a leftover twin or a swapped pair fails.
  EXPECT_EQ(listed, c.listed);
}

INSTANTIATE_TEST_SUITE_P(Scans, AvailableListAddresses,
                         ::testing::Values(AddressCase{"NetworkPrinterReplacedAtItsAddress",
                                                       {network("QV420-Strict", "SN-STRICT", "10.247.72.2")},
                                                       {network("QV420-Empty", "SN-EMPTY", "10.247.72.2")},
                                                       {"QV420-Strict"}},
                                           AddressCase{"BluetoothPrinterReadOnceThenScannedAgain",
                                                       {scannedBle("PRINTER-69697C-LE", "AA:BB:2B:69:69:7C")},
                                                       {readBle("PRINTER-69697C-LE", "AA:BB:2B:69:69:7C",
                                                                "QV420-BleOne", "SN-BLE")},
                                                       {"PRINTER-69697C-LE"}},
                                           AddressCase{"PrintersAtOtherAddressesStay",
                                                       {network("QV420-A", "SN-A", "10.0.0.1")},
                                                       {network("QV420-B", "SN-B", "10.0.0.2"),
                                                        readBle("PRINTER-69697C-LE", "AA:BB:2B:69:69:7C",
                                                                "QV420-BleOne", "SN-BLE")},
                                                       {"QV420-A", "QV420-BleOne", "QV420-B"}},
                                           AddressCase{"TheSamePrinterFoundAgainIsListedOnce",
                                                       {network("QV420-A", "SN-A", "10.0.0.1")},
                                                       {network("QV420-A", "SN-A", "10.0.0.1")},
                                                       {"QV420-A"}}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
