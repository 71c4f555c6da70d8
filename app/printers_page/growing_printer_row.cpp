#include "printers_page/growing_printer_row.h"

#include "core/clock.h"
#include "printers/printer_page_hooks.h"

#include <QPainter>
#include <QPointer>

namespace printers_page {

QEasingCurve GrowingPrinterRow::scaleCurve() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.06, 0.2), QPointF(0.0, 1.01), QPointF(1, 1));
  return curve;
}

GrowingPrinterRow::GrowingPrinterRow(PrinterEntry originalItem, popup_window_parts::PrinterLineLayout line,
                                     QString buildInName, bool stopWhenHidden, QWidget *parent)
    : QWidget(parent),
      _originalItem(std::move(originalItem)),
      _line(line),
      _buildInName(std::move(buildInName)),
      _stopWhenHidden(stopWhenHidden) {
  setFixedSize(sizeHint());
  _marker = new ui_widgets::WidgetButtonSingle({}, this);
  _marker->move(LeftMargin + 10, (Height - ui_widgets::WidgetButtonSingle::Size) / 2);
  _marker->hide();  // shown once the row has grown to its size
  connect(&_scale, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
  connect(&_scale, &ui_widgets::ClockAnimation::finished, this, [this] {
    if (_scale.value() >= 1) {
      _marker->show();
    }
  });
}

void GrowingPrinterRow::setMarker(const ui_widgets::WidgetButtonSingle::Params &marker) {
  _index = marker.index;
  _marker->setParams(marker);
  update();
}

void GrowingPrinterRow::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!_started) {
    _started = true;
    printer_hooks::runDetached(buildIn(), _buildInName);
  }
}

QCoro::Task<> GrowingPrinterRow::buildIn() {
  QPointer<GrowingPrinterRow> self(this);
  co_await core::clock().delay(_index * StaggerMs);
  if (!self || (_stopWhenHidden && !isVisible())) {
    co_return;
  }
  _appeared = true;
  update();
  co_await core::clock().delay(1);
  if (!self || (_stopWhenHidden && !isVisible())) {
    co_return;
  }
  _scale.animateTo(1, ScaleMs, scaleCurve());
}

void GrowingPrinterRow::paintEvent(QPaintEvent *) {
  if (!_appeared) {
    return;
  }
  QPainter painter(this);
  popup_window_parts::beginGrowingRow(painter, QRectF(LeftMargin, 0, Width, Height), _scale.value(),
                                      isTicked(), QRectF(_marker->geometry()), _marker->discColor());
  popup_window_parts::paintPrinterLine(painter, _originalItem, _line);
}

}  // namespace printers_page
