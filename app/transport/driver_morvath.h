#pragma once

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

// The driver description file shipped with the application and the installation of
// a printer's driver through the printer driver library.
namespace Morvath {

// Result codes of the installation besides the library's own.
inline constexpr int kNoLibraryPath = -2;
inline constexpr int kLibraryCallFailed = -3;

// <working directory>/data/assets/driver/ZANTOR.inf.
QString infPath();

// Whether the shipped driver description file names driverName; true when the file
// exists but cannot be read.
QCoro::Task<bool> checkDriver(QString driverName);

// Installs the driver in a background thread of its own: the code of
// InstallPrinterDriver, the non-zero code of addPort, -2 or -3. The task fails when
// the library cannot be opened.
QCoro::Task<int> installWinDriverAsync(QString printerName, QString driverName, QString port);

// The installation itself, with the keys "printerName", "driverName", "port",
// "dllPath" and "infPath".
int _installWinDriverEntry(const QMap<QString, QString> &request);

}  // namespace Morvath
