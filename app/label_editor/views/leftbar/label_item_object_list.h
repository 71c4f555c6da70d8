#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class LabelEditorController;
class LabelItemObjectList;
class WidgetSpecificController;

// One element of the list, 20 high: a 19 px indent, the element's icon (12 wide at
// 0.95), its description, the visibility eye and the lock. It repaints when its element
// notifies. A press elsewhere than on the toggles selects on release, or drags the row
// to another layer.
class LabelItemRow : public QWidget {
  Q_OBJECT

 public:
  LabelItemRow(LabelItemObjectList &list, WidgetSpecificController *element, QWidget *parent);

  static constexpr int Height = 20;
  static constexpr int Indent = 19;
  static constexpr qreal IconWidth = 12;
  static constexpr qreal IconScale = 0.95;
  static constexpr int ToggleSize = 14;

  const QString &uuid() const { return _uuid; }
  WidgetSpecificController *element() const;
  bool highlighted() const { return _highlighted; }
  void setHighlighted(bool on);
  QRect eyeRect() const;
  QRect lockRect() const;
  bool isDragged() const { return _dragging; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  LabelItemObjectList &_list;
  QPointer<WidgetSpecificController> _element;
  QString _uuid;
  bool _highlighted = false;
  bool _pressed = false;
  bool _dragging = false;
  QPoint _pressPos;
};

// The left bar's element list: one row per element, the top layer first, keyed by
// uuid. It follows the registry's notifications by adding, removing and moving rows;
// a row repaints only for its own element. A click selects (Control or Shift toggles,
// groups go together), the eye and lock toggle with an undo entry, and dragging a row
// reorders the layers without one (the document is marked unsaved).
class LabelItemObjectList : public QWidget {
  Q_OBJECT

 public:
  explicit LabelItemObjectList(LabelEditorController &editor, QWidget *parent = nullptr);
  ~LabelItemObjectList() override;

  int rowCount() const { return int(_order.size()); }
  // Rows top to bottom.
  LabelItemRow *row(int index) const;
  LabelItemRow *rowFor(const QString &uuid) const { return _rows.value(uuid); }

  // In the multi-selection when there is one, else the current element.
  bool isSelected(const WidgetSpecificController &element) const;
  // A click on the row of the element with this uuid: hidden elements ignore it; a
  // plain click selects the element (and highlights its group), with toggle it is added
  // to or taken from the multi-selection with its group. The element is looked up when
  // the click arrives, so rows built before a change never name the wrong element.
  void onClick(const QString &uuid, bool toggle);
  // Moves the layer at display index oldIndex (bottom first) to newIndex, the slot
  // before which it is dropped: removed at old, inserted at new - 1 when old < new,
  // else at new. The registry notifies; no undo entry, but the document is unsaved.
  void reorder(int oldIndex, int newIndex);

  // Used by the rows: the drag of a row, in list coordinates.
  void dragMoved(LabelItemRow *row, int y);
  void dragEnded(LabelItemRow *row, int y);
  // The slot (0..rows) a drop at y in list coordinates goes into.
  int slotAt(int y) const;
  // While a row is dragged: the slot it would go into, else -1.
  int dropSlot() const { return _dropSlot; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void sync();
  void layoutRows();

  QPointer<LabelEditorController> _editor;
  QHash<QString, LabelItemRow *> _rows;
  QStringList _order;
  int _dropSlot = -1;
};
