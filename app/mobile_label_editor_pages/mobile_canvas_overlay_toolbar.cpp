/*
 * Draws a row of canvas action buttons and moves the ones that do not fit into a popup menu. A
 * change of width makes resizeEvent call rebuild, which has the layout split the actions into
 * visible and overflow ones, creates the buttons and ends in refresh. Taps, inline or in the menu,
 * go to _activateCanvasOverlayAction, which calls the document, the editing state or the canvas
 * view callback. Change signals from the document and the editing state then lead back to refresh,
 * so the buttons show state but never decide it.
 */
#include "mobile_label_editor_pages/mobile_canvas_overlay_toolbar.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_connect_each.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

using Action = MobileCanvasOverlayAction;

namespace {
const QColor kSelectedFace(0x4a, 0x5a, 0x78);
const QColor kNormalFace(0x2e, 0x31, 0x37);
const QColor kSelectedIcon(Qt::white);
const QColor kNormalIcon(0xb4, 0xb8, 0xbf);
const QColor kDisabledIcon(0x5a, 0x5d, 0x63);
const QString kIcons = QStringLiteral("assets/mobile/labelEditor/");

// Paints the asset into a pixmap of its own so that a QMenu item, which takes a QIcon, can have a
// tinted icon. The transparent fill must come first, because a new QPixmap starts with undefined
// contents.
QIcon tintedIcon(const QString &asset, int side, QColor tint) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  ui_widgets::paintIcon(painter, asset, QRectF(0, 0, side, side), tint);
  return QIcon(pixmap);
}
}  // namespace

MobileOverlayButton::MobileOverlayButton(qreal extent, qreal face, qreal radius, qreal iconSize,
                                         QWidget *parent)
    : QAbstractButton(parent), _extent(extent), _face(face), _radius(radius), _iconSize(iconSize) {
  // Checkable is needed although a tap never toggles the button: setChecked has no effect on a
  // button that is not checkable, and setLook shows selection through it.
  setCheckable(true);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

QSize MobileOverlayButton::sizeHint() const {
  return QSize(qRound(_extent), qRound(_extent));
}

// The one place where a button's look changes. The label also goes to the accessible name and the
// tooltip, since paintEvent draws only the icon. The closing update() matters when nothing but the
// asset differs, which no base class setter would notice.
void MobileOverlayButton::setLook(const QString &asset, const QString &label, bool enabled, bool selected) {
  _asset = asset;
  setEnabled(enabled);
  setChecked(selected);
  setText(label);
  setAccessibleName(label);
  setToolTip(label);
  update();
}

void MobileOverlayButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The face is centred in the larger tap target: with an extent of 44 and a face of 28 it starts
  // at (44 - 28) / 2 = 8. An 18 wide icon around the same centre starts at 22 - 9 = 13.
  const QRectF face((width() - _face) / 2, (height() - _face) / 2, _face, _face);
  painter.setPen(Qt::NoPen);
  painter.setBrush(isChecked() ? kSelectedFace : kNormalFace);
  painter.drawRoundedRect(face, _radius, _radius);
  // Disabled is tested before checked, so a button that is both keeps the selected face but gets
  // the disabled icon colour.
  const QColor tint = !isEnabled() ? kDisabledIcon : isChecked() ? kSelectedIcon : kNormalIcon;
  const QRectF icon(face.center().x() - _iconSize / 2, face.center().y() - _iconSize / 2, _iconSize,
                    _iconSize);
  ui_widgets::paintIcon(painter, _asset, icon, tint);
}

// Creates only the scroll area and the connections. The buttons need a width and come with the
// first resizeEvent; a refresh before that finds an empty list and no menu button, and does
// nothing. The controller is held by QPointer, so the state queries and the activation test it
// before use.
MobileCanvasOverlayToolbar::MobileCanvasOverlayToolbar(MobileLabelContentEditorController &controller,
                                                       std::function<void()> showCanvasView, QWidget *parent)
    : QWidget(parent), _controller(&controller), _showCanvasView(std::move(showCanvasView)) {
  setObjectName(QStringLiteral("canvas_overlay_toolbar"));
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(QStringLiteral("background: transparent;"));
  _scroll->viewport()->setAutoFillBackground(false);
  connectEach(&controller.document(),
              {&MobileLabelDocument::canUndoChanged, &MobileLabelDocument::canRedoChanged}, this,
              &MobileCanvasOverlayToolbar::refresh);
  connectEach(
      &controller.editing(),
      {&MobileLabelEditing::isMultiSelectModeChanged, &MobileLabelEditing::panelModeChanged,
       &MobileLabelEditing::canvasViewQuarterTurnsChanged, &MobileLabelEditing::isCanvasLockedChanged},
      this, &MobileCanvasOverlayToolbar::refresh);
}

// Gives null for an action that is in the overflow menu, and for every action before the first
// rebuild. The pointer is good only until the next rebuild, which deletes the whole row.
MobileOverlayButton *MobileCanvasOverlayToolbar::button(Action action) const {
  for (const auto &[a, button] : _buttons) {
    if (a == action) {
      return button;
    }
  }
  return nullptr;
}

bool MobileCanvasOverlayToolbar::_isCanvasOverlayActionSelected(Action action) const {
  if (!_controller) {
    return false;
  }
  switch (action) {
    case Action::multiSelect:
      return _controller->editing().isMultiSelectMode();
    // Position and layers are two values of the same panel mode, so at most one of them can be
    // selected at a time.
    case Action::position:
      return _controller->editing().panelMode() == 1;
    case Action::layers:
      return _controller->editing().panelMode() == 2;
    case Action::rotate:
      return _controller->editing().isCanvasViewRotated();
    case Action::lock:
      return _controller->editing().isCanvasLocked();
    default:
      return false;
  }
}

bool MobileCanvasOverlayToolbar::isActionEnabled(Action action) const {
  if (!_controller) {
    return false;
  }
  switch (action) {
    case Action::undo:
      return _controller->document().canUndo();
    case Action::redo:
      return _controller->document().canRedo();
    default:
      return true;
  }
}

QString MobileCanvasOverlayToolbar::_canvasOverlayActionLabel(Action action) const {
  // Indexed by the numeric value of the action, so the order here must follow the order of the
  // enumerators. An action added or moved there needs the same change here, or labels shift to the
  // wrong buttons.
  static const char *const keys[] = {"undo",
                                     "redo",
                                     "mobileLabelEditorMultiSelect",
                                     "position",
                                     "mobileLabelEditorComponentList",
                                     "mobileLabelEditorRotateView90",
                                     "mobileLabelEditorCanvasView",
                                     "lock"};
  // The label names what a tap will do, while the icon shows the present state: a locked canvas
  // reads "unlock" beside a closed lock.
  if (action == Action::lock && _controller && _controller->editing().isCanvasLocked()) {
    return i18n::tr(QStringLiteral("unlock"));
  }
  return i18n::tr(QLatin1String(keys[int(action)]));
}

QString MobileCanvasOverlayToolbar::_canvasOverlayActionIcon(Action action, bool forMenu) const {
  const bool locked = _controller && _controller->editing().isCanvasLocked();
  switch (action) {
    case Action::undo:
      return kIcons + QStringLiteral("icon_undo.svg");
    case Action::redo:
      return kIcons + QStringLiteral("icon_redo.svg");
    case Action::multiSelect:
      return kIcons +
             (forMenu ? QStringLiteral("builtin_select_all.svg") : QStringLiteral("icon_multiSelect.svg"));
    case Action::position:
      return kIcons + QStringLiteral("icon_position.svg");
    case Action::layers:
      return kIcons + QStringLiteral("icon_layer.svg");
    case Action::rotate:
      return kIcons + QStringLiteral("builtin_rotate.svg");
    case Action::view:
      return kIcons + QStringLiteral("icon_allScreen.svg");
    case Action::lock:
      return kIcons +
             (locked ? QStringLiteral("builtin_lock_closed.svg") : QStringLiteral("builtin_lock_open.svg"));
  }
  return {};
}

// Shared by inline buttons and menu items. Nothing here touches a button: the new look arrives
// through the signals connected in the constructor. The view action has no selected state and only
// runs the callback, which may be empty.
void MobileCanvasOverlayToolbar::_activateCanvasOverlayAction(Action action) {
  if (!_controller) {
    return;
  }
  MobileLabelContentEditorController &c = *_controller;
  switch (action) {
    case Action::undo:
      c.document().undo();  // an empty stack does nothing
      break;
    case Action::redo:
      c.document().redo();
      break;
    case Action::multiSelect:
      c.editing().toggleMultiSelectMode();
      break;
    case Action::position:
      c.editing().togglePositionMode();
      break;
    case Action::layers:
      c.editing().toggleLayerMode();
      break;
    case Action::rotate:
      c.editing().toggleCanvasViewRotation();
      break;
    case Action::view:
      if (_showCanvasView) {
        _showCanvasView();
      }
      break;
    case Action::lock:
      c.editing().toggleCanvasLock();
      break;
  }
}

void MobileCanvasOverlayToolbar::resizeEvent(QResizeEvent *) {
  // Only the width decides which actions fit, so a change of height alone keeps the buttons. The
  // initial _builtForWidth of -1 equals no real width, which forces the first build. The geometry
  // below reads _layout and so has to follow rebuild; with a padding of 16, a width of 360 leaves
  // 328 for the scroll area.
  if (width() != _builtForWidth) {
    rebuild();
  }
  _scroll->setGeometry(qRound(_layout.horizontalPadding), 0,
                       std::max(0, width() - 2 * qRound(_layout.horizontalPadding)), height());
}

void MobileCanvasOverlayToolbar::rebuild() {
  _builtForWidth = width();
  const auto u = ui_widgets::DesignUnits::of(this);
  // The design size may grow the target but never shrink it below 44: a scaled value of 40 gives
  // 44, one of 52.8 stays and is rounded to 53 by sizeHint.
  const double extent = std::max(44.0, u.w(44));
  _layout = MobileCanvasOverlayToolbarLayout::resolve(width(), extent, std::max(8.0, u.w(8)),
                                                      std::max(4.0, u.w(4)));
  // The old buttons are children of the row deleted below, so the pointers to them are dropped
  // first. takeWidget hands the row back to the caller, which must delete it; on the first build
  // it returns null and the delete does nothing.
  _buttons.clear();
  _menuButton = nullptr;
  delete _scroll->takeWidget();
  _row = new QWidget;
  _row->setAutoFillBackground(false);
  auto *line = new QHBoxLayout(_row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);
  const double face = std::max(28.0, u.w(28));
  const auto makeButton = [&](Action action) {
    auto *button = new MobileOverlayButton(extent, face, u.r(5), u.sp(18));
    button->setObjectName(action == Action::rotate ? QStringLiteral("canvas_rotate_90_button")
                                                   : mobileCanvasOverlayActionText(action));
    connect(button, &QAbstractButton::clicked, this,
            [this, action] { _activateCanvasOverlayAction(action); });
    return button;
  };
  // The menu button counts as an item, so that a stretch follows every item but the last. Five
  // visible actions plus the menu button make six items and five equal gaps, with the first and
  // last item at the row's ends.
  const int items = int(_layout.visibleActions.size()) + (_layout.overflowActions.isEmpty() ? 0 : 1);
  int placed = 0;
  const auto add = [&](QWidget *w) {
    line->addWidget(w);
    if (++placed < items) {
      line->addStretch(1);
    }
  };
  for (const Action action : _layout.visibleActions) {
    auto *button = makeButton(action);
    _buttons.append({action, button});
    add(button);
  }
  if (!_layout.overflowActions.isEmpty()) {
    _menuButton = new MobileOverlayButton(extent, face, u.r(5), u.sp(20));
    _menuButton->setObjectName(QStringLiteral("canvas_overlay_more_button"));
    connect(_menuButton, &QAbstractButton::clicked, this, &MobileCanvasOverlayToolbar::openMenu);
    add(_menuButton);
  }
  const bool scrolls = _layout.scrolls();
  // A row that fits takes the full available width and lets the stretches share out the spare
  // room. One that scrolls takes its content width instead, and the scroll area must not resize
  // it.
  _row->setFixedSize(qRound(scrolls ? _layout.contentWidth : _layout.availableWidth), qRound(extent));
  _scroll->setWidget(_row);
  _scroll->setWidgetResizable(false);
  // New buttons have no icon, label or state until setLook is called on them.
  refresh();
}

void MobileCanvasOverlayToolbar::refresh() {
  for (const auto &[action, button] : _buttons) {
    button->setLook(_canvasOverlayActionIcon(action), _canvasOverlayActionLabel(action),
                    isActionEnabled(action), _isCanvasOverlayActionSelected(action));
  }
  if (_menuButton) {
    // The menu button looks selected when any action hidden behind it is, so an active mode stays
    // visible on the toolbar with the menu closed.
    bool anySelected = false;
    for (const Action action : _layout.overflowActions) {
      anySelected = anySelected || _isCanvasOverlayActionSelected(action);
    }
    _menuButton->setLook(kIcons + QStringLiteral("builtin_more.svg"),
                         i18n::tr(QStringLiteral("mobileLabelEditorMoreSettings")), true, anySelected);
  }
}

QMenu *MobileCanvasOverlayToolbar::menu() const {
  return _menu;
}

void MobileCanvasOverlayToolbar::openMenu() {
  // One menu at a time. The menu deletes itself on close, which clears the QPointer and lets the
  // next tap open a new one. Labels, icons and check marks are taken at opening, since refresh
  // does not update an open menu.
  if (_menu) {
    return;
  }
  const auto u = ui_widgets::DesignUnits::of(this);
  auto *menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("canvas_overlay_menu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const int icon = qRound(u.sp(20));
  menu->setStyleSheet(QStringLiteral("QMenu { background: #2e3137; color: white; border: 1px solid #3a3d42; }"
                                     "QMenu::item { min-height: %1px; padding: 0 %2px 0 %3px; }"
                                     "QMenu::item:selected { background: #3a3f48; }"
                                     "QMenu::icon { padding-left: %4px; }")
                          .arg(std::max(48, qRound(u.h(48))))
                          .arg(qRound(u.w(16)))
                          .arg(qRound(u.w(12)))
                          .arg(qRound(u.w(12))));
  for (const Action action : _layout.overflowActions) {
    // The icon is drawn at twice its nominal size, 40 pixels for 20, because QIcon scales a pixmap
    // down but not up.
    QAction *item = menu->addAction(tintedIcon(_canvasOverlayActionIcon(action, true), icon * 2, Qt::white),
                                    _canvasOverlayActionLabel(action));
    item->setObjectName(mobileCanvasOverlayActionText(action));
    // Only a selected action is made checkable.
    item->setCheckable(_isCanvasOverlayActionSelected(action));
    item->setChecked(_isCanvasOverlayActionSelected(action));
    // The menu's actions are always there to choose; undo with nothing to undo does nothing.
    connect(item, &QAction::triggered, this, [this, action] { _activateCanvasOverlayAction(action); });
  }
  _menu = menu;
  // Places the menu above the button with their right edges in line. For a button at x 300, 44
  // wide, and a menu 200 wide, the menu starts at 300 - (200 - 44) = 144 and both end at 344.
  // Without a menu button the toolbar's top right corner is the anchor.
  const QPoint below = _menuButton ? _menuButton->mapToGlobal(QPoint(0, 0)) : mapToGlobal(QPoint(width(), 0));
  menu->popup(below - QPoint(menu->sizeHint().width() - (_menuButton ? _menuButton->width() : 0),
                             menu->sizeHint().height()));
}
