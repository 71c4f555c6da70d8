/*
 * Picks the IP address of a printer entry and finds the entry a status report belongs to, so that
 * the report can be written into it. Both paths look at the display address as well as the raw
 * "IP" field, because either may hold the usable one. Reports change the caller's list in place.
 */
#include "mobile/status_port_policies.h"

#include "mobile/printer_connection_state.h"
#include "transport/report_listener_links.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace {

const QRegularExpression &ipv4Pattern() {
  static const QRegularExpression pattern(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
  return pattern;
}

const QRegularExpression &ipv6CharsPattern() {
  static const QRegularExpression pattern(QStringLiteral("^[0-9a-fA-F:.]+$"));
  return pattern;
}

}  // namespace

bool StatusPortTargetPolicy::looksLikeIp(const QString &text) {
  if (text.isEmpty() || text == QLatin1String("0")) {
    return false;
  }
  if (ipv4Pattern().match(text).hasMatch()) {
    return true;
  }
  // The colon is required because hex digits alone would let a word such as "cafe" pass as an
  // address.
  return text.contains(QLatin1Char(':')) && ipv6CharsPattern().match(text).hasMatch();
}

QString StatusPortTargetPolicy::resolveIp(const nlohmann::ordered_json &entry) {
  // The display address has priority; "IP" counts when the first is a placeholder such as
  // "Bluetooth".
  for (const QString &candidate : {PrinterConnectionState::getPrinterIP(entry), entryText(entry, "IP")}) {
    const QString trimmed = candidate.trimmed();
    if (looksLikeIp(trimmed)) {
      return trimmed;
    }
  }
  return {};
}

int PrinterStatusReportPolicy::indexOfReportingPrinter(const QList<nlohmann::ordered_json> &list,
                                                       const QString &address) {
  const QString wanted = address.trimmed();
  if (wanted.isEmpty() || wanted == QLatin1String("0")) {
    return -1;
  }
  for (qsizetype i = 0; i < list.size(); ++i) {
    const nlohmann::ordered_json &entry = list[i];
    if (PrinterConnectionState::connectTypeOf(entry) == 2) {
      continue;
    }
    // The first match wins, so of two entries with the same address the later one is not updated.
    if (PrinterConnectionState::getPrinterIP(entry) == wanted || entryText(entry, "IP").trimmed() == wanted) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool PrinterStatusReportPolicy::applyStatusReport(QList<nlohmann::ordered_json> &list, const QString &address,
                                                  const QString &status) {
  const int index = indexOfReportingPrinter(list, address);
  // The index is checked before it is used, and nothing is written until both conditions hold, so
  // a refused report leaves the entry as it was.
  if (index < 0 || status.isEmpty()) {
    return false;
  }
  nlohmann::ordered_json &entry = list[index];
  entry["currentStatus"] = status.toStdString();
  entry["lastStatus"] = status.toStdString();
  entry["reportedStatusCode"] = 3003;
  entry["errorCode"] = 0;
  return true;
}
