/*
 * Draws a loading card with a bar moved by a timer, and wraps it in a holder that shows the card
 * from construction until hide(). The holder owns its OverlayControllers, so its card comes and
 * goes apart from other overlays. Hiding is final, because show() tests the flag that hide() sets.
 */
#include "shell/dialog_loading.h"

#include "core/sdk_log.h"
#include "shell/dialog_tips.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QPainter>

namespace shell {

namespace {
constexpr QRgb MessageBlue = 0xFF5B9BFF;
}

DialogLoading::DialogLoading(OverlayControllers &controllers, QString message, bool clickClose,
                             QWidget *parent)
    : OverlayDialog(controllers, QSize(475, 110), parent),
      _message(std::move(message)),
      _clickClose(clickClose) {
  setCardOffsetY(100);
  _tick.setInterval(40);
  connect(&_tick, &core::Timer::timeout, this, [this] {
    // Fifty steps of 40 ms make one run of the bar last 2 s.
    _phase = (_phase + 1) % 50;
    update();
  });
  _tick.start();
}

void DialogLoading::paintCard(QPainter &painter, const QRectF &card) {
  const qreal left = card.center().x() - 190;
  ui_widgets::paintIcon(painter, QStringLiteral("assets/notification_center/info.svg"),
                        QRectF(left - 30, card.top() + 30, 22, 22), QColor());
  painter.setFont(ui_widgets::uiFont(15));
  painter.setPen(QColor::fromRgba(MessageBlue));
  painter.drawText(QRectF(left, card.top() + 24, 380, 36),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, _message);
  const QRectF bar(left, card.top() + 74, 380, 1.5);
  painter.fillRect(bar, QColor(0x46, 0x44, 0x42));
  const qreal segment = 120;
  // The segment enters from beyond the left end and travels 380 + 120 = 500 px a run, 10 px a
  // step. Phase 0 puts it at left - 120, phase 25 at left + 130 and phase 49 at left + 370; the
  // intersection cuts off what lies outside the bar.
  const qreal x = bar.left() - segment + (bar.width() + segment) * (_phase / 50.0);
  painter.fillRect(QRectF(x, bar.top(), segment, bar.height()).intersected(bar),
                   QColor::fromRgba(MessageBlue));
}

ShowLoadingOverlay::ShowLoadingOverlay(QString message, bool clickClose)
    : _overlayControllers(std::make_unique<OverlayControllers>()),
      _message(std::move(message)),
      _clickClose(clickClose) {
  show();
}

ShowLoadingOverlay::~ShowLoadingOverlay() = default;

void ShowLoadingOverlay::show() {
  if (_hidden)
    return;
  Completion shown = _overlayControllers->showOverlay(
      std::make_unique<DialogLoading>(*_overlayControllers, _message, _clickClose));
  if (shown.isFailed()) {
    QString error = QStringLiteral("no overlay");
    try {
      // The completion has already failed, so resuming its awaiter directly rethrows the stored
      // error, and this plain function can read the text without being a coroutine.
      auto awaiter = shown.operator co_await();
      awaiter.await_resume();
    } catch (const std::exception &e) {
      error = QString::fromUtf8(e.what());
    }
    sdk_func::error(QStringLiteral("[ShowLoadingOverlay] 显示进度层失败"), error, QString());
  }
}

void ShowLoadingOverlay::hide() {
  // Set before the removal, so a show() made while the overlay goes away does nothing.
  _hidden = true;
  _overlayControllers->hideOverlay();
}

}  // namespace shell
