/*
 * Keeps one printer as a shared JSON object and reads mixed values from it. The value reads go
 * through find(), which adds no key when one is absent, while set(), remove() and merge() change
 * the map that all copies of the handle share. jsonText and jsonInteger do the conversions, so a
 * value taken out of an entry converts just as it does inside.
 */
#include "printers/printer_entry.h"

#include <cmath>

PrinterEntry::PrinterEntry()
    : _data(std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object())) {}

// Anything but an object is replaced by an empty one, because the keyed calls below rely on an
// object.
PrinterEntry::PrinterEntry(nlohmann::ordered_json values)
    : _data(std::make_shared<nlohmann::ordered_json>(values.is_object() ? std::move(values)
                                                                        : nlohmann::ordered_json::object())) {
}

bool PrinterEntry::contains(const char *key) const {
  return _data->contains(key);
}

// Gives a copy: changing it leaves the entry as it was, and set() is needed to store it back.
nlohmann::ordered_json PrinterEntry::value(const char *key) const {
  auto it = _data->find(key);
  return it == _data->end() ? nlohmann::ordered_json() : *it;
}

QString PrinterEntry::text(const char *key) const {
  auto it = _data->find(key);
  return it == _data->end() ? QString() : jsonText(*it);
}

std::optional<int> PrinterEntry::integer(const char *key) const {
  auto it = _data->find(key);
  return it == _data->end() ? std::nullopt : jsonInteger(*it);
}

bool PrinterEntry::isTrue(const char *key) const {
  auto it = _data->find(key);
  return it != _data->end() && it->is_boolean() && it->get<bool>();
}

// Can be const because the handle stays the same and only the map behind it changes, so a const
// copy of an entry can still be written through.
void PrinterEntry::set(const char *key, nlohmann::ordered_json value) const {
  (*_data)[key] = std::move(value);
}

void PrinterEntry::remove(const char *key) const {
  _data->erase(key);
}

void PrinterEntry::merge(const nlohmann::ordered_json &map) const {
  if (!map.is_object()) {
    return;
  }
  for (auto it = map.begin(); it != map.end(); ++it) {
    (*_data)[it.key()] = it.value();
  }
}

QString jsonText(const nlohmann::ordered_json &value) {
  if (value.is_null()) {
    return {};
  }
  if (value.is_string()) {
    return QString::fromStdString(value.get<std::string>());
  }
  return QString::fromStdString(value.dump());
}

// 3.9 gives 3 and -3.9 gives -3. The text " 12 " gives 12, but "3.5" gives none, as toInt takes
// whole numbers only; a bool gives none too.
std::optional<int> jsonInteger(const nlohmann::ordered_json &value) {
  if (value.is_number_integer()) {
    return static_cast<int>(value.get<qint64>());
  }
  if (value.is_number_float()) {
    const double number = value.get<double>();
    if (!std::isfinite(number)) {
      return std::nullopt;
    }
    return static_cast<int>(std::trunc(number));
  }
  if (value.is_string()) {
    bool ok = false;
    const int parsed = QString::fromStdString(value.get<std::string>()).trimmed().toInt(&ok);
    if (ok) {
      return parsed;
    }
  }
  return std::nullopt;
}

bool isSamePrinter(const PrinterEntry &a, const PrinterEntry &b) {
  if (a.sameAs(b)) {
    return true;
  }
  const QString uid = a.text("uid").toUpper();
  return !uid.isEmpty() && uid == b.text("uid").toUpper();
}
