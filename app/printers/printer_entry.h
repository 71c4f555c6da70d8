#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

// One printer of the desktop printer lists: a map of text keys to mixed values. The
// map is shared, not copied: the connected list, the connection-status holder and
// the connect paths hold the same entry, so a change made through one is seen
// through the others. Copying a PrinterEntry copies the handle; clone() copies the
// values.
class PrinterEntry {
 public:
  PrinterEntry();
  explicit PrinterEntry(nlohmann::ordered_json values);

  nlohmann::ordered_json &json() const { return *_data; }
  PrinterEntry clone() const { return PrinterEntry(*_data); }
  bool sameAs(const PrinterEntry &other) const { return _data == other._data; }

  bool isEmpty() const { return _data->empty(); }
  bool contains(const char *key) const;
  // The value, or null when absent.
  nlohmann::ordered_json value(const char *key) const;
  // The value as text: a text as it is, a number or bool as JSON, absent or null as
  // the empty text.
  QString text(const char *key) const;
  // A number truncated to an int, or a text holding an integer; none otherwise.
  std::optional<int> integer(const char *key) const;
  // True only for the bool true.
  bool isTrue(const char *key) const;

  void set(const char *key, nlohmann::ordered_json value) const;
  void remove(const char *key) const;
  // Every key of the map, replacing a key of the same name.
  void merge(const nlohmann::ordered_json &map) const;
  // Empties the shared map (every holder sees an empty entry).
  void clear() const { *_data = nlohmann::ordered_json::object(); }

 private:
  std::shared_ptr<nlohmann::ordered_json> _data;
};

// Whether two entries stand for one printer: the same entry, or equal uids in any case
// of letters. An empty uid matches no other entry.
bool isSamePrinter(const PrinterEntry &a, const PrinterEntry &b);

// Text of a JSON value with the same rules as PrinterEntry::text.
QString jsonText(const nlohmann::ordered_json &value);
// An int from a JSON value with the same rules as PrinterEntry::integer.
std::optional<int> jsonInteger(const nlohmann::ordered_json &value);
