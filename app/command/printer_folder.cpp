#include "command/printer_folder.h"

#include "core/json_redact.h"
#include "core/sdk_log.h"

#include <QStringList>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

using nlohmann::ordered_json;

// The listing comes from the printer, so every field it needs is checked.
const ordered_json &textField(const ordered_json &entry, const char *key) {
  if (!entry.is_object() || !entry.contains(key) || !entry.at(key).is_string()) {
    throw std::invalid_argument(std::string("invalid file listing entry: no text ") + key);
  }
  return entry.at(key);
}

// size of a folder row + size of one more file below it; integers stay integers.
ordered_json addSizes(const ordered_json &total, const ordered_json &more) {
  if (!total.is_number() || !more.is_number()) {
    throw std::invalid_argument("invalid file listing entry: size is not a number");
  }
  if (total.is_number_integer() && more.is_number_integer()) {
    return total.get<qint64>() + more.get<qint64>();
  }
  return total.get<double>() + more.get<double>();
}

}  // namespace

ordered_json PrinterFolder::folderInit() {
  return ordered_json{{"fileList", ordered_json::array()}};
}

int PrinterFolder::findFile(const ordered_json &folder, const QString &name) {
  if (!folder.is_object() || !folder.contains("fileList") || !folder.at("fileList").is_array()) {
    return -1;
  }
  const std::string wanted = name.toStdString();
  const ordered_json &rows = folder.at("fileList");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ordered_json &row = rows[i];
    if (row.is_object() && row.contains("name") && row.at("name").is_string() &&
        row.at("name").get_ref<const std::string &>() == wanted) {
      return int(i);
    }
  }
  return -1;
}

PrinterFolder::PrinterFolder(const ordered_json &listing) {
  sdk_func::debug(QStringLiteral("处理数据中"));
  _folders[kRootKey] = folderInit();
  const ordered_json *list = nullptr;
  if (listing.is_object() && listing.contains("fileList")) {
    list = &listing.at("fileList");
  }
  if (!list || !list->is_array()) {
    throw std::invalid_argument("invalid file listing: no fileList");
  }
  for (ordered_json entry : *list) {
    textField(entry, "name");
    QString changed = QString::fromStdString(textField(entry, "lastChangeTime").get<std::string>());
    changed.remove(QLatin1Char('\n'));
    entry["lastChangeTime"] = changed.toStdString();

    const QString name = QString::fromStdString(entry.at("name").get<std::string>());
    if (!name.contains(QLatin1Char('/'))) {
      entry["isfolder"] = false;
      _folders[kRootKey]["fileList"].push_back(entry);
      continue;
    }
    const QStringList parts = name.split(QLatin1Char('/'));
    std::string current = kRootKey;
    QStringList sofar;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
      const QString &part = parts[i];
      ordered_json &rows = _folders[current]["fileList"];
      const int found = findFile(_folders[current], part);
      if (found < 0) {
        entry["name"] = part.toStdString();
        entry["isfolder"] = true;
        rows.push_back(entry);
      } else {
        ordered_json &row = rows[std::size_t(found)];
        row["size"] = addSizes(row.value("size", ordered_json()), entry.value("size", ordered_json()));
      }
      sofar << part;
      const std::string key = (QStringLiteral("/") + sofar.join(QLatin1Char('/'))).toStdString();
      if (!_folders.contains(key)) {
        _folders[key] = folderInit();
      }
      current = key;
    }
    if (!parts.last().isEmpty()) {
      entry["name"] = parts.last().toStdString();
      entry["isfolder"] = false;
      _folders[current]["fileList"].push_back(entry);
    }
  }
  sdk_func::debug(core::redactedJsonText(_folders));
}

bool PrinterFolder::hasFolder(const QString &key) const {
  return _folders.contains(key.toStdString());
}

ordered_json PrinterFolder::folder(const QString &key) const {
  const std::string k = key.toStdString();
  return _folders.contains(k) ? _folders.at(k) : folderInit();
}
