#pragma once

#include "label_editor/repositories/excel_repository.h"
#include "shell/widgets/clock_animation.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>

class ExcelLinkInformation;
class QLabel;
class QLineEdit;

namespace shell {
class OverlayControllers;
}
namespace ui_widgets {
class Button;
}

// A 24-high row with an 18 check box drawn at 0.75 and its label; a tap anywhere on
// it reports the opposite value.
class FilterCheckboxRow : public QWidget {
  Q_OBJECT

 public:
  FilterCheckboxRow(QString label, bool value, bool bold, std::function<void(bool)> onChanged,
                    QWidget *parent = nullptr);

  static constexpr int Height = 24;
  // Draws a row's box and label into rect.
  static void paintRow(QPainter &p, const QRect &rect, const QString &label, bool value, bool bold);

  bool value() const { return _value; }
  void setValue(bool value);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _label;
  bool _value;
  bool _bold;
  std::function<void(bool)> _onChanged;
};

// The row list of the filter dialog: one 24-high item per row, only the visible ones
// drawn, so a sheet of any size opens at once.
class FilterRowList : public QAbstractScrollArea {
  Q_OBJECT

 public:
  FilterRowList(int firstRow, int rowCount, std::function<QString(int)> label,
                std::function<bool(int)> ticked, std::function<void(int, bool)> onToggle,
                QWidget *parent = nullptr);

  int rowAt(int y) const;
  // Items drawn by the last paint.
  int paintedItems() const { return _painted; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void updateRange();

  int _firstRow;
  int _rowCount;
  std::function<QString(int)> _label;
  std::function<bool(int)> _ticked;
  std::function<void(int, bool)> _onToggle;
  int _painted = 0;
};

// Chooses the rows of one sheet that are printed: ranges typed or rows ticked; Confirm
// stores them as the sheet's row filter, Clear Filter removes it, Cancel, the close
// icon and the scrim leave it as it was. It fades and grows in over 280 ms.
class ExcelRowFilterDialog : public QWidget {
  Q_OBJECT

 public:
  ExcelRowFilterDialog(shell::OverlayControllers &overlayControllers,
                       std::shared_ptr<ExcelLinkInformation> link, QString sheet, QWidget *parent = nullptr);
  ~ExcelRowFilterDialog() override;

  static constexpr int PanelWidth = 460;
  static constexpr int PanelHeight = 480;
  static constexpr qint64 FadeMs = 280;

  int minRow() const { return _minRow; }
  int maxRow() const { return _maxRow; }
  int allRowCount() const { return std::max(0, _maxRow - _minRow + 1); }
  const QSet<int> &selected() const { return _selected; }
  bool shownFlag() const { return _shown; }
  bool fullSize() const { return _fullSize; }
  qreal panelScale() const { return _scale.value(); }
  qreal panelOpacity() const { return _fade.value(); }
  // The first column's text of a row, cut at 30 characters.
  QString rowPreview(int row) const;

  void toggleRow(int row, bool value);
  void toggleAll(bool value);
  void onRangeTextChanged(const QString &text);
  void onConfirm();
  void onClearFilter();
  void close();

  QLabel *title() const { return _title; }
  QLineEdit *rangeField() const { return _range; }
  QLabel *boundsLine() const { return _bounds; }
  QLabel *summary() const { return _summary; }
  QLabel *noData() const { return _noData; }
  FilterCheckboxRow *selectAllRow() const { return _selectAll; }
  FilterRowList *rowList() const { return _list; }
  ui_widgets::Button *clearButton() const { return _clear; }
  ui_widgets::Button *cancelButton() const { return _cancel; }
  ui_widgets::Button *confirmButton() const { return _confirm; }
  QWidget *panel() const { return _panel; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void syncTextFromSelected();
  void refresh();
  void placePanel();

  shell::OverlayControllers &_overlay;
  std::weak_ptr<bool> _overlayAlive;
  std::weak_ptr<ExcelLinkInformation> _link;
  QString _sheet;
  ExcelSheetsData _data;  // shared with the cache, not copied
  const ExcelSheetColumns *_sheetColumns = nullptr;
  int _minRow = 0;
  int _maxRow = -1;
  QSet<int> _selected;
  bool _shown = false;
  bool _fullSize = false;
  bool _closing = false;
  ui_widgets::ClockAnimation _fade{0};
  ui_widgets::ClockAnimation _scale{0.95};
  ui_widgets::ClockAnimation _scrim{0};

  QWidget *_panel = nullptr;
  QLabel *_title = nullptr;
  QLineEdit *_range = nullptr;
  QLabel *_bounds = nullptr;
  QLabel *_summary = nullptr;
  QLabel *_noData = nullptr;
  QWidget *_listBox = nullptr;
  FilterCheckboxRow *_selectAll = nullptr;
  FilterRowList *_list = nullptr;
  ui_widgets::Button *_clear = nullptr;
  ui_widgets::Button *_cancel = nullptr;
  ui_widgets::Button *_confirm = nullptr;
};
