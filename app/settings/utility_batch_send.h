#pragma once

// Sending the pending settings of the main printer to several connected printers in
// one run. Values that belong to one printer (a static or changed address, the device
// name) never go to another one, and a network group the user touched only in part is
// completed from each target's own values. The run borrows the global setting maps
// and gives them back on every way out.

#include "printers/printer_entry.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace settings {
class UtilityFunctionController;
}

namespace utility_batch_send {

using Json = nlohmann::ordered_json;

// The key groups of the network sections.
const QStringList &ipv4Keys();
const QStringList &ipv6Keys();
const QStringList &hotspotKeys();
// The IPv4 keys, then the IPv6 keys.
const QStringList &networkKeys();

// The uid of the connected entry at index, upper-cased; none when the index is outside
// the list or the entry has no uid.
std::optional<QString> batchPrinterUid(const QList<PrinterEntry> &list, int index);

// The uids of the chosen printers, taken before the run: indexes move when printers
// come and go, so each index is checked against its uid before it is used.
struct BatchTargetUids {
  // One entry per target, in target order.
  std::vector<std::pair<int, std::optional<QString>>> targetUids;
  std::optional<QString> mainUid;

  static BatchTargetUids capture(const QList<PrinterEntry> &list, const QList<int> &targets, int mainIndex);
};

// Why a target did not get the settings (when the run knows a reason).
enum class BatchTargetIssue { disconnected = 0, loginFailed = 1, hotspotIpInvalid = 2 };

// What one printer receives.
struct UtilityBatchPayload {
  Json properties = Json::object();
  Json controls = Json::object();
  // The imported settings sent under the properties, while an import is pending.
  std::optional<Json> importedProperties;

  bool isEmpty() const;
  // The settings map as it goes out: the import with the edits laid over, or the edits.
  Json sent() const;
  // Whether one of the network keys being sent differs (as text) from the read-back.
  bool changesNetworkOf(const Json &readBack) const;
};

class UtilityBatchSendSnapshot {
 public:
  static UtilityBatchSendSnapshot capture(const settings::UtilityFunctionController &controller,
                                          const QSet<QString> &excludedKeys);

  // A fresh payload of what was pending, less the excluded keys.
  UtilityBatchPayload restorePayload() const;
  // Fits the payload to one target: partly edited network groups take the target's
  // other values (not for an import), then the per-printer values are stripped.
  void rebaseForTarget(UtilityBatchPayload &payload, const Json &targetReadBack) const;
  // Installs the payload as the pending settings (no notification).
  void apply(settings::UtilityFunctionController &controller, const UtilityBatchPayload &payload) const;
  // Puts every map and change state back as it was at capture, then notifies.
  void restoreAll(settings::UtilityFunctionController &controller) const;
  // Some excluded key was pending (or imported).
  bool hasExcludedEdits() const;

  // When properties hold a key of the group, every key the user did not edit takes
  // the target's value, or is removed when the target has none.
  static void _rebaseGroup(Json &properties, const Json &targetReadBack, const QStringList &group,
                           const QSet<QString> &editedKeys);
  // Removes a static address, an address that differs from the target's and the
  // device name from the properties and the imported map.
  static void _stripPerPrinterKeys(Json &properties, Json *imported, const Json &targetReadBack);

  Json setPropertyCopy;
  Json setControlCopy;
  Json allPropertyCopy;
  Json allInfoCopy;
  Json printerSeriesCopy;
  bool isImportPending = false;
  int changedSectionCount = 0;
  bool ipSettingsEdited = false;
  QSet<QString> ipv4EditedKeys;
  QSet<QString> ipv6EditedKeys;
  QSet<QString> hotspotEditedKeys;
  QSet<QString> excludedKeys;
};

struct UtilityBatchSendResult {
  bool aborted = false;
  QList<int> failed;
  QList<int> skippedLegacy;
  QList<int> noChanges;
  std::map<int, BatchTargetIssue> issues;
  bool returnedToMain = false;
  bool mainAppliedKept = false;
  bool excludedKept = false;
  // Connected indexes whose printer acknowledged the settings, in the order sent.
  QList<int> sent;
  // The main printer took the settings but its read-back to check them failed.
  bool mainUnchecked = false;

  bool allSucceeded() const;
  static UtilityBatchSendResult abortedResult();
};

// What the run is given besides the controller.
struct UtilityBatchSendInputs {
  QSet<QString> excludedKeys;
  // Ticked connected indexes, ascending.
  QList<int> targetIndexes;
  // The main printer's connected index, -1 when it was not found.
  int mainIndex = -1;
  BatchTargetUids uids;
  std::function<bool(int)> isLegacyPrinter;
  std::function<QList<PrinterEntry>()> connectedPrinters;
  // Makes the printer current and reads its settings into the global maps: 0 done,
  // -1 no connection, -2 connected but not read back.
  std::function<QCoro::Task<int>(int)> switchToPrinter;
  std::function<QCoro::Task<bool>()> adminLogin;
  std::function<QCoro::Task<>()> onMainNetworkChanged;
  std::function<QCoro::Task<>()> onReturnToMainFailed;
  // The pause after each target's send.
  qint64 pauseAfterSendMs = 200;
};

// The run; none when a batch send is already running.
QCoro::Task<std::optional<UtilityBatchSendResult>> runUtilityBatchSend(
    settings::UtilityFunctionController &controller, UtilityBatchSendInputs inputs);

}  // namespace utility_batch_send
