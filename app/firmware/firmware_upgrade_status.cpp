#include "firmware/firmware_upgrade_status.h"

#include <array>

namespace {

struct FailureDescriptor {
  FailureReason reason;
  const char *name;
  const char *textKey;
};

// In the declared order of FailureReason.
constexpr std::array<FailureDescriptor, 14> kFailures{{
    {FailureReason::noPackage, "noPackage", "fwFailNoPackage"},
    {FailureReason::packageMissing, "packageMissing", "fwFailPackageMissing"},
    {FailureReason::packageCorrupt, "packageCorrupt", "fwFailPackageCorrupt"},
    {FailureReason::connectFailed, "connectFailed", "fwFailConnectFailed"},
    {FailureReason::versionReadTimeout, "versionReadTimeout", "fwFailVersionReadTimeout"},
    {FailureReason::sendFailed, "sendFailed", "fwFailSendFailed"},
    {FailureReason::ackTimeout, "ackTimeout", "fwFailAckTimeout"},
    {FailureReason::ackRejected, "ackRejected", "fwFailAckRejected"},
    {FailureReason::upRejected, "upRejected", "fwFailUpRejected"},
    {FailureReason::verifyMismatch, "verifyMismatch", "fwFailVerifyMismatch"},
    {FailureReason::unsupported, "unsupported", "fwFailUnsupportedModel"},
    {FailureReason::cancelled, "cancelled", "fwFailCancelled"},
    {FailureReason::unknown, "unknown", "fwFailUnknown"},
    {FailureReason::untrustedSource, "untrustedSource", "fwFailUntrustedSource"},
}};

const FailureDescriptor &describe(FailureReason reason) {
  return kFailures[static_cast<std::size_t>(reason)];
}

QString orNull(const std::optional<QString> &text) {
  return text ? *text : QStringLiteral("null");
}

}  // namespace

QString failureReasonName(FailureReason reason) {
  return QString::fromLatin1(describe(reason).name);
}

UpgradeOutcome UpgradeOutcome::failure(FailureReason reason, std::optional<QString> componentKey,
                                       std::optional<QString> detail, std::optional<QString> printerReply) {
  return UpgradeOutcome{reason, std::move(componentKey), std::move(printerReply), std::move(detail)};
}

QString UpgradeOutcome::toString() const {
  return QStringLiteral("UpgradeOutcome(fail: %1, component: %2, reply: %3, detail: %4)")
      .arg(failureReasonName(reason), orNull(component), orNull(reply), orNull(detail));
}

namespace firmware_upgrade_status {

QString failureTextKey(FailureReason reason) {
  return QString::fromLatin1(describe(reason).textKey);
}

QString buildFailureText(FailureReason reason, const Translate &translate,
                         const std::optional<QString> &component, const std::optional<QString> &host,
                         const std::optional<QString> &raw) {
  QString hostText = host.value_or(QString());
  if (reason == FailureReason::connectFailed && !hostText.isEmpty()) {
    hostText += QStringLiteral(":9001");
  }
  QString text = translate(failureTextKey(reason));
  text.replace(QStringLiteral("{component}"), component.value_or(QString()));
  text.replace(QStringLiteral("{host}"), hostText);
  text.replace(QStringLiteral("{raw}"), raw.value_or(QString()));
  return text;
}

QString buildOutcomeText(const UpgradeOutcome &outcome, const Translate &translate,
                         const std::optional<QString> &host) {
  return buildFailureText(outcome.reason, translate, outcome.component, host, outcome.reply);
}

}  // namespace firmware_upgrade_status
