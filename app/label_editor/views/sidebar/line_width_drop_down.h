#pragma once

#include <QtGlobal>

class LabelEditorDropDown;
class QWidget;
class WidgetSpecificController;

// The line width list of the shape panels: "1 " to "9 " millimetres, or a typed number
// of millimetres in the element's border field; each choice is one undo step through
// the element's border setter, and text that is no number changes nothing.
LabelEditorDropDown *makeLineWidthDropDown(WidgetSpecificController *element, qreal height, qreal width,
                                           QWidget *parent);
// The same list under another caption: the translation of captionKey and separator
// before the value, the caption and " (mm)" as the typed field's hint.
LabelEditorDropDown *makeBorderDropDown(WidgetSpecificController *element, const QString &captionKey,
                                        const QString &separator, qreal height, qreal width, QWidget *parent);
