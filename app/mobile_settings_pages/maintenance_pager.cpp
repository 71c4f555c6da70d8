#include "mobile_settings_pages/maintenance_pager.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

MaintenancePager::MaintenancePager(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("maintenancePager"));
  connect(&_slide, &ui_widgets::ClockAnimation::valueChanged, this, &MaintenancePager::place);
  connect(&_slide, &ui_widgets::ClockAnimation::finished, this, [this] {
    _index = _target;
    place();
    emit settled(_index);
  });
}

void MaintenancePager::setPages(const QList<QWidget *> &pages, int index) {
  qDeleteAll(_pages);
  _pages = pages;
  for (QWidget *page : _pages) {
    page->setParent(this);
    page->show();
  }
  _index = _target = std::clamp(index, 0, std::max(0, int(_pages.size()) - 1));
  _slide.setValue(_index);
  place();
}

void MaintenancePager::animateTo(int index) {
  if (index < 0 || index >= count() || (index == _index && !_slide.isRunning())) {
    return;
  }
  _target = index;
  _slide.animateTo(index, kMoveMs, QEasingCurve::InOutCubic);
}

void MaintenancePager::place() {
  const qreal position = _slide.value();
  for (int i = 0; i < _pages.size(); ++i) {
    _pages[i]->setGeometry(int(std::lround((i - position) * width())), 0, width(), height());
  }
}

void MaintenancePager::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  place();
}

void MaintenancePager::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && !_slide.isRunning()) {
    _dragStartX = event->position().x();
    _dragStartPosition = _slide.value();
  }
  QWidget::mousePressEvent(event);
}

void MaintenancePager::mouseMoveEvent(QMouseEvent *event) {
  if (_dragStartX && width() > 0) {
    const qreal moved = (*_dragStartX - event->position().x()) / width();
    _slide.setValue(std::clamp(_dragStartPosition + moved, 0.0, qreal(std::max(0, count() - 1))));
  }
  QWidget::mouseMoveEvent(event);
}

void MaintenancePager::mouseReleaseEvent(QMouseEvent *event) {
  if (_dragStartX) {
    _dragStartX.reset();
    const qreal moved = _slide.value() - _index;
    const int next = std::abs(moved) > 0.25 ? _index + (moved > 0 ? 1 : -1) : _index;
    _target = std::clamp(next, 0, std::max(0, count() - 1));
    _slide.animateTo(_target, kMoveMs, QEasingCurve::InOutCubic);
  }
  QWidget::mouseReleaseEvent(event);
}
