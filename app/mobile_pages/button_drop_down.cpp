/*
 * Draws a compact drop-down button and opens its list as a separate widget on the root layer. A
 * left release on the button starts showDropdown(), a coroutine that tells the host, waits,
 * scrolls the page if the list would end too low, and then calls showList(). The list covers the
 * layer, turns a press and release into a row or a dismissal, and reports a row through the
 * callback. Because the button may be deleted during the waits or while the list is open, it is
 * reached through a QPointer.
 */
#include "mobile_pages/button_drop_down.h"

#include "core/clock.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/escape_closes.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <memory>

namespace {

const QString kArrow = QStringLiteral("assets/dropDownArrowDown.svg");

QEasingCurve dropDownEaseInOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
  return curve;
}

// Falls back to the button's own window when there is no overlay root. The list's parent and the
// coordinates mapped for it both come from here, so they belong to the same widget.
QWidget *rootLayer(const QWidget *button) {
  if (QWidget *root = shell::overlay_host::root())
    return root;
  return button->window();
}

// The open list: a transparent cover of the root layer with the rows' panel; a pick
// or a press and release outside closes it.
class DropDownList : public QWidget {
 public:
  DropDownList(QWidget *layer, QRect panel, QStringList items, qreal itemHeight, QFont font,
               std::function<void(int)> onPick)
      : QWidget(layer),
        _panel(panel),
        _items(std::move(items)),
        _itemHeight(itemHeight),
        _font(std::move(font)),
        _onPick(std::move(onPick)) {
    setObjectName(QStringLiteral("buttonDropDownList"));
    setGeometry(layer->rect());
    // A child added to a parent that is already visible stays hidden until shown, and raise() puts
    // it above its siblings.
    show();
    raise();
  }
  QRect panel() const { return _panel; }

 protected:
  // Gives -1 outside the panel. With rows of 35, a point 80 below the panel's top is in row 2 (80
  // / 35 = 2.28). An empty list has a panel of no height, so it leaves before the clamp, whose
  // upper bound would be -1.
  int rowAt(const QPoint &at) const {
    if (!_panel.contains(at))
      return -1;
    return std::clamp(static_cast<int>((at.y() - _panel.top()) / _itemHeight), 0,
                      static_cast<int>(_items.size()) - 1);
  }
  void mousePressEvent(QMouseEvent *event) override {
    _tap.press(!_panel.contains(event->position().toPoint()), event->button() == Qt::LeftButton,
               rowAt(event->position().toPoint()));
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() != Qt::LeftButton)
      return;
    const auto result =
        _tap.release(!_panel.contains(event->position().toPoint()), rowAt(event->position().toPoint()));
    // The gesture was neither a pick nor a dismissal, so the list stays open.
    if (result.outcome == ui_widgets::MenuTap::Outcome::None)
      return;
    // The callback is copied and the list hidden before the call, so whatever the callback does,
    // it finds the list closed. deleteLater() leaves this object alive until control is back in
    // the event loop.
    auto onPick = _onPick;
    hide();
    deleteLater();
    if (result.outcome == ui_widgets::MenuTap::Outcome::Pick && onPick)
      onPick(result.row);
  }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(ui_widgets::colors::menuBack));
    painter.drawRoundedRect(QRectF(_panel), 8, 8);
    painter.setFont(_font);
    painter.setPen(Qt::white);
    for (int i = 0; i < _items.size(); ++i) {
      const QRectF row(_panel.left(), _panel.top() + i * _itemHeight, _panel.width(), _itemHeight);
      painter.drawText(row.adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, _items.at(i));
    }
  }

 private:
  QRect _panel;
  QStringList _items;
  qreal _itemHeight;
  QFont _font;
  std::function<void(int)> _onPick;
  ui_widgets::MenuTap _tap;
};

}  // namespace

// The selected width has to be computed before sizeHint(), which builds the fixed size from it.
ButtonDropDown::ButtonDropDown(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)) {
  setCursor(Qt::PointingHandCursor);
  calculateMaxWidth();
  calculateSelectedWidth();
  setFixedSize(sizeHint());
}

// The list is a child of the layer, not of the button, so it would outlive the button if it were
// not deleted here.
ButtonDropDown::~ButtonDropDown() {
  if (_list)
    _list->deleteLater();
}

QFont ButtonDropDown::itemFont() const {
  QFont font(QStringLiteral("Inter"));
  // setPixelSize() needs a value above zero, so a very small scale is held at 1.
  font.setPixelSize(std::max(1, qRound(ui_widgets::DesignUnits::of(this).sp(14))));
  return font;
}

qreal ButtonDropDown::measure(const QString &text) const {
  return QFontMetricsF(itemFont()).horizontalAdvance(text);
}

qreal ButtonDropDown::calculateMaxWidth() {
  qreal widest = 0;
  for (const QString &item : _options.items)
    widest = std::max(widest, measure(item));
  _maxWidth = widest + ui_widgets::DesignUnits::of(this).w(40);
  return _maxWidth;
}

QString ButtonDropDown::shownText() const {
  // A negative index shows the first item; an index past the end, or an empty list, gives an empty
  // text.
  const int index = _options.selectedIndex < 0 ? 0 : _options.selectedIndex;
  return index < _options.items.size() ? _options.items.at(index) : QString();
}

qreal ButtonDropDown::calculateSelectedWidth() {
  _selectedWidth = measure(shownText()) + ui_widgets::DesignUnits::of(this).w(33);
  return _selectedWidth;
}

QSizeF ButtonDropDown::buttonSize() const {
  return QSizeF(_selectedWidth, ui_widgets::DesignUnits::of(this).h(35));
}

QSize ButtonDropDown::sizeHint() const {
  const qreal gap = _options.trailingGap ? ui_widgets::DesignUnits::of(this).w(8) : 0;
  const QSizeF button = buttonSize();
  return QSize(qCeil(button.width() + gap), qCeil(button.height()));
}

// Does not call onSelected, so a caller may use it inside that callback. The button's width
// follows its text, so the size is fixed anew.
void ButtonDropDown::setSelectedIndex(int index) {
  _options.selectedIndex = index;
  calculateSelectedWidth();
  setFixedSize(sizeHint());
  update();
}

void ButtonDropDown::resizeEvent(QResizeEvent *) {}

void ButtonDropDown::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
  const QRectF button(QPointF(0, 0), buttonSize());
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(ui_widgets::colors::fieldBack));
  painter.drawRoundedRect(button, u.r(6), u.r(6));
  // Set after the background is drawn, so a placeholder dims the text and the arrow but not the
  // box.
  if (isPlaceholder())
    painter.setOpacity(0.5);
  const qreal arrow = u.w(12);
  // The margins 10 and 11 and the arrow's 12 add up to the 33 that calculateSelectedWidth() adds,
  // which leaves the text its measured width. Change one and the other has to follow.
  const QRectF text(button.left() + u.w(10), 0, button.width() - u.w(10) - arrow - u.w(11), button.height());
  painter.setFont(itemFont());
  painter.setPen(Qt::white);
  painter.drawText(text, Qt::AlignCenter, shownText());
  ui_widgets::paintIcon(painter, kArrow,
                        QRectF(button.right() - arrow - u.w(9), (button.height() - arrow) / 2, arrow, arrow),
                        Qt::white);
}

void ButtonDropDown::mouseReleaseEvent(QMouseEvent *event) {
  // The release also arrives here when the pointer was dragged off the button, hence the test of
  // the position. The returned task is dropped: a QCoro coroutine starts at the call and runs on
  // without it.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    showDropdown();
}

QCoro::Task<> ButtonDropDown::showDropdown() {
  // The button may be deleted during either wait, so self is tested after each one before a member
  // is touched.
  QPointer<ButtonDropDown> self = this;
  if (!isVisible())
    co_return;
  QWidget *layer = rootLayer(this);
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
  const int screenHeight = layer->height();
  const int top = mapTo(layer, QPoint(0, 0)).y();
  update();
  if (_options.dropdownHost)
    _options.dropdownHost->updateDropdownState(true);
  co_await core::clock().delay(OpenDelayMs);
  if (!self)
    co_return;
  // The extra row leaves room for the button itself. With the button at 600, five rows of 35, a
  // layer 844 high and u.h(80) equal to 80, the list ends at 810 against a limit of 764, so the
  // page scrolls by 46 + 16 = 62.
  const qreal listBottom = top + self->_options.itemHeight * (self->_options.items.size() + 1);
  const qreal limit = screenHeight - u.h(80);
  QScrollArea *scroll = self->_options.scrollController;
  if (listBottom > limit && scroll && scroll->widget()) {
    QScrollBar *bar = scroll->verticalScrollBar();
    // The shared pointer lives in the coroutine's frame, which keeps the animation alive through
    // the wait below.
    auto animation = std::make_shared<ui_widgets::ClockAnimation>(bar->value());
    QPointer<QScrollBar> target = bar;
    QObject::connect(animation.get(), &ui_widgets::ClockAnimation::valueChanged, bar, [target](qreal value) {
      if (target)
        target->setValue(qRound(value));
    });
    const int end = qRound(bar->value() + (listBottom - limit) + 16);
    animation->animateTo(end, ScrollMs, dropDownEaseInOut());
    co_await core::clock().delay(ScrollMs);
    if (!self)
      co_return;
    // Sets the end position outright, whether or not the last animation step has arrived. The
    // scroll bar limits it to its own range, so a page too short to scroll that far stops at its
    // end.
    if (target)
      target->setValue(end);
  }
  self->showList();
}

void ButtonDropDown::showList() {
  QWidget *layer = rootLayer(this);
  // A list still open from an earlier call is removed first, as _list can track just one.
  if (_list)
    _list->deleteLater();
  // Mapped again here because the page may have scrolled since showDropdown() measured the button.
  const QPoint at = mapTo(layer, QPoint(0, 0));
  const int width = qCeil(std::max(_maxWidth, buttonSize().width()));
  const int height = qCeil(_options.itemHeight * _options.items.size());
  const int buttonHeight = qCeil(buttonSize().height());
  // Under the button when it fits, else above it.
  int y = at.y() + buttonHeight;
  if (y + height > layer->height())
    y = std::max(0, at.y() - height);
  // Lines up the right edges: a button at 300 that is 60 wide with a list 120 wide puts the list
  // at 240. The clamp then keeps it inside the layer, or at 0 when the list is wider than the
  // layer.
  const int x =
      std::clamp(at.x() + qRound(buttonSize().width()) - width, 0, std::max(0, layer->width() - width));
  QPointer<ButtonDropDown> self = this;
  _list = new DropDownList(layer, QRect(x, y, width, height), _options.items, _options.itemHeight, itemFont(),
                           [self](int index) {
                             // A pick after the button is gone is dropped. The index is passed on
                             // but not stored; the selection changes when the caller sets it.
                             if (self && self->_options.onSelected)
                               self->_options.onSelected(index);
                           });
  // One Escape closes the list, never the page under it.
  QPointer<QWidget> list = _list;
  ui_widgets::closeOnEscape(_list, [list] {
    if (list) {
      // Hidden at once, since deleteLater() takes effect only when the event loop runs again.
      list->hide();
      list->deleteLater();
    }
  });
}
