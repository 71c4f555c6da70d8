/*
 * Shows a small panel with a spinner or progress arc and a message, then a result icon, and takes
 * it away again. The model holds the state and emits changed on updates, which makes the widget
 * repaint from the model's current fields. Closing runs the other way: the widget puts its own
 * close routine into the model's dismissCallback, so the panel fades before its overlay is hidden.
 * Until a widget has done so, the model hides the overlay directly.
 */
#include "shell/lower_dialog_tips.h"

#include "core/clock.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QPainter>
#include <QPainterPath>

namespace shell {

LowerDialogTips::LowerDialogTips(QString text, qreal padding, QObject *parent)
    : QObject(parent),
      message(std::move(text)),
      bottomPadding(padding),
      _overlayControllers(std::make_unique<OverlayControllers>()) {}

LowerDialogTips::~LowerDialogTips() = default;

void LowerDialogTips::showLoading() {
  _overlayControllers->showOverlay(std::make_unique<LowerDialogTipsHelper>(*_overlayControllers, *this));
}

void LowerDialogTips::updateMessage(const QString &text) {
  message = text;
  emit changed();
}

void LowerDialogTips::updateProgress(std::optional<qreal> value, const QString &text) {
  progressShown = true;
  // Out-of-range values are clamped, so 1.3 becomes 1 and -0.2 becomes 0, while no value stays
  // empty and selects the turning arc.
  progress = value ? std::optional<qreal>(qBound<qreal>(0, *value, 1)) : std::nullopt;
  message = text;
  emit changed();
}

QCoro::Task<> LowerDialogTips::operationDone(bool result) {
  // The model may be destroyed during any of the waits, so no member is touched after one until
  // this pointer has been checked.
  QPointer<LowerDialogTips> self(this);
  // Set while loading is still true, so the spinner stays until the delays of 1 and 200 ms have
  // passed and the icon replaces it.
  success = result;
  co_await core::clock().delay(1);
  co_await core::clock().delay(ResultDelayMs);
  if (!self)
    co_return;
  loading = false;
  emit changed();
  co_await core::clock().delay(ResultShownMs);
  if (!self)
    co_return;
  if (dismissCallback) {
    dismissCallback();
  } else {
    _overlayControllers->hideOverlay();
  }
}

void LowerDialogTips::dismiss() {
  if (dismissCallback) {
    dismissCallback();
  } else {
    _overlayControllers->hideOverlay();
  }
}

LowerDialogTipsHelper::LowerDialogTipsHelper(OverlayControllers &overlayControllers, LowerDialogTips &model,
                                             QWidget *parent)
    : QWidget(parent),
      _overlayControllers(overlayControllers),
      _controllersAlive(overlayControllers.aliveToken()),
      _model(&model),
      _bottomPadding(model.bottomPadding) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  // The model can outlive the widget and keep this callback; the guarded pointer then turns the
  // call into a no-op.
  model.dismissCallback = [self = QPointer<LowerDialogTipsHelper>(this)] {
    if (self)
      self->close();
  };
  connect(&model, &LowerDialogTips::changed, this, qOverload<>(&QWidget::update));
  connect(&_opacity, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  connect(&_gap, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  _spin.setInterval(80);
  connect(&_spin, &core::Timer::timeout, this, [this] {
    // Each tick turns the arc by 30 degrees, so 12 ticks of 80 ms make a full turn in 960 ms.
    ++_spinStep;
    update();
  });
  _spin.start();
  core::clock().callAfter(AppearDelayMs, this, [this] { setFlags(true, true); });
}

void LowerDialogTipsHelper::setFlags(bool visible, bool raised) {
  _visible = visible;
  _raised = raised;
  _opacity.animateTo(visible ? 0.99 : 0, FadeMs, ui_widgets::easeOutCubic());
  _gap.animateTo(raised ? 50 : 30, FadeMs, ui_widgets::easeOutCubic());
}

void LowerDialogTipsHelper::close() {
  setFlags(false, false);
  // The controllers may be gone when the delay ends, so the raw owner pointer is used only after
  // the token proves them alive.
  std::weak_ptr<bool> alive = _controllersAlive;
  OverlayControllers *owner = &_overlayControllers;
  core::clock().callAfter(CloseDelayMs, this, [alive, owner] {
    try {
      if (auto a = alive.lock(); a && *a)
        owner->hideOverlay();
    } catch (const std::exception &e) {
      qDebug() << "LowerDialogTips close:" << e.what();
    }
  });
}

QRectF LowerDialogTipsHelper::panelRect() const {
  const QString text = _model ? _model->message : QString();
  QFont font = ui_widgets::uiFont(14);
  const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text);
  // Left margin, icon, gap, text and right margin: a text 100 wide gives a panel of 170. In an 800
  // by 600 widget with no bottom padding and a gap of 50, its top-left corner is at 315, 515.
  const qreal w = 20 + 20 + 10 + textWidth + 20;
  const qreal h = 35;
  return QRectF((width() - w) / 2, height() - _bottomPadding - _gap.value() - h, w, h);
}

void LowerDialogTipsHelper::paintEvent(QPaintEvent *) {
  if (!_model)
    return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(_opacity.value());
  const QRectF panel = panelRect();
  QPainterPath path;
  path.addRoundedRect(panel, 10, 10);
  painter.fillPath(path, QColor(0x3A, 0x39, 0x38));
  const QRectF indicator(panel.left() + 20, panel.center().y() - 10, 20, 20);
  if (_model->loading) {
    painter.setPen(QPen(QColor::fromRgba(ui_widgets::colors::orange), 2, Qt::SolidLine, Qt::RoundCap));
    const QRectF arc = indicator.adjusted(2, 2, -2, -2);
    if (_model->progress) {
      // Qt counts arc angles in sixteenths of a degree, from three o'clock and counter-clockwise.
      // The arc therefore starts at the top, and the negative span runs clockwise: a progress of
      // 0.25 gives -1440, a quarter turn.
      painter.drawArc(arc, 90 * 16, -int(*_model->progress * 360 * 16));
    } else {
      painter.drawArc(arc, (90 - _spinStep * 30) * 16, -100 * 16);
    }
  } else {
    ui_widgets::paintIcon(painter,
                          _model->success ? QStringLiteral("assets/notification_center/right_icon.svg")
                                          : QStringLiteral("assets/notification_center/error_icon.svg"),
                          indicator, QColor());
  }
  // Qt 6.4 cannot select the font's tabular figures; progressShown keeps the flag for it.
  painter.setFont(ui_widgets::uiFont(14));
  painter.setPen(Qt::white);
  painter.drawText(
      QRectF(indicator.right() + 10, panel.top(), panel.right() - indicator.right() - 10, panel.height()),
      Qt::AlignLeft | Qt::AlignVCenter, _model->message);
}

}  // namespace shell
