/*
 * Builds the settings column of the print preview and carries a print from the click to the
 * closing of the overlay. Edits go to the PrintAndPreviewController; change signals from it, the
 * printer list and the print job bring the widgets back in line. A print starts in onPrintClick(),
 * takes a detour through an input dialog when an element needs typed values, and then runs in
 * _runJobThenDone(), which checks the workbook, runs the job and reports the result. The sidebar
 * can be deleted while a coroutine waits, so the coroutines hold a QPointer to it and test it
 * before they use its members again.
 */
#include "label_editor/views/printing/print_sidebar.h"
#include "core/exception_text.h"

#include "core/number_entry.h"
#include "label_editor/views/printing/enter_press_origin.h"

#include "command/cmd_info.h"
#include "core/clock.h"
#include "core/logger.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/models/editor_print_settings.h"
#include "label_editor/services/print_transport_service.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/help_widget.h"
#include "label_editor/views/printing/desktop_command_file_ui.h"
#include "label_editor/views/printing/input_variable_dialog.h"
#include "label_editor/views/printing/print_progress_row.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/excel_record_navigator.h"
#include "label_editor/views/sidebar/strict_decimal.h"
#include "label_editor/views/sidebar/ui_edit_box.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/globals_error_log.h"
#include "printers/printer_entry.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "shell/completion.h"
#include "shell/overlay_controllers.h"
#include "shell/tips.h"
#include "shell/widgets/ui_style.h"

#include <nlohmann/json.hpp>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

constexpr int kContentWidth = PrintSidebar::kWidth - 30;
constexpr int kDropDownHeight = 28;
constexpr int kSettingCaptionWidth = 92;
const QColor kPrintBlue(0x2D, 0x8C, 0xF0);

// Used twice: in the style sheet and as the opaque background of the progress row. Both must stay
// the same colour, or the row would stand out as a box.
const QColor kSidebarBackground(0x2F, 0x2E, 0x2D);
const QString kSidebarStyle =
    QStringLiteral("QWidget#PrintSidebar { background: %1; }").arg(kSidebarBackground.name());

// Entry i is the text of darkness i, so the list's index is handed straight to setPrintDensity().
// An entry added in front or left out would shift every value behind it.
const QStringList &darknessEntries() {
  static const QStringList entries = [] {
    QStringList list;
    for (int i = 0; i <= 20; ++i)
      list << QString::number(i);
    return list;
  }();
  return entries;
}

// Paired by position with EditorPrintSettings::speedOptions, which the speed list's callback
// indexes with the chosen entry. The two lists have to change together.
const QStringList &speedEntries() {
  static const QStringList entries{QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("2"),
                                   QStringLiteral("3"),   QStringLiteral("4"), QStringLiteral("5"),
                                   QStringLiteral("6")};
  return entries;
}

// The typed-value filters: the edit stays only while the whole text is a speed (or
// darkness) in the making and not longer than the field allows.
ui_widgets::TextFilter patternFilter(bool (*accepts)(const QString &), int maxLength) {
  // Returning the old text refuses the edit as a whole: with a maxLength of 3, an edit that would
  // leave four characters keeps the field as it was.
  return [accepts, maxLength](const QString &old, const QString &typed) {
    // The program's number-entry rule first: "," or "." is the mark, kept as ".".
    const QString next = number_entry::decimalEdit(old, typed);
    return next.size() <= maxLength && accepts(next) ? next : old;
  };
}

QWidget *settingRow(const QString &caption, QWidget *field) {
  auto *row = new QWidget();
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // A caption longer than its column wraps onto a second line ("Velocidad de impresión").
  auto *label = new QLabel(caption + QStringLiteral(":"));
  label->setObjectName(QStringLiteral("SettingCaption"));
  label->setWordWrap(true);
  label->setFont(ui_widgets::uiFont(12));
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                           .arg(QStringLiteral("#F2F2F2")));  // the captions' near-white
  label->setFixedWidth(kSettingCaptionWidth - 4);
  layout->addWidget(label);
  layout->addSpacing(4);
  layout->addWidget(field);
  layout->addStretch(1);
  return row;
}

// Made hidden, since a notice has nothing to tell until its show function gives it a text and
// makes it visible.
QLabel *noticeLabel(const QString &name, const QColor &colour) {
  auto *label = new QLabel();
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setFixedWidth(kContentWidth - DataLinkerTitle::Inset);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
  label->hide();
  return label;
}

QWidget *boxPair(UIEditBox *a, UIEditBox *b) {
  auto *row = new QWidget();
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(a);
  layout->addStretch(1);
  layout->addWidget(b);
  return row;
}

}  // namespace

// The order of the steps matters. The job is given _transport, so that is made first; the lists
// read _printers and the preview's texts; and _onPrintJobChanged() uses _actions, _progress and
// _printer without a full set of null checks, so its first direct call waits until they exist.
PrintSidebar::PrintSidebar(shell::OverlayControllers &overlayControllers, PrintAndPreviewController &preview,
                           LabelEditorController &editor, std::function<void()> closeCallback,
                           QWidget *parent)
    : QWidget(parent),
      _overlay(overlayControllers),
      _preview(&preview),
      _closeCallback(std::move(closeCallback)) {
  setObjectName(QStringLiteral("PrintSidebar"));
  // Without this attribute a QWidget subclass does not paint the background its style sheet gives
  // it.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(kSidebarStyle);
  setFixedWidth(kWidth);
  // Enter prints only while the sidebar itself holds the keyboard focus, so it must be able to
  // take it.
  setFocusPolicy(Qt::StrongFocus);
  // 1.
  _labelEditorController = &editor;
  _pc = core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"));
  // Filled only when empty, so an interface that the editor already has stays in use.
  if (!editor.commandFileUi)
    editor.commandFileUi = std::make_shared<label_editor::DesktopCommandFileUi>();

  // 2.
  _transport = new PrintTransportService(this);
  QPointer<PrintSidebar> self(this);
  _printJob = new PrintJobViewModel(
      [self]() -> QCoro::Task<bool> {
        // With the sidebar gone nobody can be asked, which counts as a no.
        if (!self)
          co_return false;
        co_return co_await self->_showPrintBoundsDialog();
      },
      &editor,
      [editorRef = QPointer<LabelEditorController>(&editor)](int sent, int total) {
        QString text = sendFailureText(sent, total);
        // The records from the first one the printer is not known to have taken whole:
        // the next print starts there, so it repeats none that printed and skips none.
        if (editorRef && editorRef->dataLinker()->excelRecordTotal() > 0) {
          const LabelSettingsManager &settings = *editorRef->settingsManager();
          // With two or more columns the sent count is divided by the copies to get records; with
          // one column it is taken as records directly. Example: 7 sent at 3 copies gives 2 whole
          // records. With currentRecordIndex 4 and an amount of 10 the print began at record 5, so
          // the text names records 7 to 14. The max() keeps a copy count of 0 from dividing by
          // zero.
          const int printed = settings.numCols >= 2 ? sent / std::max(1, settings.printCopies) : sent;
          const int first = editorRef->dataLinker()->currentRecordIndex + 1;
          text += QLatin1Char(' ') + notPrintedRecordsText(first + printed, first + settings.printAmount - 1);
        }
        help_widget::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0"), false, text),
                                    QStringLiteral("tips"))
            .show();
      },
      &preview, _transport, this);
  connect(_printJob, &PrintJobViewModel::changed, this, &PrintSidebar::_onPrintJobChanged);

  // 3.
  if (_pc) {
    // A position in the list is not the printer's index in the controller: positionOf() leads from
    // the index to the position, connectedAt() back again. Mixing the two up would pick another
    // printer.
    _printers = listPrinterChoices(_pc->connectedPrinterList);
    connect(_pc.data(), &PrintersController::changed, this, &PrintSidebar::_followPrinterList);
  }
  // 4.
  _syncSpeedDarknessText();

  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 15, 15, 15);
  _column->setSpacing(8);
  _buildTitle(true);

  // The column has no left margin of its own; the holder adds the inset for each row that goes
  // through here, while the title is put in directly.
  const auto indented = [this](QWidget *widget) {
    auto *holder = new QWidget();
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(DataLinkerTitle::Inset, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(widget);
    _column->addWidget(holder);
  };

  indented(new SubTitle(i18n::tr(QStringLiteral("printer")) + QStringLiteral(":")));
  LabelEditorDropDownOptions printerOptions;
  printerOptions.hintText = i18n::tr(QStringLiteral("selectPrinter"));
  // Position -1 chooses nothing, which leaves the hint text in the field.
  printerOptions.initialSelectedIndex = _pc ? _printers.positionOf(_pc->getMainPrinterIndex()) : -1;
  printerOptions.jumpToIndex = false;
  _printer = new LabelEditorDropDown(
      _printers.texts,
      [this](int position) {
        // Checked here as well as in _onPrintJobChanged(), which makes the field ignore the mouse
        // during a job: a choice can still arrive by another way than a click on the field.
        if (_printJob->isRunning())
          return;
        printer_hooks::runDetached(_switchPrinter(position), QStringLiteral("PrintSidebar.switchPrinter"));
      },
      kDropDownHeight, kContentWidth, printerOptions);
  _printer->setObjectName(QStringLiteral("PrinterDropDown"));
  indented(_printer);

  indented(new SubTitle(i18n::tr(QStringLiteral("printAndCopy")) + QStringLiteral(":")));
  UIEditBoxOptions wholeNumbers;
  wholeNumbers.isInt = true;
  _amount = new UIEditBox(
      i18n::tr(QStringLiteral("printAmount")),
      [this](const QString &text) {
        if (_preview)
          _preview->updateLabelNum(text);
      },
      preview.printAmountController, QStringLiteral("P"), wholeNumbers);
  _amount->setObjectName(QStringLiteral("AmountBox"));
  _copies = new UIEditBox(
      i18n::tr(QStringLiteral("printCopies")),
      [this](const QString &text) {
        if (_preview)
          _preview->updateLabelCopy(text);
      },
      preview.printCopiesController, QStringLiteral("C"), wholeNumbers);
  _copies->setObjectName(QStringLiteral("CopiesBox"));
  indented(boxPair(_amount, _copies));
  if (QWidget *navigator = _buildRecordNavigator())
    indented(navigator);

  indented(new SubTitle(i18n::tr(QStringLiteral("DEF_LANG_FEED_OFFSET_TITLE")) + QStringLiteral(":")));
  _offsetTop = new UIEditBox(
      i18n::tr(QStringLiteral("DEF_LANG_VERTICAL_OFFSET")),
      [this](const QString &text) {
        if (_preview)
          _preview->updatePrintOffsetTop(text);
      },
      preview.offsetTopController, QStringLiteral("T"));
  _offsetLeft = new UIEditBox(
      i18n::tr(QStringLiteral("DEF_LANG_HORIZONTAL_OFFSET")),
      [this](const QString &text) {
        if (_preview)
          _preview->updatePrintOffsetLeft(text);
      },
      preview.offsetLeftController, QStringLiteral("L"));
  indented(boxPair(_offsetTop, _offsetLeft));

  indented(new SubTitle(i18n::tr(QStringLiteral("printerSpecificSetting")) + QStringLiteral(":")));
  const int settingWidth = kContentWidth - kSettingCaptionWidth;

  // The address of _speed is passed, not its value: the member is assigned only after the builder
  // returns, and the commit callback reads it through the pointer later. _darkness is handled the
  // same way.
  _speed = _buildTypedSettingDropDown(
      speedEntries(), preview.printSpeedController, patternFilter(&EditorPrintSettings::acceptsSpeedInput, 3),
      QStringLiteral(" ips"), &_speed,
      [this](double v) {
        if (_preview)
          _preview->setPrintSpeed(v);
      },
      [this] { return EditorPrintSettings::formatSpeed(_preview ? _preview->printSpeed() : 0); },
      [this](int i) {
        if (_preview && i < speedEntries().size())
          _preview->setPrintSpeed(EditorPrintSettings::speedOptions[i]);
      });
  _speed->setObjectName(QStringLiteral("SpeedDropDown"));
  indented(settingRow(i18n::tr(QStringLiteral("DEF_LANG_PRINT_SPEED")), _speed));

  _darkness = _buildTypedSettingDropDown(
      darknessEntries(), preview.printDensityController,
      patternFilter(&EditorPrintSettings::acceptsDarknessInput, 4), QString(), &_darkness,
      [this](double v) {
        if (_preview)
          _preview->setPrintDensity(v);
      },
      [this] { return EditorPrintSettings::formatDarkness(_preview ? _preview->printDensity() : 0); },
      [this](int i) {
        if (_preview)
          _preview->setPrintDensity(i);
      });
  _darkness->setObjectName(QStringLiteral("DarknessDropDown"));
  indented(settingRow(i18n::tr(QStringLiteral("DEF_LANG_DARKNESS")), _darkness));

  LabelEditorDropDownOptions modeOptions;
  // Any mode other than 0 is shown as the second entry, so an unexpected number still gives a
  // valid position.
  modeOptions.initialSelectedIndex = preview.printMode == 0 ? 0 : 1;
  _mode = new LabelEditorDropDown(
      getPrintModeList(),
      [this](int i) {
        if (!_reloading && _preview)
          _preview->setPrintMode(i);
      },
      kDropDownHeight, settingWidth, modeOptions);
  _mode->setObjectName(QStringLiteral("ModeDropDown"));
  indented(settingRow(i18n::tr(QStringLiteral("DEF_LANG_MODE")), _mode));

  LabelEditorDropDownOptions mediaOptions;
  mediaOptions.initialSelectedIndex = preview.mediaType == 0 ? 0 : 1;
  _media = new LabelEditorDropDown(
      getLabelTypeList(),
      [this](int i) {
        if (!_reloading && _preview)
          _preview->setMediaType(i == 0 ? 0 : 1);
      },
      kDropDownHeight, settingWidth, mediaOptions);
  _media->setObjectName(QStringLiteral("MediaDropDown"));
  indented(settingRow(i18n::tr(QStringLiteral("mediaType")), _media));

  _toFile = new CheckboxRow(
      i18n::tr(QStringLiteral("printToFile")), preview.printToFile,
      [this](bool on) {
        if (_preview)
          _preview->updatePrintToFile(on);
        _toFile->setValue(on);
      },
      true, 120, 20);
  _toFile->setObjectName(QStringLiteral("PrintToFileRow"));
  {
    auto *holder = new QWidget();
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(_toFile);
    _column->addWidget(holder);
  }
  _column->addStretch(1);

  // What the sidebar has to say about the workbook and about a print that failed.
  _workbookNotice = noticeLabel(QStringLiteral("WorkbookNotice"), QColor(0xE6, 0xA2, 0x3C));
  indented(_workbookNotice);
  _pastLastRowNotice = noticeLabel(QStringLiteral("PastLastRowNotice"), QColor(0xE6, 0xA2, 0x3C));
  indented(_pastLastRowNotice);
  _failureNotice = noticeLabel(QStringLiteral("PrintFailureNotice"), QColor(0xF0, 0x5A, 0x5A));
  indented(_failureNotice);

  // Page 0 holds the buttons and page 1 the progress row; _onPrintJobChanged() and
  // isShowingProgress() rely on these numbers. The fixed height below keeps the column from moving
  // when the pages swap.
  _actions = new QStackedWidget();
  auto *buttons = new QWidget();
  auto *buttonRow = new QHBoxLayout(buttons);
  buttonRow->setContentsMargins(DataLinkerTitle::Inset, 0, 0, 0);
  buttonRow->setSpacing(10);
  buttonRow->addStretch(1);
  _cancel = new DataLinkerButton(i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2")), [this] {
    printer_hooks::runDetached(_closeOverlay(), QStringLiteral("PrintSidebar"));
  });
  _cancel->setObjectName(QStringLiteral("SidebarCancelButton"));
  _print = new DataLinkerButton(
      i18n::tr(QStringLiteral("print")), [this] { _runPrint(); }, kPrintBlue, kPrintBlue);
  _print->setObjectName(QStringLiteral("PrintButton"));
  buttonRow->addWidget(_cancel);
  buttonRow->addWidget(_print);
  auto *progressHolder = new QWidget();
  auto *progressLayout = new QVBoxLayout(progressHolder);
  progressLayout->setContentsMargins(DataLinkerTitle::Inset, 0, 0, 0);
  _progress = new PrintProgressRow(_printJob);
  _progress->setBackground(kSidebarBackground);
  progressLayout->addWidget(_progress);
  _actions->addWidget(buttons);
  _actions->addWidget(progressHolder);
  _actions->setFixedHeight(44);
  _column->addWidget(_actions);

  // Enter prints only when the sidebar itself has the keyboard: a field's Enter, also
  // one a field lets through, is that field's, whenever the field was made.
  _enterOrigin = new EnterPressOrigin(this);

  // Connected after the widgets are made, because _syncFromPreview() uses the checkbox and the
  // notices without testing them for null.
  connect(&preview, &PrintAndPreviewController::changed, this, &PrintSidebar::_syncFromPreview);
  _onPrintJobChanged();
  // The field's own text is watched, so the notice about the last row follows the typing and does
  // not wait for the preview to take the amount over.
  if (QLineEdit *typed = amountField())
    connect(typed, &QLineEdit::textChanged, this, &PrintSidebar::_syncPastLastRowNotice);
  _syncPastLastRowNotice();

  // 5. After the first frame.
  core::clock().callAfter(0, this, [self] {
    if (!self)
      return;
    // Comes before the property sync, which returns at once as long as there is no main printer.
    self->_ensureMainPrinter();
    printer_hooks::runDetached(self->_syncPrinterProperty(),
                               QStringLiteral("PrintSidebar.syncPrinterProperty"));
    self->setFocus(Qt::OtherFocusReason);
  });
}

// The signal is cut first, so that a change emitted from dispose() cannot reach
// _onPrintJobChanged() while the sidebar is being destroyed.
PrintSidebar::~PrintSidebar() {
  disconnect(_printJob, &PrintJobViewModel::changed, this, nullptr);
  _printJob->dispose();
}

// Builds a list whose field can also be typed into. A chosen entry goes to onEntry; typed text
// passes the filter at each edit and is then committed through _commitTypedPrintSetting(). shown
// points to the member that will hold the returned list, so it has to stay valid for as long as
// the list can call back.
LabelEditorDropDown *PrintSidebar::_buildTypedSettingDropDown(
    const QStringList &entries, ui_widgets::TextModel *field, ui_widgets::TextFilter filter,
    const QString &trailing, LabelEditorDropDown *const *shown, std::function<void(double)> setter,
    std::function<QString()> currentText, std::function<void(int)> onEntry) {
  LabelEditorDropDownOptions options;
  // No entry is chosen at the start, because the present value need not be one of them: a speed of
  // 2.5 lies between two entries. The field shows the text model instead.
  options.initialSelectedIndex = -1;
  options.trailingText = trailing;
  options.textController = field;
  options.inputFormatters = std::vector<ui_widgets::TextFilter>{std::move(filter)};
  QPointer<ui_widgets::TextModel> model(field);
  options.onTextControllerChange = [this, model, shown, setter, currentText](const QString &text) {
    _commitTypedPrintSetting(text, setter, model, *shown, currentText);
  };
  const int width = kContentWidth - kSettingCaptionWidth;
  return new LabelEditorDropDown(
      entries,
      [this, onEntry](int i) {
        if (!_reloading && i >= 0)
          onEntry(i);
      },
      kDropDownHeight, width, options);
}

// Whether a title can close is fixed when it is made, so a change of state replaces the widget in
// its place in the column. _onPrintJobChanged() calls this for every change of the job, and the
// early return keeps the same title through all the changes that do not start or end a run.
void PrintSidebar::_buildTitle(bool closeEnabled) {
  if (_title && _titleCloseEnabled == closeEnabled)
    return;
  auto *title = new DataLinkerTitle(&_overlay, _closeCallback, kTitleCloseDelayMs,
                                    i18n::tr(QStringLiteral("printAndPreview")), closeEnabled);
  if (_title) {
    _column->replaceWidget(_title, title);
    delete _title;
  } else {
    _column->insertWidget(0, title);
  }
  _title = title;
  _titleCloseEnabled = closeEnabled;
}

// Returns null when no displayed element is linked to a spreadsheet, and the constructor then adds
// no row for it. This is decided once, while the sidebar is built.
QWidget *PrintSidebar::_buildRecordNavigator() {
  if (!hasSpreadsheetData() || !_labelEditorController)
    return nullptr;
  QPointer<PrintAndPreviewController> preview = _preview;
  _navigator = new ExcelRecordNavigator(*_labelEditorController->dataLinker(), [preview] {
    if (preview)
      printer_hooks::runDetached(preview->refreshForRecordChange(), QStringLiteral("PrintSidebar.record"));
  });
  return _navigator;
}

// A link counts when it is a linked spreadsheet link itself or a linked shared variable whose
// inner link is one. A shared variable without an inner link is passed over, since qobject_cast
// gives null for null.
bool PrintSidebar::hasSpreadsheetData() const {
  if (!_labelEditorController)
    return false;
  for (const auto &element : _labelEditorController->labelItemsDisplay()) {
    for (const auto &link : element->dataLinkers()) {
      if (!link || !link->isLinked())
        continue;
      if (qobject_cast<ExcelLinkInformation *>(link.get()))
        return true;
      if (auto *shared = qobject_cast<SharedVariableLinkInformation *>(link.get());
          shared && qobject_cast<ExcelLinkInformation *>(shared->internalLinkerInformation().get()))
        return true;
    }
  }
  return false;
}

PrintersController *PrintSidebar::printers() const {
  return _pc.data();
}

QStringList PrintSidebar::getPrintModeList() {
  return {i18n::tr(QStringLiteral("DEF_LANG_DIRECT_THERMAL")),
          i18n::tr(QStringLiteral("DEF_LANG_THERMAL_TRANSFER"))};
}

QStringList PrintSidebar::getLabelTypeList() {
  return {i18n::tr(QStringLiteral("noncontinuousPaper")), i18n::tr(QStringLiteral("continuousPaper"))};
}

QString PrintSidebar::sendFailureText(int sent, int total) {
  return i18n::tr(QStringLiteral("sendFailTips")) + QStringLiteral(" (") + QString::number(sent) +
         QStringLiteral(" / ") + QString::number(total) + QStringLiteral(")");
}

// The singular text also serves when last lies below first: 8 and 7 name record 8 alone.
QString PrintSidebar::notPrintedRecordsText(int first, int last) {
  if (last <= first)
    return i18n::tr(QStringLiteral("sendFailRecord")).arg(first);
  return i18n::tr(QStringLiteral("sendFailRecords")).arg(first).arg(last);
}

QString PrintSidebar::progressText() const {
  return PrintProgressRow::progressText(_printJob->current(), _printJob->total());
}

QLineEdit *PrintSidebar::amountField() const {
  return _amount->field();
}

QLineEdit *PrintSidebar::copiesField() const {
  return _copies->field();
}

QPushButton *PrintSidebar::progressCancelButton() const {
  return _progress->cancelButton();
}

bool PrintSidebar::isShowingProgress() const {
  return _actions->currentIndex() == 1;
}

void PrintSidebar::_syncSpeedDarknessText() {
  if (!_preview)
    return;
  if (_preview->printSpeedController)
    _preview->printSpeedController->setText(EditorPrintSettings::formatSpeed(_preview->printSpeed()));
  if (_preview->printDensityController)
    _preview->printDensityController->setText(EditorPrintSettings::formatDarkness(_preview->printDensity()));
}

void PrintSidebar::_syncFromPreview() {
  if (!_preview)
    return;
  _syncPastLastRowNotice();
  if (_toFile->value() != _preview->printToFile)
    _toFile->setValue(_preview->printToFile);
  // isHidden() asks for the label's own flag. isVisible() would also be false while the overlay
  // around the label is not shown, and the notice would then be set again at each change.
  if (_workbookNotice->text() != _preview->workbookNotice ||
      _workbookNotice->isHidden() != _preview->workbookNotice.isEmpty())
    showWorkbookNotice(_preview->workbookNotice);
}

QString PrintSidebar::pastLastRowText() const {
  if (!_preview || !_labelEditorController || !hasSpreadsheetData())
    return {};
  // Records past the last row print the last row again (the records' rule); the
  // operator learns it before printing.
  const int rows = _labelEditorController->dataLinker()->excelRecordTotal();
  // Counted in 64 bits, because the typed amount is read as a 64-bit number and may be larger than
  // an int.
  const qint64 first = qint64(_labelEditorController->dataLinker()->currentRecordIndex) + 1;
  // The amount as typed, before the box hands it on.
  bool typed = false;
  const qint64 amount = amountField() ? amountField()->text().trimmed().toLongLong(&typed) : 0;
  // Text that is no whole number falls back on the preview's amount. An amount of 0 at record 8
  // gives a last record of 7, which raises no notice in a sheet of 10 rows.
  const qint64 last = first + (typed ? amount : qint64(_preview->printAmount())) - 1;
  if (rows < 1 || last <= rows)
    return {};
  // Names only the records beyond the sheet. With 10 rows, a first record of 8 and an amount of 5
  // the last one is 12, so the text names 11 to 12. When the print already starts past the end, at
  // 15, the range starts at 15.
  return i18n::tr(QStringLiteral("recordsPastLastRow"))
      .arg(QString::number(std::max<qint64>(first, qint64(rows) + 1)), QString::number(last),
           QString::number(rows));
}

void PrintSidebar::_syncPastLastRowNotice() {
  const QString text = pastLastRowText();
  if (_pastLastRowNotice->text() != text)
    _pastLastRowNotice->setText(text);
  _pastLastRowNotice->setVisible(!text.isEmpty());
}

void PrintSidebar::_followPrinterList() {
  PrintersController *pc = printers();
  if (!pc || !_printer)
    return;
  // Read before the items are replaced, since this text is what finds the chosen printer again. If
  // the printer at position 0 goes away, the one shown from position 1 is found at 0.
  const QString shown = _printer->shownText();
  _printers = listPrinterChoices(pc->connectedPrinterList);
  // The choice is kept by the printer it names, wherever its entry now stands; a field
  // that names none listed (the hint, a printer away) shows the main printer once listed.
  int position = int(_printers.texts.indexOf(shown));
  if (position < 0)
    position = _printers.positionOf(pc->getMainPrinterIndex());
  _printer->setItems(_printers.texts, position);
  // The texts differ here only when the main printer steps in for the hint or for a printer that
  // has left the list; a printer found by its name is already shown.
  if (position >= 0 && _printers.texts[position] != shown)
    _printer->state().reloadDisplayOnly(_printers.texts[position]);
}

// Takes entry 0 of the connected printers when there is no main printer, and does nothing when one
// is set or the list is empty. The index is read back from the controller and converted before its
// name is shown.
void PrintSidebar::_ensureMainPrinter() {
  PrintersController *pc = printers();
  if (!pc || pc->getMainPrinterIndex() != -1 || pc->connectedPrinterList.isEmpty())
    return;
  pc->addPrimary2ConnectedList(0);
  const int position = _printers.positionOf(pc->getMainPrinterIndex());
  if (position >= 0)
    _printer->state().reloadDisplayOnly(_printers.texts[position]);
}

// Turns the job's state into what the sidebar allows: while a job runs, the progress row stands in
// place of the buttons, the title cannot close the preview and the printer field ignores the
// mouse. The end of the job reverses all three.
void PrintSidebar::_onPrintJobChanged() {
  const bool running = _printJob->isRunning();
  _actions->setCurrentIndex(running ? 1 : 0);
  _progress->refresh();
  _buildTitle(!running);
  // The printer cannot change under a running job.
  if (_printer->testAttribute(Qt::WA_TransparentForMouseEvents) != running)
    _printer->setAttribute(Qt::WA_TransparentForMouseEvents, running);
}

void PrintSidebar::_reloadDropdown(LabelEditorDropDown *dropDown, const QString &value) {
  if (!dropDown)
    return;
  // Lists that test the flag ignore callbacks that come during reloadData(), so a value just read
  // from the printer is shown without being taken for the user's choice. The printer list does not
  // test it and is updated with reloadDisplayOnly() instead.
  _reloading = true;
  dropDown->state().reloadData(value);
  _reloading = false;
}

// Hands typed text to the setter if it reads as a strict decimal; otherwise the field gets back
// the value that is still in force. currentText is asked only in that second case, so it gives the
// present value and not the one from when the list was built.
void PrintSidebar::_commitTypedPrintSetting(const QString &text, const std::function<void(double)> &setter,
                                            ui_widgets::TextModel *field, LabelEditorDropDown *dropDown,
                                            const std::function<QString()> &currentText) {
  if (!field)
    return;
  // 1.-3.
  if (const std::optional<double> value = label_editor::readStrictDecimal(text.trimmed()))
    setter(*value);
  else
    field->setText(currentText());
  // 4.
  QPointer<PrintSidebar> self(this);
  QPointer<LabelEditorDropDown> shown(dropDown);
  QPointer<ui_widgets::TextModel> model(field);
  // The list's display is renewed in a later turn, and from the model instead of the typed text,
  // because a refused entry has been replaced there by then. The three pointers are weak since
  // each of the objects can be gone before that turn.
  core::clock().callAfter(0, this, [self, shown, model] {
    if (self && shown && model)
      shown->state().reloadDisplayOnly(model->text());
  });
}

// Takes a JSON number or a text that reads as a decimal, so 8 and "8" both give 8. Infinity, NaN
// and unreadable text give nothing, and the caller then leaves the darkness as it is.
std::optional<double> PrintSidebar::darknessFromPrinter(const nlohmann::ordered_json &value) {
  if (value.is_number()) {
    const double number = value.get<double>();
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
  }
  return label_editor::readStrictDecimal(jsonText(value).trimmed());
}

// A readable text is made into a JSON number first, so "4" goes through the same conversion as 4.
// Unreadable text keeps the current speed.
double PrintSidebar::speedFromPrinter(const nlohmann::ordered_json &value, double current) {
  if (value.is_number())
    return EditorPrintSettings::speedFromSdkValue(value, current);
  const std::optional<double> number = label_editor::readStrictDecimal(jsonText(value).trimmed());
  return number ? EditorPrintSettings::speedFromSdkValue(nlohmann::ordered_json(*number), current) : current;
}

// Brings the main printer's settings into the preview and the lists. A missing speed, darkness or
// mode keeps its present value, but a missing media type is taken as 0. Nothing is read without a
// main printer, for an old printer or in compatibility mode.
QCoro::Task<void> PrintSidebar::_syncPrinterProperty() {
  // 1.
  PrintersController *pc = printers();
  if (!pc || pc->getMainPrinterIndex() == -1 || globals::isOldPrinter || globals::compatibilityMode)
    co_return;
  // 2.
  const QPointer<PrintSidebar> self = this;
  const bool read = co_await sdk_func::getAllproperty();
  if (!read || !self || !_preview)
    co_return;
  const nlohmann::ordered_json all = globals::allProperty;
  if (!all.is_object())
    co_return;
  // 3.
  if (all.contains("printSpeed")) {
    _preview->setPrintSpeed(speedFromPrinter(all["printSpeed"], _preview->printSpeed()));
    // The text shown comes from the preview after the setter has run, not from the printer's raw
    // value, so the list and the preview show the same number in the same format.
    _reloadDropdown(_speed, _preview->printSpeedController->text());
  }
  // 4.
  if (all.contains("printDarkness")) {
    if (const std::optional<double> darkness = darknessFromPrinter(all["printDarkness"])) {
      _preview->setPrintDensity(*darkness);
      _reloadDropdown(_darkness, _preview->printDensityController->text());
    }
  }
  // 5.
  if (all.contains("printMode")) {
    // Compared as text, and everything other than "0" becomes mode 1.
    _preview->setPrintMode(jsonText(all["printMode"]) == QStringLiteral("0") ? 0 : 1);
    _reloadDropdown(_mode, getPrintModeList().value(_preview->printMode == 0 ? 0 : 1));
  }
  // 6.
  const nlohmann::ordered_json media =
      all.contains("mediaType") ? all["mediaType"] : nlohmann::ordered_json(0);
  // Takes a JSON integer or a text that holds one. A fraction, a boolean or null leaves type
  // empty, and the media type is then not touched.
  std::optional<qint64> type;
  if (media.is_number_integer())
    type = media.get<qint64>();
  else if (media.is_string())
    type = label_editor::readStrictInteger(QString::fromStdString(media.get<std::string>()).trimmed());
  // The range is tested before the cast to int: 4294967296 would otherwise be cut to 0 and pass
  // for a valid type.
  if (!type || *type < INT_MIN || *type > INT_MAX)
    co_return;
  _preview->setMediaType(int(*type));
  _reloadDropdown(_media, getLabelTypeList().value(*type == 0 ? 0 : 1));
}

// The switch and the refresh after it fail in different ways. If setPrimary() fails, the user gets
// a tip and the field goes back to the main printer; if the refresh fails, it is only logged,
// because the printer has been changed by then. With no printer connected there is nothing to
// switch, and ok stays true.
QCoro::Task<void> PrintSidebar::_switchPrinter(int position) {
  if (_printJob->isRunning())
    co_return;
  const QPointer<PrintSidebar> self = this;
  QPointer<PrintersController> pc = printers();
  const bool connected = pc && !pc->connectedPrinterList.isEmpty();
  // 1.
  bool ok = true;
  if (connected) {
    std::exception_ptr failure;
    try {
      ok = co_await pc->setPrimary(_printers.connectedAt(position));
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      const QString error = core::exceptionText(failure);
      Logger::error(QStringLiteral("printer switch failed: ") + error, error);
      ok = false;
    }
  }
  if (!self)
    co_return;
  // 2.
  if (ok) {
    std::exception_ptr failure;
    try {
      if (connected && !globals::isOldPrinter)
        co_await printer_hooks::updateMaintenanceData();
      if (self)
        co_await _syncPrinterProperty();
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure)
      sdk_func::warning(QStringLiteral("post-switch refresh failed (switch itself succeeded): ") +
                        core::exceptionText(failure));
    co_return;
  }
  // 3.
  help_widget::ShowDialogTips(shell::Tips().connectFail(), QStringLiteral("tips")).show();
  if (!pc)
    co_return;
  // Asked from the controller again, since the field may already show the printer that could not
  // be reached.
  const int shown = _printers.positionOf(pc->getMainPrinterIndex());
  if (shown >= 0)
    _printer->state().reloadDisplayOnly(_printers.texts[shown]);
}

QCoro::Task<bool> PrintSidebar::_showPrintBoundsDialog() {
  co_return co_await _askToGoOn(i18n::tr(QStringLiteral("printWidgetOutOfBounds")));
}

// Waits until the dialog is answered or destroyed. Both answers and the destruction complete the
// same Completion, but only the confirm callback sets the flag, so every other end gives false, as
// does a dialog that could not be shown.
QCoro::Task<bool> PrintSidebar::_askToGoOn(QString message) {
  shell::Completion answered;
  // Shared with the callback, so the flag still exists if the dialog outlives this coroutine.
  auto confirmed = std::make_shared<bool>(false);
  help_widget::ShowDialogTips dialog(
      shell::Tips::customTips(QStringLiteral("0"), false, message), QStringLiteral("withCancel"),
      [answered, confirmed]() mutable {
        *confirmed = true;
        answered.complete();
      },
      [answered]() mutable { answered.complete(); });
  QWidget *shown = dialog.show();
  if (!shown)
    co_return false;
  // A dialog replaced before it was answered counts as cancelled.
  QObject::connect(shown, &QObject::destroyed, [answered]() mutable { answered.complete(); });
  co_await answered;
  co_return *confirmed;
}

// Starts the print without waiting for it; errors end in the log here because no caller awaits the
// task. The lambda takes the pointer as a parameter and not as a capture: parameters are copied
// into the coroutine's frame, while captures would go with the temporary lambda at the first
// suspension.
void PrintSidebar::_runPrint() {
  [](QPointer<PrintSidebar> self) -> QCoro::Task<void> {
    try {
      if (self)
        co_await self->onPrintClick();
    } catch (const std::exception &error) {
      const QString message = QStringLiteral("print failed: ") + QString::fromUtf8(error.what());
      sdk_func::error(message);
      globals::errorLogs(message);
    }
  }(this);
}

// Answers whether the print may go on. No data linker or an unchanged workbook is a yes; a
// workbook that was read again is a yes once the pages are refreshed; otherwise the user decides.
// A sidebar or preview that goes away during a wait is a no.
QCoro::Task<bool> PrintSidebar::_workbookReadyToPrint() {
  const QPointer<PrintSidebar> self = this;
  if (!_labelEditorController || !_labelEditorController->dataLinker())
    co_return true;
  const DataLinker::WorkbookCheck check =
      co_await _labelEditorController->dataLinker()->rereadChangedWorkbook();
  if (!self || !_preview)
    co_return false;
  if (check.outcome == DataLinker::WorkbookCheck::Outcome::unchanged)
    co_return true;
  // Stored in the preview and not set on the label, so _syncFromPreview() shows it at the
  // preview's next change.
  _preview->workbookNotice = PrintAndPreviewController::workbookNoticeFor(check);
  // The pages show what is printed now.
  co_await _preview->refreshForRecordChange();
  if (!self)
    co_return false;
  if (check.outcome == DataLinker::WorkbookCheck::Outcome::readAgain)
    co_return true;
  // The cells held are of a file that is no longer there as it was: only with a yes.
  const bool yes = co_await _askToGoOn(
      i18n::tr(QStringLiteral("workbookUnreadablePrint")).arg(check.fileName, check.error));
  co_return self &&yes;
}

// Returns whether the preview may close. It is false when the workbook check said no or a label
// could not be sent, and true for a job that ended early without a send failure. Any other failure
// is shown in the sidebar first and then thrown again, so the caller has to catch it.
QCoro::Task<bool> PrintSidebar::_runJobThenDone() {
  const QPointer<PrintSidebar> self = this;
  // From here to the job's end the job asks about a label past its edge itself, after
  // any question on the workbook: the preview's own word on it would stand in the
  // place of that question.
  const QPointer<PrintAndPreviewController> preview = _preview;
  if (preview)
    preview->printOnItsWay = true;
  // The guard lowers the flag on every way out, including the early return and a rethrow. It holds
  // the preview itself, because the sidebar may be gone by then.
  const auto quietUntilDone = qScopeGuard([preview] {
    if (preview)
      preview->printOnItsWay = false;
  });
  if (!co_await _workbookReadyToPrint() || !self)
    co_return false;
  std::exception_ptr failure;
  bool printed = false;  // every label
  try {
    // A printer lost while the preview was open: nothing is made or sent, and the
    // reason is the user's own, not what the job would have met on its way.
    if (!(_preview && _preview->printToFile) && !globals::isConnected && !globals::compatibilityMode)
      throw std::runtime_error(i18n::tr(QStringLiteral("printerNotConnectedSend")).toStdString());
    auto running = _printJob->run();
    printed = co_await std::move(running);
  } catch (...) {
    // Only kept here and dealt with below: C++ allows no co_await inside a catch block, and the
    // failure path still has to wait for the pages to be refreshed.
    failure = std::current_exception();
  }
  // Without the sidebar there is no place to show the result, but a failure still travels on to
  // the caller's log.
  if (!self) {
    if (failure)
      std::rethrow_exception(failure);
    co_return true;
  }
  // A job that failed counts the labels it sent, none when it sent none: a serial
  // moves on only by what was printed.
  if (_labelEditorController)
    _labelEditorController->onPrintDone(failure ? std::optional<int>(_printJob->printedCount().value_or(0))
                                                : _printJob->printedCount());
  if (!self)
    co_return true;
  _showFailure(failure ? std::optional<QString>(core::exceptionText(failure)) : std::nullopt);
  // The preview stays open for the next print (typed input, a failure): its pages show
  // the record and the serial that print will use.
  if (preview)
    preview->printOnItsWay = false;
  // printOnItsWay is already down at this point, ahead of the guard, so the refreshed pages may
  // speak of a label past its edge again. A preview that is closing is not refreshed.
  if (_preview && _preview->isOpen() && !_preview->isClosing())
    co_await _preview->refreshForRecordChange();
  if (failure)
    std::rethrow_exception(failure);
  // A label that could not be sent keeps the preview on the first record that may not
  // have printed, for the next print from there.
  co_return printed || !_printJob->sendFailed();
}

// An empty reason hides the notice and clears its text, so a print that succeeds removes the
// message left by the one before.
void PrintSidebar::_showFailure(const std::optional<QString> &reason) {
  _failureNotice->setVisible(reason.has_value());
  _failureNotice->setText(reason ? i18n::tr(QStringLiteral("printFailedBecause")).arg(*reason) : QString());
}

void PrintSidebar::showWorkbookNotice(const QString &text) {
  _workbookNotice->setVisible(!text.isEmpty());
  _workbookNotice->setText(text);
}

// Puts the input dialog into the first overlay slot; the print then starts from its confirm
// callback. That callback does not use the map it is given and runs the same _runJobThenDone() as
// a direct print, but it leaves the preview open afterwards. It logs errors itself, since the
// handler in _runPrint() does not surround it.
void PrintSidebar::_showInputDialog(InputVariableDialog::InputLinks inputs,
                                    InputVariableDialog::SharedLinks shared) {
  const QPointer<PrintSidebar> self = this;
  auto confirm = [self](QMap<QString, QString>) -> QCoro::Task<void> {
    if (!self)
      co_return;
    try {
      co_await self->_runJobThenDone();
    } catch (const std::exception &error) {
      const QString message = QStringLiteral("print failed: ") + QString::fromUtf8(error.what());
      sdk_func::error(message);
      globals::errorLogs(message);
    }
  };
  _overlay.showOverlay1(std::make_unique<InputVariableDialog>(_overlay, std::move(inputs), std::move(shared),
                                                              *_labelEditorController, _printJob,
                                                              std::move(confirm)));
}

// Entry point for the Print button and for Enter. The call does nothing while a job runs, while
// the first overlay slot is taken or while the preview is closing.
QCoro::Task<void> PrintSidebar::onPrintClick() {
  // 1.
  if (!_preview || !_labelEditorController || _printJob->isRunning() || _overlay.shown1() ||
      _preview->isClosing())
    co_return;
  const QPointer<PrintSidebar> self = this;
  // 2. The pages made again for these are the print's: the job asks about a label past
  // its edge itself, so they keep quiet on it however late the workbook's read ends.
  const bool quietBefore = std::exchange(_preview->printOnItsWay, true);
  // Handed over again from the fields, because an amount still being typed may not have reached
  // the preview yet.
  _preview->updateLabelNum(amountField()->text());
  _preview->updateLabelCopy(copiesField()->text());
  // Put back to what it was before, not simply to false, so a flag raised elsewhere stays up.
  _preview->printOnItsWay = quietBefore;
  // 3.
  InputVariableDialog::InputLinks inputs;
  InputVariableDialog::SharedLinks shared;
  for (const auto &element : _labelEditorController->labelItemsDisplay()) {
    for (const auto &link : element->dataLinkers()) {
      if (!link || !link->isLinked())
        continue;
      // Gathers the links that need typed values: input links themselves, and shared variables
      // whose inner link is one. The moved pointer is the local copy, so the element keeps its own
      // link.
      if (auto input = std::dynamic_pointer_cast<InputDataLinkInformation>(link)) {
        inputs.push_back(std::move(input));
      } else if (auto variable = std::dynamic_pointer_cast<SharedVariableLinkInformation>(link);
                 variable &&
                 qobject_cast<InputDataLinkInformation *>(variable->internalLinkerInformation().get())) {
        shared.push_back(std::move(variable));
      }
    }
  }
  // 4.
  if (!inputs.empty() || !shared.empty()) {
    // From here the dialog drives the print, so this call ends without closing the preview.
    _showInputDialog(std::move(inputs), std::move(shared));
    co_return;
  }
  // 5. The preview stays after a label could not be sent (on the first record that may
  // not have printed) and when no job ran (the workbook could not be read and the user
  // said no to its stored copy).
  const bool done = co_await _runJobThenDone();
  if (!self || !done)
    co_return;
  co_await _closeOverlay();
}

// Starts the closing through the callback, waits kCloseDelayMs and then hides the overlay. The
// generation is read before the wait, so the hide names the overlay that was up then and not one
// shown meanwhile. The alive token guards the plain pointer to the controllers, which could be
// destroyed during the delay.
QCoro::Task<void> PrintSidebar::_closeOverlay() {
  if (_closeCallback)
    _closeCallback();
  const QPointer<PrintSidebar> self = this;
  const qint64 generation = _overlay.generation();
  const std::weak_ptr<bool> alive = _overlay.aliveToken();
  shell::OverlayControllers *overlay = &_overlay;
  co_await core::clock().delay(kCloseDelayMs);
  if (self && !alive.expired())
    overlay->hideOverlay(generation);
}

// Asked before Enter prints: while one of these lists is open, the key must not start a print.
bool PrintSidebar::_listOpen() const {
  for (LabelEditorDropDown *dropDown : {_printer, _speed, _darkness, _mode, _media}) {
    if (dropDown && dropDown->state().helper())
      return true;
  }
  return false;
}

// One press of Enter starts at most one print: repeats are ignored, and the latch stays up until
// the key is released. The key is accepted even when it prints nothing, so it does not travel on
// to a parent widget. Qt reports the keypad's Enter as Key_Enter, which takes the default path.
void PrintSidebar::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return) {
    if (!event->isAutoRepeat() && !_enterLatch && _enterOrigin->cameFrom(this) && !_listOpen()) {
      _enterLatch = true;
      _runPrint();
    }
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PrintSidebar::keyReleaseEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return) {
    // A held key can also send repeated releases; lowering the latch on those would let the next
    // repeat pass for a new press.
    if (!event->isAutoRepeat())
      _enterLatch = false;
    event->accept();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

// Coming back to the window leaves the latch as it was; focus gained for any other reason lowers
// it.
void PrintSidebar::focusInEvent(QFocusEvent *event) {
  // A key-up that went to another view (the input dialog) must not leave Enter dead
  // here.
  if (event->reason() != Qt::ActiveWindowFocusReason)
    _enterLatch = false;
  QWidget::focusInEvent(event);
}
