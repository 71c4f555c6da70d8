#include "mobile_pages/toast_view.h"

#include "link/globals.h"
#include "shell/widgets/design_units.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString kEllipsis = QStringLiteral("…");

QColor iconColor(ToastType type) {
  switch (type) {
    case ToastType::success:
      return QColor(0x30, 0xD1, 0x58);
    case ToastType::error:
      return QColor(0xFF, 0x45, 0x3A);
    case ToastType::progress:
      return QColor(0xFF, 0xFF, 0xFF);
    case ToastType::info:
      break;
  }
  return QColor(0x0A, 0x84, 0xFF);
}

QFont toastFont(const ui_widgets::DesignUnits &units) {
  QFont font(globals::fontFamily());
  font.setPixelSize(std::max(1, qRound(units.sp(14))));
  return font;
}

// The spinner of a progress card, repainted on its own as it turns.
class ToastSpinner : public QWidget {
 public:
  ToastSpinner(ui_widgets::ClockAnimation &turn, ToastView *card) : QWidget(card), _turn(turn), _card(card) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QObject::connect(&_turn, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(_card->opacity());
    const qreal pen = std::max<qreal>(2, width() / 9.0);
    painter.setPen(QPen(Qt::white, pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    const int start = static_cast<int>(90 - _turn.value() * 360) * 16;
    painter.drawArc(box, start, -270 * 16);
  }

 private:
  ui_widgets::ClockAnimation &_turn;
  ToastView *_card;
};

}  // namespace

void ToastProgressText::setText(const QString &text) {
  if (text == _text)
    return;
  _text = text;
  emit changed(_text);
}

ToastView::ToastView(const QString &message, ToastProgressText *progressMessage, ToastType type,
                     std::function<void()> onDismiss, int durationMs, QWidget *layer)
    : QWidget(layer),
      _message(message),
      _progressMessage(progressMessage),
      _type(type),
      _onDismiss(std::move(onDismiss)),
      _durationMs(durationMs) {
  setObjectName(QStringLiteral("mobile_toast_container"));
  setAttribute(Qt::WA_NoSystemBackground);
  if (layer)
    layer->installEventFilter(this);
  if (_progressMessage) {
    connect(_progressMessage, &ToastProgressText::changed, this, [this] {
      place();
      update();
    });
  }
  if (_type == ToastType::progress) {
    _spinner = new ToastSpinner(_progressController, this);
    connect(&_progressController, &ui_widgets::ClockAnimation::finished, this, [this] {
      _progressController.setValue(0);
      _progressController.animateTo(1, kSpinnerTurnMs);
    });
    _progressController.animateTo(1, kSpinnerTurnMs);
  }
  connect(&_controllerOpacity, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
  connect(&_slide, &ui_widgets::ClockAnimation::valueChanged, this, [this] { place(); });
  connect(&_controllerOpacity, &ui_widgets::ClockAnimation::finished, this, [this] { onFadeStatus(); });
  place();
  startAnimation();
  if (_type != ToastType::progress) {
    _hideTimer = core::clock().callAfter(std::max(_durationMs, 0), this, [this] {
      _hideTimer = 0;
      reverseAnimation();
    });
  }
}

ToastView::~ToastView() {
  if (_hideTimer)
    core::clock().cancel(_hideTimer);
}

void ToastView::startAnimation() {
  _controllerOpacity.animateTo(1, kFadeMs);
  _slide.animateTo(1, kFadeMs);
}

void ToastView::reverseAnimation() {
  if (!parentWidget())
    return;
  _controllerOpacity.animateTo(0, kFadeMs);
  _slide.animateTo(0, kFadeMs);
}

void ToastView::onFadeStatus() {
  // Fully faded out after the hide: the card asks for its removal.
  if (_controllerOpacity.value() <= 0 && _controllerOpacity.target() <= 0 && !_dismissed) {
    _dismissed = true;
    if (_onDismiss)
      _onDismiss();
  }
}

QString ToastView::text() const {
  return _progressMessage ? _progressMessage->text() : _message;
}

qreal ToastView::opacity() const {
  return QEasingCurve(QEasingCurve::OutQuart).valueForProgress(_controllerOpacity.value());
}

qreal ToastView::slideOffset() const {
  const qreal eased = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(_slide.value());
  return -0.25 * restingGeometry().height() * (1 - eased);
}

bool ToastView::spinnerRunning() const {
  return _spinner && _progressController.isRunning();
}

QRect ToastView::textRect(int cardWidth) const {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parentWidget() ? parentWidget() : this);
  const int padding = qRound(u.w(14));
  const int icon = qRound(u.w(20));
  const int left = padding + icon + qRound(u.w(10));
  return QRect(left, qRound(u.h(12)), std::max(1, cardWidth - left - padding), 0);
}

QStringList ToastView::shownLines() const {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parentWidget() ? parentWidget() : this);
  const QFont font = toastFont(u);
  const QFontMetricsF metrics(font);
  const int width = textRect(cardWidth()).width();
  QString text = this->text();
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  bool cut = false;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (lines.size() == kMaxLines) {
      cut = true;
      break;
    }
    QString piece = text.mid(line.textStart(), line.textLength());
    piece.remove(QChar::LineSeparator);
    lines << piece;
  }
  layout.endLayout();
  if (cut && !lines.isEmpty()) {
    QString &last = lines.last();
    last = metrics.horizontalAdvance(last + kEllipsis) <= width
               ? last + kEllipsis
               : metrics.elidedText(last + kEllipsis + kEllipsis, Qt::ElideRight, width);
  }
  if (lines.isEmpty())
    lines << QString();
  return lines;
}

int ToastView::cardWidth() const {
  const QWidget *layer = parentWidget();
  if (!layer)
    return std::max(1, width());
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(layer);
  return std::max(1, layer->width() - 2 * qRound(u.w(16)));
}

QRect ToastView::restingGeometry() const {
  const QWidget *layer = parentWidget();
  if (!layer)
    return geometry();
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(layer);
  const QFontMetrics metrics(toastFont(u));
  const int textHeight = static_cast<int>(shownLines().size()) * metrics.lineSpacing();
  const int height = std::max(qRound(u.w(20)), textHeight) + 2 * qRound(u.h(12));
  // Just under the top safe inset (none on this desktop).
  return QRect(qRound(u.w(16)), qRound(u.h(8)), cardWidth(), height);
}

void ToastView::place() {
  const QRect rest = restingGeometry();
  setGeometry(rest.translated(0, qRound(slideOffset() + _dragOffset)));
  if (_spinner) {
    const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parentWidget() ? parentWidget() : this);
    const int icon = qRound(u.w(20));
    _spinner->setGeometry(qRound(u.w(14)), (rest.height() - icon) / 2, icon, icon);
  }
}

void ToastView::dragBy(qreal dy) {
  if (!parentWidget())
    return;
  _dragOffset += dy;
  place();
}

void ToastView::endDrag() {
  if (!parentWidget())
    return;
  if (std::abs(_dragOffset) > kDragDismissPx) {
    // Swiped away: removed at once, without the exit animation.
    if (!_dismissed) {
      _dismissed = true;
      if (_onDismiss)
        _onDismiss();
    }
    return;
  }
  _dragOffset = 0;
  place();
}

void ToastView::mousePressEvent(QMouseEvent *event) {
  _lastDragY = event->globalPosition().y();
}

void ToastView::mouseMoveEvent(QMouseEvent *event) {
  if (!_lastDragY)
    return;
  const qreal y = event->globalPosition().y();
  dragBy(y - *_lastDragY);
  _lastDragY = y;
}

void ToastView::mouseReleaseEvent(QMouseEvent *) {
  if (!_lastDragY)
    return;
  _lastDragY.reset();
  endDrag();
}

bool ToastView::eventFilter(QObject *watched, QEvent *event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    place();
  return QWidget::eventFilter(watched, event);
}

void ToastView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity());
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parentWidget() ? parentWidget() : this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x3A, 0x3A, 0x3C, 250));
  painter.drawRoundedRect(QRectF(rect()), u.r(12), u.r(12));

  const qreal icon = u.w(20);
  const QRectF mark(u.w(14), (height() - icon) / 2.0, icon, icon);
  const QColor color = iconColor(_type);
  const QPointF c = mark.center();
  const qreal k = icon / 20.0;
  switch (_type) {
    case ToastType::success: {
      painter.setPen(QPen(color, 2 * k));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(mark.adjusted(k, k, -k, -k));
      QPainterPath tick;
      tick.moveTo(c + QPointF(-4.5, 0.5) * k);
      tick.lineTo(c + QPointF(-1.2, 3.8) * k);
      tick.lineTo(c + QPointF(4.5, -3.2) * k);
      painter.setPen(QPen(color, 2 * k, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.drawPath(tick);
      break;
    }
    case ToastType::error:
      painter.setPen(QPen(color, 2 * k));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(mark.adjusted(k, k, -k, -k));
      painter.setPen(QPen(color, 2 * k, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(c + QPointF(-3.5, -3.5) * k, c + QPointF(3.5, 3.5) * k);
      painter.drawLine(c + QPointF(3.5, -3.5) * k, c + QPointF(-3.5, 3.5) * k);
      break;
    case ToastType::progress:
      break;  // the spinner draws itself
    case ToastType::info:
      painter.setBrush(color);
      painter.setPen(Qt::NoPen);
      painter.drawEllipse(mark);
      painter.setPen(QPen(Qt::white, 2 * k, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(c + QPointF(0, -0.5) * k, c + QPointF(0, 4.5) * k);
      painter.drawPoint(c + QPointF(0, -4) * k);
      break;
  }

  const QFont font = toastFont(u);
  painter.setFont(font);
  painter.setPen(Qt::white);
  const QFontMetrics metrics(font);
  const QRect box = textRect(width());
  int y = box.top();
  for (const QString &line : shownLines()) {
    painter.drawText(QRect(box.left(), y, box.width(), metrics.lineSpacing()),
                     Qt::AlignLeft | Qt::AlignVCenter, line);
    y += metrics.lineSpacing();
  }
}
