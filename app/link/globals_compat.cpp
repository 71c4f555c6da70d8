/*
 * Keeps the compatibility-mode settings and printer lists in memory and mirrors them to
 * core::preferences(). Savers change the variable first and then the store, so readers in memory
 * see the new value at once. The coroutines wait for whenOpen() before they touch the store; the
 * plain functions use it directly. Bluetooth LE ids are compared in one normalised form, and their
 * list is partitioned around mobileCompatDefaultBleId, so that id has to be set before sorting.
 */
#include "link/globals_compat.h"

#include "core/preferences.h"
#include "link/globals.h"

#include <algorithm>

namespace globals {

namespace {

const QString kCompatibilityMode = QStringLiteral("compatibility_mode");
const QString kCompatIp = QStringLiteral("compat_printer_ip");
const QString kCompatPort = QStringLiteral("compat_printer_port");
const QString kCompatDpi = QStringLiteral("compat_printer_dpi_index");
const QString kCompatTransport = QStringLiteral("compat_print_transport");
const QString kCompatIps = QStringLiteral("mobile_compat_printer_ips");
const QString kBlePrinters = QStringLiteral("mobile_compat_ble_printers");
const QString kDefaultBleId = QStringLiteral("mobile_compat_default_ble_id");
const QString kAutoConnect = QStringLiteral("mobile_auto_connect_default_printer");

const QString kId = QStringLiteral("id");
const QString kName = QStringLiteral("name");

// Lets " aa:01 " and "AA:01" name the same printer, while the stored entries keep the case they
// came with.
QString normalised(const QString &id) {
  return id.trimmed().toUpper();
}

// The default printer first; no other order is promised.
void sortBlePrinters() {
  // Stable, so the entries on each side of the split keep their order: with C as the default, the
  // list A, B, C becomes C, A, B.
  std::stable_partition(
      mobileCompatBlePrinters.begin(), mobileCompatBlePrinters.end(),
      [](const QMap<QString, QString> &entry) { return isMobileCompatDefaultBlePrinter(entry.value(kId)); });
}

void storeBlePrinters(core::Preferences &store) {
  QStringList texts;
  texts.reserve(mobileCompatBlePrinters.size());
  for (const auto &entry : mobileCompatBlePrinters) {
    // The name comes last because the loader splits at the first bar: "AA:01|Lab|2" reads back as
    // id "AA:01" and name "Lab|2".
    texts.append(entry.value(kId) + QLatin1Char('|') + entry.value(kName));
  }
  store.setStringList(kBlePrinters, texts);
}

}  // namespace

QCoro::Task<> loadCompatibilityMode() {
  core::Preferences &store = core::preferences();
  co_await store.whenOpen();
  compatibilityMode = store.getBool(kCompatibilityMode, false);
}

QCoro::Task<> loadCompatPrinterSettings() {
  core::Preferences &store = core::preferences();
  co_await store.whenOpen();
  compatPrinterIp = store.getString(kCompatIp);
  compatPrinterPort = static_cast<int>(store.getInt(kCompatPort, 9100));
  compatPrinterDpiIndex = static_cast<int>(store.getInt(kCompatDpi, 1));
  printerSeries["tphDpi"] = compatPrinterDpiIndex;
}

void saveCompatibilityMode(bool on) {
  compatibilityMode = on;
  core::preferences().setBool(kCompatibilityMode, on);
}

void saveCompatPrinterSettings(int dpiIndex, const QString &ip, int port) {
  compatPrinterIp = ip;
  compatPrinterPort = port;
  compatPrinterDpiIndex = dpiIndex;
  printerSeries["tphDpi"] = dpiIndex;
  core::Preferences &store = core::preferences();
  store.setString(kCompatIp, ip);
  store.setInt(kCompatPort, port);
  store.setInt(kCompatDpi, dpiIndex);
  store.setInt(kCompatTransport, 1);
}

void loadMobileCompatDpi() {
  compatPrinterDpiIndex = static_cast<int>(core::preferences().getInt(kCompatDpi, 1));
}

void saveMobileCompatDpi(int index) {
  compatPrinterDpiIndex = index;
  core::preferences().setInt(kCompatDpi, index);
}

bool readMobileAutoConnectDefaultPrinter() {
  mobileAutoConnectDefaultPrinter = core::preferences().getBool(kAutoConnect, true);
  return mobileAutoConnectDefaultPrinter;
}

void saveMobileAutoConnectDefaultPrinter(bool on) {
  mobileAutoConnectDefaultPrinter = on;
  core::preferences().setBool(kAutoConnect, on);
}

void loadMobileCompatPrinters() {
  mobileCompatPrinterIps = core::preferences().getStringList(kCompatIps);
}

void addMobileCompatPrinter(const QString &ip) {
  // IPs compare as exact text, and a refused one causes no write.
  if (ip.isEmpty() || mobileCompatPrinterIps.contains(ip)) {
    return;
  }
  mobileCompatPrinterIps.append(ip);
  core::preferences().setStringList(kCompatIps, mobileCompatPrinterIps);
}

QCoro::Task<> removeMobileCompatPrinter(QString ip) {
  const bool removed = mobileCompatPrinterIps.removeOne(ip);
  if (!removed) {
    co_return;
  }
  core::Preferences &store = core::preferences();
  co_await store.whenOpen();
  // Writes the list as it stands after the wait, so additions or removals made meanwhile are not
  // overwritten with an older copy.
  store.setStringList(kCompatIps, mobileCompatPrinterIps);
}

void loadMobileCompatBlePrinters() {
  core::Preferences &store = core::preferences();
  // Read before the entries, since sortBlePrinters compares each of them with it.
  mobileCompatDefaultBleId = store.getString(kDefaultBleId);
  mobileCompatBlePrinters.clear();
  for (const QString &text : store.getStringList(kBlePrinters)) {
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    // A text without a bar is an id alone; it doubles as the name, the same fallback that
    // addMobileCompatBlePrinter uses for an empty name.
    if (bar < 0) {
      mobileCompatBlePrinters.append({{kId, text}, {kName, text}});
    } else {
      mobileCompatBlePrinters.append({{kId, text.left(bar)}, {kName, text.mid(bar + 1)}});
    }
  }
  sortBlePrinters();
}

void addMobileCompatBlePrinter(const QString &id, const QString &name) {
  const QString trimmed = id.trimmed();
  if (trimmed.isEmpty()) {
    return;
  }
  const QString key = normalised(trimmed);
  // Every entry with the same normalised id goes, so adding a printer again leaves no duplicate.
  // The new entry lands at the end and moves to the front only if it is the default.
  mobileCompatBlePrinters.removeIf(
      [&key](const QMap<QString, QString> &entry) { return normalised(entry.value(kId)) == key; });
  mobileCompatBlePrinters.append({{kId, trimmed}, {kName, name.isEmpty() ? trimmed : name}});
  sortBlePrinters();
  storeBlePrinters(core::preferences());
}

QCoro::Task<> setMobileCompatDefaultBlePrinter(QString id, QString name) {
  const QString trimmed = id.trimmed();
  if (trimmed.isEmpty()) {
    co_return;
  }
  // The default, the names and the order are all changed before the wait below, so code that runs
  // while the store opens already sees them. The id need not be in the list.
  mobileCompatDefaultBleId = trimmed;
  const QString key = normalised(trimmed);
  if (!name.isEmpty()) {
    for (auto &entry : mobileCompatBlePrinters) {
      if (normalised(entry.value(kId)) == key) {
        entry.insert(kName, name);
      }
    }
  }
  sortBlePrinters();
  core::Preferences &store = core::preferences();
  co_await store.whenOpen();
  store.setString(kDefaultBleId, trimmed);
  storeBlePrinters(store);
}

void clearMobileCompatDefaultBlePrinter() {
  if (mobileCompatDefaultBleId.isEmpty()) {
    return;
  }
  // No sort is needed afterwards: without a default the partition would move nothing.
  mobileCompatDefaultBleId.clear();
  core::Preferences &store = core::preferences();
  store.remove(kDefaultBleId);
  storeBlePrinters(store);
}

QStringList mobileCompatBleIds() {
  QStringList ids;
  for (const auto &entry : mobileCompatBlePrinters) {
    const QString id = normalised(entry.value(kId));
    if (!id.isEmpty()) {
      ids.append(id);
    }
  }
  return ids;
}

bool isMobileCompatBlePrinter(const QString &id) {
  const QString key = normalised(id);
  return !key.isEmpty() && mobileCompatBleIds().contains(key);
}

bool isMobileCompatDefaultBlePrinter(const QString &id) {
  const QString key = normalised(id);
  // A blank id must be ruled out first: with no default set, both sides would be empty and compare
  // equal.
  return !key.isEmpty() && key == normalised(mobileCompatDefaultBleId);
}

}  // namespace globals
