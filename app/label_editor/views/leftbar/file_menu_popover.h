#pragma once

#include "label_editor/views/hover_tap_widget.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class LabelEditorController;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace shell {
class OverlayControllers;
}

namespace ui_widgets {
class ClockAnimation;
class TooltipHover;
}  // namespace ui_widgets

namespace file_menu {

// A command entry, 30 high: a 16 px icon, a 10 px gap and the text; lighter while the
// pointer is over it.
class MenuItem : public HoverTapWidget {
  Q_OBJECT

 public:
  MenuItem(QString icon, QString text, std::function<void()> onTap, QWidget *parent = nullptr);
  static constexpr int Height = 30;
  const QString &text() const { return _text; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QString _icon;
  QString _text;
};

// One recent document: file icon, name and folder; the full path as a tooltip after
// 500 ms. The open document's entry is highlighted.
class RecentFileItem : public HoverTapWidget {
  Q_OBJECT

 public:
  RecentFileItem(QString path, bool isCurrent, std::function<void()> onTap, QWidget *parent = nullptr);
  static constexpr int Height = 30;
  const QString &path() const { return _path; }
  bool isCurrent() const { return _current; }
  ui_widgets::TooltipHover &tooltip() const { return *_tooltip; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QString _path;
  bool _current;
  ui_widgets::TooltipHover *_tooltip;
};

}  // namespace file_menu

// The file menu under the left bar's file button: new, open, save, save as and the
// first eight recent documents. A transparent layer over the window takes every primary
// click; one beside the entries closes the menu. It fades in over 150 ms, and out
// before it takes itself off the overlay; a tap starts the close, then the command.
class FileMenuPopover : public QWidget {
  Q_OBJECT

 public:
  // top and left: the panel's corner in window coordinates. opener: the screen that
  // opened it (kept, not read).
  FileMenuPopover(LabelEditorController &editor, shell::OverlayControllers &overlayControllers, qreal top,
                  qreal left, QWidget *opener = nullptr);
  ~FileMenuPopover() override;

  static constexpr int PanelWidth = 240;
  static constexpr int MaxHeight = 420;
  static constexpr qint64 FadeMs = 150;
  static constexpr int RecentLimit = 8;

  // Window coordinates.
  QRect panelRect() const;
  QWidget *panel() const { return _panel; }
  QList<file_menu::MenuItem *> menuItems() const { return _items; }
  QList<file_menu::RecentFileItem *> recentItems() const { return _recent; }
  // "No recent files" while the list is empty, else none.
  QLabel *emptyText() const { return _empty; }
  QLabel *heading() const { return _heading; }
  qreal opacity() const;
  bool isClosing() const { return _closing; }

  // Fades out, then takes the menu off the overlay it was shown in.
  void _close();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void rebuildRecent();
  void tap(std::function<void(LabelEditorController &)> command);
  void fitPanel();

  QPointer<LabelEditorController> _editor;
  shell::OverlayControllers &_overlayControllers;
  qreal _top;
  qreal _left;
  QPointer<QWidget> _opener;
  QWidget *_panel = nullptr;
  QScrollArea *_scroll = nullptr;
  QWidget *_content = nullptr;
  QVBoxLayout *_recentColumn = nullptr;
  QList<file_menu::MenuItem *> _items;
  QList<file_menu::RecentFileItem *> _recent;
  QLabel *_heading = nullptr;
  QLabel *_empty = nullptr;
  ui_widgets::ClockAnimation *_animController = nullptr;
  bool _started = false;
  bool _closing = false;
};
