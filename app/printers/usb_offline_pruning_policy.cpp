/*
 * Sorts entries no longer found on USB into removals and shortened messages, walking from the last
 * index to the first to give the removals their order.
 */
#include "printers/usb_offline_pruning_policy.h"

UsbOfflinePruningPlan UsbOfflinePruningPolicy::plan(const QList<PrinterEntry> &entries,
                                                    const std::function<bool(const QString &)> &isPresent) {
  UsbOfflinePruningPlan result;
  for (auto i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
    const PrinterEntry &entry = entries[i];
    if (isPresent(entry.text("uid"))) {
      continue;
    }
    if (entry.integer("connectType") == 0) {
      // A missing name stays nullopt, distinct from an empty one.
      const nlohmann::ordered_json name = entry.value("name");
      result.removals.append({i, name.is_null() ? std::nullopt : std::optional<QString>(jsonText(name))});
      continue;
    }
    const nlohmann::ordered_json message = entry.value("message");
    if (!message.is_string()) {
      continue;
    }
    const QString text = jsonText(message);
    const qsizetype amp = text.indexOf(QStringLiteral(" &"));
    if (text.contains(QStringLiteral("USB")) && amp > 0) {
      result.messages.insert(i, text.left(amp));
    }
  }
  return result;
}
