#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Compatibility mode for older printers and the phone's compatibility-mode printer
// lists, with their preference keys. The variables hold their defaults until their
// loading function has run.
namespace globals {

inline bool compatibilityMode = false;      // "compatibility_mode"
inline QString compatPrinterIp;             // "compat_printer_ip"
inline int compatPrinterPort = 9100;        // "compat_printer_port"
inline int compatPrinterDpiIndex = 1;       // "compat_printer_dpi_index"; also printerSeries["tphDpi"]
inline QStringList mobileCompatPrinterIps;  // "mobile_compat_printer_ips"
// {"id", "name"} per printer, the default one first; stored under
// "mobile_compat_ble_printers" as one text "id|name" per printer.
inline QList<QMap<QString, QString>> mobileCompatBlePrinters;
inline QString mobileCompatDefaultBleId;             // "mobile_compat_default_ble_id", trimmed
inline bool mobileAutoConnectDefaultPrinter = true;  // "mobile_auto_connect_default_printer"

// Start-up loads (run by main before the controllers are registered).
QCoro::Task<> loadCompatibilityMode();
// Also puts compatPrinterDpiIndex into printerSeries["tphDpi"].
QCoro::Task<> loadCompatPrinterSettings();

void saveCompatibilityMode(bool on);
// Sets the compatibility printer and stores it, with 1 under "compat_print_transport".
void saveCompatPrinterSettings(int dpiIndex, const QString &ip, int port);
void loadMobileCompatDpi();
void saveMobileCompatDpi(int index);
bool readMobileAutoConnectDefaultPrinter();
void saveMobileAutoConnectDefaultPrinter(bool on);

// Phone compatibility-mode printers on the network.
void loadMobileCompatPrinters();
// Adds a non-empty ip not yet in the list and stores the list.
void addMobileCompatPrinter(const QString &ip);
// Removes the first ip equal to it; stores the list only when one was removed.
QCoro::Task<> removeMobileCompatPrinter(QString ip);

// Phone compatibility-mode Bluetooth LE printers. Ids compare normalised: trimmed,
// upper case.
void loadMobileCompatBlePrinters();
// Replaces the entries of the same id by {"id": id, "name": name, or id when empty}.
void addMobileCompatBlePrinter(const QString &id, const QString &name);
// Makes id the default; renames its entries when name is not empty, adds none.
QCoro::Task<> setMobileCompatDefaultBlePrinter(QString id, QString name);
void clearMobileCompatDefaultBlePrinter();
// The normalised ids of the list, without empty ones.
QStringList mobileCompatBleIds();
bool isMobileCompatBlePrinter(const QString &id);
bool isMobileCompatDefaultBlePrinter(const QString &id);

}  // namespace globals
