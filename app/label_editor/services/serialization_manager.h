#pragma once

#include "core/outside_json.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A label document text that cannot be read as a document: not JSON, nested too
// deeply, or not an object.
class LabelDocumentFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The label document file (.znte): building the document map, merging it into the
// document last loaded from or saved to the same file, encoding, copying, checking a
// loaded map, and the fingerprint that stamps the phone editor's snapshot.
class SerializationManager {
 public:
  using Json = nlohmann::ordered_json;

  // Objects and arrays nested deeper than this are refused when a text is decoded.
  static constexpr int maxNestingDepth = core::kMaxOutsideJsonDepth;

  // "name", "version", "schemaVersion", "tag", "labelsetting", "widgetobjects", then
  // "dataLinking" and "rfid" when given (std::nullopt for none); merged for saving.
  // The new parts are taken by value: a caller that moves them in saves their copies.
  static Json serializeLabelEditor(std::optional<Json> dataLinking, Json labelSetting,
                                   const std::optional<Json> &mergeBase,
                                   const std::vector<Json> &preservedEntries, Json widgetObjects,
                                   std::optional<Json> rfid);
  // The map to save: the merge base without its reserved keys, then the new map's keys
  // in the new order, objects deep-merged, element entries by uuid, the spreadsheet
  // cache replaced.
  static Json _mergeForSave(Json document, const std::optional<Json> &mergeBase,
                            const std::vector<Json> &preservedEntries);
  static Json _deepMergeMaps(const Json &base, Json overlay);
  static Json _mergeWidgetObjects(Json newEntries, const Json &loadedEntries,
                                  const std::vector<Json> &preservedEntries);
  // A new map equal to the encoded and decoded one: non-finite numbers become null.
  static Json deepCopyJsonMap(const Json &map);
  // The same made of the map itself, which is used up.
  static Json deepCopyJsonMap(Json &&map);

  // Compact JSON; NaN and infinities as null, invalid text as U+FFFD.
  static std::string encodeLabelJson(const Json &map);
  // The value with every non-finite number replaced by null.
  static Json _jsonSafe(const Json &value);
  // Decodes a document text. Throws LabelDocumentFormatError for a text that is not
  // JSON or nests deeper than maxNestingDepth; the value may be of any type.
  static Json decodeLabelJson(const std::string &text);

  // The six shape checks of a loaded map; false (and a log line) at the first failure.
  static bool validateSerializedData(const Json &map);

  // SHA-256 (lower-case hex) of the canonical form of the document without
  // "mobileSnapshot".
  static QString standardContentFingerprint(const Json &document);
  // Objects with their keys sorted by UTF-16 code units, recursively.
  static Json _canonicalize(const Json &value);
  // The canonical JSON text of a canonical value: minimal escapes, integers in
  // decimal, reals in their shortest round-trip form with a fraction or an exponent.
  static std::string _canonicalText(const Json &value);
  static std::string _canonicalNumber(double value);

  static void attachMobileSnapshot(Json &document, const Json &snapshot);
  static bool canUseMobileSnapshot(const Json &document);

  // The eleven keys the serializer owns; a merge base loses them before the merge.
  static const std::vector<std::string> &reservedKeys();
};
