#include "firmware/firmware_target_name.h"

#include <QMap>

#include <array>
#include <stdexcept>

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

void assertNoDuplicateTargets(const QStringList &keys) {
  QMap<QString, QString> claimedBy;  // printer file name -> the first key that named it
  for (const QString &key : keys) {
    const std::optional<QString> target = targetFileNameFor(key);
    if (!target) {
      continue;
    }
    const auto earlier = claimedBy.constFind(*target);
    if (earlier != claimedBy.constEnd()) {
      const QString message = QStringLiteral("固件目标文件名冲突：部件键 \"") + *earlier +
                              QStringLiteral("\" 与 \"") + key + QStringLiteral("\" 都指向 \"") + *target +
                              QStringLiteral("\"，同一轮升级内不可同时发送（后者会覆盖前者的槽位）。");
      throw std::logic_error(message.toStdString());
    }
    claimedBy.insert(*target, key);
  }
}

}  // namespace firmware_target_name
