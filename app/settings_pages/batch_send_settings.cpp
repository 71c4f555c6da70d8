// The settings batch: the per-printer question, the checks before the run and its one
// summary.
#include "settings_pages/batch_send.h"

#include "settings_pages/utility_top_bar.h"

#include "i18n/app_localization.h"
#include "i18n/text_fill.h"
#include "link/globals.h"
#include "printers/printer_entry.h"
#include "printers/printers_controller.h"
#include "settings/hotspot_password_rule.h"
#include "settings/settings_ui_hooks.h"
#include "settings/utility_batch_send.h"
#include "settings/utility_function_controller.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"

#include <QPointer>

#include <nlohmann/json.hpp>

#include <exception>

namespace top_bar_batch {

using nlohmann::ordered_json;

QString batchText(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// A JSON value's display text; absent or null as the empty text.
QString batchValue(const ordered_json &map, const char *key) {
  // Anything but an object is treated like a missing key, so callers can pass a global that was
  // never filled.
  const auto it = map.is_object() ? map.find(key) : map.end();
  return !map.is_object() || it == map.end() ? QString() : jsonText(*it);
}

// The DHCP switch of a family: its bool, none when missing or not a bool.
std::optional<bool> batchFlag(const ordered_json &map, const char *key) {
  // Three outcomes matter to the callers: true, false and no answer. A switch stored as the number
  // 0 or the text "false" counts as no answer, not as off.
  const auto it = map.is_object() ? map.find(key) : map.end();
  if (!map.is_object() || it == map.end() || !it->is_boolean()) {
    return std::nullopt;
  }
  return it->get<bool>();
}

bool batchIsNetworkKey(const QString &key) {
  return utility_batch_send::networkKeys().contains(key) || utility_batch_send::hotspotKeys().contains(key);
}

// Keeps the order of the indexes: 0 and 2 give label(0), a comma and a space, then label(2).
QString joinedLabels(const QList<int> &indexes, const std::function<QString(int)> &label) {
  QStringList labels;
  for (int i : indexes) {
    labels << label(i);
  }
  return labels.join(QStringLiteral(", "));
}

}  // namespace top_bar_batch

namespace batch_send {

using nlohmann::ordered_json;
using top_bar_batch::batchText;
using utility_batch_send::BatchTargetIssue;
using utility_batch_send::UtilityBatchSendResult;

std::optional<BatchStaticWarning> batchStaticAddressWarning(const ordered_json &imported,
                                                            const QString &leadText) {
  // A family is static when its switch says so, or when the switch is missing and an
  // address is given (that address would be applied).
  auto isStatic = [&imported](const char *dhcpKey, const char *addressKey) {
    // A switch that is there decides alone. On with an address is not static; off without an
    // address is static and shows an empty address in the text; only a missing switch lets the
    // address decide.
    const std::optional<bool> dhcp = top_bar_batch::batchFlag(imported, dhcpKey);
    return dhcp ? !*dhcp : imported.is_object() && imported.contains(addressKey);
  };
  BatchStaticWarning warning;
  warning.ipv4Static = isStatic("isIpv4Dhcp", "ipv4Addr");
  warning.ipv6Static = isStatic("isIpv6Dhcp", "ipv6Addr");
  if (!warning.ipv4Static && !warning.ipv6Static) {
    return std::nullopt;
  }
  warning.text = leadText + QStringLiteral("\r\n");
  if (warning.ipv4Static) {
    warning.text +=
        QStringLiteral("IPV4:") + top_bar_batch::batchValue(imported, "ipv4Addr") + QStringLiteral("\r\n");
  }
  if (warning.ipv6Static) {
    warning.text += QStringLiteral("IPV6:") + top_bar_batch::batchValue(imported, "ipv6Addr");
  }
  return warning;
}

ordered_json batchPerPrinterEdits(const settings::UtilityFunctionController &controller) {
  const bool imported = controller.isImportPending();
  // For an import the source is its payload combined with the user's edits, otherwise the pending
  // edits alone. Pending edits that are not an object become an empty one, so the lookups below
  // can rely on an object.
  const ordered_json source =
      imported
          ? utility_function_controller::importPayloadWithEdits(globals::allProperty, globals::setProperty)
          : (globals::setProperty.is_object() ? globals::setProperty : ordered_json::object());
  // ordered_json keeps the order of insertion, so the sequence of the steps below is also the
  // order of the lines in the question.
  ordered_json edits = ordered_json::object();
  struct Family {
    const char *address;
    const char *dhcp;
    QSet<QString> edited;
  };
  const Family families[] = {{"ipv4Addr", "isIpv4Dhcp", controller.ipv4EditedKeys()},
                             {"ipv6Addr", "isIpv6Dhcp", controller.ipv6EditedKeys()}};
  for (const Family &family : families) {
    if (!source.contains(family.address)) {
      continue;
    }
    // The source's own switch outranks the one in globals::allProperty, even when it is not a
    // bool; the latter is asked only when the source has none.
    const std::optional<bool> dhcp = source.contains(family.dhcp)
                                         ? top_bar_batch::batchFlag(source, family.dhcp)
                                         : top_bar_batch::batchFlag(globals::allProperty, family.dhcp);
    // Stricter than batchStaticAddressWarning: with no usable switch the address does not count as
    // static here.
    const bool isStatic = dhcp.has_value() && !*dhcp;
    // In an import a static address counts in any case. Otherwise the user must have edited the
    // address itself, so one that is merely pending beside other network values raises no
    // question.
    if (isStatic && (imported || family.edited.contains(QString::fromLatin1(family.address)))) {
      edits[family.address] = source[family.address];
    }
  }
  // The device name needs no edit check: being in the source is enough.
  if (source.contains("deviceName")) {
    edits["deviceName"] = source["deviceName"];
  }
  return edits;
}

void confirmBatchPerPrinterEdits(std::function<void(QSet<QString>)> callback) {
  settings::UtilityFunctionController *controller = settings::controller();
  const ordered_json edits = controller ? batchPerPrinterEdits(*controller) : ordered_json::object();
  // A missing controller also ends here, since it yields no edits. Past this point the controller
  // is known to be non-null.
  if (edits.empty()) {
    callback({});
    return;
  }
  QStringList lines;
  if (controller->isImportPending() && (edits.contains("ipv4Addr") || edits.contains("ipv6Addr"))) {
    lines << batchText("staticIPTips");
  }
  lines << batchText("utilityBatchStaticIpMainOnly");
  // Filled in the same loop as the lines, so the keys excluded on cancel are exactly the values
  // the question shows.
  QSet<QString> keys;
  for (const auto &[key, value] : edits.items()) {
    keys.insert(QString::fromStdString(key));
    const QString label = key == "ipv4Addr"   ? QStringLiteral("IPV4")
                          : key == "ipv6Addr" ? QStringLiteral("IPV6")
                                              : batchText("DEF_LANG_DEVICE_NAME");
    lines << label + QStringLiteral(":") + jsonText(value);
  }
  // Both answers call back and let the batch go on; they differ only in the set handed over. The
  // handlers hold copies, so they do not depend on this call's locals.
  shell::ShowDialogTips(
      shell::Tips::customTips(QStringLiteral("0x001"), false, lines.join(QStringLiteral("\r\n"))),
      QStringLiteral("staticIP"), [callback] { callback({}); }, [callback, keys] { callback(keys); })
      .show();
}

void batchSendUtilitySettings(std::function<void(QSet<QString>)> run) {
  settings::UtilityFunctionController *controller = settings::controller();
  // A refusal by the controller ends the request before any question is asked.
  if (!controller || controller->rejectWhileBatchSending(QStringLiteral("batchSend"))) {
    return;
  }
  confirmBatchPerPrinterEdits([run](QSet<QString> excluded) {
    // Only fills the send parameter: multiSendToPrinter does not call it when onRun is given. Its
    // false result would end a run at the first printer.
    BatchFunction never = [](bool, bool, bool, bool) -> QCoro::Task<bool> { co_return false; };
    // The excluded keys travel inside onRun, because the picker's confirm passes no arguments.
    multiSendToPrinter(batchText("batchSend"), never, [run, excluded] { run(excluded); });
  });
}

QSet<QString> batchEffectiveKeys(const settings::UtilityFunctionController &controller,
                                 const ordered_json &pending, const QSet<QString> &excludedKeys) {
  const bool imported = controller.isImportPending();
  // The edits of the three groups are merged, so one lookup tells whether the user touched a
  // network key.
  const QSet<QString> edited =
      controller.ipv4EditedKeys() | controller.ipv6EditedKeys() | controller.hotspotEditedKeys();
  QSet<QString> keys;
  if (!pending.is_object()) {
    return keys;
  }
  for (const auto &[name, value] : pending.items()) {
    const QString key = QString::fromStdString(name);
    // Exclusion is tested first and therefore also applies to the keys of an import.
    if (excludedKeys.contains(key)) {
      continue;
    }
    // Take three pending keys: one outside the network groups, one edited network key and one
    // untouched network key. Ordinary edits yield the first two, an import all three.
    if (imported || !top_bar_batch::batchIsNetworkKey(key) || edited.contains(key)) {
      keys.insert(key);
    }
  }
  return keys;
}

bool passBatchSendPreflight(settings::UtilityFunctionController &controller,
                            const QSet<QString> &excludedKeys) {
  const bool imported = controller.isImportPending();
  if (imported) {
    // Writes the combined payload into the shared pending settings, so the checks below and later
    // readers see the import and the edits as one. It has to come before the emptiness check,
    // because an import may be pending with no edits.
    globals::setProperty =
        utility_function_controller::importPayloadWithEdits(globals::allProperty, globals::setProperty);
  }
  // Nothing pending stops the batch without a tip, and control values alone do not get past this
  // point.
  if (!globals::setProperty.is_object() || globals::setProperty.empty()) {
    return false;
  }
  const bool noControl = !globals::setControl.is_object() || globals::setControl.empty();
  // Pending control values are enough to go on, as exclusion concerns only the properties. If the
  // device name is the sole pending property and is excluded, with no control values, the user
  // gets the tip and the batch stops.
  if (noControl && batchEffectiveKeys(controller, globals::setProperty, excludedKeys).isEmpty()) {
    settingsUi().showTip(QStringLiteral("0x001"), false, batchText("utilitySendNoChanges"));
    return false;
  }
  return settings_pages::passPendingSendChecks(controller, imported);
}

QString batchPrinterLabel(const QList<PrinterEntry> &connected, int index) {
  // Indexes count from 0, so with three printers index 3 gives "#3" and -1 gives "#-1".
  if (index < 0 || index >= connected.size()) {
    return QStringLiteral("#") + QString::number(index);
  }
  const PrinterEntry &entry = connected.at(index);
  // An empty text falls through to the next key, so a printer without a name is shown by its IP.
  for (const char *key : {"name", "IP"}) {
    if (const QString text = entry.text(key); !text.isEmpty()) {
      return text;
    }
  }
  return entry.text("uid");
}

QString batchPrinterLabel(int index) {
  PrintersController *printers = batch_send::desktopPrinters();
  // The list is read anew at each call. Without one the empty list puts every index outside, and
  // the label becomes "#" and the index.
  return batchPrinterLabel(printers ? printers->connectedPrinterList : QList<PrinterEntry>{}, index);
}

QString batchTargetIssueText(BatchTargetIssue issue) {
  // Without a default label the compiler can warn when a new issue has no text here. The return
  // after the switch covers a value outside the enumeration.
  switch (issue) {
    case BatchTargetIssue::disconnected:
      return batchText("printerDisconnected");
    case BatchTargetIssue::loginFailed:
      return batchText("loginFailed");
    case BatchTargetIssue::hotspotIpInvalid:
      return hotspot_password_rule::hotspotIpGateMessage();
  }
  return {};
}

QString batchSendSummary(const UtilityBatchSendResult &result, int mainIndex,
                         const std::function<QString(int)> &label) {
  // An aborted batch reports this one text; the rest of the result is not looked at.
  if (result.aborted) {
    return batchText("connectFail");
  }
  QStringList lines;
  if (!result.failed.isEmpty()) {
    QStringList failed;
    for (int i : result.failed) {
      // A failed printer need not have an issue on record. With one only for the second of two,
      // the line reads "A, B (issue text)".
      const auto issue = result.issues.find(i);
      failed << (issue == result.issues.end()
                     ? label(i)
                     : label(i) + QStringLiteral(" (") + batchTargetIssueText(issue->second) +
                           QStringLiteral(")"));
    }
    lines << batchText("sendFail") + QStringLiteral(" ") + failed.join(QStringLiteral(", "));
  }
  if (!result.skippedLegacy.isEmpty()) {
    lines << batchText("utilityBatchSkippedOldPrinter") + QStringLiteral(" ") +
                 top_bar_batch::joinedLabels(result.skippedLegacy, label);
  }
  if (!result.noChanges.isEmpty()) {
    lines << batchText("utilitySendNoChanges") + QStringLiteral(": ") +
                 top_bar_batch::joinedLabels(result.noChanges, label);
  }
  // Which printers took the settings, by name: some but not all did.
  if (result.mainAppliedKept) {
    lines << i18n::fillParams(batchText("utilityBatchAppliedTo"),
                              {{QStringLiteral("names"), top_bar_batch::joinedLabels(result.sent, label)}});
  }
  if (result.excludedKept) {
    lines << batchText("utilityBatchExcludedKept");
  }
  if (result.mainUnchecked) {
    lines << label(mainIndex) + QStringLiteral(": ") + batchText("sendVerifyFail");
  }
  // Reported last and independently of the lines above, so a batch without failures can still end
  // with this notice.
  if (!result.returnedToMain) {
    lines << i18n::fillParams(batchText("utilityBatchReturnToMainFailed"),
                              {{QStringLiteral("name"), label(mainIndex)}});
  }
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace batch_send
