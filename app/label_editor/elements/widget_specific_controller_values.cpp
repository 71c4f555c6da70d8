// The common part of an element's stored values: writing it and restoring it.
#include "label_editor/elements/stored_values.h"
#include "label_editor/elements/widget_specific_controller.h"

#include "core/logger.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/models/data_link/link_information.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;

// A present, non-null value of the map, or nothing.
const Json *storedValue(const Json &map, const char *key) {
  // A missing key and a null are treated alike, and this is what lets the readers below leave a
  // field at its current value. The pointer refers into the map, so it must not outlive it.
  const auto it = map.find(key);
  if (it == map.end() || it->is_null())
    return nullptr;
  return &*it;
}

// Wrong types are reported by exception with the key in the text. The readers rely on this not
// returning, because they convert the value right after the check.
[[noreturn]] void throwStoredType(const char *key, const char *expected) {
  throw std::invalid_argument(std::string("\"") + key + "\" is not " + expected);
}

void readStoredString(const Json &map, const char *key, QString &field) {
  if (const Json *value = storedValue(map, key)) {
    if (!value->is_string())
      throwStoredType(key, "a string");
    field = QString::fromStdString(value->get<std::string>());
  }
}

void readStoredBool(const Json &map, const char *key, bool &field) {
  if (const Json *value = storedValue(map, key)) {
    if (!value->is_boolean())
      throwStoredType(key, "a bool");
    field = value->get<bool>();
  }
}

// A whole number written as a real, such as 2.0, is not an integer to this check and throws, while
// the readers of reals accept both forms.
void readStoredInt(const Json &map, const char *key, int &field) {
  if (const Json *value = storedValue(map, key)) {
    if (!value->is_number_integer())
      throwStoredType(key, "an integer");
    field = value->get<int>();
  }
}

// Reals accept an integer of the same value, as every reader of the project does.
double storedNumber(const Json &value, const char *key) {
  if (!value.is_number())
    throwStoredType(key, "a number");
  // Reals all pass through the range check, so a huge or non-finite number cannot reach a
  // coordinate or size.
  return stored_values::withinRange(value.get<double>(), key);
}

void readStoredDouble(const Json &map, const char *key, double &field) {
  if (const Json *value = storedValue(map, key))
    field = storedNumber(*value, key);
}

// The text form of any stored value: a string as it stands, anything else as JSON.
QString storedText(const Json &value) {
  // Dumping a string as JSON would wrap it in quotes. Taken this way, the text "12" and the number
  // 12 both come out as 12.
  if (value.is_string())
    return QString::fromStdString(value.get<std::string>());
  return QString::fromStdString(value.dump());
}

}  // namespace

namespace stored_values {

// Accepts magnitudes up to and including kMaxMagnitude, on either side of zero. The negated test
// makes NaN fail as well, since a comparison with NaN is false.
double withinRange(double value, const char *key) {
  if (!(std::abs(value) <= kMaxMagnitude))
    throw std::invalid_argument(std::string("\"") + key + "\" is outside the label's range");
  return value;
}

// This and the two functions after it open the private readers to other code, with the same rules:
// an absent or null value leaves the field alone and a wrong type throws.
void readBool(const Json &map, const char *key, bool &field) {
  readStoredBool(map, key, field);
}

void readDouble(const Json &map, const char *key, double &field) {
  readStoredDouble(map, key, field);
}

void readInt(const Json &map, const char *key, int &field) {
  readStoredInt(map, key, field);
}

}  // namespace stored_values

// Collects the shared fields into one object, in the order they are added here. The keys must
// match those in applyCommonValues, where an unknown or missing key is passed over without an
// error.
Json WidgetSpecificController::buildCommonCopyValues() const {
  Json values = Json::object();
  // Written but not read back by applyCommonValues, so restoring these values does not give the
  // element another's identity. The same holds for widgetType, displayWidth, displayHeight and
  // displayData.
  values["uuid"] = _uuid.toStdString();
  values["icon"] = _icon.toStdString();
  values["widgetType"] = labelWidgetType().widgetType().toStdString();
  values["name"] = _name.toStdString();
  values["description"] = _description.toStdString();
  values["fontFamily"] = _fontFamily.toStdString();
  values["fontSize"] = _fontSize.toStdString();
  values["charTemplate"] = _charTemplate.toStdString();
  values["pageIndex"] = _pageIndex;
  values["height"] = _height;
  values["width"] = _width;
  values["xPos"] = _xPos;
  values["yPos"] = _yPos;
  values["border"] = _border;
  values["rotation"] = _rotation;
  values["displayWidth"] = displayWidth();
  values["displayHeight"] = displayHeight();
  // The position is written in two forms, canvas coordinates as xPos and yPos and these relative
  // ones. The restore prefers these, so an element keeps its place on the label even if the label
  // lies elsewhere on the canvas.
  values["displayXPos"] = displayXPos();
  values["displayYPos"] = displayYPos();
  values["displayData"] = displayData().toStdString();
  values["isGrouped"] = _isGrouped;
  values["isLocked"] = _isLocked;
  values["isVisible"] = _isVisible;
  values["textBackReverse"] = _textBackReverse;
  values["enableCharTemplate"] = _enableCharTemplate;
  values["isMirrorHorizontal"] = _isMirrorHorizontal;
  values["isMirrorVertical"] = _isMirrorVertical;
  values["expandFromCenter"] = _expandFromCenter;
  values["filterMode"] = _pipeline.filterMode;
  values["filterCustomChars"] = _pipeline.filterCustomChars.toStdString();
  values["trimLeftSpaces"] = _pipeline.trimLeftSpaces;
  values["trimRightSpaces"] = _pipeline.trimRightSpaces;
  values["discardLeftEnabled"] = _pipeline.discardLeftEnabled;
  values["discardLeftCount"] = _pipeline.discardLeftCount;
  values["discardRightEnabled"] = _pipeline.discardRightEnabled;
  values["discardRightCount"] = _pipeline.discardRightCount;
  values["keepLeftEnabled"] = _pipeline.keepLeftEnabled;
  values["keepLeftCount"] = _pipeline.keepLeftCount;
  values["keepRightEnabled"] = _pipeline.keepRightEnabled;
  values["keepRightCount"] = _pipeline.keepRightCount;
  values["minCharCountEnabled"] = _pipeline.minCharCountEnabled;
  values["minCharCount"] = _pipeline.minCharCount;
  values["padDirection"] = _pipeline.padDirection;
  values["padChars"] = _pipeline.padChars.toStdString();
  values["maxCharCountEnabled"] = _pipeline.maxCharCountEnabled;
  values["maxCharCount"] = _pipeline.maxCharCount;
  values["maxTruncateSide"] = _pipeline.maxTruncateSide;
  values["selectedAngle"] = _selectedAngle;
  Json group = Json::array();
  for (const QString &id : _groupWith)
    group.push_back(id.toStdString());
  values["groupWith"] = std::move(group);
  Json offset = Json::array();
  for (double step : _leastOffset)
    offset.push_back(step);
  values["leastOffset"] = std::move(offset);
  Json links = Json::array();
  // Entries are used without a null check, so the list must hold no empty pointers;
  // applyCommonValues keeps to this by skipping links that could not be created.
  for (const auto &link : _dataLinkers)
    links.push_back(link->toJson());
  values["dataLinkers"] = std::move(links);
  // Stored as the enum's number, so reordering TextAlign would change the meaning of values
  // already saved.
  values["textAlign"] = int(_textAlign);
  return values;
}

// Overwrites the fields for which a value is present and keeps the rest. Fields are assigned one
// after another, so a wrong type throws with the earlier ones already changed. Nothing is
// announced to listeners here.
void WidgetSpecificController::applyCommonValues(const Json &values) {
  readStoredString(values, "icon", _icon);
  readStoredString(values, "name", _name);
  readStoredString(values, "description", _description);
  readStoredString(values, "fontFamily", _fontFamily);
  readStoredString(values, "charTemplate", _charTemplate);

  // The size is held as text and may be stored as text or number. It replaces the old one only if
  // it parses to a finite number: "abc" and "inf" are passed over without an error, while " 12 "
  // is accepted and kept with its spaces.
  if (const Json *size = storedValue(values, "fontSize")) {
    const QString text = storedText(*size);
    bool ok = false;
    const double parsed = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(parsed))
      _fontSize = text;
  }

  readStoredInt(values, "pageIndex", _pageIndex);
  // Height and width have to be restored before the positions, because restoreAnchor looks at
  // their signs.
  readStoredDouble(values, "height", _height);
  readStoredDouble(values, "width", _width);

  // Positions are stored relative to the label's top-left corner.
  const QPointF label = _editor ? _editor->settingsManager()->getLabelPosition() : QPointF();
  const auto restoreAnchor = [&values](const char *displayKey, const char *key, double labelEdge, double size,
                                       double &anchor) {
    // The relative position is in millimetres, so it is scaled to canvas units and added to the
    // label's edge. Without an editor that edge is 0.
    if (const Json *shown = storedValue(values, displayKey)) {
      anchor = labelEdge + storedNumber(*shown, displayKey) * canvas_units::perMm;
      // The relative position is that of the lower edge, but with a negative size the anchor is
      // the opposite one. Subtracting the negative size moves it there: edge 100, shown 0 and size
      // -30 give 130.
      if (size < 0)
        anchor -= size;
    } else {
      // The fallback value is already a canvas coordinate, so the label's edge is not added to it.
      readStoredDouble(values, key, anchor);
    }
  };
  restoreAnchor("displayXPos", "xPos", label.x(), _width, _xPos);
  restoreAnchor("displayYPos", "yPos", label.y(), _height, _yPos);

  readStoredDouble(values, "border", _border);
  readStoredDouble(values, "rotation", _rotation);

  readStoredBool(values, "isGrouped", _isGrouped);
  readStoredBool(values, "isLocked", _isLocked);
  readStoredBool(values, "isVisible", _isVisible);
  readStoredBool(values, "textBackReverse", _textBackReverse);
  readStoredBool(values, "enableCharTemplate", _enableCharTemplate);
  readStoredBool(values, "isMirrorHorizontal", _isMirrorHorizontal);
  readStoredBool(values, "isMirrorVertical", _isMirrorVertical);
  readStoredBool(values, "expandFromCenter", _expandFromCenter);

  readStoredInt(values, "filterMode", _pipeline.filterMode);
  readStoredString(values, "filterCustomChars", _pipeline.filterCustomChars);
  readStoredBool(values, "trimLeftSpaces", _pipeline.trimLeftSpaces);
  readStoredBool(values, "trimRightSpaces", _pipeline.trimRightSpaces);
  readStoredBool(values, "discardLeftEnabled", _pipeline.discardLeftEnabled);
  readStoredInt(values, "discardLeftCount", _pipeline.discardLeftCount);
  readStoredBool(values, "discardRightEnabled", _pipeline.discardRightEnabled);
  readStoredInt(values, "discardRightCount", _pipeline.discardRightCount);
  readStoredBool(values, "keepLeftEnabled", _pipeline.keepLeftEnabled);
  readStoredInt(values, "keepLeftCount", _pipeline.keepLeftCount);
  readStoredBool(values, "keepRightEnabled", _pipeline.keepRightEnabled);
  readStoredInt(values, "keepRightCount", _pipeline.keepRightCount);
  readStoredBool(values, "minCharCountEnabled", _pipeline.minCharCountEnabled);
  readStoredInt(values, "minCharCount", _pipeline.minCharCount);
  readStoredInt(values, "padDirection", _pipeline.padDirection);
  readStoredString(values, "padChars", _pipeline.padChars);
  readStoredBool(values, "maxCharCountEnabled", _pipeline.maxCharCountEnabled);
  readStoredInt(values, "maxCharCount", _pipeline.maxCharCount);
  readStoredInt(values, "maxTruncateSide", _pipeline.maxTruncateSide);
  readStoredInt(values, "selectedAngle", _selectedAngle);

  if (const Json *group = storedValue(values, "groupWith")) {
    if (!group->is_array())
      throwStoredType("groupWith", "a list");
    // Built aside and assigned at the end, so a bad entry throws with the old group still intact.
    // The steps of leastOffset are handled the same way.
    QStringList ids;
    for (const Json &id : *group) {
      if (!id.is_string())
        throwStoredType("groupWith", "a list of texts");
      ids.append(QString::fromStdString(id.get<std::string>()));
    }
    _groupWith = ids;
  }
  if (const Json *offset = storedValue(values, "leastOffset")) {
    if (!offset->is_array())
      throwStoredType("leastOffset", "a list");
    std::vector<double> steps;
    for (const Json &step : *offset)
      steps.push_back(storedNumber(step, "leastOffset"));
    _leastOffset = steps;
  }

  if (const Json *align = storedValue(values, "textAlign")) {
    if (!align->is_number_integer())
      throwStoredType("textAlign", "an integer");
    const long long index = align->get<long long>();
    // An integer outside 0 to 5 is passed over and the present alignment stays, whereas a value of
    // another type throws. The check also keeps the cast from producing an undeclared alignment
    // from a large number.
    if (index >= 0 && index <= 5)
      _textAlign = TextAlign(int(index));
  }

  if (const Json *links = storedValue(values, "dataLinkers")) {
    // A present list replaces the old links rather than adding to them. This comes last, after the
    // steps that can throw to the caller, so a failure in those leaves the existing links
    // untouched.
    _dataLinkers.clear();
    try {
      if (!links->is_array())
        throwStoredType("dataLinkers", "a list");
      for (const Json &entry : *links) {
        // An entry that is not an object, or that yields no link, is skipped, and the ones after
        // it are still restored.
        if (!entry.is_object())
          continue;
        std::shared_ptr<LinkInformation> link = LinkInformation::createFromJson(entry);
        if (!link)
          continue;
        // The link gets its owner and data linker before it joins the list, so the list does not
        // hold a half-connected one. The owner is this element's own address, so links must not be
        // shared with another element.
        link->setOwnerElement(this);
        link->setDataLinker(_editor ? _editor->dataLinker() : nullptr);
        _dataLinkers.push_back(std::move(link));
      }
    } catch (const std::exception &error) {
      // Unlike the errors above, this one is logged and not passed on: the element is still
      // restored, with the links created before the failing entry. A value that is not a list
      // therefore ends with no links at all.
      Logger::error(QStringLiteral("Error deserializing dataLinkers: ") + QString::fromUtf8(error.what()));
    }
  }
}
