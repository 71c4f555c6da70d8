/*
 * Turns the rows that describe a 2D code's settings into controls and replaces those controls when
 * they no longer show the element's state. A change of the element schedules refresh, which waits
 * while a list is open and then compares the current rows and field texts with the ones stored at
 * the last rebuild. A difference leads to rebuild, which deletes the built controls and makes new
 * ones from fresh rows. Edits travel the other way: each control calls the setter that its row
 * carries, and the element's change signal closes the circle.
 */
#include "label_editor/views/sidebar/barcode2d_panel.h"

#include "i18n/app_localization.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "label_editor/views/sidebar/barcode2d_section_rows.h"
#include "label_editor/views/sidebar/barcode_radio_group.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/encoding_radio.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/list_holders.h"
#include "label_editor/views/sidebar/pattern_entry_filter.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "shell/widgets/ui_style.h"

#include <QVBoxLayout>

namespace {

// A choice field's label: the key's text and three blanks.
QString code2dChoiceLabel(const QString &key) {
  return i18n::tr(key) + QStringLiteral("   ");
}

// Everything the rows show, in one text: a change of it calls for new controls.
QString code2dShownKey(const std::vector<barcode2d_section::Row> &rows) {
  using namespace barcode2d_section;
  // The first letter keeps the row kinds apart, and the order of the parts follows the order of
  // the rows. A module size of 5 among 99 sizes, with "5" in its entry, gives "m4|99|5", since the
  // shown item counts from 0. Lists enter with their length only, not their texts. A new visible
  // property of a row has to be added here, or a change of it alone would not bring new controls.
  QStringList parts;
  for (const Row &row : rows) {
    if (const auto *encoding = std::get_if<EncodingRow>(&row))
      parts << QStringLiteral("e%1").arg(encoding->value);
    else if (const auto *choice = std::get_if<ChoiceRow>(&row))
      parts << QStringLiteral("c%1|%2|%3|%4")
                   .arg(choice->labelKey)
                   .arg(choice->shownEntry)
                   .arg(choice->entries.size())
                   .arg(choice->typed ? choice->typed->text() : QString());
    else if (const auto *check = std::get_if<CheckRow>(&row))
      parts << QStringLiteral("k%1|%2|%3").arg(check->captionKey).arg(check->checked).arg(check->enabled);
    else if (const auto *size = std::get_if<ModuleSizeRow>(&row))
      parts << QStringLiteral("m%1|%2|%3")
                   .arg(size->shownItem.value_or(-1))
                   .arg(size->items.size())
                   .arg(size->entry ? size->entry->text() : QString());
  }
  return parts.join(QLatin1Char('\n'));
}

}  // namespace

// A null element is allowed: nothing is connected and the panel stays empty. The column and the
// refresh object must exist before the rebuild at the end, which adds to the column; that first
// build runs directly, so the controls can be looked up as soon as the constructor returns.
Barcode2DPanel::Barcode2DPanel(Barcode2DController *code, QWidget *parent) : QWidget(parent), _code(code) {
  setObjectName(QStringLiteral("Barcode2DPanel"));
  setFixedWidth(SideBarSectionTitle::Width);
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(10);
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  if (code)
    connect(code, &WidgetSpecificController::changed, _refresh, &CoalescedRefresh::schedule);
  rebuild();
}

Barcode2DPanel::~Barcode2DPanel() = default;

void Barcode2DPanel::refresh() {
  // The guarded pointer turns null when the element is destroyed; the controls then stay as they
  // are.
  if (!_code)
    return;
  // An open (or closing) list keeps its field; the panel catches up once it is gone.
  if (refreshWhenListClosed(std::vector<LabelEditorDropDown *>(_choices.cbegin(), _choices.cend()),
                            *_refresh))
    return;
  // The rows are made anew just to be compared. The key covers what the element says; the loop
  // after it covers what the fields display, which can differ while the element is unchanged. Both
  // maps are filled together in rebuild, so each key of _shownTexts finds its list in _choices.
  bool stale = code2dShownKey(barcode2d_section::rowsFor(*_code)) != _shownKey;
  // A typed value shows as typed until the element's text field says otherwise.
  for (auto it = _shownTexts.cbegin(); !stale && it != _shownTexts.cend(); ++it)
    stale = _choices.value(it.key())->shownText() != it.value();
  if (stale)
    rebuild();
}

// The controls are deleted at once, not later, so this must not be called from within a callback
// of one of them. Focus and cursor positions inside the old controls are lost, which is why
// refresh comes here only on a real difference.
void Barcode2DPanel::rebuild() {
  // Deleting a child widget also takes it out of the layout and of its parent. The maps below hold
  // plain pointers to the deleted controls or their children, so they are emptied before the check
  // for a missing element can return.
  for (QWidget *w : _built)
    delete w;
  _built.clear();
  _choices.clear();
  _checks.clear();
  _encoding.clear();
  _choiceOrder.clear();
  _shownTexts.clear();
  _autoFit = nullptr;
  if (!_code)
    return;
  using namespace barcode2d_section;
  const std::vector<Row> rows = rowsFor(*_code);
  for (const Row &row : rows) {
    if (const auto *encoding = std::get_if<EncodingRow>(&row)) {
      // The group pointer is followed without a check, so an encoding row must name a group;
      // encodingRowOf takes it from a reference.
      auto *group =
          new BarcodeRadioGroup(*encoding->group, encoding->value, encoding->onChange, EncodingIndent, this);
      for (EncodingRadio *radio : group->options())
        _encoding.insert(radio->optionValue(), radio);
      _column->addWidget(group);
      _built.push_back(group);
    } else if (const auto *size = std::get_if<ModuleSizeRow>(&row)) {
      // A copy, because the rows are constant here and are read once more for the key at the end.
      // Only the gap is the panel's own choice.
      ModuleSizeRow spec = *size;
      spec.autoFitGap = AutoFitGap;
      auto *line = new BarcodeDimensionRow(_code, std::move(spec), this);
      LabelEditorDropDown *list = line->dropDown();
      _autoFit = line->autoFitButton();
      // The row names its field "dimension", so that is the key under which choice() finds the
      // module size.
      _choices.insert(list->objectName(), list);
      _choiceOrder << list->objectName();
      _shownTexts.insert(list->objectName(), list->shownText());
      _column->addWidget(line);
      _built.push_back(line);
    } else if (const auto *choice = std::get_if<ChoiceRow>(&row)) {
      LabelEditorDropDownOptions options;
      options.leadingText = code2dChoiceLabel(choice->labelKey);
      options.hintText = i18n::tr(choice->labelKey);
      options.initialSelectedIndex = choice->shownEntry;
      // Without a text model the field gets no filter and no typing callback, and values can only
      // be picked.
      if (choice->typed) {
        options.textController = choice->typed;
        options.textControllerHintText = i18n::tr(choice->labelKey);
        options.inputFormatters =
            std::vector<ui_widgets::TextFilter>{label_editor::emptyUnlessMatches(choice->filterPattern)};
        options.onTextControllerChange = choice->onTyped;
      }
      auto *list =
          new LabelEditorDropDown(choice->entries, choice->onPick, ListHeight, ListWidth, options, this);
      list->setObjectName(choice->labelKey);
      // The label key serves as object name and map key, so it must be unique within a section: a
      // second row with the same key would push the first out of both maps.
      _choices.insert(choice->labelKey, list);
      _choiceOrder << choice->labelKey;
      // Read back from the finished field, so the later comparison starts from what it really
      // displays.
      _shownTexts.insert(choice->labelKey, list->shownText());
      _column->addWidget(list, 0, Qt::AlignLeft);
      _built.push_back(list);
    } else if (const auto *check = std::get_if<CheckRow>(&row)) {
      auto *box = new CheckboxRow(i18n::tr(check->captionKey), check->checked, check->onChange,
                                  check->enabled, CheckWidth, CheckHeight, this);
      box->setObjectName(check->captionKey);
      _checks.insert(check->captionKey, box);
      _column->addWidget(box);
      _built.push_back(box);
    }
  }
  // Made from the same rows as the controls, so the next refresh compares against exactly what was
  // built. The typed texts are read at this point, after the fields have been created.
  _shownKey = code2dShownKey(rows);
  adjustSize();
}

// An element that is not a 2D code casts to null and gets an empty section instead of failing.
QWidget *Barcode2DPanel::buildPanel(WidgetSpecificController &element, QWidget *parent) {
  ElementPanelParts parts;
  parts.ownSettings = new Barcode2DPanel(qobject_cast<Barcode2DController *>(&element));
  return ElementPanelBuilder::build(element, parts, parent);
}
