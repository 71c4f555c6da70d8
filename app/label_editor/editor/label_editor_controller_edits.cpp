// The editor's document-wide edits: selection-wide styling, layer moves, barcode
// swaps, label settings and the reset to a new document.
#include "label_editor/editor/label_document_source.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/sidebar_content_notifier.h"

#include "core/logger.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/utils/barcode_editor.h"
#include "link/globals_error_log.h"

#include <nlohmann/json.hpp>

#include <QPointer>

#include <cmath>
#include <stdexcept>
#include <utility>

void LabelEditorController::addAWidget(const std::shared_ptr<WidgetSpecificController> &element) {
  _widgetManager.addAWidget(element);
}

void LabelEditorController::removeAWidget(const WidgetSpecificController *element) {
  _widgetManager.removeAWidget(element);
}

void LabelEditorController::checkForCollisions(double left, double top, double right, double bottom) {
  _widgetManager.checkForCollisions(left, top, right, bottom);
  // The panel follows the band's first element; a band over nothing shows the label's
  // settings. Only a change is announced (a band update runs on every pointer move).
  WidgetSpecificController *current = _widgetManager.currentWidgetController();
  const SidebarContent &shown = _sidebarContent.content();
  // An element panel counts as unchanged only when it shows this very element, so a band that
  // moves from one element to another still switches the panel.
  const bool same = current ? shown.kind == SidebarContent::Kind::element && shown.element == current
                            : shown.kind == SidebarContent::Kind::labelSettings;
  if (!same)
    _sidebarContent.set(current ? SidebarContent::of(current) : SidebarContent::labelSettings());
}

void LabelEditorController::updateCurrentWidgetsPositions() {
  _widgetManager.updateCurrentWidgetsPositions();
}

void LabelEditorController::updateWidgetNames() {
  _widgetManager.updateWidgetNames();
  // Run after a change of language: the save state is shown in the new one.
  if (const std::optional<QString> key = _fileSaveStateNotifier.stateKey())
    setFileSaveStateKey(*key);
}

void LabelEditorController::groupWidgets() {
  _widgetManager.groupWidgets();
}

void LabelEditorController::cancelGroupWidgets() {
  _widgetManager.cancelGroupWidgets();
}

void LabelEditorController::selectAllWidgets() {
  _widgetManager.selectAllWidgets();
}

void LabelEditorController::clearLabelItems() {
  // The entries kept for writing back belong to the elements about to go.
  documentSource().preservedEntries.clear();
  // The undo entries refer to the elements being removed, and a deletion entry even holds them, so
  // the history is emptied along with the list. The callback hands that step to the widget
  // manager.
  _widgetManager.clearLabelItems([this] { _undoRedoController.clear(); });
}

void LabelEditorController::removeCurrentWidget() {
  _widgetManager.removeCurrentWidget(
      [this](const WidgetManager::Elements &removed) {
        UndoEntry entry;
        entry.data["type"] = "deletion";
        entry.elements = removed;
        _undoRedoController.addUndoItem(std::move(entry));
      },
      [this] { showLabelSettingsPanel(); });
}

void LabelEditorController::showLabelSettingsPanel() {
  _sidebarContent.set(SidebarContent::labelSettings());
}

bool LabelEditorController::_isTextWidget(const WidgetSpecificController &element) {
  return dynamic_cast<const TextWidgetController *>(&element) != nullptr;
}

// Wider than _isTextWidget: it judges by type instead of class and lets linear codes through as
// well. An element without a type is refused before its type is read.
bool LabelEditorController::_supportsFontDisplay(const WidgetSpecificController &element) {
  if (!element.hasLabelWidgetType())
    return false;
  const LabelWidgetType type = element.labelWidgetType();
  return type.value() == LabelWidgetType::text || type.isLinearCode();
}

// Applies a style step to the selection or to one element. When the element is one of two or more
// selected, those that pass the filter are recorded in a single snapshot and then changed with
// undo off, so one undo takes them all back. With two text elements and a two-dimensional code
// selected, bold gives one snapshot of two uuids and two calls with false. An element outside the
// selection is changed alone and records its own step.
void LabelEditorController::_applyToSelection(WidgetSpecificController *element,
                                              bool (*filter)(const WidgetSpecificController &),
                                              const SelectionStep &apply) {
  if (!element)
    return;
  const QStringList selection = _widgetManager.collidingWidgets;
  if (selection.size() >= 2 && selection.contains(element->uuid())) {
    QStringList chosen;
    std::vector<WidgetSpecificController *> targets;
    for (const QString &uuid : selection) {
      WidgetSpecificController *selected = _widgetManager.element(uuid);
      if (selected && filter(*selected)) {
        chosen.append(uuid);
        targets.push_back(selected);
      }
    }
    if (!targets.empty()) {
      // Has to come before the first apply, so that the snapshot holds the values from before the
      // change.
      _undoRedoController.addMultiUpdateSnapshot(chosen);
      for (WidgetSpecificController *target : targets)
        apply(*target, false);
      return;
    }
  }
  // Also reached when nothing in the selection passes the filter. The filter is not asked here, so
  // a step must cope with an element of another kind.
  apply(*element, true);
}

namespace editor_text_styling {

// A text style step: on a text element its setter; any other element has no such
// style and only records its own step when asked to.
template <class Value>
LabelEditorController::SelectionStep textStyle(void (TextWidgetController::*setter)(Value, bool),
                                               Value value) {
  // The setter and the value are captured by copy, because the step runs after textStyle has
  // returned. Behind the _isTextWidget filter the cast succeeds; the other branch serves the
  // element that _applyToSelection passes unfiltered.
  return [setter, value](WidgetSpecificController &element, bool undo) {
    if (auto *text = dynamic_cast<TextWidgetController *>(&element))
      (text->*setter)(value, undo);
    else if (undo)
      element.storeCurrentValues();
  };
}

}  // namespace editor_text_styling

// In a mixed selection only the text elements change and enter the undo snapshot. The other
// text-only styles below work the same way.
void LabelEditorController::setIsTextThroughLinedForSelection(WidgetSpecificController *element, bool on) {
  _applyToSelection(element, _isTextWidget,
                    editor_text_styling::textStyle(&TextWidgetController::setIsTextThroughLined, on));
}

void LabelEditorController::setIsTextBeyondLinedForSelection(WidgetSpecificController *element, bool on) {
  _applyToSelection(element, _isTextWidget,
                    editor_text_styling::textStyle(&TextWidgetController::setIsTextBeyondLined, on));
}

void LabelEditorController::setIsTextUnderlinedForSelection(WidgetSpecificController *element, bool on) {
  _applyToSelection(element, _isTextWidget,
                    editor_text_styling::textStyle(&TextWidgetController::setIsTextUnderlined, on));
}

void LabelEditorController::setIsTextItalicForSelection(WidgetSpecificController *element, bool on) {
  _applyToSelection(element, _isTextWidget,
                    editor_text_styling::textStyle(&TextWidgetController::setIsTextItalic, on));
}

void LabelEditorController::setIsTextBoldForSelection(WidgetSpecificController *element, bool on) {
  _applyToSelection(element, _isTextWidget,
                    editor_text_styling::textStyle(&TextWidgetController::setIsTextBold, on));
}

void LabelEditorController::setLetterSpacingForSelection(WidgetSpecificController *element, double spacing) {
  _applyToSelection(element, _isTextWidget,
                    editor_text_styling::textStyle(&TextWidgetController::setLetterSpacing, spacing));
}

void LabelEditorController::updateTextBackReverseForSelection(WidgetSpecificController *element, bool on) {
  _applyToSelection(element, _supportsFontDisplay, [on](WidgetSpecificController &target, bool undo) {
    target.updateTextBackReverse(on, undo);
  });
}

void LabelEditorController::updateFontSizeForSelection(WidgetSpecificController *element,
                                                       const QString &size) {
  // Text that is no valid size ends here, before a snapshot is taken, so it leaves no empty undo
  // step.
  if (!LabelEditorConfig::parseFontSize(size))
    return;
  _applyToSelection(element, _supportsFontDisplay, [size](WidgetSpecificController &target, bool undo) {
    target.updateFontSize(size, undo);
  });
}

void LabelEditorController::updateFontFamilyForSelection(WidgetSpecificController *element,
                                                         const QString &family) {
  _applyToSelection(element, _supportsFontDisplay, [family](WidgetSpecificController &target, bool undo) {
    target.updateFontFamily(family, undo);
  });
}

// Records the order first and moves afterwards, then takes the record back if the order came out
// the same. Bringing an element to the front when it is already there thus leaves no undo step
// that does nothing.
void LabelEditorController::_withLayerOrderUndo(void (WidgetManager::*move)()) {
  UndoEntry record = _undoRedoController.buildLayerOrderSnapshot();
  // Copied before the record is moved away; it serves both as the order to compare with and as the
  // mark by which the newest entry is recognised.
  const nlohmann::ordered_json recorded = record.data;
  _undoRedoController.addUndoItem(std::move(record));
  (_widgetManager.*move)();
  if (_undoRedoController.buildLayerOrderSnapshot().data == recorded)
    _undoRedoController.dropNewestIf(recorded);
}

void LabelEditorController::bringToPreviousLayer() {
  _withLayerOrderUndo(&WidgetManager::bringToPreviousLayer);
}

void LabelEditorController::bringToNextLayer() {
  _withLayerOrderUndo(&WidgetManager::bringToNextLayer);
}

void LabelEditorController::bringToBack() {
  _withLayerOrderUndo(&WidgetManager::bringToBack);
}

void LabelEditorController::bringToFront() {
  _withLayerOrderUndo(&WidgetManager::bringToFront);
}

// Replaces a code element by one of another symbology under the same uuid, so whatever refers to
// it by uuid, such as the selection list, still finds it. The swap stays within a family: linear
// to linear or two-dimensional to two-dimensional. An unknown uuid, an element without a type, the
// type it already has or a change of family leaves the label as it was.
void LabelEditorController::swapBarcodeType(const QString &uuid, LabelWidgetType type) {
  const std::shared_ptr<WidgetSpecificController> old = _widgetManager.sharedElement(uuid);
  if (!old || !old->hasLabelWidgetType() || old->labelWidgetType().value() == type.value())
    return;
  const LabelWidgetType oldType = old->labelWidgetType();
  const bool sameFamily =
      (type.isLinearCode() && oldType.isLinearCode()) || (type.isTwoDCode() && oldType.isTwoDCode());
  if (!sameFamily)
    return;
  const nlohmann::ordered_json common = old->buildCommonCopyValues();
  const std::shared_ptr<WidgetSpecificController> fresh =
      BarcodeManager::createBarcodeController(type, this, uuid);
  if (!fresh)
    return;
  // The values go in before the element joins the list and before its code is drawn, since the
  // drawing works from them.
  fresh->applyCommonValues(common);
  fresh->updateWidgetBaseName();
  _widgetManager.replaceLabelItem(uuid, fresh);
  // The symbology's code is drawn anew from the element's data.
  if (auto *linear = dynamic_cast<Barcode1DController *>(fresh.get()))
    linear->regenerateBarcodeForDimension();
  else if (auto *twoD = dynamic_cast<Barcode2DController *>(fresh.get()))
    twoD->regenerateBarcode();
  else
    fresh->updateData(false);
  fresh->onFocusChange();
  fresh->notifyListeners();
}

void LabelEditorController::updateBarcodePrintMode(BarcodePrintMode mode) {
  if (mode == _settingsManager.barcodePrintMode)
    return;
  // The settings are captured before the manager changes, so the entry holds the state to go back
  // to. The early return above keeps a repeated choice of the same mode from adding an undo step.
  UndoEntry entry;
  entry.data["type"] = "label";
  entry.data["labelsetting"] = _settingsManager.toJson();
  _undoRedoController.addUndoItem(std::move(entry));
  _settingsManager.updateBarcodePrintMode(mode);
}

namespace editor_label_settings {
void logSettingFailure(const QString &error) {
  Logger::error(QStringLiteral("Error updating label editor settings: ") + error, error);
}
}  // namespace editor_label_settings

// Of the keys read here, one that is absent or null leaves the current value alone. With zoom 0
// and print direction 90, the zoom is logged and skipped while the direction is set. A value of
// the wrong type throws instead: reading stops there, what was already set stays, and the failure
// is logged.
void LabelEditorController::updateLabelEditorSetting(const nlohmann::ordered_json &labelSetting) {
  using editor_label_settings::logSettingFailure;
  try {
    const auto present = [&](const char *key) {
      return labelSetting.contains(key) && !labelSetting.at(key).is_null();
    };
    if (present("cursorChange"))
      setCursorChange(labelSetting.at("cursorChange").get<bool>());
    if (present("zoom")) {
      const double zoom = labelSetting.at("zoom").get<double>();
      // A zoom of 0, below 0 or not finite would collapse the view; it is left out.
      if (std::isfinite(zoom) && zoom > 0)
        setZoom(zoom);
      else
        logSettingFailure(QStringLiteral("zoom %1 is not a finite number above 0").arg(zoom));
    }
    if (present("printDirection")) {
      // Read as a real: a stored real beyond the integers would not convert.
      const double direction = labelSetting.at("printDirection").get<double>();
      // Whole numbers such as 90.0 pass, 90.5 does not, and NaN fails because it equals nothing,
      // itself included. The range test must come before int(), since converting a double that int
      // cannot hold is undefined behaviour in C++.
      if (direction == std::trunc(direction) && std::abs(direction) <= 360)
        setPrintDirection(int(direction));
      else
        logSettingFailure(
            QStringLiteral("print direction %1 is not a whole number from -360 to 360").arg(direction));
    }
    _settingsManager.fromJson(labelSetting);
  } catch (const std::exception &error) {
    logSettingFailure(QString::fromUtf8(error.what()));
  }
  // Sent after a failure as well, because settings read before it may already have changed.
  emit changed();
}

void LabelEditorController::clearAllStatus() {
  // Without this the next save would still be given the previous file's map as its merge base.
  clearPreservedSerializedSource();
  setCursorChange(false);
  canvasCommands.zoomInOut(1.0);
  setZoom(1.0);
  {
    // The canvas and the panel follow the new label; the reset is not an edit, so the
    // new document is not marked unsaved.
    const bool wasResetting = std::exchange(_resettingDocument, true);
    _settingsManager.resetLabelLayout();
    _resettingDocument = wasResetting;
  }
  clearLabelItems();
  clearSelection();
  _dataLinker.removeAllLinkers();
  _rfidDataLinking.clearAll();
  // Comes after the clearing because the panel may still be showing an element that has just been
  // removed.
  showLabelSettingsPanel();
}

void LabelEditorController::_notifyRfidDataRejected(const QString &message) {
  label_editor_notices::showTip(QStringLiteral("0x000"), true, message);
}

void LabelEditorController::saveOrSaveAs() {
  // Saving may ask where; it runs only while the tab bar gives the dialogs a screen.
  if (!_tabManager.dialogContext())
    return;
  std::shared_ptr<label_editor::FileOperationTips> tips = saveNotice ? saveNotice() : nullptr;
  if (!tips)
    return;
  // What the coroutine needs comes in as parameters, which are copied into its frame. Captures
  // would live in the lambda object, which is gone after this statement even if the save is still
  // waiting. The returned task is dropped: a QCoro task starts at once and runs on without its
  // handle, so exceptions have to be dealt with inside.
  [](QPointer<LabelEditorController> self,
     std::shared_ptr<label_editor::FileOperationTips> notice) -> QCoro::Task<> {
    try {
      co_await self->computerFiles()->saveLabelEditorFile(std::move(notice));
    } catch (const std::exception &error) {
      // The save logs and shows its own failures; this keeps anything else in the log.
      const QString message =
          QStringLiteral("[label editor] save failed: ") + QString::fromUtf8(error.what());
      sdk_func::error(message);
      globals::errorLogs(message);
    }
  }(this, std::move(tips));
}

void LabelEditorController::setPrintDirection(int direction) {
  printDirection = direction;
  emit changed();
}
