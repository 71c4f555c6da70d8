/*
 * Keeps the bar of four buttons beside the selected shape in step with the editor. The signals
 * connected in the constructor and each call of place() lead to replace(), which decides from the
 * current state whether the bar shows, sizes and positions it and styles the buttons. It leaves
 * its result in _toolbarRect, _buttonSize and _dividerWidth; event() tests touches against the
 * first, and paintEvent() draws from all three. Until place() has supplied a geometry the stored
 * sizes have no room in them, so replace() can only hide the bar.
 */
#include "mobile_label_editor_pages/rendering/canvas_with_function_buttons.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/arrange/mobile_selection_toolbar_layout.h"
#include "mobile_label_editor/canvas/mobile_canvas_view_policy.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

namespace {
const QColor kToolbarColor(QRgb(0xFF66A2FF));
const QColor kDividerColor(255, 255, 255, qRound(255 * 0.38));
const QColor kDisabledIconColor(255, 255, 255, qRound(255 * 0.38));
constexpr double kButtonDesignSize = 44;
constexpr double kLeastGap = 8;
constexpr double kGapDesign = 12;
constexpr double kDividerHeightFactor = 0.45;
constexpr double kShadowOpacity = 0.54;
constexpr int kElevation = 4;
const char *const kAssetFolder = "assets/mobile/labelEditor/";

// The pixmap has twice the side in pixels and a device pixel ratio of 2, so the painter still
// works in units of side: for side 20 it is 40 x 40 pixels, painted through a 20 x 20 rectangle. A
// new QPixmap holds undefined pixels, hence the transparent fill first.
QIcon functionIcon(const QString &asset, int side, const QColor &tint) {
  QPixmap pixmap(side * 2, side * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  ui_widgets::paintIcon(painter, QLatin1String(kAssetFolder) + asset, QRectF(0, 0, side, side), tint);
  return QIcon(pixmap);
}

// The range is checked before the cast, since -1 as std::size_t would be a huge index, and the
// slot may itself be null. replace() dereferences the shape on the strength of this test.
bool isValidSelection(const MobileLabelContentEditorController &c) {
  const int index = c.editing().selectedShapeIndex();
  return index >= 0 && index < int(c.document().shapes().size()) && c.document().shapes()[std::size_t(index)];
}
}  // namespace

CanvasWithFunctionButtons::CanvasWithFunctionButtons(MobileLabelContentEditorController &controller,
                                                     QWidget *parent)
    : QWidget(parent), _controller(&controller) {
  setObjectName(QStringLiteral("canvasWithFunctionButtons"));
  setAttribute(Qt::WA_TranslucentBackground);
  // The buttons do not ask for touches themselves, so a touch on one propagates to this widget's
  // event().
  setAttribute(Qt::WA_AcceptTouchEvents);
  struct Spec {
    QToolButton **slot;
    const char *name;
    void (MobileLabelEditing::*action)();
  };
  const Spec specs[] = {
      {&_copy, "canvasFunctionCopy", &MobileLabelEditing::duplicateSelectedShape},
      {&_lock, "canvasFunctionLock", &MobileLabelEditing::toggleSelectedShapeLock},
      {&_rotate, "canvasFunctionRotate", &MobileLabelEditing::rotateSelectedShape90},
      {&_delete, "canvasFunctionDelete", &MobileLabelEditing::deleteSelectedShape},
  };
  // The click handler captures the action and the name by value because specs ends with the
  // constructor; the name points to a string literal and stays valid.
  for (const Spec &spec : specs) {
    auto *button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(spec.name));
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    // A disabled button is inert: Qt sends it no clicks.
    connect(button, &QToolButton::clicked, this, [this, action = spec.action, name = spec.name] {
      // The QPointer turns null if the controller is destroyed first; isDisposed() covers one that
      // still exists but has been shut down.
      if (_controller && !_controller->isDisposed()) {
        panel_callback_guard::run(name, [&] { (_controller->editing().*action)(); });
      }
    });
    *spec.slot = button;
  }
  hide();
  // These four signals cover the state that replace() reads from the controller. A condition added
  // there needs its own signal here, or the bar would keep its old state until the next layout.
  connect(&controller.editing(), &MobileLabelEditing::isMultiTouchActiveChanged, this,
          &CanvasWithFunctionButtons::replace);
  connect(&controller.editing(), &MobileLabelEditing::isMultiSelectModeChanged, this,
          &CanvasWithFunctionButtons::replace);
  connect(&controller.document(), &MobileLabelDocument::shapesChanged, this,
          &CanvasWithFunctionButtons::replace);
  connect(&controller.editing(), &MobileLabelEditing::selectedShapeIndexChanged, this,
          &CanvasWithFunctionButtons::replace);
}

// The geometry is kept so that a later signal can place the bar again without the page. The values
// are stored unchecked; replace() tests them for room.
void CanvasWithFunctionButtons::place(double scale, int quarterTurns, QSizeF viewportSize,
                                      const QRectF &safeRect, QPointF labelOrigin) {
  _scale = scale;
  _quarterTurns = quarterTurns;
  _viewportSize = viewportSize;
  _safeRect = safeRect;
  _labelOrigin = labelOrigin;
  replace();
}

void CanvasWithFunctionButtons::styleButtons(bool locked, int side) {
  // Both remembered values start at -1, which matches neither a side (at least 1) nor a lock state
  // (0 or 1), so the first call gets past this test.
  if (_styledSide == side && _styledLocked == int(locked)) {
    return;
  }
  _styledSide = side;
  _styledLocked = int(locked);
  const auto units = ui_widgets::DesignUnits::of(parentWidget());
  const int icon = std::max(1, qRound(units.sp(20)));
  struct Look {
    QToolButton *button;
    const char *asset;
    const char *key;
    bool enabled;
  };
  // The lock's icon shows the present state while its text names what a click will do: a locked
  // shape gets the closed lock and "unlock". This button stays enabled in both states, otherwise a
  // locked shape could not be released.
  const Look looks[] = {
      {_copy, "icon_duplicate.svg", "copy", !locked},
      {_lock, locked ? "builtin_lock_closed.svg" : "builtin_lock_open.svg", locked ? "unlock" : "lock", true},
      {_rotate, "icon_rotate90.svg", "rotate90", !locked},
      {_delete, "icon_delete.svg", "delete", !locked},
  };
  for (const Look &look : looks) {
    look.button->setFixedSize(side, side);
    look.button->setIconSize(QSize(icon, icon));
    look.button->setIcon(functionIcon(QString::fromLatin1(look.asset), icon,
                                      look.enabled ? QColor(Qt::white) : kDisabledIconColor));
    const QString text = i18n::tr(QString::fromLatin1(look.key));
    look.button->setToolTip(text);
    look.button->setAccessibleName(text);
    look.button->setEnabled(look.enabled);
    look.button->setProperty("iconAsset", QString::fromLatin1(look.asset));
  }
}

void CanvasWithFunctionButtons::replace() {
  // Emptying the rectangle along with hiding keeps toolbarRect() from reporting the previous
  // place.
  const auto hideBar = [this] {
    _toolbarRect = QRectF();
    hide();
  };
  const MobileLabelContentEditorController *c = _controller;
  if (!c || c->isDisposed() || !isValidSelection(*c) || c->editing().isMultiTouchActive() ||
      c->editing().isMultiSelectMode()) {
    hideBar();
    return;
  }
  const auto units = ui_widgets::DesignUnits::of(parentWidget());
  const double u = units.w(1);
  const QRectF &safe = _safeRect;
  // Written as negated comparisons so that NaN also counts as no room. The width must exceed the
  // three dividers, or nothing would be left to share among the buttons.
  if (!(safe.width() > 3 * u) || !(safe.height() > 0) || !(_viewportSize.width() > 0) ||
      !(_viewportSize.height() > 0)) {
    hideBar();
    return;
  }
  // The side is the design size, at least 44 px, cut down to what the safe rectangle can hold.
  // With u = 1 and a safe width of 100, (100 - 3) / 4 gives d = 24.25 and a bar exactly 100 wide;
  // with a width of 400 and height to spare, d can be the full 44 and the bar 179.
  const double d = std::max(1.0, std::min({std::max(units.w(kButtonDesignSize), kButtonDesignSize),
                                           (safe.width() - 3 * u) / 4, safe.height()}));
  const QSizeF bar(4 * d + 3 * u, d);
  const MobileShape &shape = *c->document().shapes()[std::size_t(c->editing().selectedShapeIndex())];
  // The element's box as shown: its centre through the view's turns, its size turned
  // by its own rotation plus the view's.
  const QSizeF content(c->document().labelWidth() * _scale, c->document().labelHeight() * _scale);
  const QPointF center = _labelOrigin + MobileCanvasViewPolicy::contentPointToView(
                                            content, QPointF(shape.x, shape.y) * _scale, _quarterTurns);
  // Only the extent matters here, so a negative width or height counts by its size. A shape at 30°
  // in a view turned once is bounded at 120°.
  const QRectF anchor = MobileSelectionToolbarLayout::rotatedBounds(
      center, QSizeF(std::abs(shape.width) * _scale, std::abs(shape.height) * _scale),
      shape.rotation + 90.0 * _quarterTurns);
  const double gap = std::max(kLeastGap, units.w(kGapDesign));
  const QRectF rect = MobileSelectionToolbarLayout::place(safe, anchor, bar, gap).rect;
  if (rect.isEmpty()) {
    hideBar();
    return;
  }
  _toolbarRect = rect;
  _buttonSize = d;
  _dividerWidth = u;
  const int side = std::max(1, qRound(d));
  styleButtons(shape.locked, side);
  const int m = kShadowMarginPx;
  // The widget's own rectangle is whole pixels; the bar keeps its fraction inside it.
  const QPoint topLeft(int(std::floor(rect.left())) - m, int(std::floor(rect.top())) - m);
  // With left 10.4, right 189.4 and a margin of 6, the widget starts at 4 and is 190 - 4 + 6 = 192
  // wide; the bar then begins at 6.4 inside it.
  setGeometry(QRect(topLeft, QSize(int(std::ceil(rect.right())) - topLeft.x() + m,
                                   int(std::ceil(rect.bottom())) - topLeft.y() + m)));
  const QPointF inside = rect.topLeft() - QPointF(topLeft);
  QToolButton *const order[] = {_copy, _lock, _rotate, _delete};
  for (int i = 0; i < 4; ++i) {
    // Each position is rounded from the exact pitch, so errors do not add up: from 6.4 with d = 44
    // and u = 1 the buttons land at 6, 51, 96 and 141. paintEvent() uses the same pitch for the
    // dividers.
    order[i]->move(qRound(inside.x() + i * (d + u)), qRound(inside.y()));
  }
  show();
  raise();
  // A shift of a fraction of a pixel can leave the widget's geometry unchanged, so the repaint is
  // asked for explicitly.
  update();
}

bool CanvasWithFunctionButtons::event(QEvent *event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      auto *touch = static_cast<QTouchEvent *>(event);
      if (touch->points().isEmpty()) {
        event->accept();
        return true;
      }
      const QPoint at = touch->points().first().position().toPoint();
      // The bar is held in the parent's coordinates and the touch in the widget's, hence the
      // translation. Only the start of a touch is tested: once accepted, it stays here even if the
      // finger slides off the bar.
      if (event->type() == QEvent::TouchBegin &&
          !_toolbarRect.translated(-QPointF(geometry().topLeft())).contains(QPointF(at))) {
        // The shadow's margin is the canvas's: the touch goes on to it.
        event->ignore();
        return false;
      }
      event->accept();
      // On a divider there is no child, so this is null and the touch is swallowed without
      // pressing anything.
      auto *under = qobject_cast<QToolButton *>(childAt(at));
      if (event->type() == QEvent::TouchBegin) {
        _touchedButton = under;
      } else if (event->type() == QEvent::TouchEnd) {
        QPointer<QToolButton> pressed = _touchedButton;
        // Cleared before click(), because the action runs synchronously and its signals may come
        // back into this widget.
        _touchedButton = nullptr;
        // Only one finger, lifted on the button it went down on.
        if (pressed && pressed == under && touch->points().size() == 1 && pressed->isEnabled()) {
          pressed->click();
        }
      } else if (event->type() == QEvent::TouchCancel) {
        _touchedButton = nullptr;
      }
      return true;
    }
    default:
      return QWidget::event(event);
  }
}

void CanvasWithFunctionButtons::paintEvent(QPaintEvent *) {
  if (_toolbarRect.isEmpty()) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bar(_toolbarRect.topLeft() - QPointF(geometry().topLeft()), _toolbarRect.size());
  const double radius = bar.height() / 2;
  // The shadow of a bar lifted by its elevation: soft rings fading outwards, shifted
  // down a little, black at 54 % in all.
  painter.setPen(Qt::NoPen);
  // The rings go from the widest to the narrowest, with alphas 7, 14, 21 and 28, and overlap, so
  // the shadow darkens towards the bar. The widest grows by 3 and is shifted by 1.5, reaching 4.5
  // px below the bar, which fits in kShadowMarginPx. The pill is painted afterwards and covers the
  // middle.
  for (int i = kElevation; i >= 1; --i) {
    const double grow = i * 0.75;
    painter.setBrush(
        QColor(0, 0, 0, qRound(255 * kShadowOpacity / (kElevation + 1) * (kElevation + 1 - i) / kElevation)));
    painter.drawRoundedRect(bar.adjusted(-grow, -grow + 1.5, grow, grow + 1.5), radius + grow, radius + grow);
  }
  QPainterPath pill;
  pill.addRoundedRect(bar, radius, radius);
  painter.fillPath(pill, kToolbarColor);
  // The dividers, u wide and 0.45 d high, centred between neighbours.
  const double d = _buttonSize, u = _dividerWidth;
  painter.setClipPath(pill);
  for (int i = 1; i < 4; ++i) {
    // With d = 44 and u = 1 the dividers start 44, 89 and 134 from the bar's left edge, each just
    // before the next button; they are 19.8 high and start 12.1 from the top.
    const double left = bar.left() + i * d + (i - 1) * u;
    const double h = kDividerHeightFactor * d;
    painter.fillRect(QRectF(left, bar.top() + (d - h) / 2, u, h), kDividerColor);
  }
}
