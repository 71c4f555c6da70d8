#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Firmware packages as the printer takes them: .tar.bz2 archives whose "VERSION"
// member names the version they install.
namespace printer_sim::firmware {

// The trimmed text of the archive's "VERSION" member (at the top or in a folder, at
// most 4 KiB); none when the package does not read whole (packageProblem).
std::optional<QString> packageVersion(const QByteArray &archive);
// Why the printer refuses a package, none when it takes it: the bzip2 stream must
// read to its end, the tar to its end marker, with a non-empty "VERSION" member and
// a firmware image beside it.
std::optional<QString> packageProblem(const QByteArray &archive);
// A real .tar.bz2 with a "VERSION" member (unless version is none) and a payload
// member of the given bytes, for tests and the demo.
QByteArray makePackage(const std::optional<QString> &version, const QByteArray &payload);
// The identity key a received printer file updates ("QvSeriesBsp.tar.bz2" ->
// "bspVersion"); none for a file outside the table.
std::optional<QString> identityKeyForPrinterFile(const QString &printerFile);
// The printer information key ("getAllInfo") under which the program reads the version
// of what a received printer file installs ("QvSeriesAppQvPackage.tar.bz2" ->
// "appQvVersion"); none for a file whose version the information does not carry.
std::optional<QString> infoKeyForPrinterFile(const QString &printerFile);

}  // namespace printer_sim::firmware
