/*
 * Shows and edits the selected 2D code on two tabs, one for its data and one for its options. The
 * panel keeps its own state (open tab, kind number, option copies) and draws everything from it in
 * rebuild, which replaces the whole content each time. An edit is written to the copies first and
 * then sent to the controller; the document's signals schedule another rebuild. A separate sync,
 * run a frame or an event loop turn later, takes kind and copies from the selected shape. Number
 * fields and the data source editor are carried from one build to the next, because they may be in
 * use while the content around them changes.
 */
#include "mobile_label_editor_pages/panels/qr_code_properties_panel.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals_error_log.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/panels/advanced_data_options.h"
#include "mobile_label_editor_pages/panels/data_source_config.h"
#include "mobile_label_editor_pages/panels/data_source_hosts.h"
#include "mobile_label_editor_pages/panels/elided_line_label.h"
#include "mobile_label_editor_pages/panels/gs1_ai_builder_sheet.h"
#include "mobile_label_editor_pages/panels/gs1_builder_entry_button.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/panels/panel_content_frame.h"
#include "mobile_label_editor_pages/panels/selected_shape.h"
#include "mobile_label_editor_pages/scan/scan_fill_button.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

using Controller = MobileLabelContentEditorController;
namespace rows = qr_code_option_rows;

// The number fields scale this width with units.w, while the drop-downs are handed the plain
// numbers.
constexpr double kQrPanelControlWidth = 200;
constexpr double kQrPanelControlHeight = 42;
const QString kQrPanelGrey = QStringLiteral("#9E9E9E");

// Layout margins, spacings and fixed widths take whole pixels; this rounds to the nearest one, so
// 10.6 becomes 11.
int qrPanelPx(qreal v) {
  return qRound(v);
}

void logQrPanelFailure(const char *what, const std::exception &e) {
  const QString message = QStringLiteral("QrCodePropertiesPanel %1: %2")
                              .arg(QString::fromLatin1(what), QString::fromUtf8(e.what()));
  sdk_func::error(message);
  globals::errorLogs(message);
}

// An index outside the list gives an empty name, so a log line can be written for any index.
QString codeTypeNameOf(int index) {
  const QStringList &names = rows::codeTypeNames();
  return index >= 0 && index < names.size() ? names[index] : QString();
}

// A task the tap does not wait for.
void runQrPanelTask(QCoro::Task<> task) {
  // The task is moved into a parameter, which lives in the coroutine's own frame until the work
  // ends. A capture would live in the temporary lambda instead and be gone after this statement.
  // No one awaits the result, so the tasks passed in handle their own exceptions.
  [](QCoro::Task<> running) -> QCoro::Task<> { co_await std::move(running); }(std::move(task));
}

}  // namespace

// Creates only the empty column. The content waits for the first show, when the screen that
// decides the sizes is known.
QrCodePropertiesPanel::QrCodePropertiesPanel(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("qrCodePropertiesPanel"));
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(0);
  // Has to come before scheduleSync, which takes the frame scheduler from the controller and falls
  // back to a timer without one.
  findController();
  // The type and options follow the code selected when the panel was made, once drawn.
  scheduleSync();
}

QrCodePropertiesPanel::~QrCodePropertiesPanel() = default;

// Looks the controller up until one is found, then keeps it. rebuild, add and the sync call this
// again, so a panel made before the controller was registered still picks it up. The early return
// also ensures the signals below are connected once, not on each call.
Controller *QrCodePropertiesPanel::findController() {
  if (_controller) {
    return _controller;
  }
  _controller = core::ServiceLocator::instance().tryFind<Controller>();
  if (_controller) {
    // Selection and shapes changed elsewhere (canvas, undo) show here too.
    connect(&_controller->document(), &MobileLabelDocument::shapesChanged, this,
            [this] { scheduleRebuild(); });
    connect(&_controller->editing(), &MobileLabelEditing::selectedShapeIndexChanged, this,
            [this] { scheduleRebuild(); });
  }
  return _controller;
}

// Builds on the first show only; later shows keep the content, which the signals and the sync
// bring up to date.
void QrCodePropertiesPanel::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!_rebuild.isBuilt()) {
    rebuild();  // sized for the screen it is shown on
  }
}

void QrCodePropertiesPanel::scheduleRebuild() {
  _rebuild.request(this, [this] { rebuild(); });
}

// Runs the sync after the current call has finished, on the next frame if there is a scheduler,
// otherwise on the next turn of the event loop.
void QrCodePropertiesPanel::scheduleSync() {
  // The frame callback is not tied to the panel's lifetime, so it has to check that the panel
  // still exists. The timer has the panel as its context and is dropped along with it.
  QPointer<QrCodePropertiesPanel> self(this);
  auto sync = [self] {
    if (self) {
      self->_syncPropertiesFromSelectedQrCode();
    }
  };
  std::shared_ptr<FrameScheduler> frames = _controller ? _controller->frameScheduler() : nullptr;
  if (frames) {
    frames->postFrame(std::move(sync));
    frames->requestFrame();
  } else {
    QTimer::singleShot(0, this, std::move(sync));
  }
}

std::shared_ptr<const MobileShape> QrCodePropertiesPanel::selectedShape() const {
  return selectedShapeOf(_controller);
}

// -1 covers both an empty selection and a selected shape that is not a 2D code.
int QrCodePropertiesPanel::selectedKind() const {
  const std::shared_ptr<const MobileShape> shape = selectedShape();
  return shape ? rows::kindNumberOf(shape->type) : -1;
}

// Any other index gives null instead of reaching outside the tab array.
QToolButton *QrCodePropertiesPanel::tabButton(int index) const {
  return index == 0 || index == 1 ? _tabs[index].data() : nullptr;
}

// Hints can be found here too, under the row's name plus "Hint", such as "qrVersionHint". They are
// not in optionControl or optionRowNames.
QWidget *QrCodePropertiesPanel::optionRow(const QString &name) const {
  return _rows.value(name);
}

QWidget *QrCodePropertiesPanel::optionControl(const QString &name) const {
  return _controls.value(name);
}

// The names are in the order the rows were built, which is top to bottom on the open tab; a GS1
// button appears only if it was really added.
QStringList QrCodePropertiesPanel::optionRowNames() const {
  return _rowNames;
}

// Builds the complete new content beside the old one and swaps them at the end. Widgets that live
// on have to be taken out of the old content before that swap.
void QrCodePropertiesPanel::rebuild() {
  _rebuild.markBuilt();
  findController();
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *content = new QWidget;
  content->setObjectName(QStringLiteral("qrCodePanelContent"));
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(qrPanelPx(units.w(16)), qrPanelPx(units.h(8)), qrPanelPx(units.w(16)),
                             qrPanelPx(units.h(8)));
  column->setSpacing(qrPanelPx(units.h(10)));
  column->addWidget(buildHeader());

  // Forgets the widgets of the last build before new ones are made. A tab creates only its own, so
  // without this the lookups could return a control that is on its way out with the old content.
  _notReady = nullptr;
  _typeDropdown = nullptr;
  _scan = nullptr;
  _advanced = nullptr;
  _rows.clear();
  _controls.clear();
  _rowNames.clear();
  // Sets last build's number fields aside and starts an empty set. buildPdf417NumberInput takes
  // back by name those it needs again.
  _previousNumberFields = std::exchange(_numberFields, {});
  if (!_controller) {
    auto *label = new QLabel(i18n::tr(QStringLiteral("mobileQrControllerNotReady")));
    label->setObjectName(QStringLiteral("qrControllerNotReady"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-size: %2px;")
                             .arg(kQrPanelGrey)
                             .arg(qrPanelPx(units.sp(14))));
    _notReady = label;
    column->addWidget(label);
  } else if (_state.selectedTabIndex == 0) {
    buildDataTab(column);
  } else {
    buildCodeTab(column);
  }
  // The data source editor is kept only while the data tab is open; coming back creates a new one.
  // It is hidden at once but deleted from the event loop, as a call from it may still be running.
  if (_state.selectedTabIndex != 0 && _dataConfig) {
    _dataConfig->hide();
    _dataConfig->deleteLater();
    _dataConfig = nullptr;
  }
  column->addStretch(1);
  _previousNumberFields.clear();  // rows no longer shown: they go with the old content

  // The old content goes later: the control that was tapped may be in it.
  panel_content_frame::replaceContent(this, _content, content);
}

QWidget *QrCodePropertiesPanel::buildHeader() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *header = new QWidget;
  header->setObjectName(QStringLiteral("qrCodePanelHeader"));
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(qrPanelPx(units.w(12)));

  QToolButton *add =
      panel_content_frame::addButton(QStringLiteral("qrCodeAddButton"), qrPanelPx(units.w(28)),
                                     QStringLiteral("background: transparent; border: 1px solid #BDBDBD;"),
                                     qrPanelPx(units.r(6)), qrPanelPx(units.sp(18)));
  add->setAccessibleName(i18n::tr(QStringLiteral("qrCode")));
  connect(add, &QToolButton::clicked, this,
          [this] { panel_callback_guard::run("QrCodePropertiesPanel add", [this] { this->add(); }); });
  _addButton = add;
  row->addWidget(add);

  row->addWidget(
      panel_content_frame::headerDivider(qrPanelPx(units.h(20)), QStringLiteral("qrCodePanelDivider")));

  row->addWidget(buildPropertyTab(0, i18n::tr(QStringLiteral("data"))), 1);
  row->addWidget(buildPropertyTab(1, i18n::tr(QStringLiteral("tdBarcode"))), 1);
  return header;
}

// The highlight is fixed when the button is made, so a change of tab becomes visible only through
// a rebuild.
QWidget *QrCodePropertiesPanel::buildPropertyTab(int index, const QString &title) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *tab = new QToolButton;
  tab->setObjectName(index == 0 ? QStringLiteral("qrTabData") : QStringLiteral("qrTabCode"));
  tab->setText(title);
  tab->setFocusPolicy(Qt::NoFocus);
  tab->setCursor(Qt::PointingHandCursor);
  tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  const bool open = index == _state.selectedTabIndex;
  tab->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1; "
                                    "font-size: %2px; font-weight: %3; }")
                         .arg(open ? QStringLiteral("white") : QStringLiteral("#8E8E93"))
                         .arg(qrPanelPx(units.sp(15)))
                         .arg(open ? 600 : 400));
  connect(tab, &QToolButton::clicked, this, [this, index] { selectTab(index); });
  _tabs[index] = tab;
  return tab;
}

QLabel *QrCodePropertiesPanel::buildSettingLabel(const QString &text) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *label = new ElidedLineLabel(text);
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-size: %2px;")
                           .arg(kQrPanelGrey)
                           .arg(qrPanelPx(units.sp(14))));
  return label;
}

// Registers the row and its control under one name, which therefore has to be unique within a
// build; a second use would replace the first entry in both maps.
QWidget *QrCodePropertiesPanel::buildSettingRow(const QString &name, const QString &label, QWidget *control) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *row = new QWidget;
  row->setObjectName(name);
  auto *line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(qrPanelPx(units.w(8)));
  // The label has the stretch, so it takes the width the control leaves over.
  line->addWidget(buildSettingLabel(label), 1);
  line->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
  _rows.insert(name, row);
  _controls.insert(name, control);
  _rowNames.append(name);
  return row;
}

// Serves the number rows of all kinds, not just PDF417. The name is also the key by which a field
// is found again in the next build, so it has to stay the same between builds.
QWidget *QrCodePropertiesPanel::buildPdf417NumberInput(const QString &name, const QString &label, int max,
                                                       int min, std::function<void(double)> onChanged,
                                                       int value) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  NumberInputParams params;
  params.value = value;
  params.min = min;
  params.max = max;
  params.step = 1;
  params.isInteger = true;
  params.allowNegative = false;
  params.onChanged = std::move(onChanged);
  // Typing into the sheet is one undo step only where it can change a code: without a
  // code of the shown kind the field edits the panel's copy and the document stays clean.
  const std::shared_ptr<const MobileShape> shape = selectedShape();
  params.recordTransaction = shape && shape->type == rows::typeOfKind(_state.qrCodeTypeIndex);
  // The field of the last build goes on: a number sheet open on it keeps reporting.
  NumberInputWidget *field = _previousNumberFields.take(name);
  if (field) {
    // Detaching the field keeps it from being deleted with the old content. The new parameters
    // then replace its value, limits and callback, so a reused field reports to the row as it is
    // now.
    field->setParent(nullptr);
    field->setParams(std::move(params));
  } else {
    field = new NumberInputWidget(std::move(params));
  }
  _numberFields.insert(name, field);
  field->setFixedWidth(qrPanelPx(units.w(kQrPanelControlWidth)));
  return buildSettingRow(name, label, field);
}

// Returns null when there is no controller or the index is not a shape, -1 for no selection
// included; the caller then adds no row.
QWidget *QrCodePropertiesPanel::buildGs1BuilderButton(QPointer<Controller> controller, int shapeIndex) {
  if (!controller || shapeIndex < 0 || shapeIndex >= int(controller->document().shapes().size())) {
    return nullptr;
  }
  QPointer<QrCodePropertiesPanel> self(this);
  return gs1_builder_entry_button::build([self, controller, shapeIndex] {
    // Shapes may have been removed since the button was built, so the upper bound is checked again
    // at the tap. The index is captured by value and was already found not to be negative. The
    // shape is looked up now, so the builder opens with the one that stands at that index at this
    // moment.
    if (!self || !controller || shapeIndex >= int(controller->document().shapes().size())) {
      return;
    }
    runQrPanelTask(
        self->_openGs1Builder(controller, controller->document().shapes()[std::size_t(shapeIndex)]));
  });
}

void QrCodePropertiesPanel::buildDataTab(QVBoxLayout *column) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  // 1. The kind: the selected code's, else the one chosen last.
  const int kind = selectedKind();
  // With no 2D code selected the last chosen kind stays, and that is the kind the add button will
  // create.
  if (kind >= 0) {
    _state.qrCodeTypeIndex = kind;
  }
  LabelEditorDropdownParams type;
  type.width = kQrPanelControlWidth;
  type.height = kQrPanelControlHeight;
  type.items = rows::codeTypeNames();
  type.selectedIndex = _state.qrCodeTypeIndex;
  QPointer<QrCodePropertiesPanel> self(this);
  type.onChanged = [self](int index) {
    if (self) {
      panel_callback_guard::run("QrCodePropertiesPanel type", [&] { self->chooseCodeType(index); });
    }
  };
  auto *dropdown = new LabelEditorDropdownOriginal(std::move(type));
  // The name carries the kind number, so with PDF417 shown it is "qrCodeType_2" and changes with
  // the kind.
  dropdown->setObjectName(QStringLiteral("qrCodeType_%1").arg(_state.qrCodeTypeIndex));
  _typeDropdown = dropdown;
  column->addWidget(buildSettingRow(QStringLiteral("qrCodeTypeRow"),
                                    i18n::tr(QStringLiteral("mobileLabelEditorType")), dropdown));

  // 2. The scan button, right-aligned.
  auto *scan = new ScanFillButton([self](const MobileScanResult &result) {
    if (self) {
      panel_callback_guard::run("QrCodePropertiesPanel scan", [&] { self->applyScan(result); });
    }
  });
  scan->setObjectName(QStringLiteral("qrCodeScan"));
  _scan = scan;
  column->addWidget(scan, 0, Qt::AlignRight);

  // 3. The data sources; the same editor goes on across rebuilds.
  if (_dataConfig) {
    // Taken out of the old content before that goes, so the editor survives the swap; it is then
    // refreshed in place.
    _dataConfig->setParent(nullptr);
    _dataConfig->rebuild();
  } else {
    _dataConfig = new DataSourceConfig(_controller, data_source_hosts::codeParams(_controller));
    _dataConfig->setObjectName(QStringLiteral("qrCodeDataSource"));
  }
  column->addWidget(_dataConfig);
  // Qt hides a widget when its parent changes, so a reused editor has to be shown explicitly.
  _dataConfig->show();

  // 4. The advanced data options.
  auto *advanced = new AdvancedDataOptionsEntry(selectedShape(), [self] {
    if (self) {
      runQrPanelTask(self->openAdvancedOptions());
    }
  });
  advanced->setObjectName(QStringLiteral("qrCodeAdvancedOptions"));
  _advanced = advanced;
  column->addWidget(advanced);
  column->addSpacing(qrPanelPx(units.h(16)));
}

// Shows the rows of the panel's kind number, which may differ from the selected shape's kind. With
// a Data Matrix selected while QR Code rows are shown, the Data Matrix copies are refreshed and
// the QR rows keep their last values. When both agree, the document's values replace the copies on
// each rebuild.
void QrCodePropertiesPanel::buildCodeTab(QVBoxLayout *column) {
  // The copies of the selected code's kind first; the kind shown stays as it is.
  if (const std::shared_ptr<const MobileShape> shape = selectedShape();
      shape && rows::kindNumberOf(shape->type) >= 0) {
    _state.copies.copyFrom(*shape);
  }
  const rows::OptionTable &table = rows::tableFor(_state.qrCodeTypeIndex);
  for (const rows::OptionRow &row : table.rows) {
    buildOptionRow(column, row, table.kind);
  }
}

void QrCodePropertiesPanel::buildOptionRow(QVBoxLayout *column, const rows::OptionRow &row,
                                           MobileShapeType kind) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  const QString name = QString::fromLatin1(row.name);
  QPointer<QrCodePropertiesPanel> self(this);
  const rows::OptionRow *described = &row;  // the tables live as long as the program
  switch (row.control) {
    case rows::Control::gs1Button: {
      // 1 is the GS1 entry of the encoding drop-down. In any other mode the row is left out
      // altogether, which is why choosing a mode has to lead to a rebuild.
      if (_state.copies.*row.intCopy != 1) {
        return;
      }
      QWidget *button =
          buildGs1BuilderButton(_controller, _controller ? _controller->editing().selectedShapeIndex() : -1);
      if (button) {
        button->setObjectName(name);
        _rows.insert(name, button);
        _controls.insert(name, button);
        _rowNames.append(name);
        column->addWidget(button);
      }
      return;
    }
    case rows::Control::dropdown: {
      LabelEditorDropdownParams params;
      params.width = kQrPanelControlWidth;
      params.height = kQrPanelControlHeight;
      for (const rows::OptionText &item : row.items) {
        params.items.append(item.shown());
      }
      // The displayed index may be clamped, while the copy itself stays as it is until the user
      // picks an entry.
      params.selectedIndex = rows::shownIndex(row, _state.copies.*row.intCopy);
      params.onChanged = [self, described, kind](int index) {
        if (self) {
          panel_callback_guard::run("QrCodePropertiesPanel option",
                                    [&] { self->onOption(*described, kind, index); });
        }
      };
      column->addWidget(
          buildSettingRow(name, row.label.shown(), new LabelEditorDropdownOriginal(std::move(params))));
      return;
    }
    case rows::Control::toggle: {
      auto *toggle = new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units),
                                                  _state.copies.*row.boolCopy);
      // Negates the copy as it is at the tap, not as it was when the switch was built, so a change
      // made in between is respected. The result reaches onOption as 0 or 1.
      toggle->onTap = [self, described, kind] {
        if (self) {
          panel_callback_guard::run("QrCodePropertiesPanel switch", [&] {
            self->onOption(*described, kind, !(self->_state.copies.*described->boolCopy));
          });
        }
      };
      column->addWidget(buildSettingRow(name, row.label.shown(), toggle));
      return;
    }
    case rows::Control::number: {
      // The field reports a double but works in whole numbers, so the conversion to int drops no
      // digits the user entered.
      column->addWidget(buildPdf417NumberInput(
          name, row.label.shown(), row.max, row.min,
          [self, described, kind](double value) {
            if (self) {
              panel_callback_guard::run("QrCodePropertiesPanel number",
                                        [&] { self->onOption(*described, kind, int(value)); });
            }
          },
          _state.copies.*row.intCopy));
      // The hint is added to the row map only: it has no control and does not count as an option
      // row.
      if (row.hintRange) {
        auto *hint = new QLabel(i18n::tr(QStringLiteral("mobileQrAutoRange"),
                                         {{QStringLiteral("range"), QString::fromLatin1(row.hintRange)}}));
        hint->setObjectName(name + QStringLiteral("Hint"));
        hint->setAlignment(Qt::AlignRight);
        hint->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-size: %2px;")
                                .arg(kQrPanelGrey)
                                .arg(qrPanelPx(units.sp(12))));
        _rows.insert(name + QStringLiteral("Hint"), hint);
        column->addWidget(hint);
      }
      return;
    }
  }
}

// The one path for drop-downs, switches and numbers: adjust the value, store it in the copy, ask
// for a rebuild, then run the row's operation on the document.
void QrCodePropertiesPanel::onOption(const rows::OptionRow &row, MobileShapeType kind, int value) {
  // Adjusting comes first so that copy and document get the same number: 2 entered for PDF417 rows
  // is stored and sent as 3.
  if (row.adjust) {
    value = row.adjust(value);
  }
  // The copy first (the panel rebuilds), then the document when there is one.
  if (row.boolCopy) {
    _state.copies.*row.boolCopy = value != 0;
  } else {
    _state.copies.*row.intCopy = value;
  }
  scheduleRebuild();
  // Without a controller the edit still counts, but only in the panel's copies.
  if (!_controller) {
    return;
  }
  // The selection can change after the row was built. If the shape is gone or of another kind, the
  // copy keeps the new value and the document is left alone, so a QR mask cannot be sent while a
  // Data Matrix is selected.
  if (row.restricted) {
    const std::shared_ptr<const MobileShape> shape = selectedShape();
    if (!shape || shape->type != kind) {
      return;
    }
  }
  if (row.boolOperation) {
    (_controller->codes().*row.boolOperation)(value != 0);
  } else if (row.intOperation) {
    (_controller->codes().*row.intOperation)(value);
  }
}

// Ignores numbers other than the two tabs; the stored index decides in rebuild which tab is built.
void QrCodePropertiesPanel::selectTab(int index) {
  if (index != 0 && index != 1) {
    return;
  }
  _state.selectedTabIndex = index;
  scheduleRebuild();
}

// Creates a code of the kind the panel shows, whichever tab is open. The controller is looked up
// again because this button is also there while the panel reports that it is not ready.
void QrCodePropertiesPanel::add() {
  Controller *controller = findController();
  if (!controller) {
    return;
  }
  const int index = _state.qrCodeTypeIndex;
  sdk_func::debug(QStringLiteral("添加二维码: qrCodeTypeIndex=") + QString::number(index) +
                  QStringLiteral(", type=") + codeTypeNameOf(index));
  switch (index) {
    case 0:
      controller->codes().addQrCodeShape();
      break;
    case 1:
      controller->codes().addDataMatrixShape();
      break;
    case 2:
      controller->codes().addPdf417Shape();
      break;
    default:
      controller->codes().addHanxinCodeShape();
      break;
  }
  // Kind and copies are read once the addition is done, so the panel follows whatever is selected
  // by then.
  scheduleSync();
}

void QrCodePropertiesPanel::chooseCodeType(int index) {
  // Stored before the document is changed, so the choice holds even with no controller or no code
  // to convert. The sync scheduled below has the last word: if the selected code is still a QR
  // Code after 2 was chosen, the number returns to 0; with no 2D code selected, 2 stays.
  _state.qrCodeTypeIndex = index;
  scheduleRebuild();
  if (_controller) {
    try {
      _controller->codes().changeSelected2dCodeType(index);
    } catch (const std::exception &) {
      // The panel shows the chosen kind until the next sync.
    }
  }
  scheduleSync();
  sdk_func::debug(QStringLiteral("用户选择了二维码类型: index=") + QString::number(index) +
                  QStringLiteral(", type=") + codeTypeNameOf(index));
}

// The scanned text becomes a constant data source for the code; without a controller the scan has
// no effect.
void QrCodePropertiesPanel::applyScan(const MobileScanResult &result) {
  if (_controller) {
    _controller->codes().update2dDataLinker(std::make_shared<MobileConstLinker>(result.text));
  }
}

// Nothing opens without a controller and a selected shape. The panel and the controller may both
// go away while the sheet is open, hence the guarded pointers; the shared pointer keeps the shape
// alive until the sheet is closed.
QCoro::Task<> QrCodePropertiesPanel::openAdvancedOptions() {
  QPointer<QrCodePropertiesPanel> self(this);
  QPointer<Controller> controller = _controller;
  const std::shared_ptr<const MobileShape> shape = selectedShape();
  if (!controller || !shape) {
    co_return;
  }
  try {
    QCoro::Task<> sheet = advanced_data_options::showAdvancedDataOptionsSheet(
        this, controller->document(), shape, [controller] {
          if (controller) {
            controller->document().refreshShapes();
          }
        });
    co_await std::move(sheet);
    if (self) {
      // Reached only after the sheet has closed, so the rows show what was changed in it.
      self->rebuild();
    }
  } catch (const std::exception &e) {
    logQrPanelFailure("advanced options", e);
  }
}

// The shape is passed by value, so the coroutine shares ownership of it while the sheet is open,
// even if it is removed from the document meanwhile.
QCoro::Task<> QrCodePropertiesPanel::_openGs1Builder(QPointer<Controller> controller, MobileShapePtr shape) {
  QPointer<QrCodePropertiesPanel> self(this);
  if (!controller || !shape) {
    co_return;
  }
  try {
    // Data Matrix keeps its content in a field of its own; the other 2D kinds use qrData.
    const QString data = shape->type == MobileShapeType::dataMatrix ? shape->dataMatrixData : shape->qrData;
    // What the code encodes: the data processed, then templated; its elements in brackets.
    QCoro::Task<std::optional<QString>> sheet =
        Gs1AiBuilderSheet::show(this, shape->displayCharTemplateDataFor(data), false);
    const std::optional<QString> assembled = co_await std::move(sheet);
    // No result means nothing is written and the code keeps its data source. Panel and controller
    // are checked again because either may have gone during the wait.
    if (assembled && self && controller) {
      controller->codes().update2dDataLinker(std::make_shared<MobileConstLinker>(*assembled));
    }
  } catch (const std::exception &e) {
    logQrPanelFailure("GS1 builder", e);
  }
}

// Makes the shown kind follow the selection, which buildCodeTab deliberately does not do. With
// nothing selected, or a shape that is not a 2D code, kind and copies stay as the user left them.
void QrCodePropertiesPanel::_syncPropertiesFromSelectedQrCode() {
  if (!findController()) {
    return;
  }
  const std::shared_ptr<const MobileShape> shape = selectedShape();
  const int kind = shape ? rows::kindNumberOf(shape->type) : -1;
  if (kind < 0) {
    return;
  }
  _state.qrCodeTypeIndex = kind;
  _state.copies.copyFrom(*shape);
  // Before the first show only the state is updated; showEvent then builds from it at the right
  // size.
  if (_rebuild.isBuilt()) {
    rebuild();
  }
}
