#pragma once

#include "label_editor/editor/label_editor_controller.h"

#include <QString>
#include <QWidget>

class RfidWidgetController;
class TextWidgetController;
class WidgetDetailTree;
class WidgetSpecificController;

// The sidebar host of a fresh editor (English, label laid out) in a shown window of the
// sidebar's column size, for the pictures of the property panels.
struct SidebarWindow {
  explicit SidebarWindow(int height = 1000);
  ~SidebarWindow();

  // An element of the kind on the label, 240 x 120 canvas units.
  WidgetSpecificController *add(LabelWidgetType kind, const QString &uuid);
  // An element of the kind with the kind's own defaults, at the same place.
  WidgetSpecificController *addWithOwnDefaults(LabelWidgetType kind, const QString &uuid);
  TextWidgetController *addText();
  RfidWidgetController *addRfid();

  bool _previousLanguage;
  LabelEditorController editor;
  QWidget window;
  WidgetDetailTree *host = nullptr;
};
