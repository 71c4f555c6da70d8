/*
 * Reads a picked .znte file into the mobile editor and leaves the editor as it was if the load
 * throws. The coroutine entry obtains a path and hands it to loadZnteFile, which decodes, decrypts
 * and validates the JSON before choosing one of two branches. Both branches apply the label
 * settings first; the conversion branch then registers shared linkers before it converts elements,
 * because each element's linkers are joined to them. RFID elements go to the editor's codes part
 * instead of becoming shapes. The list of unsupported widgets and the last document are replaced
 * only once a branch has finished, so a failed load keeps the earlier ones.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "core/exception_text.h"

#include "i18n/app_localization.h"
#include "label_editor/elements/label_widget_type.h"
#include "label_editor/repositories/label_file_repository.h"
#include "label_editor/services/globals_printer_profile.h"
#include "label_editor/services/rfid_password_codec.h"
#include "label_editor/services/serialization_manager.h"
#include "label_editor/utils/barcode_editor.h"
#include "mobile/phone_notices.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/snapshot/mobile_snapshot_shape_reader.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QFile>
#include <QPointer>

#include <cmath>
#include <exception>

// Opening a desktop label document: the phone's own snapshot when the desktop content
// is unchanged since the phone saved it, else a conversion of every element.

namespace {
using Json = nlohmann::ordered_json;
using mobile_snapshot_read::textForm;
using mobile_snapshot_read::valueAt;

// Indexed by the normalized DPI index, so 0 is 203, 1 is 300 and 2 is 600. The clamps in
// loadZnteFile and the bounds in notifyIfCrossDpi assume exactly these three entries and must
// change together with the table.
constexpr int kDpiByIndex[] = {203, 300, 600};
constexpr int kUnsupportedNoticeMs = 6000;
constexpr int kCrossDpiNoticeMs = 4000;

// The entry's uuid, trimmed; none when blank or not a text.
std::optional<QString> trimmedUuid(const Json &entry) {
  const Json &uuid = valueAt(entry, "uuid");
  if (!uuid.is_string()) {
    return std::nullopt;
  }
  const QString text = QString::fromStdString(uuid.get<std::string>()).trimmed();
  return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A copy with every key as text (JSON object keys already are).
Json keyedCopy(const Json &entry) {
  return SerializationManager::deepCopyJsonMap(entry);
}

// Gives an empty array when the resource cannot be opened; the conversion loop tests for that and
// then leaves the picture without bytes.
QByteArray loadPlaceholderPicture() {
  QFile file(QStringLiteral(":/assets/label_editor/zantor.jpeg"));
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return file.readAll();
}

// Outside the coroutine: GCC 12 cannot compile QStringLiteral in a coroutine body.
QStringList znteExtensions() {
  return {QStringLiteral("znte")};
}

void logLoadError(const std::exception_ptr &error) {
  qDebug().noquote() << QStringLiteral("loadFromZnte error: ") + core::exceptionText(error);
}

// A missing key passes, but a present one of another type throws, null included: "labelWidth":
// "50" gives "labelsetting.labelWidth is string, not a number". Inside loadZnteFile that exception
// ends the load and triggers the rollback.
void requireNumber(const Json &map, const char *key) {
  const auto it = map.find(key);
  if (it != map.end() && !it->is_number()) {
    throw std::runtime_error(std::string("labelsetting.") + key + " is " + it->type_name() +
                             ", not a number");
  }
}

// A label side as the label setup takes one: 2 mm at least; and no more than the editor
// can draw (10 m), so that a file's 1e308 never reaches the canvas and its rulers.
bool isLabelSide(double mm) {
  constexpr double kMinSideMm = 2;
  constexpr double kMaxSideMm = 10000;
  return std::isfinite(mm) && mm >= kMinSideMm && mm <= kMaxSideMm;
}
}  // namespace

// All or nothing: [1, 2.5] gives both numbers, while [1, "a"] gives an empty list, so a caller
// never receives a list whose positions have shifted. An empty result therefore also stands for a
// wrong type.
std::vector<double> MobileLabelDocument::znteDoubleList(const Json &value) {
  std::vector<double> result;
  if (!value.is_array()) {
    return result;
  }
  for (const auto &element : value) {
    if (!element.is_number()) {
      return {};
    }
    result.push_back(element.get<double>());
  }
  return result;
}

// Overwrites only the positions both sides have. Extra source entries are ignored, target entries
// past the end of a short list keep their value, and an entry that is not a boolean counts as
// false. A value that is not an array leaves the target untouched.
void MobileLabelDocument::_copyBoolList(MobileRfidOptionChoice &target, const Json &value) {
  if (!value.is_array()) {
    return;
  }
  const std::size_t count = std::min(target.size(), value.size());
  for (std::size_t i = 0; i < count; ++i) {
    target[i] = value[i].is_boolean() && value[i].get<bool>();
  }
}

QCoro::Task<bool> MobileLabelDocument::loadFromZnte() {
  const std::shared_ptr<MobileFilePicker> picker = MobileFilePicker::current();
  if (!picker) {
    co_return false;
  }
  // The editor can be destroyed while the picker is open, and this guarded pointer then turns
  // null. After the co_await it has to be tested before _editor is touched, which is why !self
  // comes first in the condition below.
  QPointer<MobileLabelContentEditorController> self(&_editor);
  std::optional<QString> path;
  try {
    path = co_await picker->pickFile(znteExtensions());
  } catch (...) {
    logLoadError(std::current_exception());
    co_return false;
  }
  // A cancelled pick, seen as no path or an empty one, ends the same way as a vanished editor:
  // false, with nothing changed.
  if (!self || _editor.isDisposed() || !path || path->isEmpty()) {
    co_return false;
  }
  co_return loadZnteFile(*path);
}

bool MobileLabelDocument::loadZnteFile(const QString &path) {
  // Both rollback values are taken before anything is modified. They sit outside the try, so an
  // exception thrown here reaches the caller instead of starting a restore that has no snapshot.
  const Json rollback = createContentSnapshot();
  const bool rollbackDirty = hasUnsavedChanges();
  try {
    const QString text = LabelFileRepository::readFileAsString(path, kMaxZnteFileBytes);
    Json decoded = SerializationManager::decodeLabelJson(text.toStdString());
    if (!decoded.is_object()) {
      throw std::runtime_error(std::string("the document is ") + decoded.type_name() + ", not a map");
    }
    // Decryption comes before validation and both branches, so everything below reads the
    // decrypted values. decoded is moved from here and must not be used afterwards.
    const Json document = RfidPasswordCodec::decryptTree(std::move(decoded));
    if (!SerializationManager::validateSerializedData(document)) {
      qDebug().noquote() << QStringLiteral("loadFromZnte rejected: invalid serialized structure");
      return false;
    }

    // Collected in a local list and stored only on success. An entry lands here when its values
    // are missing, are not a map, or resolve to no known widget type; entries that are not objects
    // are passed over.
    std::vector<Json> unsupported;
    const Json &elements = valueAt(document, "widgetobjects");
    if (elements.is_array()) {
      for (const auto &entry : elements) {
        if (!entry.is_object()) {
          continue;
        }
        const Json &values = valueAt(entry, "values");
        if (values.is_object() && BarcodeManager::resolveSerializedWidgetType(values)) {
          continue;
        }
        unsupported.push_back(keyedCopy(entry));
      }
    }
    const Json &dataLinking = valueAt(document, "dataLinking");
    if (dataLinking.is_object()) {
      // Spreadsheet data goes into the cache before any linker is resolved below, since
      // resyncShapeDataFromLinkers keeps the old content when a linked sheet is not loaded and the
      // data comes out empty.
      MobileExcelCache::injectFromDesktopJson(valueAt(dataLinking, "excelDataCache"));
    }
    const Json &labelSetting = valueAt(document, "labelsetting");

    if (SerializationManager::canUseMobileSnapshot(document)) {
      const Json &snapshot = valueAt(document, "mobileSnapshot");
      if (!snapshot.is_object() || !valueAt(snapshot, "shapes").is_array()) {
        qDebug().noquote() << QStringLiteral("loadFromZnte rejected: invalid trusted mobileSnapshot");
        return false;
      }
      // The label settings go in before the snapshot, so wherever both set the same thing the
      // snapshot has the last word.
      _applyZnteLabelSetting(labelSetting);
      applyContentSnapshot(snapshot, false);
      setHasUnsavedChanges(false);
      // The DPI recorded in the snapshot is preferred, then the label setting's tphDpi. With
      // neither, the geometry DPI is left alone and notifyIfCrossDpi stays silent, unlike the
      // conversion branch, which assumes index 1 (300).
      std::optional<int> dpiIndex =
          GlobalsPrinterProfile::normalizeDpiIndex(valueAt(snapshot, "sourceTphDpi"));
      if (!dpiIndex && labelSetting.is_object()) {
        dpiIndex = GlobalsPrinterProfile::normalizeDpiIndex(valueAt(labelSetting, "tphDpi"));
      }
      if (dpiIndex) {
        _editor.codes().setBarcodeGeometryDpi(kDpiByIndex[std::clamp(*dpiIndex, 0, 2)]);
      }
      _editor.codes().synchronizeBarcodesForDpi(_editor.codes().getPrinterDpiForBarcode());
      notifyIfCrossDpi(dpiIndex);
    } else {
      int dpiIndex = 1;
      if (labelSetting.is_object()) {
        dpiIndex = GlobalsPrinterProfile::normalizeDpiIndex(valueAt(labelSetting, "tphDpi")).value_or(1);
      }
      MobileShapeList converted;
      // Stays raised while the setters below rebuild the content. Both ways out of the inner try
      // must lower it; the catch does so before rethrowing, so that the outer rollback does not
      // run with the flag still set.
      _isApplyingState = true;
      try {
        _applyZnteLabelSetting(labelSetting);
        // The old shapes, selection, shared linkers and RFID data are cleared first, so nothing of
        // the previous document mixes with the converted one.
        setShapes({});
        _editor.editing().setSelectedShapeIndex(-1);
        _editor.codes().setSharedLinkers({});
        _editor.codes().clearRfid();
        if (dataLinking.is_object() && valueAt(dataLinking, "sharedLinkers").is_array()) {
          for (const auto &map : valueAt(dataLinking, "sharedLinkers")) {
            if (!map.is_object()) {
              continue;
            }
            auto variable = std::dynamic_pointer_cast<MobileSharedVariableLinker>(
                MobileDataLinker::fromDesktopJson(keyedCopy(map)));
            // Unnamed variables are dropped, and of two with the same name the first one stays,
            // because the second is already found in the registry.
            if (variable && !variable->name.isEmpty() && !_editor.codes().findSharedLinker(variable->name)) {
              _editor.codes().appendSharedLinker(variable);
            }
          }
        }
        const QByteArray placeholder = loadPlaceholderPicture();
        if (elements.is_array()) {
          for (const auto &entry : elements) {
            if (!entry.is_object()) {
              continue;
            }
            const auto valuesIt = entry.find("values");
            // Missing or null values skip just this element, while values of another wrong type,
            // such as a list, throw below and abandon the whole document.
            if (valuesIt == entry.end() || valuesIt->is_null()) {
              continue;
            }
            const Json &values = *valuesIt;
            if (!values.is_object()) {
              throw std::runtime_error(std::string("an element's values are ") + values.type_name() +
                                       ", not a map");
            }
            const std::optional<LabelWidgetType> kind = BarcodeManager::resolveSerializedWidgetType(values);
            if (!kind) {
              qDebug().noquote() << QStringLiteral("Unknown widget type in .znte: ") +
                                        textForm(valueAt(values, "name"));
              continue;
            }
            // RFID data is not drawn as a shape, so the loop moves on without adding to converted.
            // If a document holds several such elements, each is applied over the one before.
            if (kind->value() == LabelWidgetType::rfid) {
              _editor.codes().setSourceZnteRfidUuid(trimmedUuid(entry));
              _applyDesktopRfidValues(values);
              continue;
            }
            MobileShapePtr shape = convertDesktopToMobileShape(kind->index(), values);
            if (!shape) {
              continue;
            }
            shape->sourceZnteUuid = trimmedUuid(entry);
            MobileDataLinkerList linkers = _desktopDataLinkersFromValues(values);
            // An element without usable linkers keeps the content the conversion gave it. With
            // linkers, the stored content is recomputed from them, so the linkers must be assigned
            // before the resync.
            if (!linkers.empty()) {
              shape->dataLinkers = std::move(linkers);
              resyncShapeDataFromLinkers(*shape);
            }
            // Only a picture with neither bytes nor a path gets the placeholder; one that has a
            // path is left for that path to supply.
            if (shape->type == MobileShapeType::image &&
                (!shape->imageBytes || shape->imageBytes->isEmpty()) &&
                (!shape->imagePath || shape->imagePath->isEmpty()) && !placeholder.isEmpty()) {
              shape->imageBytes = placeholder;
            }
            converted.push_back(std::move(shape));
          }
        }
        // The shapes are handed over in one go after the loop, so an element that throws halfway
        // never leaves a partly converted list in the document.
        setShapes(converted);
        _isApplyingState = false;
      } catch (...) {
        _isApplyingState = false;
        throw;
      }
      setHasUnsavedChanges(false);
      _editor.codes().setBarcodeGeometryDpi(kDpiByIndex[std::clamp(dpiIndex, 0, 2)]);
      _editor.codes().synchronizeBarcodesForDpi(_editor.codes().getPrinterDpiForBarcode());
      _editor.codes().ensureBarcodeWidthsForCurrentPreview();
      notifyIfCrossDpi(dpiIndex);
      _editor.codes().warmExcelCaches();
    }
    // The member must be filled before the notice is shown: _notifyUnsupportedZnteWidgets uses its
    // argument only to test for emptiness, and the text comes from unsupportedZnteWidgetDetails,
    // which reads the member.
    _unsupportedDocumentWidgets = std::move(unsupported);
    _notifyUnsupportedZnteWidgets(_unsupportedDocumentWidgets);
    _lastDocumentJson = std::make_shared<const Json>(SerializationManager::deepCopyJsonMap(document));
    return true;
  } catch (...) {
    logLoadError(std::current_exception());
    try {
      applyContentSnapshot(rollback);
      // Restored separately on both paths, so the unsaved mark matches its state before the load
      // even if applying the snapshot fails. A failing rollback is logged, not thrown, and the
      // caller still gets false.
      setHasUnsavedChanges(rollbackDirty);
    } catch (...) {
      setHasUnsavedChanges(rollbackDirty);
      qDebug().noquote() << QStringLiteral("loadFromZnte rollback error: ") +
                                core::exceptionText(std::current_exception());
    }
    return false;
  }
}

void MobileLabelDocument::_applyZnteLabelSetting(const Json &labelSetting) {
  if (!labelSetting.is_object()) {
    return;
  }
  // Checked before anything is set, so a rejected size changes nothing on its own.
  requireNumber(labelSetting, "labelWidth");
  requireNumber(labelSetting, "labelHeight");
  // Yields null for a missing key or a value that is not a number, so each setting below is simply
  // left at its present value in those cases.
  const auto number = [&](const char *key) -> const Json * {
    const auto it = labelSetting.find(key);
    return it != labelSetting.end() && it->is_number() ? &*it : nullptr;
  };
  // A side the label setup would not take keeps the present one, as the setup does.
  if (const Json *v = number("labelWidth"); v && isLabelSide(v->get<double>())) {
    setLabelWidth(v->get<double>());
  }
  if (const Json *v = number("labelHeight"); v && isLabelSide(v->get<double>())) {
    setLabelHeight(v->get<double>());
  }
  // Stricter than the column and row counts: a direction written as 1.0 is a floating-point number
  // in JSON terms and is ignored, whereas numCols accepts it.
  if (const Json *v = number("printDirection"); v && v->is_number_integer()) {
    setPrintDirection(znteInt(*v, printDirection()));
  }
  if (const Json *v = number("numCols")) {
    setNumCols(znteInt(*v, numCols()));
  }
  if (const Json *v = number("numRows")) {
    setNumRows(znteInt(*v, numRows()));
  }
  if (const Json *v = number("colsGaps")) {
    setColsGaps(v->get<double>());
  }
  if (const Json *v = number("rowsGaps")) {
    setRowsGaps(v->get<double>());
  }
  if (const Json *v = number("paperWidth")) {
    setPaperWidth(v->get<double>());
  }
  if (const Json *v = number("paperLeftMargin")) {
    setPaperLeftMargin(v->get<double>());
  }
  if (const Json &v = valueAt(labelSetting, "isContinuousPaper"); v.is_boolean()) {
    setIsContinuousPaper(v.get<bool>());
  }
  applyPaperShapeFromLabelSetting(labelSetting);
  // Only keys found in the file are copied. Speed, density and start record receive a default when
  // the key is absent; a key present with null counts as present and is passed on as null.
  Json printSettings = Json::object();
  for (const char *key : {"printMode", "labelSeparateType", "printAmount", "printCopies", "printSpeed",
                          "printDensity", "offsetTop", "offsetLeft", "excelStartRecord"}) {
    if (labelSetting.contains(key)) {
      printSettings[key] = labelSetting.at(key);
    }
  }
  if (!printSettings.contains("printSpeed")) {
    printSettings["printSpeed"] = 4;
  }
  if (!printSettings.contains("printDensity")) {
    printSettings["printDensity"] = 10;
  }
  if (!printSettings.contains("excelStartRecord")) {
    printSettings["excelStartRecord"] = 1;
  }
  applyPrintSettingsFromMap(printSettings, false, true);
}

void MobileLabelDocument::applyPaperShapeFromLabelSetting(const Json &labelSetting) {
  if (!labelSetting.is_object()) {
    return;
  }
  if (const Json &shape = valueAt(labelSetting, "paperShape"); shape.is_number()) {
    const double value = shape.get<double>();
    // The range is tested on the double before the cast, because converting a huge value to int is
    // undefined. 2.9 becomes shape 2, while -1 and 3 keep the present shape.
    if (value >= 0 && value < 3) {
      setLabelShape(static_cast<int>(value));
    }
  }
  if (const Json &radius = valueAt(labelSetting, "paperCornerRadius"); radius.is_number()) {
    const double value = radius.get<double>();
    if (value >= 0) {
      setLabelCornerRadius(value);
    }
  }
}

// Entries that are not maps, or that give no linker, are skipped without failing the element. The
// join at the end works against the shared variables already registered, so loadZnteFile has to
// append those first.
MobileDataLinkerList MobileLabelDocument::_desktopDataLinkersFromValues(const Json &values) {
  MobileDataLinkerList result;
  const Json &links = valueAt(values, "dataLinkers");
  if (!links.is_array()) {
    return result;
  }
  for (const auto &map : links) {
    if (!map.is_object()) {
      continue;
    }
    MobileDataLinkerPtr linker = MobileDataLinker::fromDesktopJson(keyedCopy(map));
    if (!linker) {
      continue;
    }
    result.push_back(std::move(linker));
  }
  _editor.codes().joinSharedVariables(result);
  return result;
}

void MobileLabelDocument::setUnsupportedDocumentWidgets(std::vector<Json> widgets) {
  _unsupportedDocumentWidgets = std::move(widgets);
}

// Without linkers a constant one is built from displayData, then data, then the literal default.
// Only null falls through to the next choice, so an empty displayData still wins over a filled
// data.
void MobileLabelDocument::_applyDesktopRfidValues(const Json &values) {
  MobileDataLinkerList linkers = _desktopDataLinkersFromValues(values);
  if (linkers.empty()) {
    QString text = QStringLiteral("123ABC");
    if (const Json &display = valueAt(values, "displayData"); !display.is_null()) {
      text = textForm(display);
    } else if (const Json &data = valueAt(values, "data"); !data.is_null()) {
      text = textForm(data);
    }
    linkers.push_back(std::make_shared<MobileConstLinker>(text));
  }
  _editor.codes().restoreRfidDataLinkers(std::move(linkers));
  const auto textOr = [&](const char *key, const QString &fallback) {
    const Json &value = valueAt(values, key);
    return value.is_null() ? fallback : textForm(value);
  };
  // Starts from the current settings, not a blank set, so a block button list missing from the
  // values keeps what it had. The text fields do not: a missing one gets its fallback.
  MobileRfidSettings rfid = _editor.codes().rfidSettings();
  rfid.memoryBank = textOr("memoryBank", QStringLiteral("EPC"));
  rfid.dataFormat = textOr("dataFormat", QStringLiteral("Hex"));
  rfid.startBlock = textOr("startBlock", QStringLiteral("0"));
  rfid.accessNewPassword = textOr("accessNewPassword", {});
  rfid.accessOldPassword = textOr("accessOldPassword", {});
  rfid.killPassword = textOr("killPassword", {});
  const Json &modifyKill = valueAt(values, "isModifyKillPassword");
  rfid.isModifyKillPassword = modifyKill.is_boolean() && modifyKill.get<bool>();
  _copyBoolList(rfid.epcBlockBtn, valueAt(values, "epcBlockBtn"));
  _copyBoolList(rfid.tidBlockBtn, valueAt(values, "tidBlockBtn"));
  _copyBoolList(rfid.userBlockBtn, valueAt(values, "userBlockBtn"));
  _copyBoolList(rfid.accessPwdBtn, valueAt(values, "accessPwdBtn"));
  _copyBoolList(rfid.killPwdBtn, valueAt(values, "killPwdBtn"));
  _editor.codes().restoreRfidSettings(std::move(rfid));
  // Runs last, once both the linkers and the settings are in place, so the mirror is synchronized
  // from the new state.
  _editor.codes().resyncRfidMirror();
}

void MobileLabelDocument::resyncShapeDataFromLinkers(MobileShape &shape) {
  if (shape.dataLinkers.empty()) {
    return;
  }
  const QString data = mobile_data_linker::resolveMobileLinkerData(shape.dataLinkers, 0);
  // A spreadsheet that is not loaded yet never wipes the stored content.
  if (data.isEmpty() && mobile_data_linker::hasUnloadedSpreadsheet(shape.dataLinkers)) {
    return;
  }
  switch (shape.type) {
    case MobileShapeType::text:
      shape.textContent = data;
      break;
    case MobileShapeType::barcode:
      // The serial fields are synchronized first and the resolved data assigned after, here and in
      // the other code cases, so the resolved data is what finally stands in the shape.
      _editor.codes().syncCodeSerialFieldsFromLinkers(shape);
      shape.barcodeData = data;
      break;
    case MobileShapeType::qrCode:
    case MobileShapeType::pdf417:
    case MobileShapeType::hanxinCode:
      _editor.codes().syncCodeSerialFieldsFromLinkers(shape);
      shape.qrData = data;
      break;
    case MobileShapeType::dataMatrix:
      _editor.codes().syncCodeSerialFieldsFromLinkers(shape);
      shape.dataMatrixData = data;
      break;
    // Other types, such as images, keep their content even when they have linkers.
    default:
      break;
  }
}

// Silent when the source is unknown, either index lies outside 0 to 2, or both are equal. With
// source index 2 and current index 0, the notice names 600 and 203.
void MobileLabelDocument::notifyIfCrossDpi(std::optional<int> sourceDpiIndex) {
  const int currentIndex = _editor.codes().getTphDpiIndex();
  if (!sourceDpiIndex || *sourceDpiIndex < 0 || *sourceDpiIndex > 2 || currentIndex < 0 || currentIndex > 2 ||
      currentIndex == *sourceDpiIndex) {
    return;
  }
  const int source = kDpiByIndex[*sourceDpiIndex];
  const int current = kDpiByIndex[currentIndex];
  phoneNotices().showInfo(i18n::tr(QStringLiteral("mobileEditorDpiAdapted"),
                                   {{QStringLiteral("source"), QString::number(source)},
                                    {QStringLiteral("current"), QString::number(current)}}),
                          kCrossDpiNoticeMs);
}

QString MobileLabelDocument::unsupportedZnteWidgetDetails() const {
  QStringList parts;
  for (const Json &entry : _unsupportedDocumentWidgets) {
    const Json &found = valueAt(entry, "values");
    const Json values = found.is_object() ? found : Json::object();
    // The type inside values is preferred, and the entry's own type is used only when that one is
    // missing or null.
    const Json &typeValue =
        valueAt(values, "widgetType").is_null() ? valueAt(entry, "type") : valueAt(values, "widgetType");
    const QString type = typeValue.is_null() ? QString() : textForm(typeValue).trimmed();
    const Json &nameValue = valueAt(values, "name");
    const QString name = nameValue.is_null() ? QString() : textForm(nameValue).trimmed();
    QString text;
    if (!type.isEmpty() && !name.isEmpty()) {
      // Both parts go into a single arg call, so a type that itself contains %2 is not expanded
      // again. Type "foo" with name "Bar" reads "foo (Bar)"; with only one of them present, that
      // one stands alone.
      text = QStringLiteral("%1 (%2)").arg(type, name);
    } else if (type.isEmpty()) {
      text = name.isEmpty() ? i18n::tr(QStringLiteral("unknown")) : name;
    } else {
      text = type;
    }
    // Equal descriptions are listed once, so the text can name fewer items than there are
    // unsupported entries.
    if (!parts.contains(text)) {
      parts.append(text);
    }
  }
  return parts.join(QStringLiteral(", "));
}

void MobileLabelDocument::_notifyUnsupportedZnteWidgets(const std::vector<Json> &entries) {
  if (entries.empty()) {
    return;
  }
  phoneNotices().showInfo(i18n::tr(QStringLiteral("mobileEditorZnteUnsupportedWidgets"),
                                   {{QStringLiteral("components"), unsupportedZnteWidgetDetails()}}),
                          kUnsupportedNoticeMs);
}
