/*
 * Builds, merges, encodes, decodes and checks label documents held as ordered JSON, and stamps
 * them with a content hash. A save builds the new document and lays it over the last loaded one,
 * so that keys this code does not own survive. The hash path sorts the keys, writes one exact text
 * and takes its SHA-256; attaching a snapshot stores that hash, and the later check computes it
 * again. A stamp therefore has to be made after the last change to the rest of the document. No
 * function keeps document state between calls.
 */
#include "label_editor/services/serialization_manager.h"

#include "core/logger.h"
#include "core/outside_json.h"
#include "core/sdk_log.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace serialization_manager_detail {

using Json = nlohmann::ordered_json;

// The stamp lies inside "mobileSnapshot", which the fingerprint leaves out, so writing it does not
// change the hash it records.
const char *const kFingerprintKey = "_znteStandardContentFingerprint";

bool isObject(const Json *value) {
  return value != nullptr && value->is_object();
}

const Json *member(const Json &map, const std::string &key) {
  // A non-object gives nullptr like a missing key, so callers can pass any value. A key that holds
  // null gives a pointer to that null. The pointer goes into the map and must not be used after
  // the map changes.
  if (!map.is_object())
    return nullptr;
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

void makeSafeInPlace(Json &value) {
  switch (value.type()) {
    // Only floats can be NaN or infinite; integers, texts and booleans stay as they are.
    case Json::value_t::number_float:
      if (!std::isfinite(value.get<double>()))
        value = nullptr;
      break;
    case Json::value_t::object:
    case Json::value_t::array:
      for (auto &child : value)
        makeSafeInPlace(child);
      break;
    default:
      break;
  }
}

std::u16string utf16Key(const std::string &key) {
  // Sorting needs UTF-16 units because their order differs from that of UTF-8 bytes: U+1F600
  // starts with the unit D83D and sorts before U+FF5E, although its first byte F0 is above EF.
  const QString text = QString::fromStdString(key);
  return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<size_t>(text.size()));
}

void appendCanonicalString(std::string &out, const std::string &text) {
  static const char hex[] = "0123456789abcdef";
  out.push_back('"');
  for (const char ch : text) {
    // Where char is signed, a UTF-8 byte from 0x80 up would be negative and pass the test for
    // control characters below; as unsigned it is copied unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 0xF]);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

void appendCanonical(std::string &out, const Json &value) {
  switch (value.type()) {
    case Json::value_t::object: {
      out.push_back('{');
      bool first = true;
      // Keys are written in the order they are stored. Equal content gives equal text only if
      // _canonicalize has sorted them first.
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first)
          out.push_back(',');
        first = false;
        appendCanonicalString(out, it.key());
        out.push_back(':');
        appendCanonical(out, it.value());
      }
      out.push_back('}');
      break;
    }
    case Json::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const auto &element : value) {
        if (!first)
          out.push_back(',');
        first = false;
        appendCanonical(out, element);
      }
      out.push_back(']');
      break;
    }
    case Json::value_t::string:
      appendCanonicalString(out, value.get_ref<const std::string &>());
      break;
    // Integers and reals stay distinct: the integer 1 is written as 1 and the real 1.0 as 1.0, so
    // changing a number's type changes the fingerprint.
    case Json::value_t::number_float:
      out += SerializationManager::_canonicalNumber(value.get<double>());
      break;
    case Json::value_t::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      break;
    case Json::value_t::number_unsigned:
      out += std::to_string(value.get<std::uint64_t>());
      break;
    case Json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      break;
    default:
      out += "null";
  }
}

}  // namespace serialization_manager_detail

using serialization_manager_detail::isObject;
using serialization_manager_detail::member;

const std::vector<std::string> &SerializationManager::reservedKeys() {
  static const std::vector<std::string> keys{"name",          "version",         "schemaVersion", "tag",
                                             "labelsetting",  "widgetobjects",   "dataLinking",   "rfid",
                                             "computerFiles", "printAndPreview", "globalCommand"};
  return keys;
}

SerializationManager::Json SerializationManager::serializeLabelEditor(
    std::optional<Json> dataLinking, Json labelSetting, const std::optional<Json> &mergeBase,
    const std::vector<Json> &preservedEntries, Json widgetObjects, std::optional<Json> rfid) {
  // The map keeps insertion order, so the order of these assignments is the key order of the file
  // when there is no merge base.
  Json document = Json::object();
  document["name"] = "Label Editor File";
  document["version"] = "1.0";
  document["schemaVersion"] = 2;
  document["tag"] = ".znte";
  document["labelsetting"] = std::move(labelSetting);
  document["widgetobjects"] = std::move(widgetObjects);
  if (dataLinking)
    document["dataLinking"] = std::move(*dataLinking);
  if (rfid)
    document["rfid"] = std::move(*rfid);
  return _mergeForSave(std::move(document), mergeBase, preservedEntries);
}

SerializationManager::Json SerializationManager::_mergeForSave(Json document,
                                                               const std::optional<Json> &mergeBase,
                                                               const std::vector<Json> &preservedEntries) {
  // With no base to merge into, the preserved entries are appended after the new ones, without
  // comparing uuids.
  if (!mergeBase || !mergeBase->is_object()) {
    Json &entries = document["widgetobjects"];
    if (entries.is_array())
      for (const Json &entry : preservedEntries)
        entries.push_back(deepCopyJsonMap(entry));
    return document;
  }
  const Json &base = *mergeBase;
  Json result = Json::object();
  const auto &reserved = reservedKeys();
  // A reserved key comes back only through the new document. If dataLinking was not given, the
  // base's old dataLinking is gone from the result too.
  for (auto it = base.begin(); it != base.end(); ++it)
    if (std::find(reserved.begin(), reserved.end(), it.key()) == reserved.end())
      result[it.key()] = it.value();
  // The spreadsheet cache is replaced, never merged: sheets of an older cache go.
  std::optional<Json> newCache;
  // Copied before the loop below moves the values out of the document. When the new linking has no
  // cache, newCache stays empty and the deep merge keeps the base's cache.
  const Json *newLinking = member(document, "dataLinking");
  if (isObject(newLinking) && newLinking->contains("excelDataCache"))
    newCache = newLinking->at("excelDataCache");
  for (auto it = document.begin(); it != document.end(); ++it) {
    const Json *old = member(base, it.key());
    if (it.key() == "widgetobjects" && it->is_array() && old != nullptr && old->is_array())
      result[it.key()] = _mergeWidgetObjects(std::move(it.value()), *old, preservedEntries);
    else if (it->is_object() && isObject(old))
      result[it.key()] = _deepMergeMaps(*old, std::move(it.value()));
    else
      result[it.key()] = std::move(it.value());
  }
  // Overwrites the merged cache, in which sheets missing from the new one would still be present.
  if (newCache && result.contains("dataLinking") && result["dataLinking"].is_object())
    result["dataLinking"]["excelDataCache"] = std::move(*newCache);
  return result;
}

namespace serialization_manager_detail {

// Appends a key the object does not hold yet, without the object's linear key search.
void appendNew(Json &object, const std::string &key, Json value) {
  // The ordered map derives from a vector of pairs, so the cast reaches its plain append. The
  // caller must be sure that the key is new, since a second one would be stored as a duplicate.
  auto &items =
      static_cast<std::vector<std::pair<const std::string, Json>> &>(object.get_ref<Json::object_t &>());
  items.emplace_back(key, std::move(value));
}

// The base's keys in its order, each with the overlay's value (objects of both merged
// again), then the overlay's new keys in its order. One pass over each: the keys of an
// object are unique, so nothing needs the object's linear lookup.
Json mergeMaps(const Json &base, Json &&overlay) {
  // Both arguments must be objects; get_ref throws for any other type. Only the values are moved
  // out of the overlay, so its keys stay readable to the end.
  auto &overlayItems =
      static_cast<std::vector<std::pair<const std::string, Json>> &>(overlay.get_ref<Json::object_t &>());
  std::vector<bool> taken(overlayItems.size(), false);
  // The overlay usually lists the base's keys in the same order: a key is looked for at
  // the next position first, and in an index of the overlay only when it is not there.
  std::unordered_map<std::string_view, size_t> index;
  const auto overlayPosition = [&](const std::string &key, size_t expected) -> std::optional<size_t> {
    // With base a, b, c and overlay a, x, b: a is found at 0, b is expected at 1 but found at 2
    // through the index, and c is not found. The result is a, b, c, x, with c's value from the
    // base.
    if (expected < overlayItems.size() && overlayItems[expected].first == key)
      return expected;
    // Built at the first miss only, so objects with matching key order never pay for it. Its views
    // point into the overlay's keys, which neither move nor change during the merge.
    if (index.empty())
      for (size_t i = 0; i < overlayItems.size(); ++i)
        index.emplace(overlayItems[i].first, i);
    const auto found = index.find(key);
    if (found == index.end())
      return std::nullopt;
    return found->second;
  };
  Json result = Json::object();
  result.get_ref<Json::object_t &>().reserve(base.size() + overlay.size());
  size_t next = 0;
  for (auto it = base.begin(); it != base.end(); ++it) {
    const std::optional<size_t> position = overlayPosition(it.key(), next);
    if (!position) {
      // A key absent from the overlay is kept, so a merge cannot delete anything from the base.
      appendNew(result, it.key(), it.value());
      continue;
    }
    next = *position + 1;
    taken[*position] = true;
    Json &value = overlayItems[*position].second;
    // Arrays are not merged but replaced whole, and a null in the overlay replaces the base's
    // value as well.
    if (it->is_object() && value.is_object())
      appendNew(result, it.key(), mergeMaps(it.value(), std::move(value)));
    else
      appendNew(result, it.key(), std::move(value));
  }
  for (size_t i = 0; i < overlayItems.size(); ++i)
    if (!taken[i])
      appendNew(result, overlayItems[i].first, std::move(overlayItems[i].second));
  return result;
}

}  // namespace serialization_manager_detail

SerializationManager::Json SerializationManager::_deepMergeMaps(const Json &base, Json overlay) {
  // With either side not an object there is nothing to merge key by key, and the overlay wins
  // unchanged.
  if (!base.is_object() || !overlay.is_object())
    return overlay;
  return serialization_manager_detail::mergeMaps(base, std::move(overlay));
}

SerializationManager::Json SerializationManager::_mergeWidgetObjects(
    Json newEntries, const Json &loadedEntries, const std::vector<Json> &preservedEntries) {
  // The first loaded entry of each non-empty uuid.
  std::unordered_map<std::string, const Json *> loadedByUuid;
  for (const Json &entry : loadedEntries) {
    const Json *uuid = member(entry, "uuid");
    // Stores pointers into loadedEntries, which has to stay unchanged until the merge ends. For a
    // repeated uuid, emplace keeps the pointer already there.
    if (uuid != nullptr && uuid->is_string() && !uuid->get_ref<const std::string &>().empty())
      loadedByUuid.emplace(uuid->get<std::string>(), &entry);
  }
  Json result = Json::array();
  std::unordered_set<std::string> uuids;
  for (Json &entry : newEntries) {
    const Json *uuid = member(entry, "uuid");
    if (uuid != nullptr && uuid->is_string()) {
      // Copied out because the entry is moved from below. The lookup comes before the insert,
      // which uses up the id.
      std::string id = uuid->get<std::string>();
      const auto loaded = loadedByUuid.find(id);
      // Recorded even when no loaded entry matches, so that a preserved entry with the same uuid
      // is left out below.
      uuids.insert(std::move(id));
      if (loaded != loadedByUuid.end()) {
        // Fields of the loaded entry that the new one lacks survive the save.
        result.push_back(_deepMergeMaps(*loaded->second, std::move(entry)));
        continue;
      }
    }
    result.push_back(std::move(entry));
  }
  // The new entry wins over a preserved one with its uuid; a preserved entry without a text uuid
  // cannot be compared and is added. A loaded entry found in neither list is not written, so a
  // removed element does not return.
  for (const Json &entry : preservedEntries) {
    const Json *uuid = member(entry, "uuid");
    if (uuid == nullptr || !uuid->is_string() || uuids.count(uuid->get<std::string>()) == 0)
      result.push_back(deepCopyJsonMap(entry));
  }
  return result;
}

SerializationManager::Json SerializationManager::deepCopyJsonMap(const Json &map) {
  return _jsonSafe(map);
}

SerializationManager::Json SerializationManager::deepCopyJsonMap(Json &&map) {
  // Takes over the storage, so a large tree is walked once but not copied.
  Json made = std::move(map);
  serialization_manager_detail::makeSafeInPlace(made);
  return made;
}

SerializationManager::Json SerializationManager::_jsonSafe(const Json &value) {
  Json copy = value;
  serialization_manager_detail::makeSafeInPlace(copy);
  return copy;
}

std::string SerializationManager::encodeLabelJson(const Json &map) {
  // The writer already writes non-finite numbers as null; text that is not valid
  // UTF-8 (lone surrogates turned into bytes) becomes U+FFFD instead of failing.
  return map.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

SerializationManager::Json SerializationManager::decodeLabelJson(const std::string &text) {
  // Checked on the raw text before a tree exists. The copy, merge and canonical functions recurse
  // once per level, so this limit also bounds their stack depth for decoded documents.
  if (core::jsonNestsDeeperThan(text, maxNestingDepth))
    throw LabelDocumentFormatError("the document nests deeper than " + std::to_string(maxNestingDepth) +
                                   " levels");
  std::string why;
  Json value = core::parseOutsideJson(text, &why);
  // The parser reports failure through a discarded value; its reason becomes the text of the
  // exception.
  if (value.is_discarded())
    throw LabelDocumentFormatError(why);
  return value;
}

bool SerializationManager::validateSerializedData(const Json &map) {
  try {
    if (!map.is_object())
      return false;
    // Comes first because the at() calls for these keys further down throw when a key is missing.
    for (const char *key : {"name", "version", "tag", "labelsetting", "widgetobjects"})
      if (!map.contains(key))
        return false;
    const Json &version = map.at("version");
    // The version has to be the text "1.0"; the number 1.0 is refused, though the log line shows
    // the same characters.
    if (!version.is_string() || version.get<std::string>() != "1.0") {
      const QString shown = version.is_string() ? QString::fromStdString(version.get<std::string>())
                                                : QString::fromStdString(version.dump());
      sdk_func::warning(QStringLiteral("Unsupported version: ") + shown);
      return false;
    }
    // Any whole number passes, 3 as well as 2, but 2.0 is a float and is refused.
    if (map.contains("schemaVersion") && !map.at("schemaVersion").is_number_integer())
      return false;
    if (!map.at("labelsetting").is_object() || !map.at("widgetobjects").is_array())
      return false;
    for (const char *key : {"dataLinking", "rfid", "computerFiles", "printAndPreview"})
      if (map.contains(key) && !map.at(key).is_object())
        return false;
    if (map.contains("globalCommand") && !map.at("globalCommand").is_string())
      return false;
    return true;
  } catch (const std::exception &error) {
    const QString text = QString::fromUtf8(error.what());
    Logger::error(QStringLiteral("Error validating serialized data: ") + text, text);
    return false;
  }
}

SerializationManager::Json SerializationManager::_canonicalize(const Json &value) {
  if (value.is_object()) {
    // Pairs each sort key with an iterator, so sorting moves no values.
    std::vector<std::pair<std::u16string, Json::const_iterator>> keys;
    keys.reserve(value.size());
    for (auto it = value.begin(); it != value.end(); ++it)
      keys.emplace_back(serialization_manager_detail::utf16Key(it.key()), it);
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    Json result = Json::object();
    // Insertion order is kept, so adding the keys in sorted order is what fixes their order in the
    // text.
    for (const auto &[key, it] : keys)
      result[it.key()] = _canonicalize(it.value());
    return result;
  }
  if (value.is_array()) {
    Json result = Json::array();
    // The order of an array is content and stays; only objects inside it are sorted.
    for (const Json &element : value)
      result.push_back(_canonicalize(element));
    return result;
  }
  return value;
}

std::string SerializationManager::_canonicalNumber(double value) {
  // The encoder writes such numbers as null too, so the fingerprint is the same before saving and
  // after loading.
  if (!std::isfinite(value))
    return "null";
  // Handled apart because value < 0 is false for negative zero and would lose its sign.
  if (value == 0)
    return std::signbit(value) ? "-0.0" : "0.0";
  // Shortest round-trip digits d1.d2...dk and the decimal exponent e (value = d1.d2.. x 10^e).
  char buffer[64];
  // Without a precision, to_chars gives the fewest digits that read back as the same double. The
  // sign is left out here and added to out below.
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific);
  const std::string scientific(buffer, written.ptr);
  const size_t ePos = scientific.find('e');
  std::string digits = scientific.substr(0, ePos);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  // stoi accepts the sign and leading zeros: 1234.5 is written as 1.2345e+03, which gives the
  // digits 12345, exponent 3, k = 5 and n = 4.
  const int exponent = std::stoi(scientific.substr(ePos + 1));
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // position of the decimal point after the first n digits
  std::string out = value < 0 ? "-" : "";
  if (k <= n && n <= 21) {
    // Whole numbers: 1500 has the digits 15 and n = 4, so two zeros are added and the result is
    // 1500.0. The ".0" marks it as a real.
    out += digits + std::string(static_cast<size_t>(n - k), '0') + ".0";
  } else if (0 < n && n <= 21) {
    // The point falls inside the digits: 12345 with n = 4 gives 1234.5.
    out += digits.substr(0, static_cast<size_t>(n)) + "." + digits.substr(static_cast<size_t>(n));
  } else if (-6 < n && n <= 0) {
    // Small numbers: 0.00012 has the digits 12 and n = -3, so three zeros follow the point.
    out += "0." + std::string(static_cast<size_t>(-n), '0') + digits;
  } else {
    // Outside those ranges an exponent is used: 1e21 has n = 22 and gives 1e+21, and 1.5e-7 has n
    // = -6 and gives 1.5e-7.
    out += digits.substr(0, 1);
    if (k > 1)
      out += "." + digits.substr(1);
    out += "e";
    out += (n - 1 >= 0 ? "+" : "-") + std::to_string(std::abs(n - 1));
  }
  return out;
}

std::string SerializationManager::_canonicalText(const Json &value) {
  std::string out;
  serialization_manager_detail::appendCanonical(out, value);
  return out;
}

QString SerializationManager::standardContentFingerprint(const Json &document) {
  Json standard = Json::object();
  // Only the top-level "mobileSnapshot" is skipped; the same key deeper down counts as content. A
  // document that is not an object hashes like an empty one.
  if (document.is_object())
    for (auto it = document.begin(); it != document.end(); ++it)
      if (it.key() != "mobileSnapshot")
        standard[it.key()] = it.value();
  const std::string text = _canonicalText(_canonicalize(standard));
  // fromRawData does not copy, so text must outlive the hash call, as it does here.
  return QString::fromLatin1(
      QCryptographicHash::hash(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())),
                               QCryptographicHash::Sha256)
          .toHex());
}

void SerializationManager::attachMobileSnapshot(Json &document, const Json &snapshot) {
  // Copied before the document is touched, so the snapshot may itself be a part of that document.
  Json copy = deepCopyJsonMap(snapshot);
  // A snapshot of another type becomes an empty object, because the stamp needs an object to be
  // stored in.
  if (!copy.is_object())
    copy = Json::object();
  copy[serialization_manager_detail::kFingerprintKey] = standardContentFingerprint(document).toStdString();
  document["mobileSnapshot"] = std::move(copy);
}

bool SerializationManager::canUseMobileSnapshot(const Json &document) {
  const Json *snapshot = member(document, "mobileSnapshot");
  if (!isObject(snapshot))
    return false;
  const Json *stamp = member(*snapshot, serialization_manager_detail::kFingerprintKey);
  if (stamp == nullptr || !stamp->is_string() || stamp->get_ref<const std::string &>().empty())
    return false;
  // The hash is computed from the whole document at each call. Any edit outside the snapshot since
  // stamping, such as a changed labelsetting value, makes the two differ and the answer false.
  return QString::fromStdString(stamp->get<std::string>()) == standardContentFingerprint(document);
}
