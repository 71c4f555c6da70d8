#pragma once

#include "label_editor/elements/label_widget_type.h"

#include <QString>

#include <memory>

class WidgetSpecificController;
class LabelEditorController;

// A new element of a 2D kind (QR Code, PDF417, Data Matrix, Han Xin); none for any
// other kind.
std::shared_ptr<WidgetSpecificController> makeTwoDimensionalCode(LabelWidgetType kind,
                                                                 LabelEditorController *editor,
                                                                 const QString &uuid);
