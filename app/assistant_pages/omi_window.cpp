/*
 * Lays a page in a scaled, rounded panel over a dark backdrop and animates both. Two values drive
 * the picture: _slide moves and fades the panel, _visible fades the backdrop and the panel with
 * it, and a change of either runs place, which works out geometry and opacity afresh. The panel
 * holds the page, a frame above it and the overlay layer on top. A press beside the panel starts
 * _buildOut, which plays the way out and then has the overlay slots hide the window. While
 * visible, the window registers its layer in the service locator for dialogs and toasts.
 */
#include "assistant_pages/omi_window.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "mobile_pages/assistant_window_overlays.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"

#include <QChildEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

constexpr qreal kPanelScale = 0.92;
const QColor kPanelColor(0x26, 0x29, 0x30);
const QColor kPanelBorder(0x55, 0x5A, 0x63);
// The page's top edge fades in over this share of the panel's height.
constexpr qreal kTopFadeShare = 0.03;

// The window's own overlay layer: the dialogs and toasts of the assistant are drawn
// in it. Clicks reach only what it shows; elsewhere they fall through to the page.
class OmiWindowOverlayLayer : public QWidget {
 public:
  explicit OmiWindowOverlayLayer(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("omiWindowOverlay"));
    updateHitArea();
  }

 protected:
  void childEvent(QChildEvent *event) override {
    QWidget::childEvent(event);
    if (event->child()->isWidgetType()) {
      if (event->added()) {
        // childEvent tells only of children coming and going; the filter also reports when one
        // moves, resizes, shows or hides, which changes the hit area too.
        event->child()->installEventFilter(this);
      }
      updateHitArea();
    }
  }
  bool eventFilter(QObject *watched, QEvent *event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        updateHitArea();
        break;
      default:
        break;
    }
    return QWidget::eventFilter(watched, event);
  }
  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    updateHitArea();
  }

 private:
  void updateHitArea() {
    QRegion shown;
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      // isHidden asks for the child's own state, so a child that merely waits for the window to be
      // shown still counts.
      if (!child->isHidden()) {
        shown += child->geometry();
      }
    }
    // With nothing shown there is no mask, and the layer would catch the clicks meant for the
    // page, so it lets the mouse through. Once a child shows, the attribute must go, as it would
    // shut out the children too; the mask then limits the layer to their rectangles.
    setAttribute(Qt::WA_TransparentForMouseEvents, shown.isEmpty());
    if (shown.isEmpty()) {
      clearMask();
    } else {
      setMask(shown);
    }
  }
};

// Over the page: its top edge fading into the panel, and the panel's border.
class OmiPanelFrame : public QWidget {
 public:
  explicit OmiPanelFrame(QWidget *parent) : QWidget(parent) {
    // The frame covers the whole page and would otherwise take its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A panel 800 high fades over 24; the minimum of 1 keeps the gradient from having no length.
    const qreal fade = std::max<qreal>(1, height() * kTopFadeShare);
    QLinearGradient top(0, 0, 0, fade);
    top.setColorAt(0, kPanelColor);
    QColor clear = kPanelColor;
    clear.setAlpha(0);
    top.setColorAt(1, clear);
    p.fillRect(QRectF(0, 0, width(), fade), top);
    p.setPen(QPen(kPanelBorder, 1));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, so that the border falls inside the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
  }
};

// The panel: dark grey, a thin grey border, rounded corners clipping the page.
class OmiPanel : public QWidget {
 public:
  explicit OmiPanel(QWidget *parent) : QWidget(parent) {
    // A scale root of its own: the assistant's units follow the panel's size.
    setProperty(ui_widgets::DesignUnits::ScaleRootProperty, true);
  }

 protected:
  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 15, 15);
    // The mask clips the children as well, which is what rounds the page's corners.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    // Page, frame and layer get their size here alone, in the panel's own coordinates.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      child->setGeometry(rect());
    }
  }
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kPanelBorder, 1));
    p.setBrush(kPanelColor);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
  }
};

}  // namespace

OMIWindow::OMIWindow(std::shared_ptr<shell::OverlayControllers> overlaySlots, QWidget *page, bool history,
                     QWidget *parent)
    : QWidget(parent), _slots(std::move(overlaySlots)), _history(history) {
  setAttribute(Qt::WA_TranslucentBackground);
  _panel = new OmiPanel(this);
  _page = page;
  // The order of these three steps is the stacking order: page, frame, layer. The panel becomes
  // the page's parent and deletes it along with itself.
  _page->setParent(_panel);
  new OmiPanelFrame(_panel);
  _layer = new OmiWindowOverlayLayer(_panel);
  // Starts at its full value, so the backdrop is dark at once and only the panel moves in.
  _visible = new ui_widgets::ClockAnimation(0.99, this);
  _slide = new ui_widgets::ClockAnimation(0, this);
  connect(_visible, &ui_widgets::ClockAnimation::valueChanged, this, [this] {
    update();
    place();
  });
  connect(_slide, &ui_widgets::ClockAnimation::valueChanged, this, [this] { place(); });
  QPointer<OMIWindow> self(this);
  core::clock().callAfter(1, this, [self] {
    if (self) {
      self->_slide->animateTo(1, 280, ui_widgets::easeOutCubic());
    }
  });
  if (parent) {
    setGeometry(parent->rect());
  }
  place();
}

OMIWindow::~OMIWindow() {
  // The chat window leaves an open dialog alone; only the history window takes it down.
  if (_history) {
    ShowMobileDialogTips::dismissCurrentDialog();
  }
}

QRect OMIWindow::panelRect(QSize screen) {
  // On a screen of 1200 by 800 this gives x 750, y 0, 430 by 750, which leaves 20 free on the
  // right and 50 below. A screen 400 wide narrows the panel to 360.
  const int width = std::min(screen.width() - 40, 430);
  const int height = screen.height() - 50;
  return QRect(screen.width() - 20 - width, screen.height() - 50 - height, width, height);
}

double OMIWindow::backdropOpacity() const {
  return _visible->value();
}

double OMIWindow::panelOpacity() const {
  // Dividing by the full value 0.99 brings _visible to the range 0 to 1: at _slide 0.5 and
  // _visible 0.495 the panel has 0.25.
  return _slide->value() * (_visible->value() / 0.99);
}

// The phone dialogs and toasts look up the newest window's layer, and the chat
// window's as the fallback.
void OMIWindow::_updateWindowOverlayState() {
  if (!_layer) {
    return;
  }
  auto &locator = core::ServiceLocator::instance();
  auto *overlays = locator.tryFind<AssistantWindowOverlays>();
  if (!overlays) {
    overlays = &locator.put<AssistantWindowOverlays>(std::make_unique<AssistantWindowOverlays>());
  }
  overlays->windowOverlay = _layer;
  // The history window replaces the newest layer but leaves the chat window's entry as it is, so
  // the fallback remains.
  if (!_history) {
    overlays->chatWindowOverlay = _layer;
  }
}

void OMIWindow::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  QPointer<OMIWindow> self(this);
  core::clock().callAfter(0, this, [self] {
    // The call comes later than the show event, and the window may be hidden or deleted by then.
    if (self && self->isVisible()) {
      self->_updateWindowOverlayState();
    }
  });
}

void OMIWindow::place() {
  const QRect full = panelRect(size());
  // Drawn at 0.92 about the bottom-right corner, sliding in from 12 % to the right.
  const QSize scaled(int(full.width() * kPanelScale), int(full.height() * kPanelScale));
  // A full panel of 430 by 750 is drawn as 395 by 690; at _slide 0 it stands 47 further right, at
  // 1 in its place.
  const int shift = int((1 - _slide->value()) * 0.12 * scaled.width());
  // QRect's bottomRight lies one pixel inside the true corner, hence the added point.
  const QPoint corner = full.bottomRight() + QPoint(1, 1);
  _panel->setGeometry(corner.x() - scaled.width() + shift, corner.y() - scaled.height(), scaled.width(),
                      scaled.height());
  auto *effect = qobject_cast<QGraphicsOpacityEffect *>(_panel->graphicsEffect());
  const qreal opacity = panelOpacity();
  // The effect exists only while the panel is translucent. At full opacity it is taken off, which
  // also deletes it, and the panel paints directly again.
  if (opacity < 0.999) {
    if (!effect) {
      effect = new QGraphicsOpacityEffect(_panel);
      _panel->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
  } else if (effect) {
    _panel->setGraphicsEffect(nullptr);
  }
  // A hidden window must not take the registration from the one on screen.
  if (isVisible()) {
    _updateWindowOverlayState();
  }
}

void OMIWindow::_buildOut() {
  // Further presses during the way out would start the animations and the timer again.
  if (_closing) {
    return;
  }
  _closing = true;
  // The panel is gone after 280 ms, while the backdrop needs 450; the slots are told when the
  // longer one ends.
  _slide->animateTo(0, 280, ui_widgets::easeOutCubic());
  _visible->animateTo(0, 450, ui_widgets::easeOutCubic());
  // The callback holds nothing of the window, which may be gone by then. The weak reference also
  // keeps it from prolonging the life of the slots.
  std::weak_ptr<shell::OverlayControllers> weakSlots = _slots;
  const bool history = _history;
  core::clock().callAfter(450, nullptr, [weakSlots, history] {
    const std::shared_ptr<shell::OverlayControllers> overlaySlots = weakSlots.lock();
    if (!overlaySlots) {
      return;
    }
    // hideOverlay runs for both kinds of window; for the history window hideOverlay1 goes before
    // it.
    if (history) {
      overlaySlots->hideOverlay1();
    }
    overlaySlots->hideOverlay();
  });
}

void OMIWindow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  place();
}

void OMIWindow::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setOpacity(_visible->value());
  p.fillRect(rect(), QColor(0, 0, 0, int(0.35 * 255)));
}

void OMIWindow::mousePressEvent(QMouseEvent *event) {
  // Presses that the panel's widgets leave unhandled travel up to here as well, so the position
  // has to be tested.
  if (!_panel->geometry().contains(event->position().toPoint())) {
    _buildOut();
  }
}
