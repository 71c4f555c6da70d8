#pragma once

// The batch send: a function run on every printer ticked in the batch picker, the
// current printer last, and the settings top bar's batch of pending settings.
// batch_send.cpp holds the run over the printers and the picker; batch_send_settings.cpp
// the settings batch's question, checks and summary (the top bar's button that starts it
// is in utility_top_bar_batch.cpp).

#include <qcoro/qcorotask.h>

#include "settings/settings_ui_hooks.h"

#include <nlohmann/json_fwd.hpp>

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace settings {
class UtilityFunctionController;
}

class PrinterEntry;
class PrintersController;

namespace utility_batch_send {
enum class BatchTargetIssue;
struct UtilityBatchSendResult;
}  // namespace utility_batch_send

namespace batch_send {

// The index of the current printer in the connected-printer list (searched within
// the length of globals::multiSelected), -1 when it is not there.
int isContainsCurrentPrinter();

// Runs send on every ticked printer of globals::multiSelected: each other printer
// in list order is made current without switching the display and gets (true,
// false, false, false), 200 ms apart; one that cannot be connected is skipped, and a
// false result ends the run there. Then the printer that was current is made current
// again and, when ticked, gets (true, true, true, false).
// A second run while one runs is refused with the "batch send in progress" tip.
QCoro::Task<> runSendingFunction(BatchFunction send);
// A run of runSendingFunction is under way.
bool isBatchRunActive();
// The desktop printer list (tag "pc"), null (logged) when there is none.
PrintersController *desktopPrinters();

// Lets the user tick the printers of a batch, then runs send on them (for the title
// of "deleteAllFile" the delete dialog comes first). With imported settings pending
// and a static address among them the user confirms the addresses first.
void batchSend(const QString &title, BatchFunction send);
// The picker and what its confirm starts (onRun instead, when given).
void multiSendToPrinter(const QString &title, BatchFunction send, std::function<void()> onRun = {});

// The printer picker of the printers page: shows the connected printers with a tick
// each and the confirm label; on confirm it has stored the ticks in
// globals::multiSelected and calls onConfirm. Without it the batch is logged and
// nothing runs.
using BatchPrinterPicker = std::function<void(const QString &confirmLabel, std::function<void()> onConfirm)>;
void setBatchPrinterPicker(BatchPrinterPicker picker);

// The warning before a batch of imported settings with a static address: the lead
// text and CR LF, then "IPV4:" and the address with CR LF, then "IPV6:" and the
// address, for each family that is not on DHCP. A family whose DHCP switch is missing
// counts as static when its address is there and is left out when it is not.
struct BatchStaticWarning {
  QString text;
  bool ipv4Static = false;
  bool ipv6Static = false;
};
std::optional<BatchStaticWarning> batchStaticAddressWarning(const nlohmann::ordered_json &imported,
                                                            const QString &leadText);

// The settings top bar's batch send: asks about the per-printer values, then opens
// the printer choice, whose confirm calls run with the excluded keys.
void batchSendUtilitySettings(std::function<void(QSet<QString>)> run);
// Asks whether the per-printer values of the edits go to the main printer (yes: no key
// excluded) or to no printer (cancel: their keys excluded), then calls back.
void confirmBatchPerPrinterEdits(std::function<void(QSet<QString>)> callback);
// The edited values that belong to one printer: a static "ipv4Addr" or "ipv6Addr" and
// "deviceName", in that order.
nlohmann::ordered_json batchPerPrinterEdits(const settings::UtilityFunctionController &controller);
// The bar's checks before a batch: something to send, the hotspot password and
// address; false (with a tip where the user must be told) stops the batch.
bool passBatchSendPreflight(settings::UtilityFunctionController &controller,
                            const QSet<QString> &excludedKeys);
// The keys a batch really changes: every pending key of an import, else the pending
// keys outside the network groups and the network keys the user edited; less the
// excluded keys.
QSet<QString> batchEffectiveKeys(const settings::UtilityFunctionController &controller,
                                 const nlohmann::ordered_json &pending, const QSet<QString> &excludedKeys);
// A printer in the summary: its name, else its IP, else its uid; "#<index>" when the
// index is outside the list.
QString batchPrinterLabel(const QList<PrinterEntry> &connected, int index);
QString batchPrinterLabel(int index);
// The lines of a batch outcome joined by CR LF; empty when there is nothing to report.
QString batchSendSummary(const utility_batch_send::UtilityBatchSendResult &result, int mainIndex,
                         const std::function<QString(int)> &label);
QString batchTargetIssueText(utility_batch_send::BatchTargetIssue issue);

}  // namespace batch_send
