/*
 * Paints a player's frames, scaled to fit on black, and runs a bottom bar of controls that fades
 * away when the pointer rests. The theme decides what the bar holds, which keys act and how the
 * fade is timed; setting a new one rebuilds the bar. Pointer activity leads to showControls, which
 * fades the bar in and restarts the hide timer; that timer later fades it out through the same
 * animation. The animation's value drives both the bar's opacity and the painted shade, while
 * player state changes refresh the time label and the icons.
 */
#include "video_player/video_view.h"

#include "core/clock.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"
#include "video_player/mpv_player.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// A white icon that runs its action when clicked.
class VideoBarButton : public QWidget {
 public:
  VideoBarButton(std::function<QString()> icon, std::function<void()> onPressed, QWidget *parent)
      : QWidget(parent), _icon(std::move(icon)), _onPressed(std::move(onPressed)) {
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // The icon path is asked for at each paint, so a plain update() is enough to switch between play
  // and pause.
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ui_widgets::paintIcon(painter, _icon(), QRectF(6, 6, 20, 20), Qt::white);
  }
  // The action may rebuild the bar this button sits in; the button outlives the call because
  // rebuildBar uses deleteLater. Quick second clicks act too, as QWidget's default double-click
  // handler calls this one.
  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && _onPressed)
      _onPressed();
    event->accept();
  }

 private:
  std::function<QString()> _icon;
  std::function<void()> _onPressed;
};

// Zero, negative, NaN and infinite times read 00:00. Fractions are dropped and minutes run past
// 59: 3725.9 gives 62:05.
QString clockText(double seconds) {
  const int whole = std::isfinite(seconds) && seconds > 0 ? int(seconds) : 0;
  return QStringLiteral("%1:%2")
      .arg(whole / 60, 2, 10, QLatin1Char('0'))
      .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString barIcon(const char *name) {
  return QStringLiteral("assets/video_player/") + QLatin1String(name) + QStringLiteral(".svg");
}

}  // namespace

DesktopControlsTheme DesktopControlsTheme::defaults(MpvPlayer &player) {
  DesktopControlsTheme theme;
  // The shortcut is stored in a theme that may be copied and outlive the player, so it holds a
  // guarded pointer.
  QPointer<MpvPlayer> target(&player);
  theme.keyboardShortcuts.insert(Qt::Key_Space, [target] {
    if (target)
      target->playOrPause();
  });
  using I = Item;
  theme.bottomButtonBar = {{I::SkipPrevious, {}, {}}, {I::PlayPause, {}, {}}, {I::SkipNext, {}, {}},
                           {I::Volume, {}, {}},       {I::Position, {}, {}},  {I::Spacer, {}, {}},
                           {I::Fullscreen, {}, {}}};
  return theme;
}

VideoView::VideoView(MpvPlayer &player, QWidget *parent)
    : QWidget(parent),
      _player(&player),
      _video(player.videoController()),
      _controls(std::make_unique<ui_widgets::ClockAnimation>(1)) {
  setFocusPolicy(Qt::ClickFocus);
  // Qt no longer clears the background with this set, so paintEvent must cover the whole view,
  // which its black fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves arrive only while a button is held, and hovering would not bring the
  // controls back.
  setMouseTracking(true);
  _bar = new QWidget(this);
  _bar->setMouseTracking(true);
  _bar->installEventFilter(this);
  _bar->setGraphicsEffect(new QGraphicsOpacityEffect(_bar));
  connect(_controls.get(), &ui_widgets::ClockAnimation::valueChanged, this,
          [this] { applyControlsOpacity(); });
  _barRow = new QHBoxLayout(_bar);
  _barRow->setContentsMargins(8, 4, 8, 4);
  _barRow->setSpacing(4);
  connect(_video, &MpvVideoController::frameChanged, this, qOverload<>(&QWidget::update));
  connect(&player, &MpvPlayer::stateChanged, this, &VideoView::refreshBar);
  _theme = DesktopControlsTheme::defaults(player);
  rebuildBar();
  armHide();
}

VideoView::~VideoView() {
  core::clock().cancel(_hideTimer);
}

void VideoView::setTheme(DesktopControlsTheme theme) {
  _theme = std::move(theme);
  rebuildBar();
  armHide();
}

qreal VideoView::controlsOpacity() const {
  return _controls->value();
}

// isVisible also depends on the parents, so this is false while the view itself is not on screen,
// whatever the opacity.
bool VideoView::controlsShown() const {
  return _bar->isVisible() && _controls->value() > 0;
}

void VideoView::showControls() {
  // Tests the target, not the value: repeated moves during a fade-in do not restart it, while a
  // move during a fade-out turns it round.
  if (_controls->target() < 1) {
    _controls->animateTo(1, _theme.transitionMs);
  }
  armHide();
}

// Each call replaces the pending timer, so only the last one counts. With the default 3000 ms,
// moves at 0 and 2000 ms start the fade at 5000 ms. A delay of zero or less leaves no timer, and
// the controls stay.
void VideoView::armHide() {
  core::clock().cancel(_hideTimer);
  _hideTimer = 0;
  if (_theme.hideDelayMs <= 0) {
    return;
  }
  const QPointer<VideoView> self(this);
  _hideTimer = core::clock().callAfter(_theme.hideDelayMs, this, [self] {
    if (self) {
      self->_hideTimer = 0;
      self->_controls->animateTo(0, self->_theme.transitionMs);
    }
  });
}

void VideoView::applyControlsOpacity() {
  const qreal shown = _controls->value();
  if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(_bar->graphicsEffect())) {
    fade->setOpacity(shown);
  }
  // A hidden bar takes no clicks; the first move brings it back.
  _bar->setVisible(shown > 0);
  // The shade is painted by the view, not the bar, so the view must repaint to fade along with it.
  update();
}

void VideoView::mouseMoveEvent(QMouseEvent *event) {
  showControls();
  QWidget::mouseMoveEvent(event);
}

// Watches the bar and its widgets, since moves over them go to them and not to the view. It only
// observes: the events still reach their targets.
bool VideoView::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter ||
      event->type() == QEvent::MouseButtonPress) {
    showControls();
  }
  return QWidget::eventFilter(watched, event);
}

void VideoView::rebuildBar() {
  // A bar button may be the one asking (the enlarge button), so the old ones go later.
  for (QWidget *old : std::as_const(_barWidgets)) {
    // Deletion waits for the event loop, so the old widget leaves the screen and the layout now
    // rather than sitting among the new ones.
    old->hide();
    _barRow->removeWidget(old);
    old->deleteLater();
  }
  _barWidgets.clear();
  // The label was one of the widgets just discarded; the new theme may have no Position item, and
  // refreshBar skips a null label.
  _position = nullptr;
  QPointer<MpvPlayer> player(_player);
  using I = DesktopControlsTheme::Item;
  for (const auto &item : _theme.bottomButtonBar) {
    QWidget *widget = nullptr;
    switch (item.kind) {
      case I::PlayPause:
        widget =
            new VideoBarButton([player] { return barIcon(player && !player->isPaused() ? "pause" : "play"); },
                               [player] {
                                 if (player)
                                   player->playOrPause();
                               },
                               _bar);
        break;
      case I::Volume:
        widget = new VideoBarButton(
            [player] { return barIcon(player && player->isMuted() ? "volume_off" : "volume"); },
            [player] {
              if (player)
                player->toggleMute();
            },
            _bar);
        break;
      case I::Position: {
        _position = new QLabel(_bar);
        _position->setFont(ui_widgets::uiFont(12));
        _position->setStyleSheet(QStringLiteral("color: white;"));
        widget = _position;
        break;
      }
      case I::Spacer:
        widget = new QWidget(_bar);
        widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        break;
      case I::Custom: {
        if (item.makeWidget) {
          // The maker must return a widget, as the code after the switch uses the result directly.
          widget = item.makeWidget(_bar);
          break;
        }
        const QString icon = item.icon;
        widget = new VideoBarButton([icon] { return icon; }, item.onPressed, _bar);
        break;
      }
      case I::Gap:
        widget = new QWidget(_bar);
        widget->setFixedWidth(item.gap);
        break;
      case I::SkipPrevious:
      case I::SkipNext:
      case I::Fullscreen:
        // One file, no playlist, and no native full screen: these show but do nothing.
        widget = new VideoBarButton(
            [kind = item.kind] {
              return barIcon(kind == I::Fullscreen ? "fullscreen" : kind == I::SkipNext ? "play" : "play");
            },
            {}, _bar);
        break;
    }
    widget->setProperty("barItem", int(item.kind));
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    _barRow->addWidget(widget);
    _barWidgets.append(widget);
  }
  refreshBar();
}

void VideoView::refreshBar() {
  if (_position && _player)
    _position->setText(clockText(_player->position()) + QStringLiteral(" / ") +
                       clockText(_player->duration()));
  for (QWidget *widget : _barWidgets)
    widget->update();
}

// Before the first frame the controller's rect gives the size; with neither, the result is empty.
// A 1920x1080 frame in an 800x600 view is fitted to 800x450 and starts at y = 75.
QRect VideoView::frameRect() const {
  const QSize source = _video && !_video->frame().isNull() ? _video->frame().size()
                                                           : (_video ? _video->rect().size() : QSize());
  if (source.isEmpty())
    return {};
  const QSize fitted = source.scaled(size(), Qt::KeepAspectRatio);
  return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void VideoView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  // The bar is placed here, so after a resize it takes its new position with the next paint.
  _bar->setGeometry(0, height() - BarHeight, width(), BarHeight);
  if (_video && !_video->frame().isNull()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(frameRect(), _video->frame());
  }
  // A shade under the controls so they read on light frames.
  painter.setOpacity(_controls->value());
  QLinearGradient shade(0, height() - BarHeight, 0, height());
  shade.setColorAt(0, QColor(0, 0, 0, 0));
  shade.setColorAt(1, QColor(0, 0, 0, 160));
  painter.fillRect(QRect(0, height() - BarHeight, width(), BarHeight), shade);
}

void VideoView::keyPressEvent(QKeyEvent *event) {
  // An unmapped key yields an empty function; ignoring the event then lets the parent widget
  // handle it.
  if (const auto action = _theme.keyboardShortcuts.value(event->key())) {
    action();
    event->accept();
    return;
  }
  event->ignore();
}

void VideoView::mousePressEvent(QMouseEvent *event) {
  showControls();
  setFocus(Qt::MouseFocusReason);
  event->accept();
}

void VideoView::mouseDoubleClickEvent(QMouseEvent *event) {
  // Without the theme's full-screen toggle a double click does nothing more.
  event->accept();
}
