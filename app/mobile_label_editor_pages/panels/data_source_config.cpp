/*
 * Shows and edits the data source of one element: chips for its segments, a menu of source kinds
 * and an editor for the current segment. rebuild() makes these widgets afresh from getShape and
 * the selected segment, while _text and its _seed outlive them. Edits leave through the callbacks
 * in _params or through the controller, and a later rebuild shows what was stored. Menu choices
 * run as a coroutine in chooseMenuEntry, which has to reckon with the panel being destroyed while
 * it waits.
 */
#include "mobile_label_editor_pages/panels/data_source_config.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals_error_log.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"
#include "mobile_label_editor_pages/mobile_data_import_workflow.h"
#include "mobile_label_editor_pages/panels/date_time_source_editor.h"
#include "mobile_label_editor_pages/panels/excel_source_config.h"
#include "mobile_label_editor_pages/panels/input_source_editor.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/linker_chips_row.h"
#include "mobile_label_editor_pages/panels/serial_source_editor.h"
#include "mobile_label_editor_pages/panels/shared_variable_picker.h"
#include "mobile_label_editor_pages/panels/shared_variable_source_view.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

int sourceConfigPx(qreal v) {
  return int(std::lround(v));
}

}  // namespace

// Two calls within one turn queue two rebuilds. A queued call is dropped by Qt if the panel is
// destroyed first, so callers need no further guard after this.
void DataSourceConfig::rebuildOnNextTurn() {
  // Queued: the control that reported the change may be one the rebuild deletes.
  QMetaObject::invokeMethod(this, &DataSourceConfig::rebuild, Qt::QueuedConnection);
}

DataSourceConfig::DataSourceConfig(QPointer<MobileLabelContentEditorController> controller,
                                   DataSourceConfigParams params, QWidget *parent)
    : QWidget(parent), _controller(std::move(controller)), _params(std::move(params)) {
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(0);
  // Calls getShape at once, so the callbacks in the parameters must be ready to use before the
  // panel is constructed.
  rebuild();
}

DataSourceConfig::~DataSourceConfig() = default;

// The order has to match the numbers of the source kinds: kindOf's result is used as the selected
// menu position, and a chosen position goes to onTypeChanged as a kind.
QStringList DataSourceConfig::sourceNames() {
  return {i18n::tr(QStringLiteral("constData")),
          i18n::tr(QStringLiteral("serial")),
          i18n::tr(QStringLiteral("dateTypeDate")) + QStringLiteral("/") +
              i18n::tr(QStringLiteral("dateTypeTime")),
          i18n::tr(QStringLiteral("inputVariable")),
          i18n::tr(QStringLiteral("sharedVariable")),
          i18n::tr(QStringLiteral("excel"))};
}

QStringList DataSourceConfig::sourceMenuNames() const {
  QStringList names = sourceNames();
  // Appended behind the six kinds so that their positions do not move. The two entries land at
  // positions 6 and 7, which pasteCommand and csvCommand have to equal.
  if (_params.showImportEntries) {
    names << i18n::tr(QStringLiteral("mobileImportClipboardTitle"))
          << i18n::tr(QStringLiteral("mobileImportCsvTitle"));
  }
  return names;
}

// Finds the kind from the linker's concrete type. Null and types not tested here count as
// constant, which is why the constant linker has no test of its own.
int DataSourceConfig::kindOf(const MobileDataLinker *linker) {
  if (!linker) {
    return constant;
  }
  if (dynamic_cast<const MobileSerialLinker *>(linker)) {
    return serial;
  }
  if (dynamic_cast<const MobileDateTimeLinker *>(linker)) {
    return dateTime;
  }
  if (dynamic_cast<const MobileInputLinker *>(linker)) {
    return input;
  }
  if (dynamic_cast<const MobileSharedVariableLinker *>(linker)) {
    return sharedVariable;
  }
  if (dynamic_cast<const MobileExcelLinker *>(linker)) {
    return excel;
  }
  return constant;
}

// The 0 returned without a shape or without segments is no valid index, so a caller has to test
// for segments before using it, as currentLinker does.
int DataSourceConfig::linkerIndex() const {
  const std::shared_ptr<const MobileShape> shape = _params.getShape ? _params.getShape() : nullptr;
  if (!shape || shape->dataLinkers.empty()) {
    return 0;
  }
  const int selected = _controller ? _controller->codes().selectedLinkerIndex() : 0;
  // The controller's selection is kept apart from the shape and may not fit its segments: with two
  // segments a selection of 3 becomes 1, and -1 becomes 0.
  return std::clamp(selected, 0, int(shape->dataLinkers.size()) - 1);
}

// Null without a shape or without segments; currentType then reports constant, so an element
// without segments gets the plain text editor.
MobileConstDataLinkerPtr DataSourceConfig::currentLinker() const {
  const std::shared_ptr<const MobileShape> shape = _params.getShape ? _params.getShape() : nullptr;
  if (!shape || shape->dataLinkers.empty()) {
    return nullptr;
  }
  return shape->dataLinkers[std::size_t(linkerIndex())];
}

int DataSourceConfig::currentType() const {
  return kindOf(currentLinker().get());
}

int DataSourceConfig::currentMenuIndex() const {
  const MobileConstDataLinkerPtr linker = currentLinker();
  // Pasted and CSV data are stored as spreadsheet segments, so the concrete type alone would
  // select the spreadsheet entry. A menu without the import entries does show them under that
  // entry, since the positions of the other two do not exist there.
  if (_params.showImportEntries) {
    if (const auto *sheet = dynamic_cast<const MobileExcelLinker *>(linker.get())) {
      if (sheet->isClipboardSnapshot()) {
        return pasteCommand;
      }
      if (sheet->isCsvSnapshot()) {
        return csvCommand;
      }
    }
  }
  return currentType();
}

// Refills _text when the panel has moved to another shape, segment, kind or position, and
// otherwise leaves it alone. The shape must not be null, as it is dereferenced for the fallback
// text; rebuild() returns before this call when there is none.
void DataSourceConfig::resyncSeed(const std::shared_ptr<const MobileShape> &shape) {
  const int kind = currentType();
  const int index = linkerIndex();
  const MobileConstDataLinkerPtr linker = currentLinker();
  // Compares ownership instead of addresses: a new object placed where a freed one lay still
  // counts as different, because the held weak pointer keeps the old control block in being. Two
  // nulls count as the same.
  const auto same = [](const auto &held, const auto &now) {
    return !held.owner_before(now) && !now.owner_before(held) && (!now || !held.expired());
  };
  if (_seed.valid && same(_seed.shape, shape) && same(_seed.linker, linker) && _seed.kind == kind &&
      _seed.index == index) {
    return;  // an ordinary rebuild: typing goes on undisturbed
  }
  _seed = SeedKey{shape, linker, kind, index, true};
  // The fallback serves the kinds that have no text of their own. A constant or input segment
  // replaces it even with an empty text, so a text the user has cleared does not come back.
  QString seed = _params.getFallbackData ? _params.getFallbackData(*shape) : QString();
  if (const auto *constant = dynamic_cast<const MobileConstLinker *>(linker.get())) {
    seed = constant->constData;
  } else if (const auto *inputLinker = dynamic_cast<const MobileInputLinker *>(linker.get())) {
    seed = inputLinker->defaultValue;
  }
  _text.setText(seed);
}

void DataSourceConfig::rebuild() {
  ui_widgets::clearLayout(_column);
  // Cleared together with the layout, because the path without a shape returns early and would
  // otherwise leave pointers to removed widgets.
  _chips = nullptr;
  _menu = nullptr;
  _editor = nullptr;
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  const std::shared_ptr<const MobileShape> shape = _params.getShape ? _params.getShape() : nullptr;
  if (!shape) {
    auto *hint = new QLabel(i18n::tr(QStringLiteral("mobileDataSourceSelectComponentFirst")));
    hint->setObjectName(QStringLiteral("dataSourceSelectFirst"));
    hint->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: %1px; background: transparent;")
                            .arg(sourceConfigPx(units.sp(14))));
    _column->addWidget(hint);
    _column->addStretch(1);
    return;
  }
  // Has to run before buildEditor, whose constant field shows _text.
  resyncSeed(shape);

  QPointer<DataSourceConfig> self(this);
  auto rebuildLater = [self] {
    if (self) {
      self->rebuildOnNextTurn();
    }
  };
  LinkerChipsRowParams chips;
  chips.onChanged = rebuildLater;
  chips.onAdd = _params.onAddLinker;
  chips.onRemove = _params.onRemoveLinker;
  chips.onSelect = _params.onSelectLinker;
  _chips = new LinkerChipsRow(_controller, shape, std::move(chips));
  _column->addWidget(_chips);
  _column->addSpacing(sourceConfigPx(units.h(12)));

  auto *row = new QWidget;
  auto *rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  auto *caption = new QLabel(i18n::tr(QStringLiteral("dataSource")) + QStringLiteral(":"));
  caption->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: %1px; background: transparent;")
                             .arg(sourceConfigPx(units.sp(14))));
  rowLayout->addWidget(caption);
  rowLayout->addStretch(1);
  LabelEditorDropdownParams menu;
  menu.width = 200;
  menu.height = 42;
  menu.items = sourceMenuNames();
  menu.selectedIndex = currentMenuIndex();
  if (_params.showImportEntries) {
    menu.dividerIndex = pasteCommand;
    menu.maxHeight = 340;
  }
  menu.onChanged = [self](int index) {
    if (self) {
      // The lambda object is gone at the end of this statement while its coroutine may still be
      // waiting. Panel and index are therefore parameters, which the coroutine keeps in its own
      // frame; captures would dangle after the first wait.
      [](QPointer<DataSourceConfig> panel, int chosen) -> QCoro::Task<> {
        co_await panel->chooseMenuEntry(chosen);
      }(self, index);
    }
  };
  _menu = new LabelEditorDropdown(std::move(menu));
  _menu->setObjectName(QStringLiteral("dataSourceMenu"));
  rowLayout->addWidget(_menu);
  _column->addWidget(row);
  _column->addSpacing(sourceConfigPx(units.h(16)));

  _editor = buildEditor(shape);
  _column->addWidget(_editor);
  _column->addStretch(1);
}

// Picks the editor by the current segment's kind. Shared variables take the default branch.
QWidget *DataSourceConfig::buildEditor(const std::shared_ptr<const MobileShape> &shape) {
  Q_UNUSED(shape);
  switch (currentType()) {
    case constant: {
      LauncherFieldParams field;
      field.hint = i18n::tr(QStringLiteral("inputData"));
      // The field works on the panel's own text object, which stays when a rebuild replaces the
      // field.
      field.controller = &_text;
      field.multiline = true;
      field.maxLines = 6;
      field.minHeight = 100;
      QPointer<DataSourceConfig> self(this);
      field.onTap = [self] {
        if (self) {
          self->openConstantSheet();
        }
      };
      auto *launcher = new LauncherField(std::move(field));
      launcher->setObjectName(QStringLiteral("dataSourceConstantField"));
      return launcher;
    }
    case excel: {
      auto sheet = std::dynamic_pointer_cast<const MobileExcelLinker>(currentLinker());
      QPointer<DataSourceConfig> self(this);
      auto *view = new ExcelSourceConfigView(sheet, [self](const ExcelSourceConfigView::Linker &linker) {
        if (!self) {
          return;
        }
        // The new linker is handed over before the rebuild is queued, so the rebuild reads the
        // stored result. Without a callback the edit is dropped and the rebuild brings back the
        // stored state.
        if (self->_params.onLinkerChanged) {
          self->_params.onLinkerChanged(linker);
        }
        self->rebuildOnNextTurn();
      });
      return view;
    }
    case serial: {
      std::shared_ptr<const MobileSerialLinker> linker =
          std::dynamic_pointer_cast<const MobileSerialLinker>(currentLinker());
      // The shape is asked for again at each step, so the cast is checked although the kind was
      // found just before; the fallback keeps null from reaching the builder.
      return buildSerialView(linker ? linker : std::make_shared<MobileSerialLinker>());
    }
    case dateTime: {
      std::shared_ptr<const MobileDateTimeLinker> linker =
          std::dynamic_pointer_cast<const MobileDateTimeLinker>(currentLinker());
      return buildDateTimeView(linker ? linker : MobileDateTimeLinker::withUiLocaleDefaults());
    }
    case input:
      return buildInputVariableView(std::dynamic_pointer_cast<const MobileInputLinker>(currentLinker()));
    default:
      return buildSharedView(std::dynamic_pointer_cast<const MobileSharedVariableLinker>(currentLinker()));
  }
}

QWidget *DataSourceConfig::buildInputVariableView(const std::shared_ptr<const MobileInputLinker> &source,
                                                  const MobileConstSharedVariableLinkerPtr &wrapper) {
  // Without an input segment the view shows a fresh source, stored at the first edit.
  return input_source_editor::build(
      source ? source : std::shared_ptr<const MobileInputLinker>(input_source_editor::freshSource()),
      editorProfile(source, wrapper));
}

QWidget *DataSourceConfig::buildSharedView(const MobileConstSharedVariableLinkerPtr &variable) {
  QPointer<DataSourceConfig> self(this);
  SharedVariableViewHost host;
  host.controller = _controller;
  host.kindDropdownKey = QStringLiteral("shared_internal_type_dropdown");
  host.valueHint = i18n::tr(QStringLiteral("inputData"));
  // The variable is passed as the wrapper too, so edits made in this view go to the variable's
  // source and not to the element's segment.
  host.fieldProfile = editorProfile(variable, variable);
  host.pickAnother = [self] {
    if (self) {
      [](QPointer<DataSourceConfig> panel) -> QCoro::Task<> {
        // Takes the same path as choosing the shared variable entry in the menu, including the
        // picker and the rebuild that follows.
        QCoro::Task<> picking = panel->chooseMenuEntry(sharedVariable);
        co_await std::move(picking);
      }(self);
    }
  };
  // The label's operation gave the variable its new source: show it.
  host.store = [self](const MobileConstSharedVariableLinkerPtr &) {
    if (self) {
      self->rebuildOnNextTurn();
    }
  };
  host.wrappedEditor = shared_variable_source_view::panelEditors(self);
  return shared_variable_source_view::build(variable, host);
}

// Sets up what the source editors share: their field ids, the controller and the way an edit is
// stored. The wrapper decides where an edit goes: null means the element's own segment, otherwise
// the given variable. The first argument is not used, as the edited segment arrives through apply.
SourceEditorProfile DataSourceConfig::editorProfile(const MobileConstDataLinkerPtr &,
                                                    const MobileConstSharedVariableLinkerPtr &wrapper) {
  SourceEditorProfile profile;
  profile.dateOffsetId = QStringLiteral("2d_date_off");
  profile.hourOffsetId = QStringLiteral("2d_time_offh");
  profile.minuteOffsetId = QStringLiteral("2d_time_offm");
  profile.serialStepId = QStringLiteral("2d_serial_step");
  profile.controller = _controller;
  QPointer<DataSourceConfig> self(this);
  // Each change is a copy: the element's own segment is replaced by it (the store records
  // the undo step), a variable's source goes through the label's operation, where every
  // user sees it (one undo step).
  profile.apply = [self, wrapper](const MobileDataLinkerPtr &edited) {
    if (!self || !edited) {
      return;
    }
    if (!wrapper) {
      if (self->_params.onLinkerChanged) {
        self->_params.onLinkerChanged(edited);
      }
    } else if (self->_controller) {
      self->_controller->codes().changeSharedVariableSource(*wrapper, edited);
    }
    // Tested again, since storing the edit may have destroyed the panel.
    if (self) {
      self->rebuildOnNextTurn();
    }
  };
  return profile;
}

QWidget *DataSourceConfig::buildDateTimeView(const std::shared_ptr<const MobileDateTimeLinker> &linker,
                                             const MobileConstSharedVariableLinkerPtr &wrapper) {
  return date_time_source_editor::build(linker, editorProfile(linker, wrapper));
}

QWidget *DataSourceConfig::buildSerialView(const std::shared_ptr<const MobileSerialLinker> &linker,
                                           const MobileConstSharedVariableLinkerPtr &wrapper) {
  return serial_source_editor::build(linker, editorProfile(linker, wrapper));
}

// Opens the multiline text sheet on the current text. Without a controller nothing opens.
void DataSourceConfig::openConstantSheet() {
  if (!_controller) {
    return;
  }
  MobileTextSheetOptions options;
  options.initialText = _text.text();
  options.hint = i18n::tr(QStringLiteral("inputData"));
  QPointer<DataSourceConfig> self(this);
  options.onChanged = [self](const QString &text) {
    if (!self) {
      return;
    }
    // The field's text and the segment receive the same string, so when a later rebuild refills
    // _text from the new segment the user sees no jump. A new constant linker is made for each
    // report; the stored one is not modified.
    self->_text.setText(text);
    if (self->_params.onLinkerChanged) {
      self->_params.onLinkerChanged(std::make_shared<MobileConstLinker>(text));
    }
  };
  _controller->editing().openTextSheet(MobileKeyboardType::multiline, options);
}

// Carries out a menu choice: an import, a picked shared variable or a plain change of kind. The
// shared variable's position would also pass the range test for kinds, so its branch has to come
// first. A position that fits no branch ends the coroutine without a rebuild.
QCoro::Task<> DataSourceConfig::chooseMenuEntry(int index) {
  QPointer<DataSourceConfig> self(this);
  try {
    if (index == pasteCommand && _params.showImportEntries) {
      // The lines are bound to the element as batch data; this menu makes no texts.
      QCoro::Task<> pasting = _params.pasteLines
                                  ? _params.pasteLines()
                                  : MobileDataImportWorkflow::pasteLines(this, _controller, false);
      co_await std::move(pasting);
    } else if (index == csvCommand && _params.showImportEntries) {
      // A callback given in the parameters takes the place of the standard workflow, as it does
      // for pasting and for the picker.
      QCoro::Task<> importing =
          _params.importCsv ? _params.importCsv() : MobileDataImportWorkflow::importCsv(this, _controller);
      co_await std::move(importing);
    } else if (index == sharedVariable) {
      MobileConstSharedVariableLinkerPtr picked;
      if (_params.pickSharedVariable) {
        picked = co_await _params.pickSharedVariable();
      } else {
        picked = co_await shared_variable_picker::showSharedVariablePicker(this);
      }
      // The picker may stay open for long, and the panel can be destroyed meanwhile. _params is a
      // member, so it may be read again only after this test.
      if (!self) {
        co_return;
      }
      // Closing the picker without a choice gives null: nothing is stored, yet the rebuild below
      // still runs and sets the menu back to the kind in use.
      if (picked && _params.onLinkerChanged) {
        // The element receives what sharedVariableReference makes from the pick, not the picked
        // pointer itself.
        _params.onLinkerChanged(mobile_data_linker::sharedVariableReference(*picked));
      }
    } else if (index >= 0 && index < kSourceKindCount) {
      if (_params.onTypeChanged) {
        _params.onTypeChanged(index);
      }
    } else {
      co_return;
    }
    // The import branches reach this point after their own wait, so the panel has to be tested
    // here as well.
    if (self) {
      self->rebuild();
    }
  } catch (const std::exception &e) {
    // The callers start this coroutine without awaiting its result, so an exception is logged
    // here; let through, it would reach no one.
    const QString message = QStringLiteral("data source menu: %1").arg(QString::fromUtf8(e.what()));
    sdk_func::error(message);
    globals::errorLogs(message);
  }
}
