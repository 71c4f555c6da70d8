/*
 * Edits one shared variable, its name and the source it wraps, in a fading panel over a backdrop.
 * The type panels work on the data linker's current link, so choosing a kind replaces both that
 * link and the variable's wrapped one. Confirming checks the name, renames the variable, then
 * copies the source into each element link bound to that name; cancelling restores the link and
 * the settings found on opening. Both ways end in buildOut() and hideAfterFade(), and _closing
 * blocks further input during the fade.
 */
#include "label_editor/views/data_linking/shared_variable_setting_dialog.h"

#include "core/clock.h"
#include "core/logger.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/data_linking/data_linking_date_overlay.h"
#include "label_editor/views/data_linking/data_linking_excel_overlay.h"
#include "label_editor/views/data_linking/data_linking_serial_overlay.h"
#include "label_editor/views/data_linking/link_type_panels.h"
#include "label_editor/views/overlay_dialog_fade.h"
#include "label_editor/views/overlay_dialog_frame.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/ui_style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// The picker's order of kinds.
constexpr LinkerType kSettingTypes[] = {LinkerType::Excel, LinkerType::Serial, LinkerType::DateTime,
                                        LinkerType::InputVariable, LinkerType::Const};

// One curve for fading in, fading out and the closing offset, so on closing the panel moves and
// fades in step.
QEasingCurve settingDialogCurve() {
  return QEasingCurve(QEasingCurve::InOutCubic);
}

// The panel of the wrapped link's kind. The spreadsheet, serial and date panels are
// not part of this dialog yet: a grey note stands in their place.
QWidget *sharedVariableTypePanel(DataLinker &dataLinker, const LinkInformation &link) {
  // Each call makes a new panel without a parent; syncTypePanel() puts it in the slot's layout,
  // which gives it one.
  switch (link.linkerType()) {
    case LinkerType::Const:
      return new ConstDataType(dataLinker);
    case LinkerType::InputVariable:
      return new InputDataType(dataLinker);
    case LinkerType::Excel:
      return new ExcelDataType(dataLinker);
    case LinkerType::Serial:
      return new SerialDataTypeOverlay(dataLinker);
    case LinkerType::DateTime:
      // The shared form: no element, the dialog's own date.
      return new DateDataType(dataLinker, nullptr, true);
    default:
      // A kind without a panel; syncTypePanel() then hides the slot.
      return nullptr;
  }
}

}  // namespace

// The order must match kSettingTypes, because the picker reports only an index: 2 is the date in
// both lists. Adding or moving a kind means changing both.
QStringList SharedVariableSettingDialog::typeNames() {
  return {i18n::tr(QStringLiteral("excel")), i18n::tr(QStringLiteral("serial")),
          i18n::tr(QStringLiteral("dataTime")), i18n::tr(QStringLiteral("inputVariable")),
          i18n::tr(QStringLiteral("constData"))};
}

// A missing link or a kind outside the picker's list falls back to 0, the spreadsheet entry; a
// DateTime link gives 2.
int SharedVariableSettingDialog::initialSelectedIndex(const LinkInformation *link) {
  if (!link)
    return 0;
  const auto found = std::find(std::begin(kSettingTypes), std::end(kSettingTypes), link->linkerType());
  return found == std::end(kSettingTypes) ? 0 : int(found - std::begin(kSettingTypes));
}

SharedVariableSettingDialog::SharedVariableSettingDialog(
    shell::OverlayControllers &overlayControllers, DataLinker &dataLinker,
    std::shared_ptr<SharedVariableLinkInformation> sharedVariable, QWidget *parent)
    : QWidget(parent),
      _overlay(overlayControllers),
      _dataLinker(&dataLinker),
      _variable(std::move(sharedVariable)) {
  setObjectName(QStringLiteral("SharedVariableSettingDialog"));
  _originalLinker = _variable ? _variable->internalLinkerInformation() : nullptr;
  _tempLinker = _originalLinker;
  // The type panels change the original link in place, so keeping its pointer is not enough to
  // undo edits. This snapshot holds the values handleCancel() copies back.
  if (_originalLinker)
    _originalSettings = std::make_unique<nlohmann::ordered_json>(_originalLinker->toJson());

  _panel = overlay_dialog::roundedPanel(*this, QStringLiteral("SharedVariablePanel"));
  overlay_dialog::fadePanelWith(*this, *_panel, _fade);
  // The offset has no effect by itself: each animation step lays the panel out again with the new
  // value.
  connect(&_topOffset, &ui_widgets::ClockAnimation::valueChanged, this, [this] { layoutPanel(); });

  auto *outer = new QVBoxLayout(_panel);
  outer->setContentsMargins(0, 0, 0, 0);
  _scroll = overlay_dialog::scrollArea();
  outer->addWidget(_scroll);
  QWidget *content = overlay_dialog::surface(QStringLiteral("SharedVariablePanelContent"));
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 10, 0, 15);
  column->setSpacing(0);
  column->setAlignment(Qt::AlignTop);

  // The title's close cancels; the cancel hides the dialog itself.
  _title = new DataLinkerTitle(
      nullptr, [this] { handleCancel(); }, FadeMs, QStringLiteral("共享变量设置"));
  column->addWidget(_title);
  column->addSpacing(15);

  // The name row, with the check's message under the field.
  auto *nameRow = new QWidget();
  nameRow->setFixedWidth(15 + 510);
  auto *nameLine = new QHBoxLayout(nameRow);
  nameLine->setContentsMargins(15, 0, 0, 0);
  nameLine->setSpacing(0);
  auto *nameLabel = new QLabel(QStringLiteral("共享变量名称: "));
  nameLabel->setFixedWidth(NameLabelWidth);
  nameLabel->setFont(ui_widgets::uiFont(12));
  nameLabel->setStyleSheet(QStringLiteral("color: #F2F2F2;"));
  nameLine->addWidget(nameLabel);
  _nameField = new QLineEdit(_variable ? _variable->sharedVariableName() : QString());
  _nameField->setObjectName(QStringLiteral("sharedVariableNameField"));
  _nameField->setFixedHeight(30);
  _nameField->setFont(ui_widgets::uiFont(12));
  connect(_nameField, &QLineEdit::textEdited, this, &SharedVariableSettingDialog::onNameEdited);
  // The application-wide filter consumes the main Return key before the field sees it, so this
  // connection serves the keypad's Enter.
  connect(_nameField, &QLineEdit::returnPressed, this, &SharedVariableSettingDialog::handleConfirm);
  nameLine->addWidget(_nameField, 1);
  column->addWidget(nameRow);
  _errorLabel = new QLabel();
  _errorLabel->setObjectName(QStringLiteral("sharedVariableNameError"));
  _errorLabel->setFont(ui_widgets::uiFont(11));
  _errorLabel->setStyleSheet(
      QStringLiteral("color: #FF4D4F; margin-left: %1px; margin-top: 4px;").arg(15 + NameLabelWidth));
  column->addWidget(_errorLabel);
  column->addSpacing(15);

  column->addWidget(new SubTitle(i18n::tr(QStringLiteral("dataType")) + QStringLiteral(":"), 15, 0));
  column->addSpacing(10);
  LabelEditorDropDownOptions options;
  // Taken from the data linker's current link, the same one whose panel syncTypePanel() shows, so
  // picker and panel agree on opening.
  options.initialSelectedIndex = initialSelectedIndex(dataLinker.currentLinker().get());
  options.marginLeft = 15;
  options.hintText = i18n::tr(QStringLiteral("selectADataType"));
  _picker = new LabelEditorDropDown(
      typeNames(), [this](int index) { selectDataLinkType(index); }, 26, 510, options);
  column->addWidget(_picker);
  const DataLinkDialogFooter footer = addDataLinkDialogFooter(*column, [this] { handleCancel(); });
  _typeSlot = footer.typeSlot;
  _cancel = footer.cancel;
  _confirm = footer.confirm;
  _scroll->setWidget(content);

  // Both calls come last because they need the footer's confirm button and type slot, and
  // layoutPanel() does nothing until the scroll area has its content.
  refreshNameState();
  syncTypePanel();
  // Enter and Escape reach the dialog wherever the focus is.
  qApp->installEventFilter(this);
  // The fade starts from a callback after the constructor has finished. The panel is laid out once
  // more when the fade time is over.
  core::clock().callAfter(1, this, [this] {
    _visible = true;
    _fade.animateTo(1, FadeMs, settingDialogCurve());
    core::clock().callAfter(FadeMs, this, [this] { layoutPanel(); });
  });
}

SharedVariableSettingDialog::~SharedVariableSettingDialog() {
  qApp->removeEventFilter(this);
}

std::optional<QString> SharedVariableSettingDialog::validateName(const QString &text) const {
  // Without a data linker there is nothing to check against, so the name passes; confirming then
  // only closes, since the steps that save return early too.
  if (!_dataLinker)
    return std::nullopt;
  // The variable goes along with the text so that the check can tell it from the others.
  switch (_dataLinker->checkSharedVariableName(text, _variable.get())) {
    case DataLinker::SharedNameProblem::empty:
      return QStringLiteral("共享变量名称不能为空");
    case DataLinker::SharedNameProblem::taken:
      return QStringLiteral("共享变量名称已存在");
    case DataLinker::SharedNameProblem::none:
      break;
  }
  return std::nullopt;
}

void SharedVariableSettingDialog::onNameEdited(const QString &text) {
  const std::optional<QString> error = validateName(text);
  // Typing that leaves the verdict as it was skips the restyling and the new layout; going from
  // empty to taken counts as a change.
  if (error != _nameError) {
    _nameError = error;
    refreshNameState();
  }
}

// Applies _nameError to the field's border, the message and the confirm button. It ends in a new
// layout because showing or hiding the message changes the content's height.
void SharedVariableSettingDialog::refreshNameState() {
  const bool error = _nameError.has_value();
  const QString border = error ? QStringLiteral("#FF4D4F") : QStringLiteral("#5C5B5A");
  const QString focused = error ? QStringLiteral("#FF4D4F") : QStringLiteral("#2F80ED");
  _nameField->setStyleSheet(
      QStringLiteral("QLineEdit { background: #3A3938; color: #F2F2F2; border: 1px solid %1;"
                     " border-radius: 4px; padding: 0 8px; }"
                     " QLineEdit:focus { border-color: %2; }")
          .arg(border, focused));
  _errorLabel->setText(_nameError.value_or(QString()));
  _errorLabel->setVisible(error);
  // Disabling covers only the button: Return and a click on the backdrop still reach
  // handleConfirm(), which therefore checks the name again.
  _confirm->setParams({.onPressed = [this] { handleConfirm(); },
                       .width = 60,
                       .height = 26,
                       .label = i18n::tr(QStringLiteral("confirm")),
                       .color = std::nullopt,
                       .enabled = !error});
  layoutPanel();
}

// Picking a kind always starts from its defaults, even when it is the kind already shown. The
// element links are not touched until the dialog is confirmed.
void SharedVariableSettingDialog::selectDataLinkType(int index) {
  if (!_dataLinker || !_variable || index < 0 || index >= int(std::size(kSettingTypes)))
    return;
  // A fresh link of the kind, whatever kind the variable wrapped before.
  std::shared_ptr<LinkInformation> link = LinkInformation::createDefault(kSettingTypes[index]);
  if (!link)
    return;
  link->setDataLinker(_dataLinker);
  _tempLinker = link;
  // The variable and the data linker must both hold the new link before syncTypePanel(): the panel
  // is chosen by the current link, while layoutPanel() reads the kind from the variable.
  _variable->setInternalLinkerInformation(link);
  _dataLinker->setCurrentLinker(link);
  syncTypePanel();
  emit _dataLinker->changed();
}

void SharedVariableSettingDialog::syncTypePanel() {
  const std::shared_ptr<LinkInformation> current =
      _dataLinker ? _dataLinker->currentLinker() : std::shared_ptr<LinkInformation>();
  // Compared by object, not by kind, so a fresh link of the same kind gets a new panel. The old
  // panel was built for the previous link.
  if (_typePanel && current.get() == _panelLink)
    return;
  delete _typePanel;
  _typePanel = current && _dataLinker ? sharedVariableTypePanel(*_dataLinker, *current) : nullptr;
  _panelLink = current.get();
  // The slot is hidden along with a missing panel, so it adds no height to the content.
  _typeSlot->setVisible(_typePanel != nullptr);
  if (_typePanel)
    _typeSlot->layout()->addWidget(_typePanel);
  layoutPanel();
}

// Sizes the panel to its content, limited by the window; longer content scrolls. It must run again
// whenever the window, the content's height, the wrapped kind or the offset changes.
void SharedVariableSettingDialog::layoutPanel() {
  if (!_panel || !_scroll->widget())
    return;
  const qreal H = height();
  _scroll->widget()->adjustSize();
  const qreal wanted = _scroll->widget()->sizeHint().height();
  const LinkInformation *wrapped = _variable ? _variable->internalLinkerInformation().get() : nullptr;
  qreal top = 0;
  qreal h = 0;
  if (wrapped && wrapped->linkerType() == LinkerType::DateTime) {
    // A date link is centred with at least 16 free above and below: at H = 800 and 400 wanted it
    // sits at top = 200, and its height stops at 768.
    h = std::max<qreal>(0, std::min(wanted, H - 32));
    top = (H - h) / 2;
  } else {
    // Other kinds hang from the top, and the offset counts only in windows higher than 700. At H =
    // 800 without offset, top is 50 and the height at most 734, which leaves 16 below. Subtracting
    // the offset from the height as well keeps that gap while the panel moves.
    const qreal extra = H > 700 ? _topOffset.value() : 0;
    top = 50 + extra;
    h = std::max<qreal>(0, std::min(wanted, H - 66 - extra));
  }
  _panel->setGeometry(PanelLeft, qRound(top), PanelWidth, qRound(h));
}

void SharedVariableSettingDialog::paintEvent(QPaintEvent *) {
  overlay_dialog::paintBackdrop(*this, BackdropOpacity, _fade.value());
}

void SharedVariableSettingDialog::mousePressEvent(QMouseEvent *event) {
  // The backdrop confirms (and only shows the message while the name is refused).
  if (!_panel->geometry().contains(event->position().toPoint()))
    handleConfirm();
}

void SharedVariableSettingDialog::resizeEvent(QResizeEvent *) {
  layoutPanel();
}

bool SharedVariableSettingDialog::eventFilter(QObject *watched, QEvent *event) {
  // Installed on the application, so this sees key presses meant for other widgets too. Once the
  // dialog is closing or hidden, they pass through unchanged.
  if (event->type() == QEvent::KeyPress && !_closing && isVisible()) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Escape) {
      handleCancel();
      return true;
    }
    if (key == Qt::Key_Return) {
      handleConfirm();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SharedVariableSettingDialog::applyNameChange() {
  // Surrounding blanks are dropped: "  Price " becomes "Price", and if that is already the
  // variable's name no rename happens.
  const QString typed = _nameField->text().trimmed();
  if (!_dataLinker || !_variable || typed.isEmpty() || typed == _variable->sharedVariableName())
    return;
  _dataLinker->renameSharedVariable(*_variable, typed);
}

void SharedVariableSettingDialog::propagateSource() {
  if (!_dataLinker || !_variable)
    return;
  // The current link is the one the type panel edits, so it comes before the variable's wrapped
  // link, which serves when no link is current.
  std::shared_ptr<LinkInformation> source = _dataLinker->currentLinker();
  if (!source)
    source = _variable->internalLinkerInformation();
  LabelEditorController *editor = _dataLinker->editor();
  if (!source || !editor)
    return;
  const nlohmann::ordered_json settings = source->toJson();
  // Element links are found by name alone, so this must be the name after applyNameChange() has
  // run.
  const QString name = _variable->sharedVariableName();
  // A copy of the list, so the loops do not depend on the manager's own list staying unchanged
  // during the updates.
  const auto elements = editor->widgetManager()->labelItemsDisplay;
  for (const auto &element : elements) {
    for (const auto &link : element->dataLinkers()) {
      auto *bound = qobject_cast<SharedVariableLinkInformation *>(link.get());
      if (!bound || bound->sharedVariableName() != name)
        continue;
      // Each element link wraps a copy of its own.
      std::shared_ptr<LinkInformation> copy = LinkInformation::createFromJson(settings);
      if (!copy)
        continue;
      copy->setDataLinker(_dataLinker);
      copy->setOwnerElement(element.get());
      bound->setInternalLinkerInformation(std::move(copy));
    }
  }
  // A second pass, so an element with several bound links updates only after all of them have
  // their new source.
  for (const auto &element : elements)
    element->updateData(false);
  // The variable's new source belongs to the document as much as its name.
  editor->markDocumentDirty();
}

void SharedVariableSettingDialog::handleConfirm() {
  if (_closing)
    return;
  // Checked again because the name as opened was never validated, and not every way here goes
  // through the button.
  const std::optional<QString> error = validateName(_nameField->text());
  if (error) {
    _nameError = error;
    refreshNameState();
    return;
  }
  // The rename goes first, since propagateSource() matches on the new name. A failure in either
  // step is logged and the dialog still closes.
  try {
    applyNameChange();
    propagateSource();
  } catch (const std::exception &failure) {
    Logger::error(QStringLiteral("保存共享变量失败: ") + QString::fromUtf8(failure.what()));
  }
  buildOut();
  hideAfterFade();
}

void SharedVariableSettingDialog::handleCancel() {
  if (_closing)
    return;
  if (_variable && _originalLinker) {
    // Puts back the link object itself, undoing any change of kind; the snapshot then undoes edits
    // made inside it.
    _variable->setInternalLinkerInformation(_originalLinker);
    // What the type panel changed inside the original link is put back too.
    if (_originalSettings) {
      try {
        const std::shared_ptr<LinkInformation> opened = LinkInformation::createFromJson(*_originalSettings);
        // Values are copied into the existing object instead of replacing it, so other holders of
        // the original link see the restored settings as well.
        if (opened && opened->linkerType() == _originalLinker->linkerType())
          _originalLinker->copyDataFrom(*opened);
      } catch (const std::exception &failure) {
        Logger::error(QStringLiteral("保存共享变量失败: ") + QString::fromUtf8(failure.what()));
      }
    }
  }
  // Must come before hideAfterFade(), which remembers the current link at the time of the call.
  if (_dataLinker)
    _dataLinker->setCurrentLinker(_originalLinker);
  buildOut();
  if (_dataLinker)
    emit _dataLinker->changed();
  hideAfterFade();
}

void SharedVariableSettingDialog::buildOut() {
  // Set before the animations start: the dialog stays up for FadeMs, and this flag makes confirm,
  // cancel and the key filter ignore input meanwhile.
  _closing = true;
  _visible = false;
  _fade.animateTo(0, FadeMs, settingDialogCurve());
  // Counted from the target rather than the present value, so an offset animation still under way
  // does not change where the panel ends.
  _topOffset.animateTo(_topOffset.target() + TopOffsetClosingStep, FadeMs, settingDialogCurve());
}

void SharedVariableSettingDialog::hideAfterFade() {
  // The callback runs after the fade and captures no pointer to the dialog. The guarded pointer
  // turns null if the data linker is gone, and the weak one does not keep the link alive.
  QPointer<DataLinker> linker = _dataLinker;
  std::weak_ptr<LinkInformation> shown = _dataLinker ? _dataLinker->currentLinker() : nullptr;
  overlay_dialog::hideSlotAfter(_overlay, *this, FadeMs, [linker, shown] {
    // Only this dialog's link: a dialog opened meanwhile keeps its own.
    if (linker && linker->currentLinker() == shown.lock())
      linker->setCurrentLinker(nullptr);
  });
}
