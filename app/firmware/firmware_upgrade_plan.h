#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <utility>

// Which firmware components a printer should get, from the local package versions
// and the versions the printer reports in its identity file.
namespace firmware_upgrade_plan {

struct ComponentIdentifyKey {
  const char *localKey;     // as in the local versions ("QvVersion")
  const char *identifyKey;  // as in printerIdentify.json ("appVersion")
};
extern const std::array<ComponentIdentifyKey, 7> componentIdentifyKeys;

// The identity key of a local key, none when it is not in the table.
std::optional<QString> identifyKeyFor(const QString &localKey);
// "QvVersion" -> "Qv"; a key without the trailing "Version" is its own name.
QString componentNameOf(const QString &localKey);

}  // namespace firmware_upgrade_plan

// One component to send.
struct UpgradeItem {
  QString component;
  QString toVersion;
  QString fromVersion;
  QString targetFile;

  QString toString() const;
  bool operator==(const UpgradeItem &) const = default;
};

enum class UpgradeSkipReason { unknownComponent, notReported, upToDate };
QString upgradeSkipReasonName(UpgradeSkipReason reason);

// One component left out.
struct UpgradeSkip {
  QString component;
  UpgradeSkipReason reason = UpgradeSkipReason::unknownComponent;

  QString toString() const;
  bool operator==(const UpgradeSkip &) const = default;
};

struct UpgradePlan {
  QList<UpgradeItem> items;  // in the order of the local versions
  QList<UpgradeSkip> skips;

  bool isEmpty() const { return items.isEmpty(); }
  QString toString() const;
  bool operator==(const UpgradePlan &) const = default;
};

namespace firmware_upgrade_plan {

// Local versions: component key ("BspVersion") to version, in order.
using LocalVersions = QList<std::pair<QString, QString>>;

UpgradePlan planUpgrade(const LocalVersions &local, const nlohmann::ordered_json &identify);
// Every entry with a non-empty key; a null value became the empty text already.
LocalVersions normalizeLocalFW(const LocalVersions &map);
// At least one identity key of the table carries a non-blank value.
bool identifyReportsAnyComponent(const nlohmann::ordered_json &identify);
// "Bsp 2.1→2.2".
QString describeItem(const UpgradeItem &item);
// The items' descriptions joined by "、".
QString describePlan(const UpgradePlan &plan);
// The identity value under key as trimmed text (numbers as written), empty when absent.
QString identifyText(const nlohmann::ordered_json &identify, const QString &key);
// The components of items whose reported version is missing or older than the one
// sent; items without an identity key are skipped. In the items' order.
QStringList firmwareReadbackNotAdvanced(const QList<UpgradeItem> &items,
                                        const nlohmann::ordered_json &identify);

}  // namespace firmware_upgrade_plan
