/*
 * Restores stored label elements and creates barcode controllers. generateWidgetFromFile settles
 * an entry's uuid, reads its kind out of the values map through resolveSerializedWidgetType, has
 * the element factory build the controller and registers it with the editor; an entry of a kind
 * that cannot be built is handed to the editor to be remembered instead. The helpers in
 * barcode_entry_restore handle the two places where an id can stand, the entry itself and its
 * values. createBarcodeController takes its maker from one shared slot, which setControllerMaker
 * fills.
 */
#include "label_editor/utils/barcode_editor.h"

#include "core/clock.h"
#include "core/logger.h"
#include "core/sdk_log.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/utils/id_editor.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QRegularExpression>

namespace {

// A stored value as text; nothing for a missing or null one.
QString barcodeCandidateText(const nlohmann::ordered_json &values, const char *key) {
  const auto it = values.find(key);
  if (it == values.end() || it->is_null())
    return QString();
  if (it->is_string())
    return QString::fromStdString(it->get<std::string>()).trimmed();
  // Other types are compared by their JSON text, so a stored number 5 becomes "5".
  return QString::fromStdString(it->dump()).trimmed();
}

bool isNumberedDescription(const QString &candidate, const QString &description) {
  if (!candidate.startsWith(description))
    return false;
  // With the description "Text", the candidate "Text 12" leaves " 12" and matches; "Text12" lacks
  // the whitespace and "Text 12a" does not end in digits, so both fail.
  static const QRegularExpression numberSuffix(QStringLiteral("^\\s+\\d+$"));
  return numberSuffix.match(candidate.mid(description.size())).hasMatch();
}

bool kindMatches(LabelWidgetType kind, const QString &candidate) {
  if (candidate == kind.widgetType() || candidate == kind.chineseName() ||
      candidate == kind.englishDescription() || candidate == kind.chineseDescription())
    return true;
  return isNumberedDescription(candidate, kind.englishDescription()) ||
         isNumberedDescription(candidate, kind.chineseDescription());
}

}  // namespace

std::optional<LabelWidgetType> BarcodeManager::resolveSerializedWidgetType(
    const nlohmann::ordered_json &values) {
  if (!values.is_object())
    return std::nullopt;
  // The order of the keys is their priority: "name" is read only when "widgetType" is blank or
  // fits no kind, and "description" only after both.
  for (const char *key : {"widgetType", "name", "description"}) {
    const QString candidate = barcodeCandidateText(values, key);
    if (candidate.isEmpty())
      continue;
    // If a text fits several kinds, the first in the order of values() wins.
    for (LabelWidgetType kind : LabelWidgetType::values())
      if (kindMatches(kind, candidate))
        return kind;
  }
  return std::nullopt;
}

namespace barcode_controller_making {
// The static is built on first use, so a maker can be installed whatever the start-up order of
// other globals. The reference lets the setter and the reader share one object.
BarcodeManager::ControllerMaker &installedMaker() {
  static BarcodeManager::ControllerMaker maker;
  return maker;
}
}  // namespace barcode_controller_making

std::shared_ptr<WidgetSpecificController> BarcodeManager::createBarcodeController(
    LabelWidgetType type, LabelEditorController *editor, const QString &uuid) {
  // Tested ahead of the maker, so a replaced maker is not asked for other kinds either.
  if (!type.isLinearCode() && !type.isTwoDCode())
    return nullptr;
  // An empty std::function tests as false, which leads on to the factory.
  if (const ControllerMaker &maker = barcode_controller_making::installedMaker())
    return maker(type, editor, uuid);
  return ElementFactory::create(type, editor, uuid);
}

void BarcodeManager::setControllerMaker(ControllerMaker maker) {
  barcode_controller_making::installedMaker() = std::move(maker);
}

std::optional<QString> BarcodeManager::_usableUuid(const nlohmann::ordered_json &value) {
  if (!value.is_string())
    return std::nullopt;
  const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
  if (text.isEmpty())
    return std::nullopt;
  return text;
}

namespace barcode_entry_restore {

using Json = nlohmann::ordered_json;

// Text for the log lines: an absent uuid reads "null", and one that is not a string appears as its
// JSON, such as 17.
QString storedUuidText(const Json &entry) {
  const auto it = entry.is_object() ? entry.find("uuid") : entry.end();
  if (!entry.is_object() || it == entry.end())
    return QStringLiteral("null");
  return it->is_string() ? QString::fromStdString(it->get<std::string>())
                         : QString::fromStdString(it->dump());
}

std::optional<QString> candidateUuid(const Json &entry) {
  // value() throws on anything but an object, so other entries must leave here.
  if (!entry.is_object())
    return std::nullopt;
  // The entry's own uuid goes first; the one inside its values counts only when this one is
  // missing, blank or not a string.
  if (auto id = BarcodeManager::_usableUuid(entry.value("uuid", Json())))
    return id;
  const auto values = entry.find("values");
  if (values != entry.end() && values->is_object())
    return BarcodeManager::_usableUuid(values->value("uuid", Json()));
  return std::nullopt;
}

// Whether the entry's "uuid" or its values' "uuid" differ from the id.
bool differsFromId(const Json &entry, const std::string &id) {
  // A missing uuid reads as null and so differs from any id. One stored with spaces around it
  // differs too, because the id was trimmed.
  if (entry.value("uuid", Json()) != id)
    return true;
  const auto values = entry.find("values");
  return values != entry.end() && values->is_object() && values->value("uuid", Json()) != id;
}

// The entry under the id: its "uuid" and its values' "uuid" set to it when they differ.
Json normalised(const Json &entry, const QString &id) {
  // Works on a copy because the error path of generateWidgetFromFile still uses the entry as it
  // was stored.
  Json copy = entry;
  const std::string text = id.toStdString();
  if (copy.value("uuid", Json()) != text)
    copy["uuid"] = text;
  // Looked up only after "uuid" is set: adding a key to an ordered_json can move its members and
  // leave an earlier iterator invalid.
  auto values = copy.find("values");
  if (values != copy.end() && values->is_object() && values->value("uuid", Json()) != text)
    (*values)["uuid"] = text;
  return copy;
}

}  // namespace barcode_entry_restore

// The entry is taken by value so that it lives in the coroutine's own frame across the wait; a
// reference could outlast the caller's object.
QCoro::Task<WidgetLoadOutcome> BarcodeManager::generateWidgetFromFile(nlohmann::ordered_json entry,
                                                                      LabelEditorController *editor) {
  using namespace barcode_entry_restore;
  const QString logPrefix = QStringLiteral("[BarcodeManager.generateWidgetFromFile] ");
  // Each entry first hands the main thread back to the event loop (a zero-delay step),
  // so a long document keeps the screen and the input alive while it loads, without a
  // fixed wait per element.
  QPointer<LabelEditorController> guard(editor);
  co_await core::clock().delay(0);
  // The editor can be destroyed during the wait, which clears the guard. No other wait follows, so
  // the plain pointer is used from here on.
  if (!guard)
    co_return WidgetLoadOutcome::dropped;
  // The element made for the entry: registered before its values are read, so a
  // failing read must take it off the canvas again.
  std::weak_ptr<WidgetSpecificController> made;
  try {
    if (!entry.is_object())
      throw std::runtime_error("the entry is not an object");
    std::optional<QString> id = candidateUuid(entry);
    const char *reason = nullptr;
    // Of two entries with the same uuid, the one loaded first keeps it and the second gets a new
    // id.
    if (!id)
      reason = "缺失或非字符串";
    else if (editor->widgetManager()->labelItems.contains(*id))
      reason = "与已加载组件重复";
    if (reason) {
      id = IDEditor::generateID(*editor);
      sdk_func::warning(logPrefix + QStringLiteral("组件 uuid ") + QString::fromUtf8(reason) +
                        QStringLiteral("（原值: ") + storedUuidText(entry) + QStringLiteral("），重建为 ") +
                        *id);
    }
    // Most entries already carry their id: they are read where they are, not copied.
    std::optional<Json> renamed;
    if (differsFromId(entry, id->toStdString()))
      renamed = normalised(entry, *id);
    const Json &restored = renamed ? *renamed : entry;
    // An entry without "values" is read as null, which resolves to no kind, so it ends up
    // preserved.
    static const Json noValues;
    const auto storedValues = restored.find("values");
    const Json &values = storedValues != restored.end() ? *storedValues : noValues;
    const std::optional<LabelWidgetType> kind = resolveSerializedWidgetType(values);
    // A kind this version cannot build (unknown, or its class not here) is carried
    // along unchanged.
    if (!kind || !ElementFactory::hasClass(*kind)) {
      // The restored form is remembered, so a replaced id goes along with it.
      editor->rememberUnsupportedWidget(restored);
      co_return WidgetLoadOutcome::preserved;
    }
    std::optional<QString> imagePath;
    if (values.is_object() && values.contains("imagePath") && values.at("imagePath").is_string())
      imagePath = QString::fromStdString(values.at("imagePath").get<std::string>());
    std::shared_ptr<WidgetSpecificController> element = ElementFactory::create(*kind, editor, *id, imagePath);
    if (!element)
      co_return WidgetLoadOutcome::dropped;
    // Taken before the move gives the shared pointer away; being weak, it does not keep a removed
    // element alive.
    made = element;
    editor->addLabelItem(std::move(element), restored);
    co_return WidgetLoadOutcome::loaded;
  } catch (const std::exception &error) {
    // The element may have failed before or after its registration, and only a registered one has
    // to be removed.
    if (const auto half = made.lock(); half && editor->widgetManager()->isRegistered(half.get()))
      editor->removeAWidget(half.get());
    const QString text = QString::fromUtf8(error.what());
    Logger::error(
        logPrefix + QStringLiteral("组件还原失败（uuid: ") + storedUuidText(entry) + QStringLiteral("）"),
        text);
    // Only the entry's own uuid counts here, not the one in its values as in candidateUuid. The
    // inner try keeps a second failure from leaving the coroutine.
    if (entry.is_object() && _usableUuid(entry.value("uuid", Json()))) {
      try {
        editor->rememberUnsupportedWidget(entry);
        co_return WidgetLoadOutcome::preserved;
      } catch (const std::exception &fallback) {
        const QString fallbackText = QString::fromUtf8(fallback.what());
        Logger::error(logPrefix + QStringLiteral("透传兜底也失败"), fallbackText);
      }
    }
    co_return WidgetLoadOutcome::dropped;
  }
}
