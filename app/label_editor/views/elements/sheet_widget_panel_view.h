#pragma once

#include "core/text_model.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CoalescedRefresh;
class LabelEditorDropDown;
class LabelEditorDropDownHelper;
class QVBoxLayout;
class SheetWidgetController;
class WidgetSpecificController;

// The bar under a table's settings that opens the merge dialog: a grid icon and
// "Merge Cells", lighter while the pointer is over it.
class _MergeCellsButton : public QWidget {
  Q_OBJECT

 public:
  explicit _MergeCellsButton(SheetWidgetController *sheet, QWidget *parent = nullptr);

  static constexpr int Width = 201;
  static constexpr int Height = 28;

  bool hovered() const { return _hovered; }
  // What a tap does: the table's merge dialog, shown over the window.
  void openDialog();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QPointer<SheetWidgetController> _sheet;
  bool _hovered = false;
};

// The table's own settings under its section title: rows and columns (1 to 10 listed,
// any count typed, kept to 1..50 by the table), the line width and the merge button.
// It follows the table and makes fresh count fields when a count changed (never under
// an open list).
class SheetSettingsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit SheetSettingsPanel(SheetWidgetController *sheet, QWidget *parent = nullptr);
  ~SheetSettingsPanel() override;

  LabelEditorDropDown *rowsList() const { return _rowsList; }
  LabelEditorDropDown *colsList() const { return _colsList; }
  LabelEditorDropDown *lineWidthList() const { return _lineWidth; }
  _MergeCellsButton *mergeButton() const { return _merge; }
  ui_widgets::TextModel *rowsText() const { return _rowsText.get(); }
  ui_widgets::TextModel *colsText() const { return _colsText.get(); }

  void refresh();

  // The table's property panel (header, position, these settings, label settings).
  static QWidget *buildPanel(WidgetSpecificController &element, QWidget *parent);

 private:
  void rebuild();
  LabelEditorDropDown *countList(const QString &key, int count, std::unique_ptr<ui_widgets::TextModel> &text,
                                 void (SheetWidgetController::*update)(int));

  QPointer<SheetWidgetController> _sheet;
  QVBoxLayout *_column = nullptr;
  LabelEditorDropDown *_rowsList = nullptr;
  LabelEditorDropDown *_colsList = nullptr;
  LabelEditorDropDown *_lineWidth = nullptr;
  _MergeCellsButton *_merge = nullptr;
  std::unique_ptr<ui_widgets::TextModel> _rowsText;
  std::unique_ptr<ui_widgets::TextModel> _colsText;
  int _shownRows = -1;
  int _shownCols = -1;
  CoalescedRefresh *_refresh = nullptr;
};
