// The editor's side of RFID: its element and the notice
// when a label's tag lines cannot be built.
#include "label_editor/editor/label_editor_controller.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"

RfidWidgetController *LabelEditorController::rfidWidget() const {
  for (const auto &element : _widgetManager.labelItemsDisplay) {
    if (auto *rfid = qobject_cast<RfidWidgetController *>(element.get()))
      return rfid;
  }
  return nullptr;
}

void LabelEditorController::_notifyRfidPrintBlocked(const RfidDataFormatException &error) {
  sdk_func::warning(QStringLiteral("print blocked: ") + error.toString());
  label_editor_notices::showTip(QStringLiteral("0x000"), false, i18n::tr(error.messageKey()));
}
