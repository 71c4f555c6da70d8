#pragma once

#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class CheckboxRow;
class LabelEditorTextFieldDropDown;
class WidgetSpecificController;

// The font rows that the panels of elements with a text share: the family field, the
// font-size list and the reverse-printing row. Family, size and reverse reach the
// whole selection through the editor.
namespace element_font_rows {

// The icon at the left of the panels' lists.
QString listIcon();

// The families the editor offers; none without an editor.
QStringList families(const WidgetSpecificController *element);

// The family field: a pick goes to the selection, a confirmed typed text to onTyped.
// Leaving the field unconfirmed shows the element's family again.
LabelEditorTextFieldDropDown *familyField(WidgetSpecificController *element,
                                          std::optional<FieldBoxDecoration> decoration,
                                          std::function<void(const QString &)> onTyped, QWidget *parent);
// The first listed family equal to typed after trimming and lower case goes to the
// selection; false when none is listed.
bool pickTypedFamily(WidgetSpecificController *element, const QString &typed);
// Keeps the field's families those the editor offers now.
void followFamilies(LabelEditorTextFieldDropDown *field, const WidgetSpecificController *element);

// The font-size list over the given sizes: a pick goes to the selection, a typed size
// to onTyped. options carries the panel's own looks (caption, box, shown entry).
LabelEditorDropDown *fontSizeList(WidgetSpecificController *element, const QStringList &sizes,
                                  LabelEditorDropDownOptions options,
                                  std::function<void(const QString &)> onTyped, qreal height, qreal width);
// A typed size goes to the selection when it is a size (with plainDecimalsOnly, only
// when it is also a plain decimal: no "nan", "inf" or exponents) and true is answered;
// else the size field shows the current size as a whole number again.
bool submitTypedFontSize(WidgetSpecificController *element, const QString &typed, bool plainDecimalsOnly);
// A refused typed size leaves the size field on the current size; the list's face
// follows it.
void followSizeField(LabelEditorDropDown *list, WidgetSpecificController *element);

// The reverse-printing row.
CheckboxRow *reverseRow(WidgetSpecificController *element, qreal width, qreal height, QWidget *parent);

}  // namespace element_font_rows
