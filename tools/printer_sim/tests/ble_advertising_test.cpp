// The simulated printer's Bluetooth LE folder as the host's scanner reads it: the
// printer under its given name and signal, other devices that only advertise, the
// adapter's scan faults, and nothing left behind when the printer stops.
#include "printer_sim/printer_simulator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// A file that is missing or holds no JSON object gives an empty object, so the value checks in the
// test fail instead of the read.
QJsonObject readJson(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject{};
}

TEST(BleAdvertising, ThePrinterOthersAndTheAdapterFaultsAreWrittenAndRemovedOnStop) {
  QTemporaryDir dir;
  // The folder is not created here; the simulator has to make it. Placing it one level below the
  // temporary directory leaves room to notice a file written outside it.
  const QString folder = dir.path() + QStringLiteral("/ble");
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = printer_sim::Persona::current(false);
  options.bleFolder = folder;
  options.bleName = QStringLiteral("ZANTORBT-00A1");
  options.bleRssi = -67;
  options.bleOthers = {{QStringLiteral("11:22:33:44:55:66"), QStringLiteral("Phone-123"), -41}};
  printer_sim::PrinterSimulator sim(options);
  QString error;
  ASSERT_TRUE(sim.start(&error)) << error.toStdString();

  // Files are named after the address without its colons, so 11:22:33:44:55:66 becomes
  // 112233445566.json. The printer also has a .sock entry beside its .json, which the devices that
  // only advertise lack.
  const QString printerId = sim.bleAddress().remove(QLatin1Char(':'));
  const QJsonObject printer = readJson(QDir(folder).filePath(printerId + QStringLiteral(".json")));
  EXPECT_EQ(printer.value(QStringLiteral("name")).toString(), QStringLiteral("ZANTORBT-00A1"));
  EXPECT_EQ(printer.value(QStringLiteral("rssi")).toInt(), -67);
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath(printerId + QStringLiteral(".sock"))));

  const QJsonObject phone = readJson(QDir(folder).filePath(QStringLiteral("112233445566.json")));
  EXPECT_EQ(phone.value(QStringLiteral("address")).toString(), QStringLiteral("11:22:33:44:55:66"));
  EXPECT_EQ(phone.value(QStringLiteral("name")).toString(), QStringLiteral("Phone-123"));
  EXPECT_EQ(phone.value(QStringLiteral("rssi")).toInt(), -41);
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("112233445566.sock"))));  // advertises only

  // An address that is no plain id never names a file of its own.
  for (const char *bad : {"../escape", "", "AA/BB", "é1"})
    EXPECT_FALSE(sim.advertiseBleDevice({QString::fromUtf8(bad), QStringLiteral("x"), -50})) << bad;
  // Joined to the folder unchecked, "../escape" would have ended up here, one level above it.
  EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/escape.json")));

  printer_sim::BleScanFaults scan;
  scan.scanError = QStringLiteral("Scan failed: App scanning too frequently");
  // The flag appears in adapter.json as the text "stream" under "scanErrorOn", not as a boolean.
  scan.errorOnStream = true;
  scan.batches = 3;
  ASSERT_TRUE(sim.setBleScanFaults(scan));
  const QJsonObject adapter = readJson(QDir(folder).filePath(QStringLiteral("adapter.json")));
  EXPECT_TRUE(adapter.value(QStringLiteral("supported")).toBool());
  EXPECT_EQ(adapter.value(QStringLiteral("scanError")).toString(), scan.scanError);
  EXPECT_EQ(adapter.value(QStringLiteral("scanErrorOn")).toString(), QStringLiteral("stream"));
  EXPECT_EQ(adapter.value(QStringLiteral("batches")).toInt(), 3);

  sim.stop();
  // QDir::System is needed because Qt lists Unix sockets as system entries; with Files alone a
  // leftover .sock would go unnoticed. The printer's, the phone's and the adapter's files must all
  // be gone.
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::System).isEmpty())
      << QDir(folder).entryList(QDir::Files | QDir::System).join(QLatin1Char(' ')).toStdString();
}

}  // namespace
