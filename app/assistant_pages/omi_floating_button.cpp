/*
 * Draws the assistant's avatar, decides whether a click may open the chat window, and keeps the
 * avatar or its collapsed tab in place over the main window. The inner widget turns login, link
 * and internet state into one verdict, which sets its grey value and gates the click; the click
 * path is a coroutine that must check that the button still exists after waiting. The outer widget
 * holds the position: collapsing, expanding, resizing and page changes set a new resting spot, and
 * place() turns position and collapsed state into geometry. Mouse input reaches it through event
 * filters that only observe.
 */
#include "assistant_pages/omi_floating_button.h"

#include "assistant/connectivity_controller.h"
#include "assistant/omi_chat_controller.h"
#include "assistant/omi_icon_controller.h"
#include "assistant_pages/omi_chat_page.h"
#include "assistant_pages/omi_floating_button_clearance.h"
#include "assistant_pages/omi_window.h"
#include "cloud/auth_controller.h"
#include "cloud/first_outcome.h"
#include "core/clock.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/update_connect_info.h"
#include "mobile_pages/mobile_entry_guard.h"
#include "shell/lower_dialog_tips.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace omi_floating_button {

double kOmiBallSide(const QWidget *context) {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(context);
  return std::min(u.w(120), u.h(120));
}

}  // namespace omi_floating_button

namespace {

using namespace omi_floating_button;

// A click that counts only when the pointer did not travel: a drag that starts on
// the control is no click (the tab is expanded by a click only).
class OmiTapControl : public QAbstractButton {
 public:
  enum class Look { ballHit, collapse, tab };
  OmiTapControl(Look look, QWidget *parent) : QAbstractButton(parent), _look(look) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
  }

 protected:
  // QAbstractButton asks this on press, move and release, so returning false once the pointer has
  // travelled makes the release end without a click. The flag stays set until the next press:
  // going back to the starting point does not revive the click.
  bool hitButton(const QPoint &pos) const override {
    if (_travelled) {
      return false;
    }
    if (_look == Look::ballHit) {
      const QPointF c = QRectF(rect()).center();
      const QPointF d = QPointF(pos) - c;
      // Ellipse test: in an 80 x 80 control the centre is (40, 40), so (60, 60) gives 0.25 + 0.25
      // = 0.5 and hits, while (2, 2) gives about 1.8 and misses.
      return d.x() * d.x() / (c.x() * c.x()) + d.y() * d.y() / (c.y() * c.y()) <= 1;
    }
    return rect().contains(pos);
  }
  void mousePressEvent(QMouseEvent *event) override {
    _pressAt = event->globalPosition();
    _travelled = false;
    QAbstractButton::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent *event) override {
    if ((event->globalPosition() - _pressAt).manhattanLength() > QApplication::startDragDistance()) {
      // Set before the base class handles the move, because that handler calls hitButton and has
      // to see the new flag.
      _travelled = true;
    }
    QAbstractButton::mouseMoveEvent(event);
  }
  void paintEvent(QPaintEvent *) override {
    if (_look == Look::ballHit) {
      return;  // the avatar under it is the picture
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_look == Look::collapse) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x2F, 0x34, 0x3F, 235));
      p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
      p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      const QPointF c = QRectF(rect()).center();
      p.drawPolyline(QPolygonF({c + QPointF(-2.5, -5), c + QPointF(2.5, 0), c + QPointF(-2.5, 5)}));
      return;
    }
    // The tab: blue, rounded on its left, a chevron pointing left.
    p.setOpacity(underMouse() ? 1.0 : 0.8);
    QPainterPath tab;
    const QRectF r(rect());
    const qreal radius = 7;
    // The right side runs one pixel past the widget, so the antialiased edge is clipped away and
    // the tab ends flush.
    tab.moveTo(r.right() + 1, r.top());
    tab.lineTo(r.left() + radius, r.top());
    tab.quadTo(r.left(), r.top(), r.left(), r.top() + radius);
    tab.lineTo(r.left(), r.bottom() - radius);
    tab.quadTo(r.left(), r.bottom(), r.left() + radius, r.bottom());
    tab.lineTo(r.right() + 1, r.bottom());
    tab.closeSubpath();
    p.fillPath(tab, QColor(0x2D, 0x7F, 0xF9));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = r.center();
    p.drawPolyline(QPolygonF({c + QPointF(2, -5), c + QPointF(-2.5, 0), c + QPointF(2, 5)}));
  }
  bool event(QEvent *event) override {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
      update();
    }
    return QAbstractButton::event(event);
  }

 private:
  Look _look;
  QPointF _pressAt;
  bool _travelled = false;
};

// Flutter's "ease out": a cubic Bezier through (0.25, 0.1) and (0.25, 1).
QEasingCurve moveCurve() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1), QPointF(1, 1));
  return curve;
}

// One slot shared by the buttons of the process. Being weak, it does not keep a panel alive, so it
// expires when the last owner lets go, and a newer blocked entry replaces it.
std::weak_ptr<shell::LowerDialogTips> &lastBlockedPanel() {
  static std::weak_ptr<shell::LowerDialogTips> panel;
  return panel;
}

// The connectivity re-check, telling when it ended (a free function: see the guard).
QCoro::Task<> recheckThenSettle(QPointer<ConnectivityController> connectivity,
                                std::function<void(bool)> settle) {
  // The arguments are taken by value, so they live in the coroutine's own frame and stay valid
  // when the caller has gone on after its timeout. With no controller left it settles at once, so
  // the waiter is not left hanging.
  if (connectivity) {
    co_await connectivity->manualCheckConnectivity();
  }
  settle(true);
}

// The panel lives until it has shown its result and gone; nobody awaits it.
QCoro::Task<> finishAsFailed(std::shared_ptr<shell::LowerDialogTips> panel) {
  co_await panel->operationDone(false);
}

// The blocked entry's message in the bottom panel, shown as failed at once.
void showBlockedPanel(const QString &message) {
  auto panel = std::make_shared<shell::LowerDialogTips>(message, 0);
  // Recording the panel and starting its display come before the move below, which leaves the
  // local pointer empty.
  lastBlockedPanel() = panel;
  panel->showLoading();
  auto finishing = finishAsFailed(std::move(panel));
}

}  // namespace

FloatingButton::FloatingButton(QWidget *parent) : QWidget(parent) {
  auto &locator = core::ServiceLocator::instance();
  _icon = locator.tryFind<OmiIconController>();
  if (!_icon) {
    _icon = &OmiIconController::registerOnce();
  }
  // The icon controller's connectivity comes first, so both work from the same source. The result
  // may still be null, which the verdict counts as no internet.
  _connectivity = _icon->connectivity() ? _icon->connectivity() : locator.tryFind<ConnectivityController>();
  _auth = AuthController::registered();
  _image = OmiIconController::omiImage();
  // Grayscale8 has neither colour nor alpha; going back to ARGB32 provides the alpha channel that
  // the mask in paintEvent cuts into.
  _greyImage = _image.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
  _grey = new ui_widgets::ClockAnimation(0, this);
  connect(_grey, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  auto *hit = new OmiTapControl(OmiTapControl::Look::ballHit, this);
  hit->setObjectName(QStringLiteral("omi.open"));
  _hit = hit;
  connect(hit, &QAbstractButton::clicked, this, [this] { auto pressing = _handleOmiPressed(); });
  if (_connectivity) {
    connect(_connectivity, &ConnectivityController::updated, this, &FloatingButton::recompute);
  }
  if (auto *info = locator.tryFind<UpdateConnectInfo>()) {
    connect(info, &UpdateConnectInfo::changed, this, &FloatingButton::recompute);
  }
  if (_auth) {
    connect(_auth, &AuthController::loginStatusChanged, this, &FloatingButton::recompute);
  }
  // Comes last because it needs the grey animation and the sources set above. The signals only
  // report later changes, so the state at creation has to be read here.
  recompute();
}

double FloatingButton::greyValue() const {
  return _grey->value();
}

OmiEntryVerdict FloatingButton::_entryVerdict(const AuthController *auth,
                                              const ConnectivityController *connectivity) {
  // A missing auth or connectivity object counts as logged out or offline, so the button stays
  // blocked instead of opening on unknown state.
  return omiEntryVerdict(auth && auth->isLoggedIn(), globals::isConnected,
                         connectivity && connectivity->hasInternet);
}

void FloatingButton::recompute() {
  _grey->animateTo(_canOpenOmi(_auth, _connectivity) ? 0 : 1, kGreyMs);
}

// Not a coroutine itself: GCC 12 destroys a temporary std::function of a co_await
// expression twice.
QCoro::Task<> FloatingButton::_handleOmiPressed() {
  FloatingButton *button = this;
  std::weak_ptr<bool> alive = _alive;
  // The action holds a weak reference to _alive beside the raw pointer and tests it before using
  // the button, since the button may be destroyed before the guard runs the action.
  MobileEntryGuard::Action open = [button, alive]() -> QCoro::Task<> {
    if (!alive.expired()) {
      co_await button->_openOmi();
    }
  };
  return MobileEntryGuard::run(QStringLiteral("floating.omi"), std::move(open), kEntryTimeoutMs);
}

QCoro::Task<> FloatingButton::_openOmi() {
  // Kept as a local so that it lives in the coroutine frame: after the wait below, reading the
  // member itself would already touch a button that may be gone.
  std::weak_ptr<bool> alive = _alive;
  const OmiEntryVerdict verdict = _entryVerdict(_auth, _connectivity);
  // The verdict is worked out afresh from the current state, not from the grey value, which may
  // still be halfway through its animation.
  if (verdict != OmiEntryVerdict::open) {
    _reactToBlocked(verdict);
    co_return;
  }
  QPointer<ConnectivityController> connectivity = _connectivity;
  if (connectivity) {
    // The re-check counts for at most 20 s; after that the button goes on without it.
    cloud::FirstOutcome<bool> checked;
    auto rechecking = recheckThenSettle(connectivity, checked.settler());
    // Whichever settles first ends the wait. A check that answers after 3 s settles with true and
    // the timer is cancelled; one that hangs is overtaken at 20 s. The settled value itself is not
    // used, as the decision below reads hasInternet as it then stands.
    const core::TimerId timer =
        core::clock().callAfter(kRecheckMs, nullptr, [settle = checked.settler()] { settle(false); });
    co_await checked.wait();
    core::clock().cancel(timer);
  }
  // The order matters: isVisible() reads the button, so it may run only once alive has shown that
  // the button still exists.
  if (alive.expired() || !isVisible()) {
    co_return;  // the button left the screen meanwhile
  }
  // The controller can vanish during the wait; the QPointer is then null, which is treated like
  // being offline.
  if (!connectivity || !connectivity->hasInternet) {
    _reactToBlocked(OmiEntryVerdict::noInternet);
    co_return;
  }
  OmiChatController &chat = OmiChatController::registerOnce();
  // The chat controller and the window are given the same overlay slots, and the controller gets
  // them before the window is shown.
  auto overlaySlots = std::make_shared<shell::OverlayControllers>();
  chat.updateOverlayControllers(overlaySlots);
  auto window = std::make_unique<OMIWindow>(overlaySlots, new OmiChatPage(), false,
                                            shell::overlay_host::slotOneWindow());
  auto shown = overlaySlots->showOverlay(std::move(window));
}

void FloatingButton::_reactToBlocked(OmiEntryVerdict verdict) {
  _showOmiBlockedMessage(OmiEntryGate::messageFor(verdict));
}

void FloatingButton::_showOmiBlockedMessage(const QString &message) {
  showBlockedPanel(message);
}

std::weak_ptr<shell::LowerDialogTips> FloatingButton::blockedPanel() {
  return lastBlockedPanel();
}

void FloatingButton::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const double side = std::min(width(), height());
  // In a 200 x 100 widget the side is 100 and the hit area 80 x 80 at (60, 10), so it stays
  // centred whatever the proportions.
  const int hit = int(side * 0.8);
  _hit->setGeometry((width() - hit) / 2, (height() - hit) / 2, hit, hit);
  QPainterPath circle;
  circle.addEllipse(QRectF(0, 0, hit, hit));
  // The mask keeps presses and the hand cursor out of the square's corners. hitButton alone would
  // refuse the click there, but the control would still receive the mouse events.
  _hit->setMask(QRegion(circle.toFillPolygon().toPolygon()));
}

void FloatingButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box(rect());
  p.drawImage(box, _image);
  const double t = _grey->value();
  // In full colour the scaling and masking below are skipped.
  if (t <= 0 || _greyImage.isNull()) {
    return;
  }
  // The avatar desaturated by a grey disc: full inside 80 % of its radius, fading out
  // to its edge, at the grey value's strength.
  QImage grey = _greyImage.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  {
    QPainter mask(&grey);
    // DestinationIn keeps the grey picture only as far as the gradient is opaque. Past its last
    // stop the gradient stays transparent, which removes the corners. With side 100 and t = 0.5
    // the radius is 45 px: alpha is 127 out to 36 px, then falls to 0 at 45 px. The block ends
    // this painter before the image is drawn.
    mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QRadialGradient disc(QRectF(grey.rect()).center(), 0.45 * std::min(width(), height()));
    disc.setColorAt(0, QColor(0, 0, 0, int(255 * t)));
    disc.setColorAt(0.8, QColor(0, 0, 0, int(255 * t)));
    disc.setColorAt(1, QColor(0, 0, 0, 0));
    mask.fillRect(grey.rect(), disc);
  }
  p.drawImage(box, grey);
}

DraggableFloatingButton::DraggableFloatingButton(QWidget *parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_Hover);
  _ball = new FloatingButton(this);
  auto *collapse = new OmiTapControl(OmiTapControl::Look::collapse, this);
  collapse->setObjectName(QStringLiteral("omi.collapse"));
  collapse->setToolTip(i18n::tr(QStringLiteral("collapseOmi")));
  collapse->hide();
  _collapse = collapse;
  auto *tab = new OmiTapControl(OmiTapControl::Look::tab, this);
  tab->setObjectName(QStringLiteral("omi.expand"));
  tab->setToolTip(i18n::tr(QStringLiteral("expandOmi")));
  tab->hide();
  _tab = tab;
  QFont tipFont(globals::fontFamily());
  tipFont.setPixelSize(12);
  _collapse->setFont(tipFont);
  _tab->setFont(tipFont);
  connect(_collapse, &QAbstractButton::clicked, this, &DraggableFloatingButton::_snapToRightBottom);
  connect(_tab, &QAbstractButton::clicked, this, &DraggableFloatingButton::_unsnap);
  _move = new ui_widgets::ClockAnimation(0, this);
  connect(_move, &ui_widgets::ClockAnimation::valueChanged, this, [this](qreal t) {
    // Linear between the two ends, as the easing is already in t: from x 1000 to 1100, t = 0.2
    // gives 1020.
    _position = _moveFrom + (_moveTo - _moveFrom) * t;
    place();
  });
  // A press that the ball ignores travels on to this widget, so the filter can see one event
  // twice. That does no harm: the second pass finds _lastDragPos already updated and adds 0.
  for (QWidget *watched : {static_cast<QWidget *>(this), static_cast<QWidget *>(_ball), _ball->hitArea(),
                           static_cast<QWidget *>(_tab)}) {
    watched->installEventFilter(this);
  }
  // Has to come last, since place() uses the ball, both controls and the animation. Without a
  // parent it returns at once, and the button is attached on a later ParentChange.
  attachTo(parent);
}

DraggableFloatingButton::~DraggableFloatingButton() {
  if (_window) {
    _window->removeEventFilter(this);
  }
}

// The window it floats over is its parent; a builder makes it without one.
void DraggableFloatingButton::attachTo(QWidget *window) {
  if (_window == window) {
    return;
  }
  if (_window) {
    _window->removeEventFilter(this);
  }
  // The old watch goes first, or it would keep reporting changes in the former window. The
  // QPointer turns null by itself, so detaching leaves no stale pointer.
  delete _contentWatch;
  _window = window;
  if (_window) {
    _window->installEventFilter(this);
    // At its anchor from the start: never for a moment in the window's corner.
    _position = _anchor(_window->size(), _snapped, kOmiBallSide(this));
    // Another page brings other controls: the button moves off them, or back to its anchor.
    _contentWatch = new WindowContentWatch(_window, this, this);
    // The watch leaves out this button and its children; otherwise the shows and hides done by
    // place() would call _keepClear again.
    connect(_contentWatch, &WindowContentWatch::changed, this, &DraggableFloatingButton::_keepClear);
  }
  place();
  settleAfterFrame();
}

// Needs a window, which callers check first. The state is a parameter so that collapsing and
// expanding can ask for their target before they switch _snapped.
QPointF DraggableFloatingButton::_restingPosition(bool snapped) const {
  const double side = kOmiBallSide(this);
  const QPointF anchor = _anchor(_window->size(), snapped, side);
  const QSizeF shape = snapped ? QSizeF(kTabWidth, kTabHeight) : QSizeF(side, side);
  // It stays in the window's right half, near its corner, where the user looks for it.
  return clearSpot(anchor, shape, snapped, _window->width() / 2.0, controlRects(_window, this));
}

void DraggableFloatingButton::_keepClear() {
  // A running slide or a held button takes precedence; the call is then dropped, not queued.
  if (!_window || _move->isRunning() || _pressed) {
    return;
  }
  const QPointF resting = _restingPosition(_snapped);
  if (resting != _position) {
    _position = resting;
    place();
  }
}

bool DraggableFloatingButton::event(QEvent *event) {
  if (event->type() == QEvent::ParentChange) {
    attachTo(parentWidget());
  }
  return QWidget::event(event);
}

QPointF DraggableFloatingButton::_anchor(QSizeF window, bool snapped, double ballSide) {
  const double width = snapped ? kTabWidth : ballSide;
  const double height = snapped ? kTabHeight : ballSide;
  // In a 1200 x 800 window a ball of side 120 rests at (1060, 660) and the tab at (1185, 700), as
  // the tab has no right margin. A window too small for the shape gives 0 instead of a negative
  // corner.
  const double x = window.width() - width - (snapped ? 0 : kMargin);
  const double y = window.height() - height - kMargin;
  return QPointF(std::max(0.0, x), std::max(0.0, y));
}

void DraggableFloatingButton::_animateTo(QPointF target) {
  // Starting from the current position lets a new slide take over from an unfinished one without a
  // jump. Both ends are set before the value is reset, because the valueChanged handler computes
  // the position from them.
  _moveFrom = _position;
  _moveTo = target;
  _move->setValue(0);
  _move->animateTo(1, kMoveMs, moveCurve());
}

void DraggableFloatingButton::_snapToRightBottom() {
  if (!_window) {
    return;
  }
  const QPointF target = _restingPosition(true);
  // Set before place(), which picks the tab or the ball by it. Calling place() at the end switches
  // the look right away instead of at the first animation step.
  _snapped = true;
  setHovering(false);
  _animateTo(target);
  place();
}

void DraggableFloatingButton::_unsnap() {
  if (!_window) {
    return;
  }
  const QPointF target = _restingPosition(false);
  _snapped = false;
  setHovering(false);
  _animateTo(target);
  place();
}

// After the first frame and after the window's size changed: at the anchor, or the
// nearest spot above or left of it that covers no control, unmoved.
void DraggableFloatingButton::settleAfterFrame() {
  QPointer<DraggableFloatingButton> self(this);
  // The window's event filter runs before the window handles its own resize, so its controls may
  // still have their old geometry. Waiting for the next pass lets the layout finish; button and
  // window are checked again because either may go meanwhile.
  core::clock().callAfter(0, this, [self] {
    if (!self || !self->_window) {
      return;
    }
    self->_position = self->_restingPosition(self->_snapped);
    self->place();
  });
}

void DraggableFloatingButton::place() {
  if (!_window) {
    return;
  }
  const int side = int(kOmiBallSide(this));
  if (_snapped) {
    // The tab's x is pinned to the window's right edge, so during a slide only the y of _position
    // shows.
    setGeometry(_window->width() - kTabWidth, int(_position.y()), kTabWidth, kTabHeight);
    _tab->setGeometry(rect());
    _tab->show();
    _ball->hide();
    _collapse->hide();
  } else {
    setGeometry(int(_position.x()), int(_position.y()), side, side);
    _ball->setGeometry(rect());
    _ball->show();
    _tab->hide();
    _collapse->setGeometry(side - 24, 0, 24, 24);
    // Moved away from under the pointer: no leave event comes for that.
    if (_hovering && !rect().contains(mapFromGlobal(QCursor::pos()))) {
      _hovering = false;
    }
    _collapse->setVisible(_hovering);
    _collapse->raise();
  }
  // Repeated on each placement so that sibling widgets stacked on top since then do not cover the
  // button.
  raise();
}

void DraggableFloatingButton::setHovering(bool hovering) {
  if (_hovering == hovering) {
    return;
  }
  _hovering = hovering;
  // Hovering over the tab sets the flag too, but the collapse control belongs to the ball and
  // stays hidden.
  _collapse->setVisible(_hovering && !_snapped);
}

void DraggableFloatingButton::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  setHovering(true);
}

void DraggableFloatingButton::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  setHovering(false);
}

void DraggableFloatingButton::onDragMove(QPointF globalPos) {
  const double dx = globalPos.x() - _lastDragPos.x();
  _lastDragPos = globalPos;
  if (_snapped) {
    return;  // a drag on the tab moves nothing
  }
  // Signed steps add up, so moving back left counts against the swipe: +30, -10, +25 makes 45 and
  // nothing happens, 6 more makes 51 and collapses. Exactly 50 is not enough. Once collapsed, the
  // check above stops the same drag from triggering again.
  _dragDx += dx;
  if (_dragDx > kCollapseDragPx) {
    _snapToRightBottom();
  }
}

bool DraggableFloatingButton::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _window) {
    if (event->type() == QEvent::Resize) {
      // The window's metrics changed: stop, and rest at the new anchor after the frame.
      _move->setValue(_move->value());
      settleAfterFrame();
    }
    return false;
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if (mouse->button() == Qt::LeftButton) {
        _pressed = true;
        _dragDx = 0;
        _lastDragPos = mouse->globalPosition();
      }
      break;
    }
    case QEvent::MouseMove:
      if (_pressed) {
        onDragMove(static_cast<QMouseEvent *>(event)->globalPosition());
      }
      break;
    case QEvent::MouseButtonRelease:
      _pressed = false;
      _dragDx = 0;
      break;
    default:
      break;
  }
  // Returns false on every path, so presses and releases still reach the buttons and their clicks
  // work.
  return false;
}
