#pragma once

#include "core/json_fwd.h"

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>

namespace core {
class Preferences;
}

// The identities of a phone printer entry as automatic discovery records them:
// "<transport>:<kind>:<value>", kinds "sn", "uid", "id", "physical", "mac".
namespace AutomaticPrinterDiscoveryPolicy {
// In insertion order, each once.
QStringList identityKeys(const nlohmann::ordered_json &entry);
}  // namespace AutomaticPrinterDiscoveryPolicy

// The switch, the onboarding choice and the known printers of automatic discovery, in
// the preferences store; it keeps no copy of its own.
class AutomaticPrinterDiscoveryStore {
 public:
  static inline const QString kEnabledKey = QStringLiteral("automatic_printer_discovery_enabled_v1");
  static inline const QString kOnboardingKey =
      QStringLiteral("automatic_printer_discovery_onboarding_decided_v1");
  static inline const QString kKnownKey = QStringLiteral("automatic_printer_discovery_known_v1");

  static QCoro::Task<AutomaticPrinterDiscoveryStore> load();
  explicit AutomaticPrinterDiscoveryStore(core::Preferences &prefs) : _prefs(&prefs) {}

  bool enabled() const;
  // The writes throw core::PreferencesError when the store cannot be written.
  void setEnabled(bool on);
  void markOnboardingDecided();
  QStringList knownKeys() const;
  // Adds the non-empty keys; the stored list is rewritten sorted by UTF-16 code units.
  void markKnown(const QStringList &keys);

 private:
  core::Preferences *_prefs;
};
