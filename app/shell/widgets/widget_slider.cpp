/*
 * Ties a draggable track and a number box to one text, which lives in the caller's model or,
 * without one, in the box. Dragging, Enter and focus loss pass through slider_rules, which turns a
 * position or a typed text into an Outcome; apply stores its text, then reports its number. The
 * stored text comes back through modelChanged, which refreshes the box and moves the fill. Typing
 * reaches the model without a report, so the number goes out at the commit.
 */
#include "shell/widgets/widget_slider.h"

#include "core/text_model.h"
#include "shell/widgets/filter_validator.h"
#include "shell/widgets/input_filters.h"
#include "shell/widgets/ui_style.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace ui_widgets {

WidgetSlider::WidgetSlider(Params params, QWidget *parent)
    : QWidget(parent),
      _params(std::move(params)),
      _isInt(slider_rules::isIntStep(_params.step)),
      _box(new QLineEdit(this)),
      _model(_params.controller) {
  setFixedSize(Width, Height);
  setCursor(_params.disabled ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
  _justTypedTimer.setSingleShot(true);
  _justTypedTimer.setInterval(JustTypedMs);
  connect(&_fill, &ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));

  _box->setGeometry(BoxLeft, BoxTop, BoxWidth, BoxHeight);
  _box->setFrame(false);
  _box->setFont(uiFont(14));
  _box->setTextMargins(4, 0, 0, 0);
  _box->setCursor(cursor());
  const QColor textColor = activeWhite(_params.active);
  _box->setStyleSheet(
      QStringLiteral("QLineEdit { background: transparent; border: none; color: rgba(%1,%2,%3,%4); }")
          .arg(textColor.red())
          .arg(textColor.green())
          .arg(textColor.blue())
          .arg(textColor.alpha()));
  _box->setMaxLength(slider_rules::boxMaxLength(_isInt));
  _box->setValidator(new FilterValidator(_box, {[isInt = _isInt](const QString &old, const QString &next) {
                                           return slider_rules::boxEdit(isInt, old, next);
                                         }}));
  _box->installEventFilter(this);
  if (_params.disabled) {
    // Neither typing nor a commit reaches a disabled control.
    _box->setFocusPolicy(Qt::NoFocus);
    _box->setReadOnly(true);
  }
  // textEdited fires for the user's typing but not for setText, so modelChanged can write to the
  // box without starting a loop.
  connect(_box, &QLineEdit::textEdited, this, [this](const QString &t) {
    if (_model) {
      _model->setText(t);
    }
  });
  connect(_box, &QLineEdit::returnPressed, this, &WidgetSlider::typedCommit);
  if (_model) {
    connect(_model, &TextModel::textChanged, this, &WidgetSlider::modelChanged);
  }
  _box->setText(text());
  _fill.setValue(slider_rules::filledWidth(text(), range()));
}

QString WidgetSlider::text() const {
  // _model is a QPointer and reads as null once the model is destroyed; the box then holds the
  // value.
  return _model ? _model->text() : _box->text();
}

void WidgetSlider::modelChanged() {
  // Rewriting the same text would throw the cursor to the end while the user types.
  if (_box->text() != text()) {
    _box->setText(text());
  }
  const qreal target = slider_rules::filledWidth(text(), range());
  // Within 200 ms of a commit from the box the fill glides; otherwise it jumps, which keeps it
  // with the pointer during a drag.
  if (isJustTyped()) {
    _fill.animateTo(target, FillAnimationMs, easeInOutQuint());
  } else {
    _fill.setValue(target);
  }
  update();
}

void WidgetSlider::apply(const slider_rules::Outcome &outcome) {
  if (_model) {
    _model->setText(outcome.text);
  } else {
    _box->setText(outcome.text);
    modelChanged();
  }
  report(outcome.reported);
}

void WidgetSlider::report(double value) {
  if (auto onChanged = _params.onChanged) {
    onChanged(value);
  }
}

void WidgetSlider::markJustTyped() {
  _justTypedTimer.start();
}

void WidgetSlider::typedCommit() {
  if (_params.disabled) {
    return;
  }
  // Started before apply, because the refresh that apply sets off asks isJustTyped.
  markJustTyped();
  apply(slider_rules::typedCommit(text(), range()));
  // Moving the focus off the box makes eventFilter call focusLost, which commits and reports once
  // more on the text stored here.
  if (_params.nextFocus) {
    _params.nextFocus->setFocus(Qt::TabFocusReason);
  } else {
    _box->clearFocus();
  }
}

void WidgetSlider::focusLost() {
  if (_params.disabled) {
    return;
  }
  markJustTyped();
  apply(slider_rules::focusLossCommit(text(), range()));
}

bool WidgetSlider::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _box) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      if (_params.disabled) {
        return true;  // a disabled control ignores the pointer
      }
      if (event->type() == QEvent::MouseButtonPress) {
        report(slider_rules::clickReport(text(), range()));
      }
    } else if (event->type() == QEvent::FocusOut && !_box->hasFocus()) {
      // Let the box finish its own focus handling first.
      const bool handled = QWidget::eventFilter(watched, event);
      // Not reached while the box still has the focus, as when its context menu opens.
      focusLost();
      return handled;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void WidgetSlider::mousePressEvent(QMouseEvent *event) {
  const QPointF pos = event->position();
  // The area spans 26 to 226 across and 18 to 37 down; a press at 126 goes on as 100, half the
  // track.
  const QRectF pressArea(TrackLeft, TrackTop, TrackWidth, PressHeight);
  if (_params.disabled || event->button() != Qt::LeftButton || !pressArea.contains(pos)) {
    event->ignore();
    return;
  }
  _dragging = true;
  apply(slider_rules::press(pos.x() - TrackLeft, range()));
}

void WidgetSlider::mouseMoveEvent(QMouseEvent *event) {
  if (!_dragging || _params.disabled) {
    return;
  }
  // Qt keeps sending moves here while the button is held, so the position may be below 0 or above
  // 200.
  apply(slider_rules::drag(event->position().x() - TrackLeft, range()));
}

void WidgetSlider::mouseReleaseEvent(QMouseEvent *event) {
  Q_UNUSED(event);
  _dragging = false;
}

void WidgetSlider::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool bright = _params.active;
  const QRectF bar(TrackLeft, TrackTop + 4.5, TrackWidth, 11);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(colors::sliderTrack));
  p.drawRect(bar);
  const qreal filled = filledWidth();
  p.setBrush(QColor::fromRgba(bright ? colors::sliderFill : colors::sliderFillDim));
  p.drawRect(QRectF(bar.left(), bar.top(), filled, bar.height()));
  p.setBrush(bright ? QColor(Qt::white) : QColor::fromRgba(colors::sliderThumbDim));
  // With 100 pixels filled the thumb covers 126 to 132; at the full 200 it stands past the bar's
  // end, from 226 to 232.
  p.drawRect(QRectF(bar.left() + filled, TrackTop, 6, 19));
  // The line edit's own background is transparent, so its face is painted here, beneath it.
  p.setBrush(QColor::fromRgba(colors::fieldBack));
  p.drawRoundedRect(QRectF(BoxLeft, BoxTop, BoxWidth, BoxHeight), 5, 5);
}

}  // namespace ui_widgets
