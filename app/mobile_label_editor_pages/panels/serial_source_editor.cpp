/*
 * Builds the form for a serial number source as a fresh widget tree, in one of two variants.
 * build() takes the reduced one when it has a linker and the profile supplies mutateSerial,
 * otherwise the full one with character set, letter case and preview. Controls are filled from the
 * linker as it is during the build, and their callbacks send small edit functions to mutateSerial
 * or to the changer made by sourceChanger. Which rows exist also depends on those values, so a
 * change of direction, set or reset alters the rows only after another build.
 */
#include "mobile_label_editor_pages/panels/serial_source_editor.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/serial_reset_support.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace serial_source_editor {

namespace {

constexpr int kMaxSerialStep = 9999;

int serialEditorPx(qreal v) {
  return int(std::lround(v));
}

// A caption 8 above its field: the form's section label, else the panel's 14 pt line.
QWidget *captioned(const SourceEditorProfile &profile, const QString &caption, QWidget *field) {
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  auto *block = new QWidget;
  auto *column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(serialEditorPx(units.h(8)));
  if (profile.formStyle) {
    column->addWidget(source_editor_blocks::label(caption));
  } else {
    column->addWidget(source_editor_blocks::panelLabel(caption));
  }
  column->addWidget(field);
  return block;
}

// One boolean drives both halves, so exactly one of them is passed as selected. The prefix is
// completed to object names such as serialSourceDirectionFirst and serialSourceDirectionSecond.
QWidget *choicePair(const SourceEditorProfile &profile, const QString &first, bool firstSelected,
                    std::function<void()> onFirst, const QString &second, std::function<void()> onSecond,
                    const QString &idPrefix) {
  auto *pair = new QWidget;
  auto *row = new QHBoxLayout(pair);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(serialEditorPx(source_editor_blocks::blockUnits().w(8)));
  QWidget *a = source_editor_blocks::choice(profile, first, firstSelected, std::move(onFirst));
  a->setObjectName(idPrefix + QStringLiteral("First"));
  QWidget *b = source_editor_blocks::choice(profile, second, !firstSelected, std::move(onSecond));
  b->setObjectName(idPrefix + QStringLiteral("Second"));
  row->addWidget(a);
  row->addWidget(b);
  return pair;
}

// The profile's id wins, so a host can name a control itself; with none given the editor's own
// fixed name is used.
void nameField(QWidget *field, const QString &id, const QString &fallback) {
  field->setObjectName(id.isEmpty() ? fallback : id);
}

// The editor's column, its controls 12 apart.
QVBoxLayout *editorColumn(QWidget *editor) {
  editor->setObjectName(QStringLiteral("serialSourceEditor"));
  auto *column = new QVBoxLayout(editor);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(serialEditorPx(source_editor_blocks::blockUnits().h(12)));
  return column;
}

// Shared by both variants, so that they accept the same range, 1 to 9999 in whole steps. The
// starting value goes in as stored; only values reported back are limited here.
NumberInputWidget *stepField(int value, const SourceEditorProfile &profile, std::function<void(int)> store) {
  NumberInputParams step;
  step.value = value;
  step.min = 1;
  step.max = kMaxSerialStep;
  step.step = 1;
  step.isInteger = true;
  step.recordTransaction = true;
  // The flag is only ever switched off here: with numbersInSheet set, the default of
  // NumberInputParams stays in force.
  if (!profile.numbersInSheet) {
    step.useSheet = false;
  }
  step.onChanged = [store = std::move(store)](double reported) {
    // The widget reports a double. The inner clamp brings it within the range of int before the
    // conversion, which would be undefined for something like 1e12; then the fraction is cut and
    // the limits applied: 12.9 stores 12, 0.4 stores 1 and 20000 stores 9999.
    store(std::clamp(int(std::trunc(std::clamp(reported, -1e9, 1e9))), 1, kMaxSerialStep));
  };
  return new NumberInputWidget(std::move(step));
}

// The line wraps, since a translated sentence may be longer than the panel is wide.
QLabel *resetErrorLine(const QString &text, const QString &id) {
  auto *line = new QLabel(text);
  line->setObjectName(id.isEmpty() ? QStringLiteral("serialSourceResetError") : id);
  line->setWordWrap(true);
  line->setStyleSheet(QStringLiteral("color: #EF6C6C; font-size: %1px; background: transparent;")
                          .arg(serialEditorPx(source_editor_blocks::blockUnits().sp(12))));
  return line;
}

// The linear barcode panel's editor: the start value on the host's holder (stored in the
// linker, which then reaches the barcode even when it was made from the shape), step,
// direction and, while incrementing, the reset rule, each through mutateSerial. A tap on
// the direction already chosen does nothing.
QWidget *buildReduced(const std::shared_ptr<const MobileSerialLinker> &linker,
                      const SourceEditorProfile &profile) {
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  auto *editor = new QWidget;
  QVBoxLayout *column = editorColumn(editor);
  const auto mutate = profile.mutateSerial;
  // Worked out once per build, and displayed only if the reset fields are shown as well.
  const std::optional<QString> error = serial_reset_support::mobileSerialResetErrorText(*linker);

  // The start value goes through the source changer, the other controls of this variant through
  // mutate. The callbacks hold copies of these functions because they run after this function has
  // returned.
  const auto change = source_editor_blocks::sourceChanger(linker, profile);
  QWidget *seed = source_editor_blocks::smallField(
      profile, linker->serialData, i18n::tr(QStringLiteral("mobileLabelEditorInitialValueHint")),
      [change](const QString &text) { change([text](auto &l) { l.serialData = text; }); }, {},
      profile.holders.serialSeed);
  nameField(seed, profile.serialSeedId, QStringLiteral("serialSourceSeed"));
  column->addWidget(seed);

  auto *step = stepField(linker->step, profile,
                         [mutate](int value) { mutate([value](MobileSerialLinker &l) { l.step = value; }); });
  nameField(step, profile.serialStepId, QStringLiteral("serialSourceStep"));
  column->addWidget(
      source_editor_blocks::labelledRow(profile, i18n::tr(QStringLiteral("mobileLabelEditorStep")), step));

  // The direction at build time. Both tap handlers compare against this copy, so they depend on
  // the editor being built again once the direction has changed.
  const int mode = linker->stepMode;
  column->addWidget(source_editor_blocks::labelledRow(
      profile, i18n::tr(QStringLiteral("mobileLabelEditorDirection")),
      choicePair(
          profile, i18n::tr(QStringLiteral("mobileLabelEditorIncrement")), mode == 0,
          [mutate, mode] {
            if (mode != 0) {
              mutate([](MobileSerialLinker &l) { l.stepMode = 0; });
            }
          },
          i18n::tr(QStringLiteral("mobileLabelEditorDecrement")),
          [mutate, mode] {
            if (mode != 1) {
              mutate([](MobileSerialLinker &l) { l.stepMode = 1; });
            }
          },
          QStringLiteral("serialSourceDirection"))));

  // Mode 0 counts up, and the reset row and its fields belong to that direction. In another mode
  // enableReset stays as stored but has no control here.
  if (mode == 0) {
    auto *toggle =
        new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units), linker->enableReset);
    nameField(toggle, profile.resetToggleId, QStringLiteral("serialSourceReset"));
    // Flips the value found in the linker being mutated instead of passing on a state kept by the
    // switch.
    toggle->onTap = [mutate] { mutate([](MobileSerialLinker &l) { l.enableReset = !l.enableReset; }); };
    column->addWidget(source_editor_blocks::labelledRow(
        profile, i18n::tr(QStringLiteral("mobileLabelEditorReset")), toggle));
  }
  if (mode == 0 && linker->enableReset) {
    // One filter list, made from the present character set, serves both fields: with a set of the
    // digits 0 to 9, a typed "12a" becomes "12".
    const std::vector<MobileTextInputFormatter> filters =
        serial_reset_support::mobileSerialResetInputFormatters(*linker);
    QWidget *threshold = source_editor_blocks::smallField(
        profile, linker->resetThreshold, i18n::tr(QStringLiteral("mobileLabelEditorResetThresholdHint")),
        [mutate](const QString &text) { mutate([text](MobileSerialLinker &l) { l.resetThreshold = text; }); },
        filters, profile.holders.resetThreshold);
    nameField(threshold, profile.resetThresholdId, QStringLiteral("serialSourceResetThreshold"));
    QWidget *value = source_editor_blocks::smallField(
        profile, linker->resetValue, i18n::tr(QStringLiteral("mobileLabelEditorResetValueHint")),
        [mutate](const QString &text) { mutate([text](MobileSerialLinker &l) { l.resetValue = text; }); },
        filters, profile.holders.resetValue);
    nameField(value, profile.resetValueId, QStringLiteral("serialSourceResetValue"));
    column->addWidget(
        captioned(profile, i18n::tr(QStringLiteral("mobileLabelEditorResetThreshold")), threshold));
    column->addWidget(captioned(profile, i18n::tr(QStringLiteral("mobileLabelEditorResetValue")), value));
    if (error) {
      column->addWidget(resetErrorLine(*error, profile.resetErrorId));
    }
  }
  return editor;
}

}  // namespace

// The position of a label is the number stored in serialDataType: 0 digits, 1 letters, 2 both, 3
// hexadecimal, 4 an own set. build() tests these numbers directly, so reordering the list would
// give stored sources another meaning.
QStringList characterSetLabels() {
  return {i18n::tr(QStringLiteral("mobileLabelEditorSerialTypeNumber")),
          i18n::tr(QStringLiteral("mobileLabelEditorSerialTypeLetter")),
          i18n::tr(QStringLiteral("mobileLabelEditorSerialTypeNumberLetter")),
          i18n::tr(QStringLiteral("mobileLabelEditorSerialTypeHex")),
          i18n::tr(QStringLiteral("mobileLabelEditorSerialTypeUserDefined"))};
}

QWidget *build(const std::shared_ptr<const MobileSerialLinker> &linker, const SourceEditorProfile &profile) {
  // A null linker must not take this branch even when mutateSerial is set, since buildReduced
  // dereferences it without a test.
  if (linker && profile.mutateSerial) {
    return buildReduced(linker, profile);
  }
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  auto *editor = new QWidget;
  QVBoxLayout *column = editorColumn(editor);
  // The caller gets a widget in this case too, with an empty column, and not a null pointer.
  if (!linker) {
    return editor;
  }
  const auto change = source_editor_blocks::sourceChanger(linker, profile);
  // Without resetChecked the rule is not explained, and the reset fields further down get no
  // character filter either.
  const std::optional<QString> error =
      profile.resetChecked ? serial_reset_support::mobileSerialResetErrorText(*linker) : std::nullopt;

  // Start value: the host's own field, else a small field.
  QWidget *seed = profile.serialSeedField ? profile.serialSeedField() : nullptr;
  // Also reached when the host's function exists but returns null. Only the small field is named
  // here; a host's own field keeps the name it came with.
  if (!seed) {
    seed = source_editor_blocks::smallField(
        profile, linker->serialData, i18n::tr(QStringLiteral("mobileLabelEditorInitialValueHint")),
        [change](const QString &text) { change([text](auto &l) { l.serialData = text; }); });
    nameField(seed, profile.serialSeedId, QStringLiteral("serialSourceSeed"));
  }
  column->addWidget(captioned(profile, i18n::tr(QStringLiteral("mobileLabelEditorInitialValue")), seed));

  // The edits are generic lambdas, which take the linker by whatever type the changer hands them
  // and carry the new value as a copy.
  auto *steps =
      stepField(linker->step, profile, [change](int value) { change([value](auto &l) { l.step = value; }); });
  nameField(steps, profile.serialStepId, QStringLiteral("serialSourceStep"));
  column->addWidget(
      source_editor_blocks::labelledRow(profile, i18n::tr(QStringLiteral("mobileLabelEditorStep")), steps));

  // Every stored mode except 1 shows as increment. Unlike in the reduced variant, a tap on the
  // side already chosen stores the mode again.
  column->addWidget(source_editor_blocks::labelledRow(
      profile, i18n::tr(QStringLiteral("mobileLabelEditorDirection")),
      choicePair(
          profile, i18n::tr(QStringLiteral("mobileLabelEditorIncrement")), linker->stepMode != 1,
          [change] { change([](auto &l) { l.stepMode = 0; }); },
          i18n::tr(QStringLiteral("mobileLabelEditorDecrement")),
          [change] { change([](auto &l) { l.stepMode = 1; }); }, QStringLiteral("serialSourceDirection"))));

  const QStringList sets = characterSetLabels();
  LabelEditorDropdownParams type;
  type.width = profile.dropdownWidth;
  type.height = profile.dropdownHeight;
  type.items = sets;
  // Keeps a stored type outside the list from selecting a missing entry: 7 shows entry 4 and -1
  // shows entry 0. Only the display is limited; the linker keeps its number until an entry is
  // picked.
  type.selectedIndex = std::clamp(linker->serialDataType, 0, int(sets.size()) - 1);
  type.onChanged = [change](int index) { change([index](auto &l) { l.serialDataType = index; }); };
  auto *typeMenu = new LabelEditorDropdown(std::move(type));
  nameField(typeMenu, profile.serialTypeId, QStringLiteral("serialSourceType"));
  column->addWidget(source_editor_blocks::labelledRow(
      profile, i18n::tr(QStringLiteral("dataType")) + QStringLiteral(":"), typeMenu));

  // Types 1 to 3 contain letters and so need a case, type 4 needs its characters, and type 0,
  // digits alone, needs neither row.
  if (linker->serialDataType >= 1 && linker->serialDataType <= 3) {
    column->addWidget(source_editor_blocks::labelledRow(
        profile, i18n::tr(QStringLiteral("mobileLabelEditorLetterCase")),
        choicePair(
            profile, i18n::tr(QStringLiteral("mobileLabelEditorUppercase")), linker->isUpperCase,
            [change] { change([](auto &l) { l.isUpperCase = true; }); },
            i18n::tr(QStringLiteral("mobileLabelEditorLowercase")),
            [change] { change([](auto &l) { l.isUpperCase = false; }); },
            QStringLiteral("serialSourceCase"))));
  } else if (linker->serialDataType == 4) {
    QWidget *own = source_editor_blocks::smallField(
        profile, linker->customSerialChars, i18n::tr(QStringLiteral("mobileLabelEditorCustomCharset")),
        [change](const QString &text) { change([text](auto &l) { l.customSerialChars = text; }); });
    nameField(own, profile.serialCharsetId, QStringLiteral("serialSourceCharset"));
    column->addWidget(captioned(profile, i18n::tr(QStringLiteral("mobileLabelEditorCharset")), own));
  }

  // The rule normally appears only while counting up; resetAlwaysShown keeps it for both
  // directions.
  const bool resetShown = profile.resetAlwaysShown || linker->stepMode == 0;
  if (resetShown) {
    auto *toggle =
        new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units), linker->enableReset);
    toggle->setObjectName(QStringLiteral("serialSourceReset"));
    toggle->onTap = [change] { change([](auto &l) { l.enableReset = !l.enableReset; }); };
    column->addWidget(source_editor_blocks::labelledRow(
        profile, i18n::tr(QStringLiteral("mobileLabelEditorReset")), toggle));
  }
  // Both conditions count: a source that counts down with enableReset still true shows neither
  // switch nor fields, unless the profile asks for them always.
  if (resetShown && linker->enableReset) {
    const std::vector<MobileTextInputFormatter> filters =
        profile.resetChecked ? serial_reset_support::mobileSerialResetInputFormatters(*linker)
                             : std::vector<MobileTextInputFormatter>{};
    QWidget *threshold = source_editor_blocks::smallField(
        profile, linker->resetThreshold, i18n::tr(QStringLiteral("mobileLabelEditorResetThresholdHint")),
        [change](const QString &text) { change([text](auto &l) { l.resetThreshold = text; }); }, filters);
    nameField(threshold, profile.resetThresholdId, QStringLiteral("serialSourceResetThreshold"));
    QWidget *value = source_editor_blocks::smallField(
        profile, linker->resetValue, i18n::tr(QStringLiteral("mobileLabelEditorResetValueHint")),
        [change](const QString &text) { change([text](auto &l) { l.resetValue = text; }); }, filters);
    nameField(value, profile.resetValueId, QStringLiteral("serialSourceResetValue"));
    // Fields and error line share a block of their own, so the line's distance can be set apart
    // from the 12 used between the other rows.
    auto *block = new QWidget;
    auto *blockColumn = new QVBoxLayout(block);
    blockColumn->setContentsMargins(0, 0, 0, 0);
    blockColumn->setSpacing(serialEditorPx(units.h(12)));
    blockColumn->addWidget(
        captioned(profile, i18n::tr(QStringLiteral("mobileLabelEditorResetThreshold")), threshold));
    blockColumn->addWidget(
        captioned(profile, i18n::tr(QStringLiteral("mobileLabelEditorResetValue")), value));
    if (error) {
      blockColumn->addSpacing(serialEditorPx(units.h(8)) - blockColumn->spacing());
      blockColumn->addWidget(resetErrorLine(*error, profile.resetErrorId));
    }
    column->addWidget(block);
  }

  // Either preview shows the linker as of this build; a profile that names neither kind gets none.
  if (profile.serialPreview == SourceEditorProfile::Preview::linker) {
    column->addWidget(source_editor_blocks::preview(*linker));
  } else if (profile.serialPreview == SourceEditorProfile::Preview::box) {
    // Comes on top of the column's own 12, which sets the box 16 units below the row above it.
    column->addSpacing(serialEditorPx(units.h(4)));
    column->addWidget(source_editor_blocks::previewBox(linker->getDisplayData(0)));
  }
  return editor;
}

}  // namespace serial_source_editor
