#pragma once

#include <QString>

#include <functional>
#include <optional>

// One failure of a firmware upgrade step and the operator's text for it.
enum class FailureReason {
  noPackage,
  packageMissing,
  packageCorrupt,
  connectFailed,
  versionReadTimeout,
  sendFailed,
  ackTimeout,
  ackRejected,
  upRejected,
  verifyMismatch,
  unsupported,
  cancelled,
  unknown,
  untrustedSource,
};

// The value name ("ackTimeout").
QString failureReasonName(FailureReason reason);

struct UpgradeOutcome {
  FailureReason reason = FailureReason::unknown;
  std::optional<QString> component;  // a component key, or several joined
  std::optional<QString> reply;      // the printer's reply preview
  std::optional<QString> detail;     // a technical detail for the log

  static UpgradeOutcome failure(FailureReason reason, std::optional<QString> componentKey = std::nullopt,
                                std::optional<QString> detail = std::nullopt,
                                std::optional<QString> printerReply = std::nullopt);
  QString toString() const;
  bool operator==(const UpgradeOutcome &) const = default;
};

namespace firmware_upgrade_status {

using Translate = std::function<QString(const QString &key)>;

// The text key of a reason ("fwFailAckTimeout").
QString failureTextKey(FailureReason reason);
// The translated text with "{component}", "{host}" and "{raw}" filled; a connect
// failure names the printer as host:9001.
QString buildFailureText(FailureReason reason, const Translate &translate,
                         const std::optional<QString> &component = std::nullopt,
                         const std::optional<QString> &host = std::nullopt,
                         const std::optional<QString> &raw = std::nullopt);
QString buildOutcomeText(const UpgradeOutcome &outcome, const Translate &translate,
                         const std::optional<QString> &host = std::nullopt);

}  // namespace firmware_upgrade_status
