#pragma once

#include "mobile_label_editor_pages/chrome/mobile_component_list_rows.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class MobileLabelContentEditorController;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class ComponentListRow;

// The phone editor's layer panel: every component from the top of the z-order down,
// found by name or kind and four filters; a tap selects, the row buttons show or hide,
// lock, jump to the position panel or open the properties, and a drag (from the handle,
// or a long press) changes the stacking order as one undo step. It rebuilds from the
// editor controller whenever what it shows changes; rows are updated in place.
class MobileComponentListPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 kLongPressMs = 500;

  explicit MobileComponentListPanel(QWidget *parent = nullptr);
  ~MobileComponentListPanel() override;

  const std::vector<ComponentItem> &shownRows() const { return _rows; }
  int rowCountBeforeFiltering() const { return _allRowCount; }
  bool isFiltering() const { return _filters.isFiltering(); }
  ComponentListRow *rowWidget(int position) const;
  // Row widgets made so far: a refresh reuses them.
  int rowWidgetsMade() const { return _rowWidgetsMade; }

  QLineEdit *searchField() const { return _search; }
  QToolButton *clearButton() const { return _clear; }
  // The chips in their order: out of bounds, hidden, locked, dynamic.
  QPushButton *chip(int i) const { return _chips[std::size_t(i)]; }
  QToolButton *previousButton() const { return _previous; }
  QToolButton *nextButton() const { return _next; }
  QLabel *positionLabel() const { return _position; }
  QLabel *emptyText() const { return _empty; }
  QWidget *header() const { return _header; }

  void refresh();
  void _selectLayer(const ComponentItem &item, bool focusCanvas = true);
  void _reorderLayers(int oldPosition, int newPosition);
  void _openComponentProperties(int index);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  friend class ComponentListRow;
  void buildHeader();
  void setChip(int i, bool on);
  void startDrag(int position, double globalY);
  void moveDrag(double globalY);
  void endDrag(double globalY);
  void onRowButton(const QString &button, int position);

  QPointer<MobileLabelContentEditorController> _controller;
  ComponentFilters _filters;
  std::vector<ComponentItem> _rows;
  int _allRowCount = 0;
  int _rowWidgetsMade = 0;
  QWidget *_header = nullptr;
  QLineEdit *_search = nullptr;
  QToolButton *_clear = nullptr;
  std::vector<QPushButton *> _chips;
  QToolButton *_previous = nullptr;
  QToolButton *_next = nullptr;
  QLabel *_position = nullptr;
  QLabel *_empty = nullptr;
  QScrollArea *_scroll = nullptr;
  QWidget *_list = nullptr;
  QVBoxLayout *_listLayout = nullptr;
  std::vector<ComponentListRow *> _rowWidgets;
  // A drag under way: the row's position and where the pointer started.
  int _dragPosition = -1;
  double _dragStartY = 0;
  double _dragOffset = 0;
  // A press that becomes a drag when held.
  int _pressPosition = -1;
  double _pressY = 0;
  quint64 _longPress = 0;
};
