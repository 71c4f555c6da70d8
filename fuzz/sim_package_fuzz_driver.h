#pragma once

// First: the readers' headers take the JSON type by value.
#include <nlohmann/json.hpp>

#include "printer_sim/firmware_package.h"

#include <QByteArray>

#include <vector>

// A firmware package as the simulated printer reads it after an upload.
namespace decoder_fuzz {

inline void simPackage(const QByteArray &input) {
  static_cast<void>(printer_sim::firmware::packageVersion(input));
}

inline std::vector<QByteArray> simPackageSeeds() {
  return {printer_sim::firmware::makePackage(QStringLiteral("2.0.11"), QByteArray(300, 'x')),
          printer_sim::firmware::makePackage(std::nullopt, "payload")};
}

}  // namespace decoder_fuzz
