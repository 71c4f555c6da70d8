#pragma once

#include "label_editor/editor/editor_tab.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class LabelEditorController;
class QHBoxLayout;
class QMenu;
class QScrollArea;
class TabManager;

namespace ui_widgets {
class ClockAnimation;
}

namespace editor_tab_bar {
class DraggableTabItem;
class AddTabButton;
class ScrollArrowButton;
class FloatingTabChip;
}  // namespace editor_tab_bar

// The tab strip of the editor's top bar: one tab per open document in the tab
// manager's order, the "+" button after them (it scrolls with them), and scroll arrows
// while the strip overflows. It keeps no document state: it follows the tab manager's
// notifications and calls its operations.
class EditorTabBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int scrollStep = 150;
  static constexpr qint64 scrollMs = 200;

  explicit EditorTabBar(LabelEditorController *editor, QWidget *parent = nullptr);
  ~EditorTabBar() override;

  TabManager *tabManager() const;
  LabelEditorController *editor() const { return _editor; }

  bool canScrollLeft() const { return _canScrollLeft; }
  bool canScrollRight() const { return _canScrollRight; }
  int scrollOffset() const;
  int maxScrollOffset() const;
  void scrollLeft();
  void scrollRight();

  // The tab shown for a tab id, or none.
  editor_tab_bar::DraggableTabItem *tabItem(const QString &id) const;
  QList<editor_tab_bar::DraggableTabItem *> tabItems() const;
  editor_tab_bar::AddTabButton *addButton() const { return _addButton; }
  editor_tab_bar::ScrollArrowButton *leftArrow() const { return _leftArrow; }
  editor_tab_bar::ScrollArrowButton *rightArrow() const { return _rightArrow; }
  // The context menu last opened, while it is open.
  QMenu *contextMenu() const;
  // The copy that follows the pointer during a drag, while one runs.
  editor_tab_bar::FloatingTabChip *floatingChip() const;

  // Reads the tab list again (the tab manager's notification does it).
  void rebuild();
  void _updateScrollIndicators();

  // Used by the tabs.
  void showContextMenu(editor_tab_bar::DraggableTabItem *item, const QPoint &globalPos);
  void dragMoved(editor_tab_bar::DraggableTabItem *source, const QPoint &globalPos);
  void dragEnded(editor_tab_bar::DraggableTabItem *source, const QPoint &globalPos, bool dropped);

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void scrollTo(int offset);
  editor_tab_bar::DraggableTabItem *itemAt(const QPoint &globalPos) const;

  QPointer<LabelEditorController> _editor;
  QScrollArea *_scroll = nullptr;
  QWidget *_strip = nullptr;
  QHBoxLayout *_stripLayout = nullptr;
  editor_tab_bar::ScrollArrowButton *_leftArrow = nullptr;
  editor_tab_bar::ScrollArrowButton *_rightArrow = nullptr;
  editor_tab_bar::AddTabButton *_addButton = nullptr;
  QHash<QString, editor_tab_bar::DraggableTabItem *> _items;
  ui_widgets::ClockAnimation *_scrollAnimation = nullptr;
  QPointer<QMenu> _menu;
  QPointer<editor_tab_bar::FloatingTabChip> _chip;
  QPointer<editor_tab_bar::DraggableTabItem> _dropTarget;
  bool _canScrollLeft = false;
  bool _canScrollRight = false;
};

namespace editor_tab_bar {

// One tab: the unsaved dot (a dirty tab with a file) or the file icon, the title cut
// with an ellipsis, and the close cross while hovered or active; 80 to 200 px wide. It
// slides up into place when made and down out of sight when its tab starts closing.
class DraggableTabItem : public QWidget {
  Q_OBJECT

 public:
  static constexpr int minWidth = 80;
  static constexpr int maxWidth = 200;
  static constexpr qint64 slideMs = 180;

  DraggableTabItem(EditorTabBar *bar, const EditorTab &tab, QWidget *parent);

  // The values of this build: the tab record, its index, whether it is active and how
  // many tabs the bar had.
  void setValues(const EditorTab &tab, int index, bool active, int tabCount);
  const EditorTab &tab() const { return _tab; }
  int index() const { return _index; }
  bool isActive() const { return _active; }
  int tabCount() const { return _tabCount; }
  bool isHovered() const { return _hovered; }
  bool isDropTarget() const { return _dropTarget; }
  void setDropTarget(bool on);
  // What the tab shows.
  bool showsUnsavedDot() const { return _tab.hasUnsavedChanges && _tab.filePath.has_value(); }
  bool showsCloseButton() const { return _hovered || _active; }
  QRect closeButtonRect() const;
  // 0 in place, 1 out of sight below.
  qreal slideOffset() const;
  bool isDragged() const { return _dragging; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  void _handleTap();
  void _handleClose();

  QPointer<EditorTabBar> _bar;
  EditorTab _tab;
  int _index = 0;
  bool _active = false;
  int _tabCount = 0;
  bool _hovered = false;
  bool _dropTarget = false;
  ui_widgets::ClockAnimation *_animController = nullptr;
  QPoint _pressPos;
  bool _pressed = false;
  bool _pressedOnClose = false;
  bool _dragging = false;
};

// The "+" after the tabs: a new untitled document.
class AddTabButton : public QWidget {
  Q_OBJECT

 public:
  explicit AddTabButton(QWidget *parent);
  bool isHovered() const { return _hovered; }
  QSize sizeHint() const override { return {36, 36}; }

 signals:
  void tapped();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  bool _hovered = false;
};

// A chevron that scrolls the strip by 150 px.
class ScrollArrowButton : public QWidget {
  Q_OBJECT

 public:
  ScrollArrowButton(bool pointsLeft, QWidget *parent);
  bool pointsLeft() const { return _left; }
  bool isHovered() const { return _hovered; }
  QSize sizeHint() const override { return {24, 36}; }

 signals:
  void tapped();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  bool _left;
  bool _hovered = false;
};

// The copy of a dragged tab: file icon and title on a 36 px chip at 80 % opacity with
// a shadow, kept at the offset at which the tab was grabbed.
class FloatingTabChip : public QWidget {
  Q_OBJECT

 public:
  static constexpr int chipHeight = 36;

  FloatingTabChip(const QString &title, const QPoint &grabOffset, QWidget *parent);
  void follow(const QPoint &globalPos);
  const QString &title() const { return _title; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QString _title;
  QPoint _grabOffset;
};

}  // namespace editor_tab_bar
