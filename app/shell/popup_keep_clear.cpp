/*
 * Keeps a shared list of views that a pop-up should not cover and works out a place for the pop-up
 * beside them. Changes to the list are announced by a signal, while placeClear works from the
 * rectangles it is given.
 */
#include "shell/popup_keep_clear.h"

#include <algorithm>

namespace {
constexpr qreal kGap = 10;
}  // namespace

PopupKeepClear &PopupKeepClear::instance() {
  static PopupKeepClear keepClear;
  return keepClear;
}

void PopupKeepClear::keep(QWidget *widget) {
  // Entries of destroyed widgets have turned null and are dropped here.
  _widgets.removeAll(nullptr);
  if (!widget || _widgets.contains(widget))
    return;
  _widgets.append(widget);
  emit changed();
}

void PopupKeepClear::release(QWidget *widget) {
  if (widget && _widgets.removeAll(widget) > 0)
    emit changed();
}

QList<QRectF> PopupKeepClear::rectsIn(const QWidget *in) const {
  QList<QRectF> rects;
  if (!in)
    return rects;
  for (const QPointer<QWidget> &widget : _widgets) {
    if (!widget || !widget->isVisible() || widget->window() != in->window())
      continue;
    rects.append(QRectF(QRect(
        widget->mapTo(in->window(), QPoint(0, 0)) - in->mapTo(in->window(), QPoint(0, 0)), widget->size())));
  }
  return rects;
}

QRectF PopupKeepClear::placeClear(const QRectF &wanted, const QList<QRectF> &clear, const QRectF &area) {
  QRectF card = wanted;
  // Each move clears one view; a place is found within as many moves as there are views.
  for (qsizetype move = 0; move <= clear.size(); ++move) {
    const auto met =
        std::find_if(clear.begin(), clear.end(), [&](const QRectF &r) { return r.intersects(card); });
    if (met == clear.end())
      return card;
    // For a card 130 high in an area from 0, a view with top 400 gives 400 - 10 - 130 = 260, so
    // the card goes above it; a top of 100 gives -40, so it goes to the left.
    if (met->top() - kGap - card.height() >= area.top())
      card.moveBottom(met->top() - kGap);
    else
      card.moveRight(met->left() - kGap);
    if (card.left() < area.left() || card.top() < area.top())
      break;
  }
  return wanted;
}
