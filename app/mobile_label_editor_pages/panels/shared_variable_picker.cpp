/*
 * Runs the choosing, creating, editing and deleting of shared variables as coroutines that wait on
 * a bottom sheet and on dialogs. The picker entry takes the registered codes and data, asks to
 * create a first variable when there are none, and otherwise shows the sheet and unpacks what it
 * closed with. A create or edit dialog works on a shared state object; its confirm step checks the
 * name, writes to the codes and data and leaves a result for the waiting coroutine. The sheet body
 * rebuilds its rows whenever the codes and data report a change. Codes and widgets are held weakly
 * across waits, since either can go meanwhile.
 */
#include "mobile_label_editor_pages/panels/shared_variable_picker.h"

#include "core/clock.h"
#include "core/completion.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals_error_log.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/mobile_label_editor_parts.h"
#include "mobile_label_editor_pages/panels/shared_variable_config_form.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"
#include "mobile_label_editor_pages/panels/wrap_layout.h"
#include "mobile_pages/mobile_bottom_sheet.h"
#include "mobile_pages/mobile_functional_dialog.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/layout_clear.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace shared_variable_picker {

namespace {

// In design units. rebuildList scales it with units.h before comparing it with a height in pixels.
constexpr double kPickerListMaxHeight = 360;
// The dialog's name text is kept a little after the dialog closes, as its field may
// still report while it goes.
constexpr qint64 kNameHolderReleaseMs = 1000;

// The sheet's methods further down call this as shared_variable_picker::logPickerFailure, which
// works because names in an unnamed namespace are visible in the namespace around it, within this
// source file.
void logPickerFailure(const char *where, const std::exception &error) {
  const QString message = QString::fromLatin1(where) + QStringLiteral(": ") + QString::fromUtf8(error.what());
  sdk_func::error(message);
  globals::errorLogs(message);
}

// One create or edit dialog: what it edits and what it ends with.
struct VariableDialogState {
  QPointer<MobileLabelCodesAndData> codes;
  MobileConstSharedVariableLinkerPtr editing;  // none when creating
  // When editing, a copy of the variable's source; when creating, a new one. Picking another kind
  // replaces the pointer, so callbacks must read it through the state and not keep their own.
  MobileDataLinkerPtr source;
  // The message the name field shows now. confirmDialog compares against it to decide whether the
  // field must be rebuilt.
  QString error;
  // Stays null until a confirm succeeds, which is how the waiting coroutine tells a cancel from a
  // save.
  MobileConstSharedVariableLinkerPtr result;
  // Held as typed, spaces included; confirmDialog trims its own copy.
  QString name;
  QPointer<QWidget> nameArea;
  QPointer<QWidget> kindArea;
};
using DialogStatePtr = std::shared_ptr<VariableDialogState>;

// Declared ahead because confirmDialog rebuilds the name field and that field's submit callback
// calls confirmDialog.
void buildNameField(const DialogStatePtr &state);
void buildKindArea(const DialogStatePtr &state);

// Runs from the confirm button and from submitting the name field. It checks the name, then
// updates or adds the variable, stores the result and closes the dialog. On an error the dialog
// stays open and the codes and data are left as they were.
void confirmDialog(const DialogStatePtr &state) {
  const QString name = state->name.trimmed();
  QString error;
  if (name.isEmpty()) {
    error = i18n::tr(QStringLiteral("pleaseEnterVariableName"));
  } else if (state->codes) {
    const auto holder = state->codes->findSharedLinker(name);
    // A variable may keep its own name. Editing "Lot" and confirming " Lot " looks up "Lot";
    // finding the edited variable itself is no clash, while finding another one is. When creating,
    // editing is null, so any holder counts as a duplicate.
    if (holder && holder != state->editing) {
      error = i18n::tr(QStringLiteral("mobileLabelEditorDuplicateVariableName"));
    }
  }
  // The text stays until this press; typing does not clear it.
  if (error != state->error) {
    // Rebuilding replaces the text field, so it is done just when the message changes. Two presses
    // with an empty name build the field once for the error; a valid name afterwards clears the
    // message with one more rebuild.
    state->error = error;
    buildNameField(state);
  }
  // This also stops when the codes and data have gone while the dialog was open: nothing is stored
  // and the dialog remains.
  if (!error.isEmpty() || !state->codes) {
    return;
  }
  if (state->editing) {
    // The working copy replaces the definition of the existing variable, so the result is the same
    // pointer the dialog was opened with.
    state->codes->updateSharedLinkerDefinition(state->editing, state->source, name);
    state->result = state->editing;
  } else {
    state->result =
        state->codes->addSharedLinker(std::make_shared<MobileSharedVariableLinker>(name, state->source));
  }
  // Closing comes last: the coroutine that opened the dialog resumes once it is destroyed and then
  // reads state->result.
  MobileFunctionalDialog::closeTopmost();
}

// Empties the name area and puts in a new field with the current text and error. The area itself
// and its layout are kept, so the field keeps its place in the dialog.
void buildNameField(const DialogStatePtr &state) {
  if (!state->nameArea) {
    return;
  }
  QLayout *area = state->nameArea->layout();
  ui_widgets::clearLayout(area);
  DialogTextField::Options options;
  options.labelText = i18n::tr(QStringLiteral("variableName"));
  options.errorText = state->error;
  // The callbacks do not keep the state alive. It belongs to the waiting coroutine and then, for a
  // short time, to releaseLater; a report after that finds nothing and is ignored.
  const std::weak_ptr<VariableDialogState> weak = state;
  auto *field = MobileFunctionalDialog::textField(
      state->name,
      [weak](const QString &text) {
        if (auto s = weak.lock()) {
          s->name = text;
        }
      },
      [weak](const QString &) {
        if (auto s = weak.lock()) {
          confirmDialog(s);
        }
      },
      options);
  field->setObjectName(QStringLiteral("sharedVariableNameField"));
  area->addWidget(field);
}

void buildKindArea(const DialogStatePtr &state) {
  if (!state->kindArea) {
    return;
  }
  QLayout *area = state->kindArea->layout();
  ui_widgets::clearLayout(area);  // a chip of the old row may be the one reporting
  const std::weak_ptr<VariableDialogState> weak = state;
  // The chip row marks the kind it was built with, so a change of kind rebuilds the row as well as
  // the form. The locked pointer keeps the state alive while its own widgets are being replaced.
  area->addWidget(internalTypeChips(state->source, [weak](MobileDataLinkerPtr next) {
    if (auto s = weak.lock(); s && next) {
      s->source = std::move(next);
      buildKindArea(s);  // a new kind: a fresh form
    }
  }));
  // The form edits state->source in place, so confirmDialog finds the edits there and no change
  // callback is needed.
  area->addWidget(new SharedVariableConfigForm(state->source, {}));
}

// Lays out the name area above the kind area and adds the buttons. The state is not owned by the
// dialog: the caller has to keep it alive while the dialog is shown.
std::unique_ptr<MobileFunctionalDialog> buildVariableDialog(const DialogStatePtr &state) {
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  auto *content = new QWidget;
  content->setObjectName(QStringLiteral("sharedVariableDialogContent"));
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(units.h(12)));
  state->nameArea = new QWidget;
  (new QVBoxLayout(state->nameArea))->setContentsMargins(0, 0, 0, 0);
  column->addWidget(state->nameArea);
  state->kindArea = new QWidget;
  auto *kindColumn = new QVBoxLayout(state->kindArea);
  kindColumn->setContentsMargins(0, 0, 0, 0);
  kindColumn->setSpacing(qRound(units.h(12)));
  column->addWidget(state->kindArea);
  // Both builders fetch the layout of their area and return early when the area is missing, so
  // they can run only after the areas and layouts above are made.
  buildNameField(state);
  buildKindArea(state);

  const QString titleKey = state->editing ? QStringLiteral("mobileLabelEditorEditSharedVariable")
                                          : QStringLiteral("mobileLabelEditorCreateSharedVariable");
  // A new variable's confirm button repeats the dialog title; an edited one says save.
  const QString confirmKey = state->editing ? QStringLiteral("save") : titleKey;
  // Cancel closes without touching the state, so result stays null and the working copy is
  // dropped.
  auto *cancel = MobileFunctionalDialog::cancelButton([] { MobileFunctionalDialog::closeTopmost(); });
  const std::weak_ptr<VariableDialogState> weak = state;
  auto *confirm = MobileFunctionalDialog::primaryButton(i18n::tr(confirmKey), [weak] {
    if (auto s = weak.lock()) {
      confirmDialog(s);
    }
  });
  confirm->setObjectName(QStringLiteral("sharedVariableConfirm"));
  auto dialog =
      std::make_unique<MobileFunctionalDialog>(MobileFunctionalDialog::titleText(i18n::tr(titleKey)), content,
                                               QList<QWidget *>{cancel, confirm}, true);
  dialog->setObjectName(QStringLiteral("sharedVariableDialog"));
  return dialog;
}

// Shows the dialog; the completion ends when it is gone.
core::Completion showVariableDialog(const DialogStatePtr &state) {
  core::Completion closed;
  std::unique_ptr<MobileFunctionalDialog> dialog = buildVariableDialog(state);
  // Tied to destruction and not to a button, so the wait ends however the dialog goes away. It is
  // connected before the dialog is shown, and the lambda completes its own copy of the completion
  // the caller awaits.
  QObject::connect(dialog.get(), &QObject::destroyed, [closed]() mutable { closed.complete(); });
  MobileFunctionalDialog::show(std::move(dialog));
  return closed;
}

void releaseLater(const DialogStatePtr &state) {
  // The empty callback matters for its capture: it holds one more reference to the state until the
  // clock lets go of it, after the coroutine's own reference has ended.
  core::clock().callAfter(kNameHolderReleaseMs, nullptr, [state] {});
}

// Prepares the state for both dialogs; a null editing means create. A new variable starts as a
// constant with a sample value.
DialogStatePtr newDialogState(QPointer<MobileLabelCodesAndData> codes,
                              MobileConstSharedVariableLinkerPtr editing) {
  auto state = std::make_shared<VariableDialogState>();
  state->codes = std::move(codes);
  state->editing = std::move(editing);
  if (state->editing) {
    state->name = state->editing->name;
    state->source = state->editing->internalLinker->copyWith();  // nothing changes before Save
  } else {
    state->source = std::make_shared<MobileConstLinker>(QStringLiteral("12345678"));
  }
  return state;
}

QString firstVariablePromptText() {
  return i18n::tr(QStringLiteral("mobileSharedVariableEmptyCreatePrompt"));
}

MobileConfirmOptions firstVariablePromptOptions(QWidget *context) {
  MobileConfirmOptions options;
  options.title = i18n::tr(QStringLiteral("noSharedVariable"));
  options.confirmText = i18n::tr(QStringLiteral("mobileLabelEditorNewSharedVariable"));
  options.cancelText = i18n::tr(QStringLiteral("cancel"));
  options.iconType = DialogIconType::info;
  options.context = context;
  return options;
}

QString deleteConfirmText(const QString &name) {
  return i18n::tr(QStringLiteral("mobileLabelEditorDeleteSharedVariableConfirm"),
                  {{QStringLiteral("name"), name}});
}

MobileConfirmOptions deleteConfirmOptions(QWidget *context) {
  MobileConfirmOptions options;
  options.title = i18n::tr(QStringLiteral("mobileLabelEditorDeleteSharedVariable"));
  options.confirmText = i18n::tr(QStringLiteral("delete"));
  options.context = context;
  return options;
}

std::unique_ptr<MobileBottomSheet> pickerSheet(QPointer<MobileLabelCodesAndData> codes) {
  // choose and close later find this sheet by walking up from the body, so the body has to sit
  // inside it.
  return std::make_unique<MobileBottomSheet>(new SharedVariablePickerSheet(std::move(codes)));
}

}  // namespace

// The position in this list is the kind number. internalKindIndex, createSharedInternalLinker and
// the chip names use the same numbers, so a new or moved kind must change in all of them together.
QStringList sharedInternalTypeNames() {
  return {
      i18n::tr(QStringLiteral("constData")), i18n::tr(QStringLiteral("serial")),
      i18n::tr(QStringLiteral("dateTypeDate")) + QLatin1Char('/') + i18n::tr(QStringLiteral("dateTypeTime")),
      i18n::tr(QStringLiteral("inputVariable")), i18n::tr(QStringLiteral("excel"))};
}

// Tests the types in turn and the first match wins. A null source fails each cast and gives 0, the
// same as a constant.
int internalKindIndex(const MobileDataLinker *source) {
  if (dynamic_cast<const MobileSerialLinker *>(source)) {
    return 1;
  }
  if (dynamic_cast<const MobileDateTimeLinker *>(source)) {
    return 2;
  }
  if (dynamic_cast<const MobileInputLinker *>(source)) {
    return 3;
  }
  if (dynamic_cast<const MobileExcelLinker *>(source)) {
    return 4;
  }
  return 0;
}

QString internalTypeLabel(const MobileDataLinker *source) {
  // value() gives an empty string for an index outside the list, where the index operator would
  // not be checked.
  return sharedInternalTypeNames().value(internalKindIndex(source));
}

// Kinds 0, 1 and 3 take the text; 2 and 4 ignore it. With "0042", kind 1 gives a serial whose
// serialData is "0042", while kind 2 gives a date with its locale defaults and the text is lost.
MobileDataLinkerPtr createSharedInternalLinker(int kind, const QString &initial) {
  switch (kind) {
    case 1: {
      auto serial = std::make_shared<MobileSerialLinker>();
      serial->serialData = initial;
      return serial;
    }
    case 2:
      return MobileDateTimeLinker::withUiLocaleDefaults();
    case 3: {
      auto input = std::make_shared<MobileInputLinker>(QString(), initial);
      // The variable's form has no field for an input's rules, so a new input gets this one here.
      input->requiredInput = true;
      return input;
    }
    case 4:
      return std::make_shared<MobileExcelLinker>();
    // Takes kind 0 and also any number not listed, so the result is never null.
    default:
      return std::make_shared<MobileConstLinker>(initial);
  }
}

// Builds the row for the source as it is now. The selected kind is fixed at that moment, so a
// caller that accepts a new source has to build a new row, as buildKindArea does.
QWidget *internalTypeChips(const MobileDataLinkerPtr &source,
                           std::function<void(MobileDataLinkerPtr)> onChanged) {
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  auto *box = new QWidget;
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(units.h(8)));
  column->addWidget(source_editor_blocks::label(i18n::tr(QStringLiteral("mobileLabelEditorInternalType"))));
  auto *chips = new QWidget;
  auto *wrap = new WrapLayout(qRound(units.w(8)), qRound(units.h(8)), chips);
  const int selected = internalKindIndex(source.get());
  const QStringList names = sharedInternalTypeNames();
  // The chips do not keep the source alive. Once its owner drops it, a tap does no more than clear
  // the focus.
  const std::weak_ptr<MobileDataLinker> weakSource = source;
  for (int kind = 0; kind < names.size(); ++kind) {
    QWidget *chip =
        source_editor_blocks::toggle(names[kind], kind == selected, [kind, selected, weakSource, onChanged] {
          // The keyboard goes first, whatever the choice.
          if (QWidget *focused = QApplication::focusWidget()) {
            focused->clearFocus();
          }
          const auto current = weakSource.lock();
          // Tapping the selected chip must not create a source, as that would replace the current
          // one and its settings. With an input selected (3), a tap on chip 3 stops here, and a
          // tap on chip 1 goes on to make a serial.
          if (kind == selected || !current || !onChanged) {
            return;
          }
          // Only the display text passes to the new kind; other settings of the old source are not
          // carried over.
          onChanged(createSharedInternalLinker(kind, current->getDisplayData(0)));
        });
    chip->setObjectName(QStringLiteral("shared_var_type_chip_") + QString::number(kind));
    wrap->addWidget(chip);
  }
  column->addWidget(chips);
  return box;
}

// Waits for the dialog to go and returns what confirmDialog stored, or null after a cancel. The
// codes are taken by value because a coroutine keeps its own copy of such parameters across the
// wait, where a reference could dangle.
QCoro::Task<MobileConstSharedVariableLinkerPtr> showCreateSharedVariableDialog(
    QPointer<MobileLabelCodesAndData> codes) {
  const DialogStatePtr state = newDialogState(codes, nullptr);
  core::Completion closed = showVariableDialog(state);
  co_await closed;
  // Must come before the return, when this coroutine gives up its own hold on the state.
  releaseLater(state);
  co_return state->result;
}

// Returns nothing, as confirmDialog has already written any change to the codes and data by the
// time the wait ends.
QCoro::Task<> showEditSharedVariableDialog(QPointer<MobileLabelCodesAndData> codes,
                                           MobileConstSharedVariableLinkerPtr variable) {
  if (!variable) {
    co_return;
  }
  const DialogStatePtr state = newDialogState(codes, variable);
  core::Completion closed = showVariableDialog(state);
  co_await closed;
  releaseLater(state);
}

// Asks and returns the answer; the removal itself is left to the caller.
QCoro::Task<bool> confirmDelete(QWidget *context, QString name) {
  const QString message = deleteConfirmText(name);
  MobileConfirmOptions options = deleteConfirmOptions(context);
  QCoro::Task<bool> asking = ShowMobileDialogTips::confirm(message, std::move(options));
  co_return co_await std::move(asking);
}

QCoro::Task<MobileConstSharedVariableLinkerPtr> promptCreateFirstSharedVariable(
    QWidget *context, QPointer<MobileLabelCodesAndData> codes) {
  // The raw pointer cannot show that its widget was destroyed during the wait, so a guarded one is
  // taken before it.
  const QPointer<QWidget> caller(context);
  const QString message = firstVariablePromptText();
  MobileConfirmOptions options = firstVariablePromptOptions(context);
  QCoro::Task<bool> asking = ShowMobileDialogTips::confirm(message, std::move(options));
  const bool confirmed = co_await std::move(asking);
  // A null context is allowed and passes. One that was given but has since been destroyed ends the
  // flow, as do a refusal and codes that have gone. After the wait, context is compared with null
  // and not dereferenced.
  if (!confirmed || (context && !caller) || !codes) {
    co_return MobileConstSharedVariableLinkerPtr();
  }
  QCoro::Task<MobileConstSharedVariableLinkerPtr> creating = showCreateSharedVariableDialog(codes);
  co_return co_await std::move(creating);
}

// Returns null when no codes are registered, when the user backs out and when the first-variable
// prompt is declined.
QCoro::Task<MobileConstSharedVariableLinkerPtr> showSharedVariablePicker(QWidget *context) {
  const QPointer<MobileLabelCodesAndData> codes = mobile_label_editor_parts::registeredCodes();
  if (!codes) {
    co_return MobileConstSharedVariableLinkerPtr();
  }
  if (codes->sharedLinkers().empty()) {
    QCoro::Task<MobileConstSharedVariableLinkerPtr> prompting =
        promptCreateFirstSharedVariable(context, codes);
    co_return co_await std::move(prompting);
  }
  QCoro::Task<std::any> picking = MobileBottomSheet::show(pickerSheet(codes));
  const std::any chosen = co_await std::move(picking);
  // The pointer form of any_cast gives null instead of throwing when the type differs. An empty
  // value from close() therefore falls through to none, and choose() must pass exactly this
  // pointer type.
  if (const auto *variable = std::any_cast<MobileConstSharedVariableLinkerPtr>(&chosen)) {
    co_return *variable;
  }
  co_return MobileConstSharedVariableLinkerPtr();
}

}  // namespace shared_variable_picker

namespace {

// Starts at the widget itself and climbs its parents. It gives null outside a bottom sheet, in
// which case choose and close do nothing.
MobileBottomSheet *enclosingSheet(QWidget *widget) {
  for (QWidget *at = widget; at; at = at->parentWidget()) {
    if (auto *sheet = qobject_cast<MobileBottomSheet *>(at)) {
      return sheet;
    }
  }
  return nullptr;
}

// The glyph means little to a screen reader, so the tooltip text is also the accessible name.
QToolButton *pickerRowButton(const QString &tooltip, const QString &glyph) {
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  auto *button = new QToolButton;
  button->setText(glyph);
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  // Both sides use the width scale, which keeps the button square when width and height scale
  // differently.
  button->setFixedSize(qRound(units.w(36)), qRound(units.w(36)));
  button->setStyleSheet(QStringLiteral("QToolButton { color: #BDBDBD; background: transparent; border: none; "
                                       "font-size: %1px; }")
                            .arg(qRound(units.sp(16))));
  return button;
}

// A row: a tap anywhere but on its buttons chooses the variable.
class PickerRow : public QFrame {
 public:
  std::function<void()> onTap;

 protected:
  // Labels let mouse events through to the row, while the buttons consume their own, so pressing
  // edit or delete does not also choose the variable. A release outside the row, after dragging
  // away, is ignored. onTap comes last because it can close the sheet holding this row.
  void mouseReleaseEvent(QMouseEvent *event) override {
    QFrame::mouseReleaseEvent(event);
    if (onTap && rect().contains(event->position().toPoint())) {
      onTap();
    }
  }
};

}  // namespace

// Builds the fixed parts (title, scroll area, create button) once; the rows are left to
// rebuildList.
SharedVariablePickerSheet::SharedVariablePickerSheet(QPointer<MobileLabelCodesAndData> codes, QWidget *parent)
    : QWidget(parent), _codes(std::move(codes)) {
  setObjectName(QStringLiteral("sharedVariablePickerSheet"));
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  const QPointer<SharedVariablePickerSheet> self(this);
  auto *column = new QVBoxLayout(this);
  const int side = qRound(units.w(16));
  column->setContentsMargins(side, 0, side, qRound(units.h(16)));
  column->setSpacing(qRound(units.h(12)));

  auto *title = new QHBoxLayout;
  auto *caption = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorSelectSharedVariable")));
  caption->setStyleSheet(
      QStringLiteral("color: white; font-size: %1px; font-weight: 600;").arg(qRound(units.sp(16))));
  title->addWidget(caption, 1);
  QToolButton *closeButton = pickerRowButton(i18n::tr(QStringLiteral("cancel")), QStringLiteral("\u2715"));
  closeButton->setObjectName(QStringLiteral("sharedVariablePickerClose"));
  connect(closeButton, &QToolButton::clicked, this, [self] {
    if (self) {
      self->close();
    }
  });
  title->addWidget(closeButton);
  column->addLayout(title);

  auto *scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("sharedVariableList"));
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the inner widget follow the width of the scroll area, so rows fill it and long texts are
  // cut to fit.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto *inner = new QWidget;
  _listColumn = new QVBoxLayout(inner);
  _listColumn->setContentsMargins(0, 0, 0, 0);
  _listColumn->setSpacing(0);
  scroll->setWidget(inner);
  _list = scroll;
  column->addWidget(scroll);

  auto *create =
      new QPushButton(QStringLiteral("+  ") + i18n::tr(QStringLiteral("mobileLabelEditorNewSharedVariable")));
  create->setObjectName(QStringLiteral("sharedVariableNew"));
  create->setCursor(Qt::PointingHandCursor);
  create->setFocusPolicy(Qt::NoFocus);
  create->setFixedHeight(qRound(units.h(44)));
  create->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #516685; border: none; "
                                       "border-radius: %1px; font-size: %2px; }")
                            .arg(qRound(units.r(8)))
                            .arg(qRound(units.sp(14))));
  connect(create, &QPushButton::clicked, this, [self] {
    if (self) {
      self->createNew();
    }
  });
  column->addWidget(create);

  if (_codes) {
    // With this sheet as the context, Qt drops the connection when the sheet is destroyed, so the
    // plain this in the lambda is not used after that.
    connect(_codes.data(), &MobileLabelCodesAndData::sharedLinkersChanged, this, [this] { rebuildList(); });
  }
  // rebuildList uses _listColumn and _list, so the first call has to follow their creation.
  rebuildList();
}

// Replaces the whole list instead of patching it: clears the column, adds either the hint or the
// rows, then fits the height. It also runs without codes, which counts as an empty list.
void SharedVariablePickerSheet::rebuildList() {
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  ui_widgets::clearLayout(_listColumn);  // the delete button of a row may be the one reporting
  // These point to widgets just cleared from the layout, so they are reset before anything new is
  // added.
  _rows.clear();
  _empty = nullptr;
  const MobileSharedLinkerList variables = _codes ? _codes->sharedLinkers() : MobileSharedLinkerList{};
  const QPointer<SharedVariablePickerSheet> self(this);
  if (variables.empty()) {
    auto *hint = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorNoSharedVariablesCreateHint")));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: %1px; padding: %2px 0;")
                            .arg(qRound(units.sp(13)))
                            .arg(qRound(units.h(16))));
    _empty = hint;
    _listColumn->addWidget(hint);
  }
  for (std::size_t i = 0; i < variables.size(); ++i) {
    const MobileConstSharedVariableLinkerPtr variable = variables[i];
    if (!variable) {
      continue;
    }
    // Asks whether a row exists, not whether i is 0, because null entries are skipped. For null,
    // A, B the row of A gets no divider above it and one is placed between A and B.
    if (!_rows.isEmpty()) {
      auto *divider = new QFrame;
      divider->setFixedHeight(1);
      divider->setStyleSheet(QStringLiteral("background: #3A3A3A;"));
      _listColumn->addWidget(divider);
    }
    auto *row = new PickerRow;
    row->setObjectName(QStringLiteral("sharedVariableRow"));
    row->setCursor(Qt::PointingHandCursor);
    // The row does not keep its variable alive. A tap that comes after the variable is gone fails
    // to lock and does nothing; otherwise the lock holds it during the call.
    const std::weak_ptr<const MobileSharedVariableLinker> weak = variable;
    row->onTap = [self, weak] {
      if (auto v = weak.lock(); v && self) {
        self->choose(v);
      }
    };
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, qRound(units.h(8)), 0, qRound(units.h(8)));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(qRound(units.h(2)));
    auto *name = new QLabel(variable->name);
    name->setStyleSheet(QStringLiteral("color: white; font-size: %1px;").arg(qRound(units.sp(15))));
    auto *detail = new QLabel(i18n::tr(
        QStringLiteral("mobileLabelEditorPreviewInline"),
        {{QStringLiteral("type"), shared_variable_picker::internalTypeLabel(variable->internalLinker.get())},
         {QStringLiteral("value"), variable->getDisplayData(0)}}));
    detail->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: %1px;").arg(qRound(units.sp(12))));
    for (QLabel *label : {name, detail}) {
      // The horizontal size hint is ignored, so a long name or value cannot widen the sheet; the
      // texts get the width the buttons leave.
      label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      texts->addWidget(label);
    }
    line->addLayout(texts, 1);
    QToolButton *editButton =
        pickerRowButton(i18n::tr(QStringLiteral("mobileLabelEditorEdit")), QStringLiteral("\u270E"));
    editButton->setObjectName(QStringLiteral("sharedVariableEdit"));
    connect(editButton, &QToolButton::clicked, this, [self, weak] {
      if (auto v = weak.lock(); v && self) {
        self->edit(v);
      }
    });
    QToolButton *deleteButton =
        pickerRowButton(i18n::tr(QStringLiteral("mobileLabelEditorDelete")), QStringLiteral("\U0001F5D1"));
    deleteButton->setObjectName(QStringLiteral("sharedVariableDelete"));
    connect(deleteButton, &QToolButton::clicked, this, [self, weak] {
      if (auto v = weak.lock(); v && self) {
        self->remove(v);
      }
    });
    line->addWidget(editButton);
    line->addWidget(deleteButton);
    _listColumn->addWidget(row);
    _rows.append(row);
  }
  _listColumn->addStretch(1);
  // Shown now, not on the next turn of the loop, so that they count in the height.
  for (int i = 0; i < _listColumn->count(); ++i) {
    // The stretch added above has no widget and is passed over. Layouts leave hidden widgets out
    // of their size hint, and a new child of a visible parent stays hidden until shown.
    if (QWidget *widget = _listColumn->itemAt(i)->widget()) {
      widget->show();
    }
  }
  // As tall as the rows, scrolling beyond the cap.
  const int wanted = _listColumn->sizeHint().height();
  // If the cap scales to 360 pixels, rows needing 150 give a list 150 high, and rows needing 600
  // give 360 with the rest reached by scrolling.
  _list->setFixedHeight(std::min(wanted, qRound(units.h(shared_variable_picker::kPickerListMaxHeight))));
}

// Hands the variable to the sheet, which ends the wait in showSharedVariablePicker with it.
void SharedVariablePickerSheet::choose(const MobileConstSharedVariableLinkerPtr &variable) {
  if (MobileBottomSheet *sheet = enclosingSheet(this)) {
    sheet->closeWith(variable);
  }
}

void SharedVariablePickerSheet::close() {
  if (MobileBottomSheet *sheet = enclosingSheet(this)) {
    // The empty value is what the picker reads as no choice.
    sheet->closeWith(std::any());
  }
}

// After the wait no member is used, so the sheet may close while the dialog is open.
QCoro::Task<> SharedVariablePickerSheet::edit(MobileConstSharedVariableLinkerPtr variable) {
  // The button handler drops the returned task, so nobody would receive an exception; it is caught
  // and logged here.
  try {
    QCoro::Task<> editing = shared_variable_picker::showEditSharedVariableDialog(_codes, variable);
    co_await std::move(editing);
  } catch (const std::exception &error) {
    shared_variable_picker::logPickerFailure("SharedVariablePicker.edit", error);
  }
}

QCoro::Task<> SharedVariablePickerSheet::remove(MobileConstSharedVariableLinkerPtr variable) {
  const QPointer<SharedVariablePickerSheet> self(this);
  // Copied before the wait, because _codes goes with the sheet if that closes while the question
  // is open.
  const QPointer<MobileLabelCodesAndData> codes = _codes;
  try {
    const QString name = variable->name;
    QCoro::Task<bool> asking = shared_variable_picker::confirmDelete(this, name);
    const bool confirmed = co_await std::move(asking);
    // The answer can arrive after the codes and data have gone, so both are checked. The rows are
    // not changed here; the sheet follows through its sharedLinkersChanged connection.
    if (confirmed && codes) {
      codes->removeSharedLinker(variable);
    }
  } catch (const std::exception &error) {
    shared_variable_picker::logPickerFailure("SharedVariablePicker.delete", error);
  }
}

// Creating from the sheet also chooses: a saved variable closes the picker with it as the result,
// and a cancel leaves the sheet as it was.
QCoro::Task<> SharedVariablePickerSheet::createNew() {
  const QPointer<SharedVariablePickerSheet> self(this);
  try {
    QCoro::Task<MobileConstSharedVariableLinkerPtr> creating =
        shared_variable_picker::showCreateSharedVariableDialog(_codes);
    const MobileConstSharedVariableLinkerPtr created = co_await std::move(creating);
    // If the sheet went away during the dialog, the new variable stays in the codes and data but
    // there is no picker left to answer.
    if (created && self) {
      self->choose(created);
    }
  } catch (const std::exception &error) {
    shared_variable_picker::logPickerFailure("SharedVariablePicker.create", error);
  }
}
