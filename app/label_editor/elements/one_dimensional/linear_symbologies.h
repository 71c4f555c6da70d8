#pragma once

#include "label_editor/elements/label_widget_type.h"

#include <QString>

#include <functional>
#include <memory>

class LabelEditorController;
class WidgetSpecificController;

// One row of the linear barcode family: the kind, the text a new element's constant
// data link starts with, and the element class.
struct LinearSymbology {
  LabelWidgetType kind;
  QString defaultData;
  std::function<std::shared_ptr<WidgetSpecificController>(LabelEditorController *, const QString &)> make;
};

// The twelve rows in the kinds' order; none for a kind that is not linear.
const LinearSymbology *linearSymbology(LabelWidgetType kind);
