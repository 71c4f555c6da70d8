/*
 * Shows a row of chips that scrolls sideways without visible scroll bars and brings the selected
 * chip into view. Each setItems call rebuilds the row; a reveal it asks for is put off to a
 * scheduled frame or a later event-loop pass, and the first one waits until the strip is shown.
 * That first reveal jumps, while later ones caused by a changed count or selection animate, with
 * the animation's values driving the horizontal scroll bar.
 */
#include "mobile_label_editor_pages/panels/linker_chip_strip.h"

#include "mobile_label_editor/mobile_editor_screen.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/layout_clear.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The usual ease-out: a cubic Bezier through (0.25, 0.1) and (0.25, 1.0).
QEasingCurve chipStripEaseOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
  return curve;
}

}  // namespace

LinkerChipStrip::LinkerChipStrip(std::weak_ptr<FrameScheduler> frameScheduler, QWidget *parent)
    : QScrollArea(parent), _frameScheduler(std::move(frameScheduler)) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  viewport()->setAutoFillBackground(false);
  viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
  _content = new QWidget;
  _content->setObjectName(QStringLiteral("linkerChipStripContent"));
  _content->setStyleSheet(QStringLiteral("#linkerChipStripContent { background: transparent; }"));
  _row = new QHBoxLayout(_content);
  _row->setContentsMargins(0, 0, 0, 0);
  _row->setSpacing(0);
  setWidget(_content);
  _scroll = new ui_widgets::ClockAnimation(0, this);
  connect(_scroll, &ui_widgets::ClockAnimation::valueChanged, this,
          [this](qreal value) { horizontalScrollBar()->setValue(int(std::lround(value))); });
}

LinkerChipStrip::~LinkerChipStrip() = default;

void LinkerChipStrip::setItems(int itemCount, int selectedIndex, qreal spacing,
                               const ItemBuilder &itemBuilder) {
  itemCount = std::max(0, itemCount);
  // Compared before the fields are overwritten. A rebuild with the same count and selection
  // replaces the chips but asks for no reveal.
  const bool changed = itemCount != _itemCount || selectedIndex != _selectedIndex;
  const bool first = !_built;
  _built = true;
  _itemCount = itemCount;
  _selectedIndex = selectedIndex;

  ui_widgets::clearLayout(_row);
  // The list grows but never shrinks; clearing every entry makes chip() return null for indexes
  // past the present count.
  if (int(_keys.size()) < itemCount) {
    _keys.resize(std::size_t(itemCount));
  }
  for (auto &key : _keys) {
    key = nullptr;
  }
  for (int i = 0; i < itemCount; ++i) {
    if (i > 0) {
      _row->addSpacing(int(std::lround(spacing)));
    }
    QWidget *built = itemBuilder ? itemBuilder(i) : nullptr;
    // An empty widget stands in when the builder gives none, so each index still has a chip.
    if (!built) {
      built = new QWidget;
    }
    _keys[std::size_t(i)] = built;
    _row->addWidget(built);
  }
  _row->addStretch(1);

  if (first) {
    // The first reveal waits until the strip is on screen, when its chips have places.
    _firstRevealPending = true;
    if (isVisible()) {
      _firstRevealPending = false;
      scheduleReveal(false);
    }
  } else if (changed) {
    scheduleReveal(true);
  }
}

QWidget *LinkerChipStrip::chip(int index) const {
  if (index < 0 || index >= int(_keys.size())) {
    return nullptr;
  }
  return _keys[std::size_t(index)];
}

void LinkerChipStrip::showEvent(QShowEvent *event) {
  QScrollArea::showEvent(event);
  if (_firstRevealPending) {
    _firstRevealPending = false;
    scheduleReveal(false);
  }
}

void LinkerChipStrip::resizeEvent(QResizeEvent *event) {
  // A running animation is left to finish, since a jump here would compete with it for the scroll
  // bar.
  QScrollArea::resizeEvent(event);
  // A strip laid out anew (the panel around it settling) keeps the selected chip in view.
  if (_built && !_firstRevealPending && isVisible() && !isAnimating()) {
    revealSelected(false);
  }
}

bool LinkerChipStrip::isAnimating() const {
  return _scroll->isRunning();
}

int LinkerChipStrip::scrollOffset() const {
  return horizontalScrollBar()->value();
}

void LinkerChipStrip::scheduleReveal(bool animate) {
  // The scheduler may run the callback after the strip is gone, so it holds a guarded pointer and
  // checks it first.
  QPointer<LinkerChipStrip> self(this);
  auto run = [self, animate] {
    if (self && self->isVisible()) {
      self->revealSelected(animate);
    }
  };
  if (auto scheduler = _frameScheduler.lock()) {
    scheduler->postFrame(run);
    scheduler->requestFrame();
  } else {
    QTimer::singleShot(0, this, run);
  }
}

void LinkerChipStrip::revealSelected(bool animate) {
  if (_selectedIndex < 0 || _selectedIndex >= _itemCount) {
    return;
  }
  QWidget *target = chip(_selectedIndex);
  if (!target || !target->isVisible()) {
    return;
  }
  // The layout of the new chips first, so their positions and the scroll range are
  // current (the scroll area updates its range when its content is resized).
  _content->layout()->activate();
  _content->resize(std::max(viewport()->width(), _content->sizeHint().width()), viewport()->height());
  QScrollBar *bar = horizontalScrollBar();
  const int viewWidth = viewport()->width();
  const int p = bar->value();
  const int leading = target->x();
  // The smallest offset that shows the chip's right edge. In a view 300 wide, a chip at 350 that
  // is 80 wide gives 130: from 0 the strip scrolls to 130, from 200 it stays, and from 400 it goes
  // back to 350.
  const int trailing = target->x() + target->width() - viewWidth;
  int to = p;
  if (leading < p) {
    to = leading;
  } else if (trailing > p) {
    to = trailing;
  }
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  to = std::clamp(to, bar->minimum(), std::max(bar->minimum(), bar->maximum()));
  if (std::abs(to - p) < 0.5) {
    return;
  }
  if (animate) {
    // The bar can move without the animation, by a swipe for instance, so the animation first
    // takes over the bar's present position.
    _scroll->setValue(p);
    _scroll->animateTo(to, kRevealMs, chipStripEaseOut());
  } else {
    _scroll->setValue(to);
    // Set directly as well, so the jump does not depend on the animation reporting a changed
    // value.
    bar->setValue(to);
  }
}
