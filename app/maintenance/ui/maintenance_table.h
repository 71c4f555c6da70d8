#pragma once

#include "maintenance/maintenance_part.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class MaintenanceController;
class QScrollArea;
class QVBoxLayout;

namespace ui_widgets {
class ClockAnimation;
}

namespace maintenance_ui {

// A figure in its shortest decimal form with at least one decimal: 100 → "100.0",
// 12.35 → "12.35".
QString formatFigure(double value);
// The tasks of a table that have a part and whose first part is in alarm.
int alertCount(const QList<Task> &tasks);
// "2 Alerts", or "No Alerts" for none.
QString alertFooterText(int count);

// Paints the scroll area's viewport in that colour (its content stays transparent).
void fillScrollViewport(QScrollArea *scroll, QRgb colour);
// A frameless, vertically scrolling area over that colour whose content takes its width.
QScrollArea *columnScrollArea(QWidget *parent, QRgb colour);

// The column boxes of a table row (header, task row), left to right: title, empty,
// remaining life, printed, remaining, total, elapsed, actions.
QList<QRectF> tableColumns(qreal width);

// One task row of a table, 55 px high, showing the task's first part; empty when the
// task has no parts. The row's background takes the highlight colour while its index
// is the printer list's pressed row.
class MaintenanceInfo : public QWidget {
  Q_OBJECT

 public:
  MaintenanceInfo(Task task, int index, MaintenanceController &controller, QWidget *parent = nullptr);

  const Task &task() const { return _task; }
  int index() const { return _index; }
  // The texts of the cells as drawn, left to right (empty when the row shows nothing).
  QStringList cellTexts() const;
  // The gauge: its fill 0..1 and its colour.
  qreal gaugeFill() const;
  QColor gaugeColor() const;
  bool showsHighlight() const;
  void setHighlight(QColor colour);
  // The details button's box in the row.
  QRectF detailsBox() const;
  // Presses the details button.
  void pressDetails();

  static constexpr int Height = 55;
  static constexpr QRgb AlarmOrange = 0xFFE77D1F;
  static constexpr QRgb GaugeBlue = 0xFF5292F7;

 signals:
  void detailsPressed(const Task &task, int index);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  Task _task;
  int _index;
  QPointer<MaintenanceController> _controller;
  QColor _highlight = Qt::transparent;
};

// One table card: the header row, the task rows, a filler, a 2 px separator and the
// footer with the alert count.
class MaintenanceTable : public QWidget {
  Q_OBJECT

 public:
  MaintenanceTable(bool isPreventative, MaintenanceController &controller, QWidget *parent = nullptr);

  // Rebuilds the rows from the controller's list of this table.
  void rebuild();
  void setHighlight(QColor colour);
  bool isPreventative() const { return _isPreventative; }
  QList<MaintenanceInfo *> rows() const { return _rows; }
  QStringList headerTitles() const;
  // Whether the column's title is shown whole in its header cell, on at most
  // HeaderLines lines.
  bool headerTitleFits(int column) const;
  QString footerText() const;
  // The card's height for that many tasks.
  int cardHeight(int taskCount) const;

  static constexpr int HeaderHeight = 46;
  static constexpr int HeaderLines = 2;
  static constexpr int FooterHeight = 46;
  static constexpr int SeparatorHeight = 2;

 signals:
  void detailsPressed(const Task &task, int index, bool isPreventative);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  static QFont headerFont();
  QRectF headerCell(int column) const;
  const QList<Task> &tasks() const;
  void placeRows();

  bool _isPreventative;
  QPointer<MaintenanceController> _controller;
  QScrollArea *_scroll = nullptr;  // the routine table's rows
  QWidget *_rowsBox = nullptr;
  QVBoxLayout *_rowsLayout = nullptr;
  QList<MaintenanceInfo *> _rows;
  QColor _highlight = Qt::transparent;
};

}  // namespace maintenance_ui
