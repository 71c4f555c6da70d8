#pragma once

#include "label_editor/elements/label_widget_type.h"

#include <QString>

#include <functional>
#include <memory>

class LabelEditorController;
class WidgetSpecificController;

// The settings of its own a linear symbology shows under "Additional Parameters", besides
// the module size and "Expand from Center" that every one shows.
enum class LinearSymbologyOptions {
  code128,    // encoding mode, code set, GS1 brackets
  code39,     // modulo 43 check, start and stop characters
  code93,     // shown check digits
  codabar,    // modulo 16 check, start and stop characters
  twoOfFive,  // modulo 10 check
  eanUpc,     // add-on digits and guard bar descent
  border,     // border type and width (ITF-14)
};

// One row of the linear barcode family: the kind, the text a new element's constant
// data link starts with, its own settings and the element class, whose fields hold them.
struct LinearSymbology {
  LabelWidgetType kind;
  QString defaultData;
  LinearSymbologyOptions options;
  std::function<std::shared_ptr<WidgetSpecificController>(LabelEditorController *, const QString &)> make;
};

// The twelve rows in the kinds' order; none for a kind that is not linear.
const LinearSymbology *linearSymbology(LabelWidgetType kind);
