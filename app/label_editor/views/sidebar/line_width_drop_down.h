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
