/*
 * Creates the family field, the size list and the reverse checkbox, and sends what is picked in
 * them to the element's editor. The callbacks hold the element through a QPointer, so a row that
 * outlives its element ignores the pick. Each row reads the element's state once, when it is
 * created; followFamilies and followSizeField carry later changes into a row that already exists.
 * Typed text takes another path: it goes to the caller's onTyped, and pickTypedFamily and
 * submitTypedFontSize are there to match or check it before it reaches the editor.
 */
#include "label_editor/views/sidebar/element_font_rows.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/repositories/font_repository.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/font_family_picker.h"
#include "label_editor/views/sidebar/controls/label_editor_text_field_drop_down.h"
#include "label_editor/views/sidebar/strict_decimal.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

namespace element_font_rows {

QString listIcon() {
  return QStringLiteral("assets/pages/lab_editor/icon_fontSize.svg");
}

QStringList families(const WidgetSpecificController *element) {
  const LabelEditorController *editor = element ? element->labelEditorController() : nullptr;
  return editor ? editor->settingsManager()->fontRepository().fontFamilies : QStringList{};
}

LabelEditorTextFieldDropDown *familyField(WidgetSpecificController *element,
                                          std::optional<FieldBoxDecoration> decoration,
                                          std::function<void(const QString &)> onTyped, QWidget *parent) {
  QPointer<WidgetSpecificController> guarded(element);
  const QStringList listed = families(element);
  // The lookup is an exact, case-sensitive match, unlike the one in pickTypedFamily. An element
  // whose family is not listed, or no element, starts the field at -1.
  auto *field = new LabelEditorTextFieldDropDown(
      decoration, element ? int(listed.indexOf(element->fontFamily())) : -1, listed,
      [guarded](int index) {
        // The names are read again at pick time because followFamilies can replace the list the
        // field was built with.
        const QStringList names = families(guarded);
        LabelEditorController *editor = guarded ? guarded->labelEditorController() : nullptr;
        if (editor && index >= 0 && index < names.size())
          editor->updateFontFamilyForSelection(guarded, names[index]);
      },
      std::move(onTyped), element ? element->fontFamilyTextController() : nullptr, true, parent);
  // The signal reports every focus change in the application, so the handler acts only when the
  // focus leaves this field's own line edit. With the field as context object the connection ends
  // with it, which keeps the captured raw pointer from being used afterwards.
  QObject::connect(qApp, &QApplication::focusChanged, field, [field, guarded](QWidget *old, QWidget *) {
    if (guarded && old && field->picker() && old == field->picker()->field())
      guarded->onFontFamilyFocusLost();
  });
  return field;
}

// A null element yields an empty list, so the loop that dereferences it does not run and the
// answer is false.
bool pickTypedFamily(WidgetSpecificController *element, const QString &typed) {
  const QString wanted = typed.trimmed().toLower();
  for (const QString &family : families(element))
    if (family.trimmed().toLower() == wanted) {
      // The listed spelling is sent, not the typed one: " arial " selects "Arial" if that is how
      // the list has it.
      if (LabelEditorController *editor = element->labelEditorController())
        editor->updateFontFamilyForSelection(element, family);
      return true;
    }
  return false;
}

void followFamilies(LabelEditorTextFieldDropDown *field, const WidgetSpecificController *element) {
  const QStringList offered = families(element);
  // Setting the list only when it differs, order included, leaves the picker alone on a refresh
  // that changed nothing.
  if (field->picker() && field->picker()->families() != offered)
    field->picker()->setFamilies(offered);
}

// The element must not be null here, since its size text controller is read at once. The hint,
// icon, text controller and typed-text callback set below replace whatever the caller put into
// those options.
LabelEditorDropDown *fontSizeList(WidgetSpecificController *element, const QStringList &sizes,
                                  LabelEditorDropDownOptions options,
                                  std::function<void(const QString &)> onTyped, qreal height, qreal width) {
  options.hintText = i18n::tr(QStringLiteral("enterFontSize"));
  options.textControllerHintText = i18n::tr(QStringLiteral("enterFontSize"));
  options.svgPath = listIcon();
  options.textController = element->fontSizeTextController();
  options.onTextControllerChange = std::move(onTyped);
  QPointer<WidgetSpecificController> guarded(element);
  // The callback keeps its own copy of the sizes, so an index always refers to the entries this
  // list was built with.
  return new LabelEditorDropDown(
      sizes,
      [guarded, sizes](int i) {
        if (guarded && guarded->labelEditorController() && i >= 0 && i < sizes.size())
          guarded->labelEditorController()->updateFontSizeForSelection(guarded, sizes[i]);
      },
      height, width, options);
}

bool submitTypedFontSize(WidgetSpecificController *element, const QString &typed, bool plainDecimalsOnly) {
  LabelEditorController *editor = element->labelEditorController();
  // Only this check trims the text; parseFontSize and the editor get it as typed.
  const bool plain = !plainDecimalsOnly || label_editor::readStrictDecimal(typed.trimmed());
  if (editor && plain && LabelEditorConfig::parseFontSize(typed)) {
    editor->updateFontSizeForSelection(element, typed);
    return true;
  }
  // This is reached for refused text and also when there is no editor. Only the text controller
  // changes here; a list showing the old text needs followSizeField afterwards.
  element->fontSizeTextController()->setText(LabelEditorConfig::fontSizeDisplayText(element->fontSize()));
  return false;
}

void followSizeField(LabelEditorDropDown *list, WidgetSpecificController *element) {
  const QString size = element->fontSizeTextController()->text();
  if (list && list->plainValue != size)
    list->state().reloadDisplayOnly(size);
}

// Without an element the box starts unchecked and its toggles do nothing.
CheckboxRow *reverseRow(WidgetSpecificController *element, qreal width, qreal height, QWidget *parent) {
  QPointer<WidgetSpecificController> guarded(element);
  return new CheckboxRow(
      i18n::tr(QStringLiteral("textReverse")), element && element->textBackReverse(),
      [guarded](bool on) {
        if (guarded && guarded->labelEditorController())
          guarded->labelEditorController()->updateTextBackReverseForSelection(guarded, on);
      },
      true, width, height, parent);
}

}  // namespace element_font_rows
