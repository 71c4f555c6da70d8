/*
 * Edits the rules of an input source through a switch, three text launchers and a warning label.
 * The controls are built on the first show, and an edit then takes one path: its handler calls
 * apply, which copies the source, changes the copy, makes it the current source, hands it to the
 * host and refreshes the controls. Text arrives from the keyboard sheet through the callbacks made
 * in sheetOptions. A null _required means that nothing is built yet, and rebuild does nothing
 * until then. Callbacks that reach the editor later hold a QPointer and check it first.
 */
#include "mobile_label_editor_pages/panels/mobile_input_validation_editor.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_label_editor_parts.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <regex>

namespace {

constexpr double kValidationFieldMinHeight = 44;
const char *const kRequiredSwitchName = "mobileInputRequiredSwitch";

// The Required switch is announced as a toggle with its label and state.
class RequiredSwitchAccessibility : public QAccessibleWidget {
 public:
  explicit RequiredSwitchAccessibility(QWidget *widget) : QAccessibleWidget(widget, QAccessible::CheckBox) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    // The cast relies on requiredSwitchAccessibility, which makes this interface for a
    // SwitchWidget only. The value is read at the time of the query, so no second copy of the
    // state can go stale.
    state.checked = static_cast<ui_widgets::SwitchWidget *>(widget())->value();
    return state;
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
  }
};

// Qt offers the factory objects of all kinds, so it must return null for whatever is not the
// Required switch; other switches then keep their usual interface. The object name is what tells
// this switch from the rest.
QAccessibleInterface *requiredSwitchAccessibility(const QString &, QObject *object) {
  auto *widget = qobject_cast<ui_widgets::SwitchWidget *>(object);
  if (widget && widget->objectName() == QLatin1String(kRequiredSwitchName)) {
    return new RequiredSwitchAccessibility(widget);
  }
  return nullptr;
}

void installRequiredSwitchAccessibility() {
  // A function-local static runs its initialiser once, so the factory is installed a single time
  // however many editors are constructed.
  static const bool installed = [] {
    QAccessible::installFactory(&requiredSwitchAccessibility);
    return true;
  }();
  Q_UNUSED(installed);
}

// No limit gives empty text while a limit of 0 gives "0", so the two stay distinct on screen.
QString limitText(const std::optional<int> &value) {
  return value ? QString::number(*value) : QString();
}

// The label has no parent yet; the layout it is added to gives it one, and with it an owner.
QLabel *validationCaption(const QString &text, const ui_widgets::DesignUnits &units) {
  auto *label = new QLabel(text);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: #BDBDBD; font-size: %1px;").arg(qRound(units.sp(13))));
  return label;
}

}  // namespace

// A null source is replaced by an empty linker, so _source is never null and the other methods
// dereference it unchecked. No controls are made here; showEvent does that.
MobileInputValidationEditor::MobileInputValidationEditor(
    QPointer<MobileLabelContentEditorController> controller, std::shared_ptr<const MobileInputLinker> source,
    std::function<void(const std::shared_ptr<MobileInputLinker> &)> onChanged, QWidget *parent)
    : QWidget(parent),
      _controller(std::move(controller)),
      _source(source ? std::move(source) : std::make_shared<MobileInputLinker>(QString(), QString())),
      _onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("mobileInputValidationEditor"));
  installRequiredSwitchAccessibility();
}

// Compiling the rule is the test: "[0-9" has an unclosed bracket, so the constructor throws and
// the result is false. The length is checked first, so a rule of 1001 UTF-16 units is refused
// without reaching the parser.
bool MobileInputValidationEditor::patternIsValid(const QString &pattern) {
  if (pattern.isEmpty()) {
    return true;
  }
  if (pattern.size() > kMaxPatternLength) {
    return false;
  }
  try {
    // Wide characters hold whole code points here, so a letter outside ASCII is one
    // character of the rule as it is in the scripts that check it.
    const std::wregex compiled(pattern.toStdWString(), std::regex::ECMAScript);
    Q_UNUSED(compiled);
    return true;
  } catch (const std::regex_error &) {
    return false;
  }
}

// Touches one limit and leaves the other alone, even when they are now out of order. "12" stores
// 12 and "0" stores 0, while empty text, "-3" or a number too large for an int clears the limit.
void MobileInputValidationEditor::storeLimitText(MobileInputLinker &source, bool minimum,
                                                 const QString &text) {
  bool ok = false;
  const int parsed = text.toInt(&ok, 10);
  const std::optional<int> value = ok && parsed >= 0 ? std::optional<int>(parsed) : std::nullopt;
  (minimum ? source.minLength : source.maxLength) = value;
}

// The limit just entered wins. With 10 to 15 stored, entering a maximum of 5 gives 5 to 5, and
// entering a minimum of 20 gives 20 to 20. When either limit is unset, nothing moves.
void MobileInputValidationEditor::applyLimitText(MobileInputLinker &source, bool minimum,
                                                 const QString &text) {
  storeLimitText(source, minimum, text);
  if (source.minLength && source.maxLength && *source.maxLength < *source.minLength) {
    if (minimum) {
      source.maxLength = source.minLength;
    } else {
      source.minLength = source.maxLength;
    }
  }
}

void MobileInputValidationEditor::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!_required) {
    build();  // sized for the screen it is shown on
  }
}

// Makes a captioned launcher, stores it in slot for rebuild to fill, and returns the box around
// both for the caller to place in a layout.
QWidget *MobileInputValidationEditor::field(const QString &label, LauncherField *&slot, Field which) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *box = new QWidget;
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(units.h(6)));
  column->addWidget(validationCaption(label, units));
  LauncherFieldParams params;
  params.hint = i18n::tr(QStringLiteral("mobileInputOptionalHint"));
  params.minHeight = kValidationFieldMinHeight;
  params.sheetController = mobile_label_editor_parts::editingOf(_controller);
  params.sheetKeyboard = which == Field::pattern ? MobileKeyboardType::text : MobileKeyboardType::number;
  params.sheetKey = sheetKeyOf(which);
  const QPointer<MobileInputValidationEditor> self(this);
  // The options are made when the launcher asks for them, not now, so the sheet starts from the
  // text the source holds at that moment.
  params.sheetOptions = [self, which] { return self ? self->sheetOptions(which) : MobileTextSheetOptions(); };
  slot = new LauncherField(params);
  slot->setObjectName(params.sheetKey);
  column->addWidget(slot);
  return box;
}

void MobileInputValidationEditor::build() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(units.h(10)));
  const QPointer<MobileInputValidationEditor> self(this);

  // 1. Required.
  auto *requiredRow = new QHBoxLayout;
  const QString requiredText = i18n::tr(QStringLiteral("mobileInputRequiredLabel"));
  requiredRow->addWidget(validationCaption(requiredText, units), 1);
  _required =
      new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units), _source->requiredInput);
  // The object name goes first because the accessibility factory recognises the switch by it, and
  // Qt keeps the interface it has once made for an object.
  _required->setObjectName(QLatin1String(kRequiredSwitchName));
  _required->setAccessibleName(requiredText);
  _required->onTap = [self] {
    if (self) {
      self->toggleRequired();
    }
  };
  requiredRow->addWidget(_required);
  column->addLayout(requiredRow);

  // 2, 3. The limits.
  column->addWidget(field(i18n::tr(QStringLiteral("mobileInputMinLengthLabel")), _minimum, Field::minimum));
  column->addWidget(field(i18n::tr(QStringLiteral("mobileInputMaxLengthLabel")), _maximum, Field::maximum));

  // 4. The format rule, and 5. its warning.
  const QString patternLabel = i18n::tr(QStringLiteral("mobileInputPatternLabel"));
  column->addWidget(field(patternLabel, _pattern, Field::pattern));
  _warning = new QLabel(i18n::tr(QStringLiteral("mobileInputPatternInvalid")));
  _warning->setObjectName(QStringLiteral("mobileInputPatternWarning"));
  _warning->setWordWrap(true);
  _warning->setStyleSheet(QStringLiteral("color: #FF9800; font-size: %1px;").arg(qRound(units.sp(12))));
  column->addWidget(_warning);
  // Fills in the texts and decides whether the warning shows. It must come last: rebuild checks
  // _required alone and then uses all the other controls.
  rebuild();
}

void MobileInputValidationEditor::rebuild() {
  if (!_required) {
    return;
  }
  _required->setValue(_source->requiredInput);
  auto show = [](LauncherField *field, const QString &text) {
    // Starting from the field's present params changes the text alone and keeps its hint,
    // keyboard, key and options callback.
    LauncherFieldParams params = field->params();
    params.text = text;
    field->setParams(params);
  };
  show(_minimum, limitText(_source->minLength));
  show(_maximum, limitText(_source->maxLength));
  show(_pattern, _source->validationPattern);
  _warning->setVisible(!patternIsValid(_source->validationPattern));
}

// The earlier source object is left unchanged, so whoever still holds it sees the old rules. The
// new one is shared between _source and the host, not copied again.
void MobileInputValidationEditor::apply(const std::function<void(MobileInputLinker &)> &change) {
  // A copy of the source is changed and handed on; the host stores it.
  auto source = std::static_pointer_cast<MobileInputLinker>(_source->copyWith());
  change(*source);
  // Set before the host is told, so a rebuild started from inside its callback already shows the
  // new rules.
  _source = source;
  const QPointer<MobileInputValidationEditor> self(this);
  panel_callback_guard::run("MobileInputValidationEditor.apply", [&] {
    if (_onChanged) {
      _onChanged(source);
    }
  });
  // The host's callback may delete this editor, so members are touched again only if it still
  // exists.
  if (self) {
    self->rebuild();
  }
}

void MobileInputValidationEditor::toggleRequired() {
  if (_controller) {
    // Pushed before the change, so that the undo state holds the old value of the switch.
    _controller->document().pushUndoState();
  }
  apply([](MobileInputLinker &source) { source.requiredInput = !source.requiredInput; });
}

// The launcher's object name, its sheetKey and the options' fieldKey all come from here, which
// keeps the three in agreement.
QString MobileInputValidationEditor::sheetKeyOf(Field field) {
  switch (field) {
    case Field::minimum:
      return QStringLiteral("inputMinLength");
    case Field::maximum:
      return QStringLiteral("inputMaxLength");
    case Field::pattern:
      break;
  }
  return QStringLiteral("inputPattern");
}

MobileTextSheetOptions MobileInputValidationEditor::sheetOptions(Field field) {
  MobileTextSheetOptions options;
  options.fieldKey = sheetKeyOf(field);
  const QPointer<MobileInputValidationEditor> self(this);
  if (field == Field::pattern) {
    options.hint = i18n::tr(QStringLiteral("mobileInputPatternLabel"));
    options.initialText = _source->validationPattern;
    options.onChanged = [self](const QString &text) {
      if (self) {
        self->apply([&](MobileInputLinker &source) { source.validationPattern = text; });
      }
    };
    return options;
  }
  const bool minimum = field == Field::minimum;
  options.hint = i18n::tr(minimum ? QStringLiteral("mobileInputMinLengthLabel")
                                  : QStringLiteral("mobileInputMaxLengthLabel"));
  options.initialText = limitText(minimum ? _source->minLength : _source->maxLength);
  // Digits only: anything else leaves the text as it was.
  options.inputFormatters.push_back([](const QString &oldText, const QString &nextText) {
    for (const QChar c : nextText) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
        // One wrong character rejects the whole change: pasting "12a" over "7" leaves "7", not
        // "12". Empty text passes, which is how a limit is cleared.
        return oldText;
      }
    }
    return nextText;
  });
  // Six digits end at 999999, which fits an int, so typed digits cannot overflow the parse in
  // storeLimitText.
  options.maxLength = kMaxLimitDigits;
  // Each key shows at once; the least and the most are ordered by the value entered, so
  // the first key of 15 does not pull a minimum of 10 down to 1.
  options.onChanged = [self, minimum](const QString &text) {
    if (self) {
      self->apply([&](MobileInputLinker &source) { storeLimitText(source, minimum, text); });
    }
  };
  // Typing 5 as the maximum beside a minimum of 10 is stored as it stands; entering it then lowers
  // the minimum to 5. Limits already in order cause no apply, and so no further call to the host.
  options.onEntered = [self, minimum](const QString &text) {
    // The conditional yields a shared pointer of its own, so the source read here stays alive
    // while apply replaces _source.
    const auto &source = self ? self->_source : nullptr;
    if (source && source->minLength && source->maxLength && *source->maxLength < *source->minLength) {
      self->apply([&](MobileInputLinker &limits) { applyLimitText(limits, minimum, text); });
    }
  };
  return options;
}

// Opens the sheet with the same options the launcher field uses, so both ways in store and order
// the limits alike.
void MobileInputValidationEditor::editInteger(bool minimum) {
  if (_controller) {
    _controller->editing().openTextSheet(MobileKeyboardType::number,
                                         sheetOptions(minimum ? Field::minimum : Field::maximum));
  }
}

void MobileInputValidationEditor::editPattern() {
  if (_controller) {
    _controller->editing().openTextSheet(MobileKeyboardType::text, sheetOptions(Field::pattern));
  }
}
