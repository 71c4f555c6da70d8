#include "shell/widgets/function_button_base.h"

#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <exception>

namespace ui_widgets {

FunctionButtonBase::FunctionButtonBase(Params params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  setFixedHeight(Height);
  refreshLook();
}

void FunctionButtonBase::setBaseParams(Params params) {
  _params = std::move(params);
  refreshLook();
}

QColor FunctionButtonBase::fillColor() const {
  return isUsable() ? _params.activeColor.value_or(QColor::fromRgba(DefaultActiveColor))
                    : QColor(Qt::transparent);
}

QColor FunctionButtonBase::borderColor() const {
  return isUsable() ? _params.activeColor.value_or(QColor::fromRgba(DefaultActiveColor))
                    : QColor::fromRgba(colors::disabledFill);
}

QColor FunctionButtonBase::contentColor() const {
  return isUsable() ? QColor(Qt::white) : QColor::fromRgba(colors::mutedText);
}

void FunctionButtonBase::refreshLook() {
  setCursor(isUsable() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
  updateGeometry();
  update();
}

void FunctionButtonBase::paintBox(QPainter &p) const {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(borderColor(), 1));
  p.setBrush(fillColor());
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  if (_pressed) {
    p.setOpacity(0.6);
  }
}

qreal FunctionButtonBase::contentWidth(qreal iconBoxWidth, qreal trailing) const {
  const qreal text = QFontMetricsF(uiFont(12)).horizontalAdvance(_params.label);
  return 1 + iconBoxWidth + Gap + text + Gap + trailing + 1;
}

void FunctionButtonBase::paintContent(QPainter &p, qreal iconBoxWidth, qreal trailing) const {
  Q_UNUSED(trailing);
  const QRectF iconBox(1, 1, iconBoxWidth, Height - 2);
  paintIcon(p, _params.iconAsset, iconBox.marginsRemoved(_params.iconPadding), contentColor());
  p.setFont(uiFont(12));
  p.setPen(contentColor());
  const qreal textLeft = 1 + iconBoxWidth + Gap;
  const qreal text = QFontMetricsF(uiFont(12)).horizontalAdvance(_params.label);
  p.drawText(QRectF(textLeft, 0, text + 1, Height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             _params.label);
}

void FunctionButtonBase::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  _pressed = true;
  update();
}

void FunctionButtonBase::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !_pressed) {
    event->ignore();
    return;
  }
  _pressed = false;
  update();
  if (!rect().contains(event->position().toPoint()) || !isUsable() || _params.blocked || !_params.onPressed) {
    return;
  }
  _idle = false;
  refreshLook();
  run(QPointer<FunctionButtonBase>(this), _params.onPressed);
}

QCoro::Task<void> FunctionButtonBase::run(QPointer<FunctionButtonBase> self, Action action) {
  try {
    QCoro::Task<void> running = action();
    co_await std::move(running);
  } catch (const std::exception &e) {
    qWarning().noquote() << e.what();
  } catch (...) {
    qWarning().noquote() << "function button action failed";
  }
  if (self) {
    self->_idle = true;
    self->refreshLook();
    emit self->actionFinished();
  }
}

}  // namespace ui_widgets
