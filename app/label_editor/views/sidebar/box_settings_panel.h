#pragma once

#include "core/text_model.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CoalescedRefresh;
class FillBoxesController;
class LabelEditorDropDown;
class QVBoxLayout;
class WidgetSpecificController;

// The box's own settings under its section title: line width, shape, the corner radius
// (rounded rectangles only) and the fill. It follows the box and builds its lists anew
// when a shown value changed (never under an open list).
class BoxSettingsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit BoxSettingsPanel(FillBoxesController *box, QWidget *parent = nullptr);
  ~BoxSettingsPanel() override;

  LabelEditorDropDown *lineWidthList() const { return _lineWidth; }
  LabelEditorDropDown *shapeList() const { return _shape; }
  // Null unless the box is a rounded rectangle.
  LabelEditorDropDown *cornerRadiusList() const { return _cornerRadius; }
  LabelEditorDropDown *fillList() const { return _fill; }
  ui_widgets::TextModel *cornerRadiusText() const { return _radiusText.get(); }

  void refresh();

  // The box's property panel (header, position, these settings, label settings).
  static QWidget *buildPanel(WidgetSpecificController &element, QWidget *parent);

 private:
  void rebuild();
  bool anyListOpen() const;

  QPointer<FillBoxesController> _box;
  QVBoxLayout *_column = nullptr;
  LabelEditorDropDown *_lineWidth = nullptr;
  LabelEditorDropDown *_shape = nullptr;
  LabelEditorDropDown *_cornerRadius = nullptr;
  LabelEditorDropDown *_fill = nullptr;
  std::unique_ptr<ui_widgets::TextModel> _radiusText;
  // What the lists show now.
  int _shownShape = -1;
  int _shownFill = -1;
  double _shownRadius = -1;
  CoalescedRefresh *_refresh = nullptr;
};
