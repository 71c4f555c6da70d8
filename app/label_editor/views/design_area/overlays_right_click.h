#pragma once

#include "shell/widgets/clock_animation.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class EditableArea;
class LabelEditorController;
class QPainter;
namespace shell {
class OverlayControllers;
}

namespace label_editor {

using EditorTest = std::function<bool(LabelEditorController &)>;
using EditorAction = std::function<void(LabelEditorController &)>;

// One editing command of the canvas menu.
struct RightClickMenuItem {
  QString label;
  QString shortcut;
  EditorTest enabled;
  EditorAction action;
};

// One icon of an icon group.
struct IconItem {
  QString icon;
  EditorTest enabled;
  EditorAction action;
};

struct IconGroup {
  QString title;
  QList<IconItem> items;
};

// What the menu's cut, copy and paste call, and whether there is anything to paste;
// each does nothing (paste stays off) until the clipboard is installed.
struct MenuClipboard {
  EditorAction cut;
  EditorAction copy;
  EditorAction paste;
  EditorTest hasSnapshots;
};

// One command, rotation or order row: the label at the left, the shortcut right-aligned
// in a dim column of 70 px (wider for a longer shortcut). Enabled labels are white (delete red), disabled
// ones grey; the hovered row lies on a rounded highlight, enabled or not.
struct ListItemWidgets {
  QString label;
  QString shortcut;
  int index = -1;
  bool enabled = true;
  std::function<void(int)> onPressed;
  bool hovered = false;
  bool isDelete = false;

  QColor labelColor() const;
  void paint(QPainter &painter, const QRectF &row) const;
  // Pressing a disabled row does nothing.
  void press() const;

  static constexpr qreal ShortcutWidth = 70;
};

// The three collapsible sections below the commands: the alignment and spacing icons,
// canvas rotation and layer order. Their expanded flags start from the editor's and are
// written back to it on every toggle, so the next menu opens alike.
class AlignIconWidgets {
 public:
  enum class Section { align = 0, canvasRotation = 1, order = 2 };
  enum class PartKind { divider, header, groupTitle, icon, rotation, order };
  // One laid-out piece, in panel coordinates before scrolling.
  struct Part {
    PartKind kind;
    QRectF rect;
    // The icon's index in the menu's sequence, the section, or the row (0..3).
    int index = -1;
    bool enabled = true;
    QString text;
    QString shortcut;
    QString icon;
  };

  AlignIconWidgets(LabelEditorController &editor, QList<IconGroup> groups, int commandCount,
                   std::function<void(int)> onPressed);

  bool isAlignExpanded = true;
  bool isCanvasRotationExpanded = false;
  bool isSeqExpander = true;

  // The parts from the top y down, each width wide.
  std::vector<Part> layout(qreal top, qreal width) const;
  void toggle(Section section);
  // An enabled icon was pressed: hands its index in the menu's sequence on.
  void pressIcon(int index) const;
  bool expanded(Section section) const;
  // An order row is enabled with 2 or more elements and a current element or exactly
  // one selected.
  bool orderEnabled() const;

  static const QList<int> &rotations();
  // The order rows' keys, shortcut texts and actions.
  struct OrderRow {
    const char *key;
    const char *shortcut;
    void (LabelEditorController::*action)();
  };
  static const QList<OrderRow> &orderRows();

 private:
  LabelEditorController *_editor;
  QList<IconGroup> _groups;
  int _commandCount;
  std::function<void(int)> _onPressed;
};

// The canvas's right-click menu: the nine editing commands with their shortcut texts,
// then the sections of AlignIconWidgets, in a 198 px panel 40..873 px high that scrolls
// when its content is taller. It covers the window with a transparent layer: a press
// beside the panel only closes it. It opens by growing from its top-left corner from
// half size over 100 ms (overshooting a little) and closes by shrinking and fading.
class OverlaysRightClick : public QWidget {
  Q_OBJECT

 public:
  OverlaysRightClick(LabelEditorController &editor, shell::OverlayControllers &overlayControllers, qreal left,
                     qreal top, int time = 100, qreal width = 198, QWidget *parent = nullptr);
  ~OverlaysRightClick() override;

  // The canvas's menu hook: opens the menu of the area's editor at a window position.
  static void open(EditableArea &area, QPointF windowPosition);
  static void setClipboard(MenuClipboard clipboard);
  static const MenuClipboard &clipboard();

  // The commands and icon groups as built when the menu was first shown.
  const QList<RightClickMenuItem> &menuItems() const { return _menuItems; }
  const QList<IconGroup> &iconGroups() const { return _iconGroups; }
  static QList<RightClickMenuItem> _initializeMenuItems();
  static QList<IconGroup> _initializeIconGroups();
  int _getTotalIconItems() const;
  int commandCount() const { return int(_btns.size()) - _getTotalIconItems(); }
  int _getIconButtonIndex(int group, int position) const;
  bool _isIconItemEnabled(int group, int position) const;
  AlignIconWidgets *sections() const { return _sections.get(); }

  // Runs command or icon index (0..16) and closes the menu.
  void onPressed(int index);
  void buildIn();
  void buildOut();
  // Closes, then takes the menu off its overlay after the duration.
  void builtOutDelay();

  bool isShownFlag() const { return _shown; }
  bool isClosing() const { return _closing; }
  qreal scale() const { return _scale.value(); }
  qreal panelOpacity() const { return _opacity.value(); }
  int durationMs() const { return _duration; }

  // The panel in window coordinates, unscaled and unscrolled.
  QRectF panelRect() const;
  qreal contentHeight() const;
  bool scrolls() const { return contentHeight() > panelRect().height(); }
  // Where the command row, icon, or a section's part is drawn now (window coordinates,
  // unscaled, after scrolling); an empty rectangle for one not laid out.
  QRectF commandRect(int index) const;
  QRectF iconRect(int index) const;
  QRectF headerRect(AlignIconWidgets::Section section) const;
  QRectF rotationRect(int row) const;
  QRectF orderRect(int row) const;
  // The command rows as last built (enabled states, hover).
  const QList<ListItemWidgets> &commandRows() const { return _rows; }
  bool isEnabledAt(int index) const;

  static constexpr qreal Gap = 8;
  static constexpr qreal RowHeight = 25;
  static constexpr qreal HeaderHeight = 28;
  static constexpr qreal GroupTitleHeight = 20;
  static constexpr qreal IconRowHeight = 26;
  static constexpr qreal IconSize = 12;
  static constexpr qreal IconPitch = 26;
  static constexpr qreal MinHeight = 40;
  static constexpr qreal MaxHeight = 873;
  static constexpr qreal Radius = 5;

 protected:
  void showEvent(QShowEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;

 private:
  // A hit: a command row, or one of the sections' parts.
  struct Hit {
    int command = -1;
    int part = -1;
    bool operator==(const Hit &o) const { return command == o.command && part == o.part; }
  };
  void build();
  void relayout();
  QPointF toPanel(const QPointF &windowPoint) const;
  Hit hitAt(const QPointF &windowPoint) const;
  void activate(const Hit &hit);
  // A rotation or order row: runs at once, closes after the duration if still shown.
  void runRowThenClose(const std::function<void()> &action);
  QRectF partRect(AlignIconWidgets::PartKind kind, int index) const;
  void paintPart(QPainter &painter, const AlignIconWidgets::Part &part, bool hovered) const;

  QPointer<LabelEditorController> _editor;
  shell::OverlayControllers *_overlay;
  std::weak_ptr<bool> _overlayAlive;
  qreal _left;
  qreal _top;
  int _time;
  qreal _width;
  bool _built = false;
  bool _shown = false;
  bool _closing = false;
  bool _rowRan = false;
  int _duration = 100;
  qreal _scroll = 0;
  QList<RightClickMenuItem> _menuItems;
  QList<IconGroup> _iconGroups;
  // One slot per command and icon: where it lies in the panel (before scrolling).
  std::vector<QRectF> _btns;
  QList<ListItemWidgets> _rows;
  std::unique_ptr<AlignIconWidgets> _sections;
  std::vector<AlignIconWidgets::Part> _parts;
  Hit _hovered;
  Hit _pressed;
  ui_widgets::ClockAnimation _scale{0.5};
  ui_widgets::ClockAnimation _opacity{0};
};

}  // namespace label_editor
