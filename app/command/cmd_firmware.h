#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

// Firmware transfer over the printer link with the "#OM>" maintenance texts: read
// the printer's component versions, send every package whose version differs, then
// have the printer apply them. The command lock is held throughout.
namespace sdk_func {

// What a package is, from its file name.
struct FirmwarePackage {
  QString fileName;     // trimmed
  QString version;      // between "V" and ".tar.bz2"
  QString component;    // "Bsp", "Os", "Qvscript", "Kelt" or empty
  QString versionKey;   // "bspVersion", ... or empty
  QString printerName;  // the name announced to the printer
};

// The whole update; true when the printer reports the apply step done.
QCoro::Task<bool> updatePrinterVersion(QString folder);
// The package files directly inside folder, in directory order; empty when the
// folder does not exist.
QStringList getUpdateFile(const QString &folder);
// Reads "printerIdentify.json" into globals::version_record; the caller holds the lock.
QCoro::Task<bool> getPrinterVersion();
// Reads "printerIdentify.json" over the session's own link, in the form its channel
// uses: the printer's identity object, or none when no whole answer came within
// timeoutMs. The caller holds the lock.
QCoro::Task<std::optional<nlohmann::ordered_json>> readPrinterIdentify(qint64 timeoutMs);

// The facts of a package file name (trimmed first).
FirmwarePackage firmwarePackage(const QString &fileName);
// "#OM>DF5,<size>,<md5>,\"<name>\"\n": the header line of one package (md5 in
// lower-case hexadecimal).
QByteArray firmwarePackageHeader(qint64 size, const QByteArray &md5Hex, const QString &printerName);
// firmwarePackageHeader + bytes + "\n".
QByteArray firmwarePackageMessage(const QString &printerName, const QByteArray &bytes);
// The answer wait of a package: size / 12 ms, within 120000 .. 900000 ms.
qint64 firmwarePackageTimeoutMs(qint64 size);
// The outcome byte of an "#OM>:result=N" answer: '0', '1', another byte, or none
// (0) when the answer is too short to carry one.
char omResultByte(const QByteArray &answer);
// The JSON object of an "#OM>UF" file answer, or none when the answer is short (no
// line end, fewer bytes than announced) or its content is no JSON object.
std::optional<QByteArray> omFileContent(const QByteArray &answer);

}  // namespace sdk_func
