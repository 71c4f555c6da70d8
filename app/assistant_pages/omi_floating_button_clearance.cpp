/*
 * Finds a resting corner that keeps a floating shape off a window's controls, and reports when
 * those controls may have changed. controlRects gathers the visible control areas in window
 * coordinates, and clearSpot tests candidate corners against them, nearest first. The watch holds
 * no geometry: it merges bursts of show and hide events into one signal, after which its receiver
 * can run the search again.
 */
#include "assistant_pages/omi_floating_button_clearance.h"

#include "core/clock.h"
#include "shell/widgets/control_areas.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace omi_floating_button {

// Visibility is not tested here; controlRects filters hidden widgets before it asks.
bool isControl(const QWidget *widget) {
  if (!widget->isEnabled()) {
    return false;
  }
  if (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget) ||
      qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
      qobject_cast<const QComboBox *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
      qobject_cast<const QPlainTextEdit *>(widget) || widget->inherits("ui_widgets::FocusableControl")) {
    return true;
  }
  // cursor() falls back to the parent's cursor when none is set, so without this test plain
  // children of a clickable widget would count as well.
  if (!widget->testAttribute(Qt::WA_SetCursor)) {
    return false;
  }
  const Qt::CursorShape shape = widget->cursor().shape();
  return shape == Qt::PointingHandCursor || shape == Qt::IBeamCursor;
}

QList<QRect> controlRects(const QWidget *window, const QWidget *except) {
  QList<QRect> rects;
  if (!window) {
    return rects;
  }
  auto addSeen = [&](const QWidget *widget, QRect seen) {
    // Moves the rectangle up one parent at a time and clips it there. A 100 px wide button at x
    // 350 in a 400 px panel keeps 50 px; with the panel at x 500 it ends at x 850.
    for (const QWidget *w = widget; w != window && !seen.isEmpty(); w = w->parentWidget()) {
      seen.translate(w->pos());
      seen &= w->parentWidget()->rect();
    }
    if (!seen.isEmpty()) {
      rects.append(seen);
    }
  };
  for (const QWidget *widget : window->findChildren<QWidget *>()) {
    if (widget->isWindow() || !widget->isVisibleTo(window)) {
      continue;
    }
    if (except && (widget == except || except->isAncestorOf(widget))) {
      continue;
    }
    if (isControl(widget)) {
      addSeen(widget, widget->rect());
    }
    for (const QRect &area : ui_widgets::controlAreas(widget)) {
      addSeen(widget, area);
    }
  }
  return rects;
}

QPointF clearSpot(QPointF anchor, QSizeF shape, bool fixedX, double leftmost, const QList<QRect> &controls) {
  constexpr int kStep = 10;
  auto covers = [&](QPointF corner) {
    const QRect spot = QRectF(corner, shape).toAlignedRect();
    return std::any_of(controls.begin(), controls.end(), [&](const QRect &r) { return r.intersects(spot); });
  };
  if (!covers(anchor)) {
    return anchor;
  }
  QList<QPointF> corners;
  // With anchor x 1060 and leftmost 600 this is 460 / 10 + 1 = 47 columns, the last one exactly at
  // 600. An anchor left of the limit still gets one column.
  const int columns = fixedX ? 1 : int(std::max(0.0, anchor.x() - leftmost)) / kStep + 1;
  const int rows = int(anchor.y()) / kStep + 1;
  corners.reserve(columns * rows);
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) {
      corners.append(anchor - QPointF(i * kStep, j * kStep));
    }
  }
  // Stable, so equal distances keep the order of insertion: 10 px up is tried before 10 px left.
  std::stable_sort(corners.begin(), corners.end(), [&](QPointF a, QPointF b) {
    const QPointF da = anchor - a;
    const QPointF db = anchor - b;
    return QPointF::dotProduct(da, da) < QPointF::dotProduct(db, db);
  });
  for (QPointF corner : corners) {
    if (!covers(corner)) {
      return corner;
    }
  }
  return anchor;
}

WindowContentWatch::WindowContentWatch(QWidget *window, const QWidget *except, QObject *parent)
    : QObject(parent), _window(window), _except(except) {
  qApp->installEventFilter(this);
}

WindowContentWatch::~WindowContentWatch() {
  qApp->removeEventFilter(this);
}

bool WindowContentWatch::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::Show && event->type() != QEvent::Hide) {
    return false;
  }
  // While a report is queued, further events are ignored, so a page showing many widgets causes
  // one signal.
  if (_queued || !_window || !watched->isWidgetType()) {
    return false;
  }
  auto *widget = static_cast<QWidget *>(watched);
  if (!_window->isAncestorOf(widget) || (_except && (widget == _except || _except->isAncestorOf(widget)))) {
    return false;
  }
  _queued = true;
  QPointer<WindowContentWatch> self(this);
  core::clock().callAfter(0, this, [self] {
    if (self) {
      // Cleared before the signal, so a show or hide caused by a receiver can queue the next
      // report.
      self->_queued = false;
      emit self->changed();
    }
  });
  return false;
}

}  // namespace omi_floating_button
