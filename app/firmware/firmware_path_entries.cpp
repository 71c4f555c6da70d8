#include "firmware/firmware_path_entries.h"

#include "core/outside_json.h"

#include <QSet>

#include <nlohmann/json.hpp>

QString FirmwarePathEntry::toJson() const {
  nlohmann::ordered_json json{{"path", path.toStdString()}, {"selected", selected}};
  return QString::fromStdString(json.dump());
}

QString FirmwarePathEntry::toString() const {
  return QStringLiteral("FirmwarePathEntry(%1, selected=%2)")
      .arg(path, selected ? QStringLiteral("true") : QStringLiteral("false"));
}

namespace firmware_path_entries {

FirmwarePathEntries defaultFirmwarePathEntries() {
  return {FirmwarePathEntry{QString(), true}};
}

FirmwarePathEntries normalizeFirmwarePathEntries(const FirmwarePathEntries &entries) {
  FirmwarePathEntries out{FirmwarePathEntry{QString(), false}};
  QSet<QString> seen;
  std::optional<qsizetype> chosen;
  for (const FirmwarePathEntry &entry : entries) {
    if (entry.path.isEmpty()) {
      if (entry.selected && !chosen) {
        chosen = 0;
      }
      continue;
    }
    if (seen.contains(entry.path)) {
      continue;  // a later duplicate is dropped, selected or not
    }
    seen.insert(entry.path);
    out.append({entry.path, false});
    if (entry.selected && !chosen) {
      chosen = out.size() - 1;
    }
  }
  out[chosen.value_or(0)].selected = true;
  return out;
}

FirmwarePathEntries appendFirmwarePath(const FirmwarePathEntries &entries, const QString &path) {
  const QString trimmed = path.trimmed();
  if (trimmed.isEmpty()) {
    return normalizeFirmwarePathEntries(entries);
  }
  FirmwarePathEntries out;
  bool found = false;
  for (const FirmwarePathEntry &entry : entries) {
    const bool same = entry.path == trimmed;
    found = found || same;
    out.append(entry.copyWith(same));
  }
  if (!found) {
    out.append({trimmed, true});
  }
  return normalizeFirmwarePathEntries(out);
}

FirmwarePathEntries removeFirmwarePath(const FirmwarePathEntries &entries, int index) {
  FirmwarePathEntries list = normalizeFirmwarePathEntries(entries);
  if (index < 1 || index >= list.size()) {
    return list;  // the default entry stays
  }
  const bool wasSelected = list[index].selected;
  list.removeAt(index);
  return wasSelected ? selectFirmwarePath(list, 0) : normalizeFirmwarePathEntries(list);
}

FirmwarePathEntries selectFirmwarePath(const FirmwarePathEntries &entries, int index) {
  FirmwarePathEntries list = normalizeFirmwarePathEntries(entries);
  if (index < 0 || index >= list.size()) {
    index = 0;
  }
  for (qsizetype i = 0; i < list.size(); ++i) {
    list[i].selected = i == index;
  }
  return list;
}

QStringList encodeFirmwarePathEntries(const FirmwarePathEntries &entries) {
  QStringList out;
  for (const FirmwarePathEntry &entry : normalizeFirmwarePathEntries(entries)) {
    out << entry.toJson();
  }
  return out;
}

std::optional<FirmwarePathEntries> decodeFirmwarePathEntries(const std::optional<QStringList> &texts) {
  if (!texts || texts->isEmpty()) {
    return std::nullopt;
  }
  FirmwarePathEntries decoded;
  for (const QString &text : *texts) {
    // Stored by the program, but the preferences file is anyone's to edit.
    const nlohmann::ordered_json json = core::parseOutsideJson(text.toStdString());
    if (json.is_discarded() || !json.is_object()) {
      continue;
    }
    const auto path = json.find("path");
    if (path == json.end() || !path->is_string()) {
      continue;
    }
    const auto selected = json.find("selected");
    decoded.append({QString::fromStdString(path->get<std::string>()),
                    selected != json.end() && selected->is_boolean() && selected->get<bool>()});
  }
  if (decoded.isEmpty()) {
    return std::nullopt;
  }
  return normalizeFirmwarePathEntries(decoded);
}

FirmwarePathMigration migrateLegacyFirmwarePaths(const std::optional<QStringList> &flags,
                                                 const std::optional<QStringList> &paths) {
  QStringList kept;
  for (const QString &path : paths.value_or(QStringList{})) {
    if (!path.trimmed().isEmpty()) {
      kept << path.trimmed();
    }
  }
  if (kept.isEmpty()) {
    return {defaultFirmwarePathEntries(), false};
  }
  QList<bool> on;
  for (const QString &flag : flags.value_or(QStringList{})) {
    on << (flag == QLatin1String("1"));
  }
  bool defaultFlag = false;
  if (on.size() == kept.size() + 1) {
    defaultFlag = on.takeFirst();
  } else if (on.size() != kept.size()) {
    return {defaultFirmwarePathEntries(), true};
  }
  FirmwarePathEntries entries{FirmwarePathEntry{QString(), defaultFlag}};
  for (qsizetype i = 0; i < kept.size(); ++i) {
    entries.append({kept[i], on[i]});
  }
  return {normalizeFirmwarePathEntries(entries), false};
}

}  // namespace firmware_path_entries
