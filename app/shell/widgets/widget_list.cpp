/*
 * Shows one item of a list on a small painted face and opens a drop-down over it on a click.
 * _selected is the source: derive turns it into the shown text and the flags, and setParams, open,
 * picked and painting each run it. A pick comes back through the list's callback to picked, which
 * stores the index before the owner's callback hears of it. The open list belongs to a slot built
 * on the window, which this field owns.
 */
#include "shell/widgets/widget_list.h"

#include "shell/widgets/icon_asset.h"
#include "shell/widgets/overlay_slot.h"
#include "shell/widgets/overlays_dropdown.h"
#include "shell/widgets/ui_style.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace ui_widgets {

WidgetList::WidgetList(Params params, QWidget *parent) : QWidget(parent) {
  setParams(std::move(params));
}

WidgetList::~WidgetList() = default;

void WidgetList::setParams(Params params) {
  _params = std::move(params);
  _selected = _params.selectedIndex.value_or(0);
  setFixedSize(qRound(_params.width.value_or(DefaultWidth)), Height);
  setCursor(_params.disabled ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
  derive();
  update();
}

void WidgetList::derive() {
  if (_params.items.isEmpty()) {
    // Nothing to choose: an empty face that opens nothing.
    _selected = 0;
    _displayText.clear();
    _flags.clear();
    return;
  }
  if (_selected < 0) {
    qWarning().noquote() << "WidgetList: selected index" << _selected << "is not an item";
    return;  // the field keeps what it showed
  }
  // An index past the end, as after the items were shortened, falls back to the first item.
  if (_selected >= _params.items.size()) {
    _selected = 0;
  }
  _displayText = _params.items[_selected];
  _flags = QList<bool>(_params.items.size(), false);
  _flags[_selected] = true;
}

OverlayDropdown *WidgetList::openList() const {
  return _slot ? qobject_cast<OverlayDropdown *>(_slot->element()) : nullptr;
}

void WidgetList::report(int index, const QString &value) {
  // A copy is called, since the callback may call setParams and so replace the stored function
  // while it runs.
  if (auto onChanged = _params.onChanged) {
    onChanged(index, value, _params.tag);
  }
}

void WidgetList::open() {
  if (_params.disabled || _params.items.isEmpty() || !window()) {
    return;
  }
  derive();
  // The owner's callback may delete this field, so that is checked before a member is touched
  // again.
  QPointer<WidgetList> self(this);
  report(_selected, QString::fromLatin1(OpeningValue));
  if (!self) {
    return;
  }
  const QPoint corner = mapTo(window(), QPoint(0, 0));
  // Assigning a new slot destroys the one from the previous opening. The list below gets a raw
  // pointer to it, so the slot has to exist first.
  _slot = std::make_unique<WindowOverlaySlot>(window());
  auto list =
      std::make_unique<OverlayDropdown>(OverlayDropdown::Params{.selectedFlags = _flags,
                                                                .items = _params.items,
                                                                .selectedText = _displayText,
                                                                .onPressed =
                                                                    [self](int i) {
                                                                      if (self) {
                                                                        self->picked(i);
                                                                      }
                                                                    },
                                                                .overlayControllers = _slot.get(),
                                                                .left = qreal(corner.x()),
                                                                .top = qreal(corner.y()),
                                                                .width = _params.width.value_or(DefaultWidth),
                                                                .height = _params.listHeight});
  _slot->showOverlay(std::move(list));
}

void WidgetList::picked(int index) {
  // Checked against the present items, as setParams may have replaced them since the list was
  // opened.
  if (index < 0 || index >= _params.items.size()) {
    return;
  }
  _selected = index;
  derive();
  update();
  report(index, _params.items[index]);
}

void WidgetList::mouseReleaseEvent(QMouseEvent *event) {
  // A release outside the field cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    open();
  }
}

QRectF WidgetList::arrowBox() const {
  // At the default width of 206 the arrow runs from 177 to 187 across and from 7 to 17 down.
  return QRectF(width() - Inset - 10, (Height - 10) / 2.0, 10, 10);
}

QRectF WidgetList::textBox() const {
  // With the arrow at 177 the text gets 177 - 19 - 4 = 154 pixels.
  return QRectF(Inset, 0, arrowBox().left() - Inset - 4, Height);
}

qreal WidgetList::widthFor(const QStringList &items, qreal atLeast) {
  // This has to stay the font that shownText and paintEvent use, or the measured width would not
  // match the painted text.
  const QFontMetricsF metrics(uiFont(12));
  qreal widest = 0;
  for (const QString &item : items) {
    widest = std::max(widest, metrics.horizontalAdvance(item));
  }
  // The text box runs from the left inset to 4 px before the 10 px arrow and its inset.
  return std::max(atLeast, std::ceil(Inset + widest + 1 + 4 + 10 + Inset));
}

QString WidgetList::shownText() const {
  return QFontMetricsF(uiFont(12)).elidedText(_displayText, Qt::ElideRight, textBox().width());
}

void WidgetList::paintEvent(QPaintEvent *) {
  derive();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(colors::fieldBack));
  p.drawRoundedRect(QRectF(rect()), 2, 2);
  const QColor content = activeWhite(_params.active);
  const QRectF arrow = arrowBox();
  p.setFont(uiFont(12));
  p.setPen(content);
  p.drawText(textBox(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
  paintIcon(p, QStringLiteral("assets/sidebar/arrow.svg"), arrow, content);
}

}  // namespace ui_widgets
