#include "label_editor/utils/barcode_editor.h"

#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

namespace {

// A stored value as text; nothing for a missing or null one.
QString barcodeCandidateText(const nlohmann::ordered_json &values, const char *key) {
  const auto it = values.find(key);
  if (it == values.end() || it->is_null())
    return QString();
  if (it->is_string())
    return QString::fromStdString(it->get<std::string>()).trimmed();
  return QString::fromStdString(it->dump()).trimmed();
}

bool isNumberedDescription(const QString &candidate, const QString &description) {
  if (!candidate.startsWith(description))
    return false;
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
  for (const char *key : {"widgetType", "name", "description"}) {
    const QString candidate = barcodeCandidateText(values, key);
    if (candidate.isEmpty())
      continue;
    for (LabelWidgetType kind : LabelWidgetType::values())
      if (kindMatches(kind, candidate))
        return kind;
  }
  return std::nullopt;
}

namespace barcode_controller_making {
BarcodeManager::ControllerMaker &installedMaker() {
  static BarcodeManager::ControllerMaker maker;
  return maker;
}
}  // namespace barcode_controller_making

std::shared_ptr<WidgetSpecificController> BarcodeManager::createBarcodeController(
    LabelWidgetType type, LabelEditorController *editor, const QString &uuid) {
  if (!type.isLinearCode() && !type.isTwoDCode())
    return nullptr;
  if (const ControllerMaker &maker = barcode_controller_making::installedMaker())
    return maker(type, editor, uuid);
  return ElementFactory::create(type, editor, uuid);
}

void BarcodeManager::setControllerMaker(ControllerMaker maker) {
  barcode_controller_making::installedMaker() = std::move(maker);
}
