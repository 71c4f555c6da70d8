#pragma once

#include "firmware/firmware_integrity.h"
#include "firmware/firmware_package_check.h"
#include "printer_sim/firmware_package.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>
#include <vector>

// A firmware package as the program checks it before sending any of it: the quick
// checks of the file, the whole bzip2 stream, then the tar inside with its VERSION.
namespace decoder_fuzz {

inline void firmwarePackage(const QByteArray &input) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("QvSeriesBspV1.0.tar.bz2"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size()) {
      throw std::runtime_error("cannot write the fuzz package");
    }
  }
  static_cast<void>(firmware_package_check::packageProblem(path));
  static_cast<void>(FirmwareIntegrity::containsEndOfStreamMarker(input));
}

inline std::vector<QByteArray> firmwarePackageSeeds() {
  return {printer_sim::firmware::makePackage(QStringLiteral("2.0.11"), QByteArray(300, 'x')),
          printer_sim::firmware::makePackage(std::nullopt, "payload"),
          printer_sim::firmware::makePackage(QString(5000, QLatin1Char('9')), "image")};
}

}  // namespace decoder_fuzz
