/*
 * Builds the panel that edits one serial link, as a column of controls made once in the
 * constructor. Edits go from the controls into the link through callbacks, and the link's changed
 * signal comes back through a coalesced refresh of the set and reset rows. The two reset fields
 * depend on the set field: refreshing the reset row turns that field's text into a character
 * class, which their validator reads at the next edit. Without a serial link the constructor stops
 * early and refresh() does nothing.
 */
#include "label_editor/views/data_linking/data_linking_serial_overlay.h"

#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/utils/const/const_editor.h"
#include "label_editor/views/data_linking/data_enter_area.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/data_linking/link_panel_rows.h"
#include "label_editor/views/data_linking/link_stepper.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "shell/widgets/filter_validator.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

using link_panel_rows::boundField;
using link_panel_rows::caption;
using link_panel_rows::Inset;

constexpr int kSerialWidth = 510;
constexpr int kUpperCaseWidth = 120;

QString serialCaption(const char *key) {
  return i18n::tr(QString::fromLatin1(key)) + QStringLiteral(":");
}

// Decides whether the uppercase box is shown; for the other types refreshSetRow() hides it and
// gives its width to the set field.
bool serialTypeHasCase(SerialDataType type) {
  return type == SerialDataType::letter || type == SerialDataType::numberAndLetter ||
         type == SerialDataType::hex;
}

}  // namespace

// Turns a list of characters into a regular expression class that matches exactly those
// characters. For example, "A-C" becomes "[A\-C]", which accepts A, the hyphen and C but not B;
// unescaped, the hyphen would form a range.
QString SerialDataTypeOverlay::validCharsPattern(const QString &chars) {
  if (chars.isEmpty())
    return QStringLiteral("[]");
  static const QString special = QStringLiteral("[]\\^$.*+?{}|()-");
  QString pattern = QStringLiteral("[");
  for (const QChar c : chars) {
    if (special.contains(c))
      pattern += QLatin1Char('\\');
    pattern += c;
  }
  return pattern + QLatin1Char(']');
}

// Tells whether the text consists only of characters from the class. Empty text passes whatever
// the class is, so a reset field can be cleared even when the set is empty.
bool SerialDataTypeOverlay::matchesCharClass(const QString &pattern, const QString &text) {
  if (text.isEmpty())
    return true;
  // Tested before the expression is built, because a bracket straight after the opening one counts
  // as a literal and would leave the class unterminated.
  if (pattern == QLatin1String("[]"))
    return false;  // an empty class matches nothing
  // Anchored at both ends so that one foreign character fails the whole text: with "[01]", "0110"
  // passes and "012" does not. Unlike "$", "\z" does not tolerate a trailing newline.
  const QRegularExpression whole(QStringLiteral("\\A") + pattern + QStringLiteral("*\\z"));
  return whole.isValid() && whole.match(text).hasMatch();
}

SerialDataTypeOverlay::SerialDataTypeOverlay(DataLinker &dataLinker, QWidget *parent)
    : QWidget(parent),
      _dataLinker(&dataLinker),
      _link(std::dynamic_pointer_cast<SerialDataLinkInformation>(dataLinker.currentLinker())) {
  setObjectName(QStringLiteral("SerialDataTypeOverlay"));
  _column = link_panel_rows::panelColumn(*this);
  // Leaves the column empty when the current link is not a serial one. The two row refreshes use
  // the link and its controls unchecked, so they must stay reachable only past this test or the
  // one in refresh().
  if (!_link)
    return;
  // The callbacks capture this weak pointer and so add no owner to the link; each locks it first
  // and leaves the link alone if it is gone.
  const std::weak_ptr<SerialDataLinkInformation> weak = _link;

  // Character set.
  link_panel_rows::addHeading(*_column, serialCaption("serialize"));
  // The enum value serves as the list index, and the chosen index goes back to the link as a
  // number, so the list and the enumerators must keep the same order.
  _typePicker = link_panel_rows::picker(
      const_editor::serialType(), int(_link->serialDataType()),
      [this, weak](int index) {
        // The link takes the new type first, because the refresh that follows reads it back for
        // the picker text, the set field and the uppercase box.
        if (auto link = weak.lock())
          link->changeSerialDataTypeByNum(index);
        refresh();
      },
      kSerialWidth);
  _column->addWidget(_typePicker);
  _column->addSpacing(10);

  QHBoxLayout *setLayout = nullptr;
  _setRow = link_panel_rows::row(setLayout);
  _chars = boundField(_link->serialCharsTextController(), kSerialWidth);
  static const QRegularExpression alphanumeric(QStringLiteral("\\A[0-9A-Za-z]*\\z"));
  // Accepts or refuses a change as a whole: pasting "A-1" over "XY" gives "XY" back, not "A1".
  _chars->setValidator(new ui_widgets::FilterValidator(_chars, {[](const QString &old, const QString &next) {
                                                         return alphanumeric.match(next).hasMatch() ? next
                                                                                                    : old;
                                                       }}));
  // textEdited fires for user input but not for setText(), so text filled in by code is not sent
  // back as a custom set.
  connect(_chars, &QLineEdit::textEdited, this, [weak](const QString &text) {
    auto link = weak.lock();
    if (link && link->serialDataType() == SerialDataType::user_defined)
      link->changeCustomSerialChars(text);
  });
  setLayout->addWidget(_chars);
  _upperCase = new CheckboxRow(
      i18n::tr(QStringLiteral("uppercase")), _link->isUpperCase(),
      [weak](bool on) {
        if (auto link = weak.lock())
          link->changeUpperCase(on);
      },
      true, kUpperCaseWidth, 22);
  setLayout->addWidget(_upperCase);
  setLayout->addStretch(1);
  _column->addWidget(_setRow);
  _column->addSpacing(12);

  // Direction.
  link_panel_rows::addHeading(*_column, serialCaption("with"));
  _stepMode = link_panel_rows::picker(
      const_editor::stepMode(), int(_link->stepMode()),
      [weak](int index) {
        if (auto link = weak.lock())
          link->changeStepModeByNum(index);
      },
      kSerialWidth);
  _column->addWidget(_stepMode);
  _column->addSpacing(12);

  // Step and action.
  link_panel_rows::addHeading(*_column, serialCaption("by"));
  QHBoxLayout *byLayout = nullptr;
  QWidget *byRow = link_panel_rows::row(byLayout);
  byLayout->addWidget(caption(i18n::tr(QStringLiteral("stepSizeOf"))));
  LinkStepper::Params stepParams;
  stepParams.text = _link->stepTextController();
  stepParams.allowedPattern = QStringLiteral("[0-9]*");
  stepParams.maxLength = 3;
  stepParams.fieldWidth = 50;
  stepParams.onMinus = [weak] {
    // The buttons hold the step between 1 and 999, the largest number that fits the three-digit
    // field; at either end a press does nothing.
    if (auto link = weak.lock(); link && link->step() > 1)
      link->changeStep(link->step() - 1);
  };
  stepParams.onPlus = [weak] {
    if (auto link = weak.lock(); link && link->step() < 999)
      link->changeStep(link->step() + 1);
  };
  // Shared by typing and submitting. Empty text is passed over, so the user can clear the field
  // and type a new number while the link keeps its old step.
  const auto takeStep = [weak](const QString &text, bool submitted) {
    auto link = weak.lock();
    if (!link || text.isEmpty())
      return;
    bool ok = false;
    // Leading zeros are harmless: "012" gives 12.
    const int value = text.toInt(&ok);
    if (!ok) {
      // Only a submit puts the link's step back into the field; doing so while typing would
      // overwrite unfinished input.
      if (submitted)
        link->stepTextController()->setText(QString::number(link->step()));
      return;
    }
    if (value <= 0)
      return;  // a step of 0 is ignored; the field keeps showing it
    // A standard exception from the link ends here instead of passing into the stepper that ran
    // the callback.
    try {
      link->changeStep(value);
    } catch (const std::exception &) {
    }
  };
  stepParams.onEdited = [takeStep](const QString &text) { takeStep(text, false); };
  stepParams.onSubmitted = [takeStep](const QString &text) { takeStep(text, true); };
  _step = new LinkStepper(std::move(stepParams));
  byLayout->addWidget(_step);
  byLayout->addWidget(caption(i18n::tr(QStringLiteral("when"))));
  LabelEditorDropDownOptions actionOptions;
  actionOptions.initialSelectedIndex = 0;
  _action = new LabelEditorDropDown(
      const_editor::serialAction(),
      [weak](int index) {
        // The range test comes before the cast, so an index outside the actions never becomes an
        // enum value.
        if (auto link = weak.lock(); link && index >= 0 && index < serial_link::serialActionCount)
          link->changeSerialAction(static_cast<SerialAction>(index));
      },
      26, 200, actionOptions);
  byLayout->addWidget(_action);
  byLayout->addStretch(1);
  _column->addWidget(byRow);
  _column->addSpacing(12);

  // Reset rule.
  QHBoxLayout *resetLayout = nullptr;
  _resetLine = link_panel_rows::row(resetLayout);
  // Takes the checkbox's own left offset out of the margin, so that the box itself, not the
  // widget's edge, lines up with the inset.
  resetLayout->setContentsMargins(Inset - int(CheckboxRow::BoxLeft), 0, 0, 0);
  _reset = new CheckboxRow(
      i18n::tr(QStringLiteral("DEF_LANG_RESET")), _link->enableReset(),
      [weak](bool on) {
        if (auto link = weak.lock())
          link->changeEnableReset(on);
      },
      true, 90, 22);
  resetLayout->addWidget(_reset);
  _thresholdLabel = caption(serialCaption("Threshold"));
  resetLayout->addWidget(_thresholdLabel);
  _threshold = boundField(_link->resetThresholdTextController(), 90);
  resetLayout->addWidget(_threshold);
  resetLayout->addSpacing(8);
  _resetValueLabel = caption(serialCaption("resetValue"));
  resetLayout->addWidget(_resetValueLabel);
  _resetValue = boundField(_link->resetValueTextController(), 150);
  resetLayout->addWidget(_resetValue);
  resetLayout->addStretch(1);
  // The validator reads _resetPattern through this at each edit, so a new character set applies
  // without replacing the validator.
  for (QLineEdit *field : {_threshold, _resetValue})
    field->setValidator(
        new ui_widgets::FilterValidator(field, {[this](const QString &old, const QString &next) {
                                          return matchesCharClass(_resetPattern, next) ? next : old;
                                        }}));
  connect(_threshold, &QLineEdit::textEdited, this, [weak](const QString &text) {
    if (auto link = weak.lock(); link && link->enableReset())
      link->changeResetThreshold(text);
  });
  connect(_resetValue, &QLineEdit::textEdited, this, [weak](const QString &text) {
    if (auto link = weak.lock(); link && link->enableReset())
      link->changeResetValue(text);
  });
  _column->addWidget(_resetLine);
  _column->addSpacing(12);

  // Start value.
  link_panel_rows::addHeading(*_column, serialCaption("data"));
  _dataArea = new DataEnterArea(_link);
  _column->addWidget(_dataArea);
  _column->addStretch(1);

  // The set and reset rows follow the link's notifications, once per turn of the loop.
  _rowsRefresh = new CoalescedRefresh(
      [this] {
        refreshSetRow();
        refreshResetRow();
      },
      this);
  // Connected after all the controls exist, since the refresh touches them. This path leaves the
  // type picker's text alone; only refresh() updates that.
  connect(_link.get(), &LinkInformation::changed, _rowsRefresh, &CoalescedRefresh::schedule);
  // Sets the first state directly, including the class the reset fields are checked against,
  // without waiting for a notification.
  refresh();
}

SerialDataTypeOverlay::~SerialDataTypeOverlay() = default;

void SerialDataTypeOverlay::refresh() {
  if (!_link)
    return;
  // value() yields an empty string for an index outside the list, where plain indexing would be
  // invalid.
  _typePicker->state().reloadDisplayOnly(const_editor::serialType().value(int(_link->serialDataType())));
  refreshSetRow();
  refreshResetRow();
}

void SerialDataTypeOverlay::refreshSetRow() {
  const SerialDataType type = _link->serialDataType();
  const bool editable = type == SerialDataType::user_defined;
  const bool hasCase = serialTypeHasCase(type);
  _chars->setReadOnly(!editable);
  // Without a focus policy, a read-only field is skipped by Tab and ignores focus by click.
  _chars->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
  _chars->setStyleSheet(link_panel_style::fieldStyle(editable));
  // With the box shown the field is 510 - 120 - 8 = 382 wide, which leaves room for the box and a
  // gap of 8; otherwise it takes all 510.
  _chars->setFixedWidth(hasCase ? kSerialWidth - kUpperCaseWidth - 8 : kSerialWidth);
  _upperCase->setVisible(hasCase);
  _upperCase->setValue(_link->isUpperCase());
}

// Switching the reset off greys and locks the fields but keeps them visible with their text. The
// class is rebuilt even then: a set of "0123" gives "[0123]", so a threshold containing 4 is
// refused.
void SerialDataTypeOverlay::refreshResetRow() {
  const bool on = _link->enableReset();
  _reset->setValue(on);
  // The filter follows the set the set field shows now.
  _resetPattern = validCharsPattern(_link->serialCharsTextController()->text());
  const QString labelColour = on ? QStringLiteral("color: #F2F2F2;") : QStringLiteral("color: #8E8E8E;");
  _thresholdLabel->setStyleSheet(labelColour);
  _resetValueLabel->setStyleSheet(labelColour);
  for (QLineEdit *field : {_threshold, _resetValue}) {
    field->setReadOnly(!on);
    field->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    field->setStyleSheet(link_panel_style::fieldStyle(on));
  }
}
