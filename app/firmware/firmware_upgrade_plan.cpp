#include "firmware/firmware_upgrade_plan.h"

#include "firmware/firmware_target_name.h"
#include "firmware/firmware_version_compare.h"

#include <QStringList>

#include <nlohmann/json.hpp>

namespace firmware_upgrade_plan {

const std::array<ComponentIdentifyKey, 7> componentIdentifyKeys{{
    {"QvVersion", "appVersion"},
    {"RtVersion", "m4Version"},
    {"SorvelVersion", "fpgaVersion"},
    {"BspVersion", "bspVersion"},
    {"OsVersion", "osVersion"},
    {"QvscriptVersion", "qvscriptVersion"},
    {"RfidVersion", "rfidModuleVersion"},
}};

std::optional<QString> identifyKeyFor(const QString &localKey) {
  for (const ComponentIdentifyKey &row : componentIdentifyKeys) {
    if (localKey == QLatin1String(row.localKey)) {
      return QString::fromLatin1(row.identifyKey);
    }
  }
  return std::nullopt;
}

QString componentNameOf(const QString &localKey) {
  static const QString suffix = QStringLiteral("Version");
  return localKey.endsWith(suffix) ? localKey.chopped(suffix.size()) : localKey;
}

QString identifyText(const nlohmann::ordered_json &identify, const QString &key) {
  if (!identify.is_object()) {
    return {};
  }
  const auto it = identify.find(key.toStdString());
  if (it == identify.end() || it->is_null()) {
    return {};
  }
  const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
  return QString::fromStdString(text).trimmed();
}

UpgradePlan planUpgrade(const LocalVersions &local, const nlohmann::ordered_json &identify) {
  UpgradePlan plan;
  for (const auto &[localKey, localVersion] : local) {
    const QString component = componentNameOf(localKey);
    const std::optional<QString> key = identifyKeyFor(localKey);
    const std::optional<QString> target = firmware_target_name::targetFileNameFor(component);
    if (!key || !target) {
      plan.skips.append({component, UpgradeSkipReason::unknownComponent});
      continue;
    }
    const QString reported = identifyText(identify, *key);
    if (reported.isEmpty()) {
      plan.skips.append({component, UpgradeSkipReason::notReported});
      continue;
    }
    const QString version = localVersion.trimmed();
    if (firmware_version_compare::compareFirmwareVersions(version, reported) <= 0) {
      plan.skips.append({component, UpgradeSkipReason::upToDate});
      continue;
    }
    plan.items.append({component, version, reported, *target});
  }
  return plan;
}

LocalVersions normalizeLocalFW(const LocalVersions &map) {
  LocalVersions out;
  for (const auto &entry : map) {
    if (!entry.first.isEmpty()) {
      out.append(entry);
    }
  }
  return out;
}

bool identifyReportsAnyComponent(const nlohmann::ordered_json &identify) {
  for (const ComponentIdentifyKey &row : componentIdentifyKeys) {
    if (!identifyText(identify, QString::fromLatin1(row.identifyKey)).isEmpty()) {
      return true;
    }
  }
  return false;
}

QString describeItem(const UpgradeItem &item) {
  return item.component + QLatin1Char(' ') + item.fromVersion + QStringLiteral("→") + item.toVersion;
}

QString describePlan(const UpgradePlan &plan) {
  QStringList parts;
  for (const UpgradeItem &item : plan.items) {
    parts << describeItem(item);
  }
  return parts.join(QStringLiteral("、"));
}

}  // namespace firmware_upgrade_plan

QString UpgradeItem::toString() const {
  return QStringLiteral("UpgradeItem(%1, %2 -> %3, %4)").arg(component, fromVersion, toVersion, targetFile);
}

QString upgradeSkipReasonName(UpgradeSkipReason reason) {
  switch (reason) {
    case UpgradeSkipReason::unknownComponent:
      return QStringLiteral("unknownComponent");
    case UpgradeSkipReason::notReported:
      return QStringLiteral("notReported");
    case UpgradeSkipReason::upToDate:
      return QStringLiteral("upToDate");
  }
  return {};
}

QString UpgradeSkip::toString() const {
  return QStringLiteral("UpgradeSkip(%1, %2)").arg(component, upgradeSkipReasonName(reason));
}

QString UpgradePlan::toString() const {
  QStringList itemTexts;
  for (const UpgradeItem &item : items) {
    itemTexts << item.toString();
  }
  QStringList skipTexts;
  for (const UpgradeSkip &skip : skips) {
    skipTexts << skip.toString();
  }
  return QStringLiteral("UpgradePlan(items: [%1], skips: [%2])")
      .arg(itemTexts.join(QStringLiteral(", ")), skipTexts.join(QStringLiteral(", ")));
}
