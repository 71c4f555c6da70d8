/*
 * Builds the data page of the barcode panel: a source menu, the editor that suits the data source
 * of the selected barcode, and the entry to the advanced options. The widgets are made once, in
 * the constructor, from the panel's _state and the selected shape; later changes ask the panel to
 * rebuild. Typed text sits in holders of that _state, beside keys telling which source a holder
 * was last filled from, so a rebuild can keep it. Edits reach the document through the
 * controller's codes() operations, or become pending text while no barcode is selected. Callbacks
 * and coroutines hold QPointers, since the tab, panel or controller may be gone when they run.
 */
#include "mobile_label_editor_pages/panels/barcode_data_tab.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"
#include "mobile_label_editor_pages/mobile_data_import_workflow.h"
#include "mobile_label_editor_pages/panels/advanced_data_options.h"
#include "mobile_label_editor_pages/panels/barcode_properties_panel.h"
#include "mobile_label_editor_pages/panels/date_time_source_editor.h"
#include "mobile_label_editor_pages/panels/excel_source_config.h"
#include "mobile_label_editor_pages/panels/input_source_editor.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/linker_chips_row.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/panels/serial_source_editor.h"
#include "mobile_label_editor_pages/panels/shared_variable_picker.h"
#include "mobile_label_editor_pages/panels/shared_variable_source_view.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"
#include "mobile_label_editor_pages/scan/mobile_scan_page.h"
#include "mobile_label_editor_pages/scan/scan_fill_button.h"
#include "shell/widgets/design_units.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Rounds to the nearest pixel with halves going away from zero, so 10.5 gives 11; a plain cast
// would give 10.
int dataTabPx(qreal v) {
  return int(std::lround(v));
}

// Puts text into a holder unless it already holds it.
void fillHolder(MobileTextEditingController &holder, const QString &text) {
  if (holder.text() != text) {
    holder.setText(text);
  }
}

}  // namespace

// Shape, linker and source type are read once, up front, so the chips, the menu and the editor of
// one build describe the same selection. A null shape is allowed: the tab then has no chips row
// and no advanced entry, and its editor works on the pending text.
BarcodeDataTab::BarcodeDataTab(BarcodePropertiesPanel &panel, QWidget *parent)
    : QWidget(parent), _panel(&panel), _controller(panel.controller()) {
  setObjectName(QStringLiteral("barcodeDataTab"));
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(dataTabPx(units.w(16)), dataTabPx(units.h(8)), dataTabPx(units.w(16)), 0);
  _column->setSpacing(dataTabPx(units.h(12)));

  const std::shared_ptr<const MobileShape> shape = panel.selectedBarcode();
  const MobileConstDataLinkerPtr linker = linkerInUse();
  const int type = sourceType();

  // An import's snapshot shows as its command; the stored index follows after the frame.
  const int menuIndex = menuIndexFor();
  // The store waits because this constructor is still running and the store rebuilds the panel. It
  // settles after one round: with 5 stored and a pasted snapshot selected, this build shows 5 and
  // posts 6, and the next build finds 6 on both sides and posts nothing.
  if (shape && menuIndex != panel._state.dataSourceMenuIndex) {
    QPointer<BarcodePropertiesPanel> owner(&panel);
    auto store = [owner, menuIndex] {
      if (owner) {
        owner->_state.dataSourceMenuIndex = menuIndex;
        owner->rebuild();
      }
    };
    // Without a frame scheduler a queued call does the job; it too runs only after control is back
    // in the event loop. Only one branch is taken, so store is moved from once.
    if (_controller && _controller->frameScheduler()) {
      _controller->frameScheduler()->postFrame(std::move(store));
    } else {
      QMetaObject::invokeMethod(&panel, std::move(store), Qt::QueuedConnection);
    }
  }

  QPointer<BarcodeDataTab> self(this);
  if (shape) {
    LinkerChipsRowParams chips;
    chips.onChanged = [self] {
      if (self) {
        self->rebuildPanel();
      }
    };
    _chips = new LinkerChipsRow(_controller, shape, std::move(chips));
    _column->addWidget(_chips);
  }

  // The row and the widgets below are made without a parent; adding them to a layout installed on
  // a widget hands their ownership to that widget.
  auto *row = new QWidget;
  auto *rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  auto *caption = new QLabel(i18n::tr(QStringLiteral("dataSource")) + QStringLiteral(":"));
  caption->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: %1px; background: transparent;")
                             .arg(dataTabPx(units.sp(14))));
  rowLayout->addWidget(caption);
  rowLayout->addStretch(1);
  LabelEditorDropdownParams menu;
  menu.width = 200;
  menu.height = 42;
  // This is the stored index, not menuIndex, so the menu may lag until the posted store has
  // rebuilt the panel.
  menu.selectedIndex = panel._state.dataSourceMenuIndex;
  if (shape) {
    menu.items = BarcodePropertiesPanel::barcodeDataSourceMenu();
    // Index 6 is where the import commands begin: chooseMenuEntry() pastes lines for 6 and imports
    // a CSV file for 7. Moving menu entries means changing this index, menuIndexFor() and
    // chooseMenuEntry() together.
    menu.dividerIndex = 6;
    menu.maxHeight = 340;
  } else {
    menu.items = BarcodePropertiesPanel::dataSources();
  }
  menu.onChanged = [self](int index) {
    if (self) {
      // The inner lambda captures nothing and takes its values as parameters, because a coroutine
      // copies parameters into its frame, while captures would die with the temporary lambda at
      // the first suspension. The returned task is dropped on purpose: a QCoro task starts at once
      // and goes on without its handle.
      [](QPointer<BarcodeDataTab> tab, int chosen) -> QCoro::Task<> {
        QCoro::Task<> choosing = tab->chooseMenuEntry(chosen);
        co_await std::move(choosing);
      }(self, index);
    }
  };
  _menu = new LabelEditorDropdownOriginal(std::move(menu));
  _menu->setObjectName(QStringLiteral("barcodeDataSourceMenu"));
  rowLayout->addWidget(_menu);
  _column->addWidget(row);

  _editor = buildDataSourceConfig(shape, linker, type);
  _column->addWidget(_editor);

  if (shape) {
    QPointer<MobileLabelContentEditorController> controller = _controller;
    // The callback holds the shape by shared_ptr, so the shape stays alive as long as the entry
    // keeps the callback. The sheet edits the shape in place, which is why its change callback
    // only has to refresh the document's shapes.
    _advanced = new AdvancedDataOptionsEntry(shape, [self, shape, controller] {
      if (!self) {
        return;
      }
      [](QPointer<BarcodeDataTab> tab, std::shared_ptr<const MobileShape> edited,
         QPointer<MobileLabelContentEditorController> owner) -> QCoro::Task<> {
        if (!owner) {
          co_return;
        }
        QCoro::Task<> sheet =
            advanced_data_options::showAdvancedDataOptionsSheet(tab, owner->document(), edited, [owner] {
              if (owner) {
                owner->document().refreshShapes();
              }
            });
        co_await std::move(sheet);
        // The tab is rebuilt once, after the sheet has ended, and is checked again because it may
        // have been replaced while the sheet was open.
        if (tab) {
          tab->rebuildPanel();
        }
      }(self, shape, controller);
    });
    _column->addWidget(_advanced);
  }
  _column->addStretch(1);
}

// Maps a scanned format to the index that BarcodePropertiesPanel::barcodeTypeString() takes, so
// the numbers must keep the order used there; ean13 gives 5, for instance. A format with no index
// yields nullopt, and the caller then leaves the barcode's symbology as it is.
std::optional<int> BarcodeDataTab::_scanFormatToTypeIndex(MobileScanFormat format) {
  switch (format) {
    case MobileScanFormat::code128:
      return 0;
    case MobileScanFormat::code39:
      return 1;
    case MobileScanFormat::code93:
      return 2;
    case MobileScanFormat::itf:
      return 3;
    case MobileScanFormat::ean8:
      return 4;
    case MobileScanFormat::ean13:
      return 5;
    case MobileScanFormat::upcA:
      return 6;
    case MobileScanFormat::upcE:
      return 7;
    case MobileScanFormat::codabar:
      return 8;
    case MobileScanFormat::itf14:
      return 9;
    default:
      return std::nullopt;
  }
}

// Gives the selected segment of the barcode, or null when there is no barcode or it has no
// segments.
MobileConstDataLinkerPtr BarcodeDataTab::linkerInUse() const {
  const std::shared_ptr<const MobileShape> shape = _panel ? _panel->selectedBarcode() : nullptr;
  if (!shape || shape->dataLinkers.empty()) {
    return nullptr;
  }
  const int selected = _controller ? _controller->codes().selectedLinkerIndex() : 0;
  // The index is clamped because the selection may not fit this shape: with three segments, 5
  // becomes 2 and -1 becomes 0. The empty check above must stay first, since with no segments the
  // upper bound would be -1, below the lower one, which std::clamp does not allow.
  return shape->dataLinkers[std::size_t(std::clamp(selected, 0, int(shape->dataLinkers.size()) - 1))];
}

// Falls back to 0 without a barcode or controller, which buildDataSourceConfig() turns into the
// constant data editor.
int BarcodeDataTab::sourceType() const {
  const std::shared_ptr<const MobileShape> shape = _panel ? _panel->selectedBarcode() : nullptr;
  return shape && _controller ? _controller->codes().getBarcodeDataSourceTypeForShape(*shape) : 0;
}

// Only the menu uses this index. The editor is picked by sourceType(), so a snapshot shown as 6 or
// 7 still gets the editor of its own type. A null linker fails the cast and ends at sourceType()
// as well.
int BarcodeDataTab::menuIndexFor() const {
  if (const auto *sheet = dynamic_cast<const MobileExcelLinker *>(linkerInUse().get())) {
    if (sheet->isClipboardSnapshot()) {
      return 6;
    }
    if (sheet->isCsvSnapshot()) {
      return 7;
    }
  }
  return sourceType();
}

// Queued rather than direct, because the callers are callbacks of widgets inside this tab, and a
// direct rebuild could delete the widget whose callback is still on the stack. With the panel as
// context object, Qt drops the call if the panel is destroyed first.
void BarcodeDataTab::rebuildPanel() {
  if (_panel) {
    QPointer<BarcodePropertiesPanel> panel = _panel;
    QMetaObject::invokeMethod(
        panel,
        [panel] {
          if (panel) {
            panel->rebuild();
          }
        },
        Qt::QueuedConnection);
  }
}

// Carries out one menu choice: 6 and 7 run an import, 4 asks for a shared variable, and other
// indexes switch the source type at once. Panel and controller are copied to locals first, as the
// tab may be deleted during a co_await; no member may be read after one.
QCoro::Task<> BarcodeDataTab::chooseMenuEntry(int index) {
  QPointer<BarcodePropertiesPanel> panel = _panel;
  QPointer<MobileLabelContentEditorController> controller = _controller;
  if (!panel) {
    co_return;
  }
  // The menu callback drops this task, so an exception leaving it would reach nobody; it is
  // reported here instead.
  try {
    // With no barcode there is nothing to convert, so the choice is only remembered in the panel's
    // state.
    if (!panel->selectedBarcode()) {
      panel->_state.dataSourceMenuIndex = index;
      panel->rebuild();
      co_return;
    }
    // A function set on the panel takes the place of the standard workflow, here and for the CSV
    // import and the picker. Neither import branch stores the menu index; the next build derives
    // it from the snapshot through menuIndexFor().
    if (index == 6) {
      // The lines are bound to the barcode as batch data; no texts are made.
      QCoro::Task<> pasting = panel->pasteLines ? panel->pasteLines()
                                                : MobileDataImportWorkflow::pasteLines(
                                                      QPointer<QWidget>(panel.data()), controller, false);
      co_await std::move(pasting);
    } else if (index == 7) {
      QCoro::Task<> importing =
          panel->importCsv ? panel->importCsv()
                           : MobileDataImportWorkflow::importCsv(QPointer<QWidget>(panel.data()), controller);
      co_await std::move(importing);
    } else if (index == 4) {
      QCoro::Task<MobileConstSharedVariableLinkerPtr> picking =
          panel->pickSharedVariable ? panel->pickSharedVariable()
                                    : shared_variable_picker::showSharedVariablePicker(panel);
      const MobileConstSharedVariableLinkerPtr picked = co_await std::move(picking);
      // A null result changes nothing, neither segment nor stored index. Once a variable was
      // picked it is written to the barcode even if the panel has gone meanwhile; only the state
      // and the rebuild need the panel.
      if (picked && controller) {
        controller->codes().updateBarcodeDataLinker(mobile_data_linker::sharedVariableReference(*picked));
        if (panel) {
          panel->_state.dataSourceMenuIndex = 4;
          panel->rebuild();
        }
      }
    } else {
      panel->_state.dataSourceMenuIndex = index;
      panel->rebuild();
      if (controller) {
        controller->codes().setBarcodeDataSourceType(index);
      }
    }
  } catch (const std::exception &e) {
    panel_callback_guard::report("barcode data source menu", QString::fromUtf8(e.what()));
  }
}

QWidget *BarcodeDataTab::buildDataSourceConfig(const std::shared_ptr<const MobileShape> &shape,
                                               const MobileConstDataLinkerPtr &linker, int type) {
  // No barcode means the constant editor, whatever the type says.
  if (!shape) {
    return buildConstView(nullptr);
  }
  // Type and linker are found separately, so a cast may yield null. The serial, date, input and
  // Excel builders then start from a fresh linker, so each of them has something to show.
  switch (type) {
    case 1:
      return buildSerialView(shape, std::dynamic_pointer_cast<const MobileSerialLinker>(linker));
    case 2:
      return buildDateView(std::dynamic_pointer_cast<const MobileDateTimeLinker>(linker));
    case 3:
      return buildVariableView(shape, std::dynamic_pointer_cast<const MobileInputLinker>(linker));
    case 4:
      return buildSharedVariableView(shape,
                                     std::dynamic_pointer_cast<const MobileSharedVariableLinker>(linker));
    case 5:
      return buildExcelView(linker);
    default:
      return buildConstView(shape);
  }
}

// ---- constant data -------------------------------------------------------------------

void BarcodeDataTab::fillDataField(const std::shared_ptr<const MobileShape> &shape) {
  auto &state = _panel->_state;
  if (!shape) {
    // dataKeyNone marks that the holder already shows the pending text. It is filled only on the
    // first build without a barcode, so later rebuilds leave the typing alone; clearing dataKey
    // makes the next selected barcode fill it again.
    if (!state.dataKeyNone) {
      state.dataKeyNone = true;
      state.dataKey = {};
      fillHolder(state.dataField, _controller ? _controller->editing().pendingBarcodeData() : QString());
    }
    return;
  }
  // -1 stands for a shape without segments, whose text is its barcodeData. The index is part of
  // the key, so going from segment 0 to segment 1 of the same barcode refills the field.
  const int index = shape->dataLinkers.empty() ? -1 : _controller->codes().selectedLinkerIndexFor(*shape);
  if (!state.dataKeyNone && state.dataKey.sameSource(shape) && state.dataKey.index == index) {
    return;  // an ordinary rebuild: what is being typed stays
  }
  state.dataKeyNone = false;
  state.dataKey = {shape, {}, index, true};
  // Only a constant segment has text of its own to show; for another kind, or at -1, the field
  // shows the shape's barcodeData.
  const auto *constant =
      index >= 0 ? dynamic_cast<const MobileConstLinker *>(shape->dataLinkers[std::size_t(index)].get())
                 : nullptr;
  fillHolder(state.dataField, constant ? constant->constData : shape->barcodeData);
}

QWidget *BarcodeDataTab::buildConstView(const std::shared_ptr<const MobileShape> &shape) {
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  // fillDataField() uses the controller unchecked once a shape is given, so it may run only when
  // there is one.
  if (_controller) {
    fillDataField(shape);
  }
  auto *view = new QWidget;
  view->setObjectName(QStringLiteral("barcodeConstView"));
  auto *column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(dataTabPx(units.h(8)));
  QPointer<BarcodeDataTab> self(this);
  auto *scan = new ScanFillButton([self](const MobileScanResult &result) {
    if (self) {
      self->_applyScannedToBarcode(result);
    }
  });
  scan->setObjectName(QStringLiteral("barcodeDataScan"));
  column->addWidget(scan, 0, Qt::AlignRight);

  LauncherFieldParams field;
  field.hint = i18n::tr(QStringLiteral("mobileBarcodeInputDataHint"));
  // The field gets a pointer to the holder in the panel's state, so the panel must outlive it.
  // Filling the holder above therefore decides what the field shows.
  field.controller = &_panel->_state.dataField;
  field.multiline = true;
  field.maxLines = 6;
  field.minHeight = 116;
  field.onTap = [self] {
    if (self) {
      self->openDataSheet();
    }
  };
  auto *launcher = new LauncherField(std::move(field));
  launcher->setObjectName(QStringLiteral("barcodeDataField"));
  column->addWidget(launcher);
  return view;
}

// Opens the keyboard sheet on the holder's text. Each change is written first to the holder and
// then to the document or the pending text, so a rebuild in between finds the new text in the
// holder.
void BarcodeDataTab::openDataSheet() {
  if (!_controller || !_panel) {
    return;
  }
  MobileTextSheetOptions options;
  options.initialText = _panel->_state.dataField.text();
  options.hint = i18n::tr(QStringLiteral("mobileBarcodeInputDataHint"));
  QPointer<BarcodePropertiesPanel> panel = _panel;
  QPointer<MobileLabelContentEditorController> controller = _controller;
  options.onChanged = [panel, controller](const QString &text) {
    if (!panel || !controller) {
      return;
    }
    panel->_state.dataField.setText(text);
    // The tab is looked up again for each change, because the one that opened the sheet may have
    // been replaced by a rebuild while the user types.
    if (BarcodeDataTab *tab = panel->dataTab()) {
      tab->storeData(text);
    }
  };
  _controller->editing().openTextSheet(MobileKeyboardType::multiline, options);
}

// Text has three destinations: the pending text without a barcode, a new constant linker when the
// segment in use is constant, and otherwise the selected barcode's data.
void BarcodeDataTab::storeData(const QString &text) {
  if (!_controller || !_panel) {
    return;
  }
  const std::shared_ptr<const MobileShape> shape = _panel->selectedBarcode();
  if (!shape) {
    _controller->editing().setPendingBarcodeData(text);
    return;
  }
  // Linkers are held as pointers to const, so the segment is replaced by a new linker instead of
  // being edited in place.
  if (std::dynamic_pointer_cast<const MobileConstLinker>(linkerInUse())) {
    _controller->codes().updateBarcodeDataLinker(std::make_shared<MobileConstLinker>(text));
  } else {
    _controller->codes().updateSelectedBarcodeData(text);
  }
}

// Takes over a scan in two steps, text first and symbology second. Without a barcode only the text
// is kept, as pending data, and the scanned format is not used.
void BarcodeDataTab::_applyScannedToBarcode(const MobileScanResult &result) {
  if (!_panel || !_controller) {
    return;
  }
  QPointer<BarcodePropertiesPanel> panel = _panel;
  QPointer<MobileLabelContentEditorController> controller = _controller;
  panel->_state.dataField.setText(result.text);
  if (!panel->selectedBarcode()) {
    controller->editing().setPendingBarcodeData(result.text);
    return;
  }
  storeData(result.text);
  // Storing the text runs document operations that may lead to a rebuild or a changed selection,
  // so the pointers, and below the selection too, are checked again before the symbology is
  // touched.
  if (!panel || !controller) {
    return;
  }
  const std::optional<int> index = _scanFormatToTypeIndex(result.format);
  if (index && panel->selectedBarcode()) {
    panel->_state.symbologyIndex = *index;
    panel->rebuild();
    controller->codes().updateSelectedBarcodeType(BarcodePropertiesPanel::barcodeTypeString(*index));
  } else {
    panel->rebuild();
  }
}

// ---- the editors of the other kinds ----------------------------------------------------

SourceEditorProfile BarcodeDataTab::editorProfile(const MobileConstSharedVariableLinkerPtr &wrapper) {
  // A null wrapper means the editor works on the barcode's own segment; otherwise it works on the
  // source inside that shared variable. The callers choose the target of every edit by this one
  // argument.
  auto &state = _panel->_state;
  SourceEditorProfile profile;
  profile.dateOffsetId = QStringLiteral("barcode_date_off");
  profile.hourOffsetId = QStringLiteral("barcode_time_off_h");
  profile.minuteOffsetId = QStringLiteral("barcode_time_off_m");
  profile.serialStepId = QStringLiteral("barcode_serial_step");
  profile.resetToggleId = QStringLiteral("barcode_serial_reset_toggle");
  profile.resetThresholdId = QStringLiteral("barcode_serial_reset_threshold");
  profile.resetValueId = QStringLiteral("barcode_serial_reset_value");
  profile.resetErrorId = QStringLiteral("barcode_serial_reset_error");
  profile.originalDropdowns = true;
  profile.customFormatCaption = false;
  profile.dateCustomHint = profile.timeCustomHint = i18n::tr(QStringLiteral("mobileBarcodeCustomFormatHint"));
  profile.smallField = SourceEditorProfile::SmallField::sheetValue;
  profile.serialPreview = SourceEditorProfile::Preview::none;
  // These are pointers into the panel's state, so a profile must not be used after the panel is
  // gone. The build functions fill the holders that their editor shows.
  profile.holders.customFormat = &state.customFormat;
  profile.holders.serialSeed = &state.serialSeed;
  profile.holders.resetThreshold = &state.serialThreshold;
  profile.holders.resetValue = &state.serialResetValue;
  profile.holders.inputPrompt = &state.inputPrompt;
  profile.holders.inputDefault = &state.inputDefault;
  profile.controller = _controller;
  // Each change is a copy: the barcode's own segment is replaced by it, a variable's source
  // through the label's operation (every user sees it); either is one undo step.
  QPointer<MobileLabelContentEditorController> controller = _controller;
  profile.apply = [controller, wrapper](const MobileDataLinkerPtr &edited) {
    if (!controller || !edited) {
      return;
    }
    if (wrapper) {
      controller->codes().changeSharedVariableSource(*wrapper, edited);
    } else {
      controller->codes().updateBarcodeDataLinker(edited);
    }
  };
  return profile;
}

QWidget *BarcodeDataTab::buildDateView(const std::shared_ptr<const MobileDateTimeLinker> &given,
                                       const MobileConstSharedVariableLinkerPtr &wrapper) {
  // Without a date segment a fresh one, which reaches the barcode at the first change.
  const std::shared_ptr<const MobileDateTimeLinker> linker =
      given ? given : MobileDateTimeLinker::withUiLocaleDefaults();
  auto &state = _panel->_state;
  // The holder is refilled only for another linker than the key names, so a rebuild on the same
  // linker keeps a half-typed format.
  if (!state.customFormatKey.sameSource(linker)) {
    state.customFormatKey = {linker, {}, -1, true};
    fillHolder(state.customFormat, linker->customFormat);
  }
  return date_time_source_editor::build(linker, editorProfile(wrapper));
}

QWidget *BarcodeDataTab::buildSerialView(const std::shared_ptr<const MobileShape> &shape,
                                         const std::shared_ptr<const MobileSerialLinker> &given,
                                         const MobileConstSharedVariableLinkerPtr &wrapper) {
  // The shape must not be null when no linker is given, since the fresh one is read from it. Both
  // callers check the shape first.
  std::shared_ptr<const MobileSerialLinker> linker = given;
  if (!linker) {
    // Made from the shape; it reaches the barcode at its first change.
    auto made = std::make_shared<MobileSerialLinker>();
    made->serialData = shape->barcodeData;
    made->step = shape->serialStep;
    // The flag becomes a mode number: an incrementing shape gives 0, any other gives 1, while step
    // is copied unchanged.
    made->stepMode = shape->serialIncrement ? 0 : 1;
    linker = made;
  }
  auto &state = _panel->_state;
  // The seed is keyed by shape and value, not by linker. When "0007" is typed over "0001" and
  // stored, the key's value differs on the next build and is updated, but fillHolder() finds
  // "0007" already in the holder and does not set it again.
  if (!state.seedKey.sameSource(shape) || state.seedKey.value != linker->serialData) {
    state.seedKey = {shape, linker->serialData, -1, true};
    fillHolder(state.serialSeed, linker->serialData);
  }
  // A key has room for one value, which is the threshold here, so the reset value last filled is
  // remembered beside it in resetValueFilled. A change in either one refills both fields.
  if (!state.resetKey.sameSource(linker) || state.resetKey.value != linker->resetThreshold ||
      state.resetValueFilled != linker->resetValue) {
    state.resetKey = {linker, linker->resetThreshold, -1, true};
    state.resetValueFilled = linker->resetValue;
    fillHolder(state.serialThreshold, linker->resetThreshold);
    fillHolder(state.serialResetValue, linker->resetValue);
  }
  // A linker made from the shape lives with the editor until its first change stores it.
  SourceEditorProfile profile = editorProfile(wrapper);
  QPointer<BarcodePropertiesPanel> panel = _panel;
  QPointer<MobileLabelContentEditorController> controller = _controller;
  const std::weak_ptr<const MobileSerialLinker> weakLinker = linker;
  // Serial edits arrive as functions that alter a linker. For a shared variable the function is
  // run on a copy, which is then handed over as the new source; for the barcode's own segment it
  // is passed on to the controller. The panel is rebuilt only when the operation reports a change.
  profile.mutateSerial = [panel, controller, wrapper,
                          weakLinker](const std::function<void(MobileSerialLinker &)> &change) {
    if (!controller) {
      return;
    }
    bool changed = false;
    if (wrapper) {
      // The linker is held weakly so that this callback does not prolong its life; if it has
      // expired, the edit is dropped.
      if (const auto held = weakLinker.lock()) {
        auto next = std::static_pointer_cast<MobileSerialLinker>(held->copyWith());
        change(*next);
        changed = controller->codes().changeSharedVariableSource(*wrapper, next);
      }
    } else {
      changed = controller->codes().mutateSelectedBarcodeSerialLinker(change);
    }
    if (changed && panel) {
      panel->rebuild();
    }
  };
  return serial_source_editor::build(linker, profile);
}

QWidget *BarcodeDataTab::buildVariableView(const std::shared_ptr<const MobileShape> &shape,
                                           const std::shared_ptr<const MobileInputLinker> &given,
                                           const MobileConstSharedVariableLinkerPtr &wrapper) {
  std::shared_ptr<const MobileInputLinker> source = given;
  // A fresh source (the barcode's data as its default) is known by the barcode.
  std::shared_ptr<const void> identity = given;
  if (!source) {
    auto fresh = input_source_editor::freshSource();
    // Empty barcode data does not overwrite the default value that freshSource() set.
    if (shape && !shape->barcodeData.isEmpty()) {
      fresh->defaultValue = shape->barcodeData;
    }
    source = fresh;
    // The fresh source is a new object on each build, so keying by it would refill the fields on
    // every rebuild and lose the typing. Once an edit has stored a linker, that linker is the
    // identity and the fields are filled from it once.
    identity = shape;
  }
  auto &state = _panel->_state;
  if (!state.promptKey.sameSource(identity)) {
    state.promptKey = {identity, {}, -1, true};
    fillHolder(state.inputPrompt, source->varName);
  }
  if (!state.defaultKey.sameSource(identity)) {
    state.defaultKey = {identity, {}, -1, true};
    fillHolder(state.inputDefault, source->defaultValue);
  }
  return input_source_editor::build(source, editorProfile(wrapper));
}

QWidget *BarcodeDataTab::buildExcelView(const MobileConstDataLinkerPtr &linker) {
  std::shared_ptr<const MobileExcelLinker> sheet = std::dynamic_pointer_cast<const MobileExcelLinker>(linker);
  // A missing linker, or one of another kind, is replaced by an empty one, so the view is never
  // given null.
  if (!sheet) {
    sheet = std::make_shared<MobileExcelLinker>();
  }
  QPointer<BarcodeDataTab> self(this);
  QPointer<MobileLabelContentEditorController> controller = _controller;
  // The change is stored even if this tab has gone; only the rebuild depends on the tab.
  return new ExcelSourceConfigView(sheet, [self, controller](const ExcelSourceConfigView::Linker &changed) {
    if (controller && changed) {
      controller->codes().updateBarcodeDataLinker(changed);
    }
    if (self) {
      self->rebuildPanel();
    }
  });
}

QWidget *BarcodeDataTab::buildSharedVariableView(const std::shared_ptr<const MobileShape> &shape,
                                                 const MobileConstSharedVariableLinkerPtr &variable) {
  QPointer<BarcodeDataTab> self(this);
  QPointer<MobileLabelContentEditorController> controller = _controller;
  SharedVariableViewHost host;
  host.controller = _controller;
  host.barcodeLayout = true;
  host.kindDropdownKey = QStringLiteral("barcode_shared_internal_type_dropdown");
  host.valueHint = i18n::tr(QStringLiteral("mobileLabelEditorValue"));
  host.fieldProfile = editorProfile(variable);
  host.pickAnother = [self] {
    if (self) {
      [](QPointer<BarcodeDataTab> tab) -> QCoro::Task<> {
        QCoro::Task<> picking = tab->pickSharedVariable();
        co_await std::move(picking);
      }(self);
    }
  };
  // The linker passed in is ignored: this callback only asks for a rebuild, while the edits
  // themselves go through the apply function of the profile.
  host.store = [self](const MobileConstSharedVariableLinkerPtr &) {
    if (self) {
      self->rebuildPanel();
    }
  };
  // The shape is captured weakly, so the host does not keep it alive after the document has let it
  // go.
  const std::weak_ptr<const MobileShape> weakShape = shape;
  // Reuses the input, date and serial builders for the variable's inner linker, passing the
  // wrapper along so that edits change the variable and not the barcode's segment. The result is
  // never null: a lost shape or another inner kind gives an empty widget.
  host.wrappedEditor = [self, weakShape](const MobileConstSharedVariableLinkerPtr &wrapper) -> QWidget * {
    const std::shared_ptr<const MobileShape> owner = weakShape.lock();
    if (!self || !wrapper || !owner) {
      return new QWidget;
    }
    const MobileConstDataLinkerPtr &internal = wrapper->internalLinker;
    if (auto input = std::dynamic_pointer_cast<const MobileInputLinker>(internal)) {
      return self->buildVariableView(owner, input, wrapper);
    }
    if (auto date = std::dynamic_pointer_cast<const MobileDateTimeLinker>(internal)) {
      return self->buildDateView(date, wrapper);
    }
    if (auto serial = std::dynamic_pointer_cast<const MobileSerialLinker>(internal)) {
      return self->buildSerialView(owner, serial, wrapper);
    }
    return new QWidget;
  };
  return shared_variable_source_view::build(variable, host);
}

// Replaces the variable of a barcode that already shows the shared variable view, so unlike
// chooseMenuEntry() it leaves the stored menu index alone. The pick is dropped if the panel or the
// controller has gone during the wait.
QCoro::Task<> BarcodeDataTab::pickSharedVariable() {
  QPointer<BarcodePropertiesPanel> panel = _panel;
  QPointer<MobileLabelContentEditorController> controller = _controller;
  if (!panel) {
    co_return;
  }
  try {
    QCoro::Task<MobileConstSharedVariableLinkerPtr> picking =
        panel->pickSharedVariable ? panel->pickSharedVariable()
                                  : shared_variable_picker::showSharedVariablePicker(panel);
    const MobileConstSharedVariableLinkerPtr picked = co_await std::move(picking);
    if (picked && panel && controller) {
      controller->codes().updateBarcodeDataLinker(mobile_data_linker::sharedVariableReference(*picked));
      panel->rebuild();
    }
  } catch (const std::exception &e) {
    panel_callback_guard::report("barcode shared variable picker", QString::fromUtf8(e.what()));
  }
}
