#include "firmware/firmware_target_name.h"

#include <array>

namespace firmware_target_name {

namespace {

struct TargetName {
  const char *component;
  const char *printerFile;
};

constexpr std::array<TargetName, 8> kTargetNames{{
    {"Qv", "QvSeriesAppQvPackage.tar.bz2"},
    {"AppQv", "QvSeriesAppQvPackage.tar.bz2"},
    {"Bsp", "QvSeriesBsp.tar.bz2"},
    {"Os", "QvSeriesOs.tar.bz2"},
    {"Rt", "QvSeriesRtPackage.tar.bz2"},
    {"Sorvel", "QvSeriesSorvelPackage.tar.bz2"},
    {"Qvscript", "QvSeriesQvscriptPackage.tar.bz2"},
    {"Rfid", "QvSeriesRfidPackage.tar.bz2"},
}};

}  // namespace

std::optional<QString> targetFileNameFor(const QString &componentKey) {
  for (const TargetName &t : kTargetNames) {
    if (componentKey == QLatin1String(t.component)) {
      return QString::fromLatin1(t.printerFile);
    }
  }
  return std::nullopt;
}

}  // namespace firmware_target_name
