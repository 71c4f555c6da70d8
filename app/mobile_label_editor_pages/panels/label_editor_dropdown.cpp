/*
 * Draws a field showing the chosen item and, on a tap, opens a list of rows in an overlay on the
 * same window. Opening computes the placement once, builds the tap layer, card and rows, and hands
 * them to the overlay slot; event filters on the field and its ancestors then keep the card at
 * that offset while the field moves. A tapped row runs the host's onChanged and closes the list,
 * but the selected index changes only when the host sets it. Taps outside, Escape, hiding and
 * destruction all end in closeDropdown.
 */
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"

#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_pages/bottom_safe_inset.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/escape_closes.h"
#include "shell/widgets/overlay_slot.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kDropdownFill(0x2B, 0x2B, 0x2B);
const QColor kDropdownListFill(0x33, 0x33, 0x33);
const QColor kDropdownFrame(0x55, 0x55, 0x55);
const QColor kDropdownDivider(0x5C, 0x5C, 0x5C);

// The full-window layer under the open list: a tap on it closes the list and reaches
// nothing below.
class DropdownTapCatcher : public QWidget {
 public:
  std::function<void()> onTapOutside;

 protected:
  void mousePressEvent(QMouseEvent *event) override {
    event->accept();
    // Runs a copy: the tap closes the list, which can destroy this layer, and the member function
    // with it, while the call is still running.
    if (auto tap = onTapOutside) {
      tap();
    }
  }
  void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
  void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
};

class DropdownListCard : public QWidget {
 public:
  using QWidget::QWidget;
  qreal radius = 6;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kDropdownFrame, 1));
    painter.setBrush(kDropdownListFill);
    // The 1-pixel pen is centred on the path; half a pixel inward keeps the frame inside the
    // widget instead of clipping its outer half.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  }
  // An ignored press would climb to the tap layer, the card's parent, and close the list.
  void mousePressEvent(QMouseEvent *event) override { event->accept(); }  // not a tap outside
};

class DropdownRow : public QWidget {
 public:
  DropdownRow(QString text, bool dividerAbove, qreal dividerHeight, QWidget *parent)
      : QWidget(parent), _text(std::move(text)), _dividerAbove(dividerAbove), _dividerHeight(dividerHeight) {
    setCursor(Qt::PointingHandCursor);
  }
  std::function<void()> onTap;
  const QString &text() const { return _text; }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    QRectF area = rect();
    if (_dividerAbove) {
      painter.fillRect(QRectF(0, 0, width(), _dividerHeight), kDropdownDivider);
      // The text is centred below the divider: in a row 41 high with a divider of 1, it gets the
      // lower 40, the same room as in the other rows.
      area.setTop(_dividerHeight);
    }
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(_text, Qt::ElideRight, width() - 8));
  }
  void mousePressEvent(QMouseEvent *event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent *event) override {
    // The release must still be over the row, so dragging off it before letting go cancels the
    // tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
      if (auto tap = onTap) {
        tap();
      }
    }
  }

 private:
  QString _text;
  bool _dividerAbove;
  qreal _dividerHeight;
};

// Starts fast and slows to a stop. This is not the curve of QEasingCurve::OutCubic, so swapping
// the two would change the motion.
QEasingCurve dropdownEaseOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  return curve;
}

}  // namespace

LabelEditorDropdown::LabelEditorDropdown(LabelEditorDropdownParams params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  setObjectName(QStringLiteral("labelEditorDropdown"));
  setCursor(Qt::PointingHandCursor);
  applyUnits();
}

LabelEditorDropdown::~LabelEditorDropdown() {
  // The open list's rows call back into this field: the list goes with it.
  closeDropdown();
}

void LabelEditorDropdown::setParams(LabelEditorDropdownParams params) {
  _params = std::move(params);
  applyUnits();
  update();
}

// Repaints the field only: the rows are made when the list opens, so new items appear in it at the
// next opening.
void LabelEditorDropdown::setItems(const QStringList &items, int selectedIndex) {
  _params.items = items;
  _params.selectedIndex = selectedIndex;
  update();
}

// An index outside the list, such as -1 for no selection, gives an empty text instead of failing
// in at().
QString LabelEditorDropdown::itemText(const QStringList &items, int index) {
  return (index >= 0 && index < items.size()) ? items.at(index) : QString();
}

QString LabelEditorDropdown::currentText() const {
  return itemText(_params.items, _params.selectedIndex);
}

// Null also while the list is closed, since closing empties the rows.
QWidget *LabelEditorDropdown::rowWidget(int index) const {
  return (index >= 0 && index < int(_rows.size())) ? _rows[std::size_t(index)].data() : nullptr;
}

QSize LabelEditorDropdown::sizeHint() const {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  return QSize(qRound(units.w(_params.width)), qRound(units.h(_params.height)));
}

// Runs again on a parent change and on show, because the units are looked up from this widget and
// can differ once it stands elsewhere. The font set here is also the one the rows take when the
// list opens.
void LabelEditorDropdown::applyUnits() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  setFixedSize(qRound(units.w(_params.width)), qRound(units.h(_params.height)));
  QFont text = font();
  // Qt accepts only pixel sizes above zero, so a very small scale still gives 1.
  text.setPixelSize(std::max(1, qRound(units.sp(14))));
  setFont(text);
}

void LabelEditorDropdown::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ParentChange) {
    applyUnits();
  }
}

void LabelEditorDropdown::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  applyUnits();
}

void LabelEditorDropdown::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  closeDropdown();  // off the screen, the list goes too
}

void LabelEditorDropdown::paintEvent(QPaintEvent *) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kDropdownFrame, 1));
  painter.setBrush(kDropdownFill);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), units.r(6), units.r(6));
  // The arrow is only on the right, but the room is taken on both sides so that the text stays
  // centred in the field.
  const qreal arrowRoom = units.w(24);
  const QRectF textArea = QRectF(rect()).adjusted(arrowRoom, 0, -arrowRoom, 0);
  painter.setPen(Qt::white);
  painter.drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(currentText(), Qt::ElideRight, int(textArea.width())));
  // The down-arrow.
  const qreal cx = width() - units.w(14);
  const qreal cy = height() / 2.0;
  // Half the arrow's width; its height is the same amount, so a half of 4.5 draws a V 9 wide and
  // 4.5 high around the centre point.
  const qreal half = units.w(4.5);
  QPainterPath arrow;
  arrow.moveTo(cx - half, cy - half / 2);
  arrow.lineTo(cx, cy + half / 2);
  arrow.lineTo(cx + half, cy - half / 2);
  painter.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), std::max<qreal>(1.2, units.w(1.5)), Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(arrow);
}

void LabelEditorDropdown::mousePressEvent(QMouseEvent *event) {
  event->accept();
}

void LabelEditorDropdown::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    toggleDropdown();
  }
}

void LabelEditorDropdown::toggleDropdown() {
  if (_isOpen) {
    closeDropdown();
  } else {
    showDropdown();
  }
}

// The flag is set last, so until the list is fully built the event filter does nothing and a row
// tap is dropped.
void LabelEditorDropdown::showDropdown() {
  if (_isOpen || !window()) {
    return;
  }
  scrollIntoView();  // not awaited: the list follows the field as it moves
  createOverlayEntry();
  _isOpen = true;
}

// May be called with no list open, as the destructor and hideEvent do; it then has nothing to take
// down. The filters and the pointers into the list go first, so nothing here still refers to the
// card when the overlay is dropped.
void LabelEditorDropdown::closeDropdown() {
  watchAncestors(false);
  _rows.clear();
  _card = nullptr;
  _scroll = nullptr;
  if (_overlay) {
    _overlay->hideOverlay();
    _overlay.reset();
  }
  _isOpen = false;
}

void LabelEditorDropdown::createOverlayEntry() {
  QWidget *screen = window();
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  // Rows are as high as the field itself, so the list follows any change to the field's height at
  // its next opening.
  const qreal rowHeight = height();
  const qreal dividerHeight = units.h(1);
  const QPoint fieldTop = mapTo(screen, QPoint(0, 0));
  const int itemCount = int(_params.items.size());
  const bool hasDivider = _params.dividerIndex.has_value();
  // Computed once per opening from the field's place in the window; followField reuses the
  // height-independent offset and does not choose a side again.
  _placement = label_editor_dropdown_placement::place({
      .itemCount = itemCount,
      .rowHeight = rowHeight,
      .hasDivider = hasDivider,
      .dividerHeight = dividerHeight,
      .maxHeight = units.h(_params.maxHeight.value_or(200)),
      .screenHeight = double(screen->height()),
      .topInset = 0,
      .bottomInset = bottom_safe_inset::bottomSafeInset(this),
      .fieldTop = double(fieldTop.y()),
      .fieldHeight = double(height()),
  });

  auto catcher = std::make_unique<DropdownTapCatcher>();
  catcher->setObjectName(QStringLiteral("labelEditorDropdownBarrier"));
  // The callbacks below are owned by the list's widgets, which can outlast the field for a moment,
  // so they hold a guarded pointer that turns null when the field is destroyed.
  QPointer<LabelEditorDropdown> self(this);
  catcher->onTapOutside = [self] {
    if (self) {
      self->closeDropdown();
    }
  };
  // One Escape closes the list, never the page under it.
  ui_widgets::closeOnEscape(catcher.get(), [self] {
    if (self) {
      self->closeDropdown();
    }
  });

  auto *card = new DropdownListCard(catcher.get());
  card->setObjectName(QStringLiteral("labelEditorDropdownList"));
  card->radius = units.r(6);
  auto *shadow = new QGraphicsDropShadowEffect(card);  // elevation 4
  shadow->setBlurRadius(8);
  shadow->setOffset(0, 2);
  shadow->setColor(QColor(0, 0, 0, 110));
  card->setGraphicsEffect(shadow);
  auto *scroll = new QScrollArea(card);
  scroll->setObjectName(QStringLiteral("labelEditorDropdownScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                     "QScrollBar:vertical { width: 3px; background: transparent; }"
                     "QScrollBar::handle:vertical { background: #777; border-radius: 1px; }"
                     "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"));
  auto *content = new QWidget;
  auto *rows = new QVBoxLayout(content);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  _rows.clear();
  for (int i = 0; i < itemCount; ++i) {
    // The divider belongs to the row at that index and adds to its height: with rows of 40 and a
    // divider of 1, that row is 41 and the others 40. An index outside the items draws no divider.
    const bool dividerAbove = hasDivider && *_params.dividerIndex == i;
    auto *row = new DropdownRow(_params.items.at(i), dividerAbove, dividerHeight, content);
    row->setObjectName(QStringLiteral("labelEditorDropdownRow%1").arg(i));
    row->setFont(font());
    row->setFixedHeight(qRound(rowHeight + (dividerAbove ? dividerHeight : 0)));
    row->onTap = [self, i] {
      if (self) {
        self->tapRow(i);
      }
    };
    rows->addWidget(row);
    _rows.emplace_back(row);
  }
  // Takes up spare height below the rows, so a short list keeps them together at the top.
  rows->addStretch(1);
  scroll->setWidget(content);
  scroll->setWidgetResizable(true);
  const int listWidth = width();
  const int listHeight = qRound(_placement.height);
  card->resize(listWidth, listHeight);
  scroll->setGeometry(0, 0, listWidth, listHeight);
  _card = card;
  _scroll = scroll;

  // The slot takes the tap layer over, and with it the card, scroll area and rows as its
  // descendants; the pointers kept in this class own nothing.
  _overlay = std::make_unique<ui_widgets::WindowOverlaySlot>(screen);
  _overlay->showOverlay(std::move(catcher));
  watchAncestors(true);
  // The card has only a size so far; this first call puts it at the field, as the filters act only
  // on later moves.
  followField();
}

// Lines the card up with the field's left edge and keeps the vertical offset found at opening: a
// field top at 300 with an offset of 40 puts the card at 340, and scrolling the field to 250 moves
// it to 290.
void LabelEditorDropdown::followField() {
  if (!_card || !window()) {
    return;
  }
  const QPoint fieldTop = mapTo(window(), QPoint(0, 0));
  _card->move(fieldTop.x(), fieldTop.y() + qRound(_placement.offsetY));
  // Not laid out yet: nothing to tie the list to.
  _card->setVisible(isVisible() && !size().isEmpty());
}

// Old filters are removed first in either case, so a second call never leaves filters on widgets
// the field has since been moved away from.
void LabelEditorDropdown::watchAncestors(bool watch) {
  for (const QPointer<QWidget> &watched : _watched) {
    if (watched) {
      watched->removeEventFilter(this);
    }
  }
  _watched.clear();
  if (!watch) {
    return;
  }
  // The ancestors are needed because a scroll or layout change moves one of them while the field's
  // position in its own parent stays the same, sending the field no move event. The window is left
  // out: the overlay's coordinates are relative to it.
  for (QWidget *at = this; at && !at->isWindow(); at = at->parentWidget()) {
    at->installEventFilter(this);
    _watched.emplace_back(at);
  }
}

bool LabelEditorDropdown::eventFilter(QObject *watched, QEvent *event) {
  if (_isOpen && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
    followField();
  }
  // Events are only observed here and go on to the watched widgets as usual.
  return QWidget::eventFilter(watched, event);
}

void LabelEditorDropdown::scrollIntoView() {
  QScrollArea *area = nullptr;
  for (QWidget *at = parentWidget(); at; at = at->parentWidget()) {
    if (auto *found = qobject_cast<QScrollArea *>(at)) {
      // A field can sit inside a scroll area without being part of its scrolled content; such an
      // area is passed over, since the mapping below needs its widget to be an ancestor.
      if (found->widget() && found->widget()->isAncestorOf(this)) {
        area = found;
        break;
      }
    }
  }
  if (!area) {
    return;
  }
  QScrollBar *bar = area->verticalScrollBar();
  const int top = mapTo(area->widget(), QPoint(0, 0)).y();
  const int viewport = area->viewport()->height();
  // The least move that shows the whole field.
  int target = bar->value();
  // With a viewport of 400 scrolled to 100, a field 40 high at 500 ends at 540, past the visible
  // 500, so the target becomes 140. A field at 60 gives 60, and one already in full view leaves
  // the value alone.
  if (top < target) {
    target = top;
  } else if (top + height() > target + viewport) {
    target = top + height() - viewport;
  }
  target = std::clamp(target, bar->minimum(), bar->maximum());
  if (target == bar->value()) {
    return;
  }
  // A scroll still running from an earlier opening is ended first, or two animations would both
  // set the bar.
  if (_scrollAnimation) {
    delete _scrollAnimation.data();
  }
  auto *animation = new ui_widgets::ClockAnimation(bar->value(), this);
  _scrollAnimation = animation;
  QPointer<QScrollBar> scrolled(bar);
  connect(animation, &ui_widgets::ClockAnimation::valueChanged, this, [scrolled](qreal value) {
    if (scrolled) {
      scrolled->setValue(qRound(value));
    }
  });
  connect(animation, &ui_widgets::ClockAnimation::finished, animation, &QObject::deleteLater);
  animation->animateTo(target, 200, dropdownEaseOut());
}

void LabelEditorDropdown::tapRow(int index) {
  if (!_isOpen) {
    return;  // a row of a list already closed, still on its way out
  }
  QPointer<LabelEditorDropdown> self(this);
  // The host's callback may replace the parameters or delete this field, so it runs from a copy
  // and the field is checked before closing. The list is still open during the call.
  auto onChanged = _params.onChanged;
  panel_callback_guard::run("LabelEditorDropdown onChanged", [&] {
    if (onChanged) {
      onChanged(index);
    }
  });
  if (self) {
    closeDropdown();
  }
}

LabelEditorDropdownOriginal::LabelEditorDropdownOriginal(LabelEditorDropdownParams params,
                                                         std::optional<QString> valueText, QWidget *parent)
    : LabelEditorDropdown(std::move(params), parent), _valueText(std::move(valueText)) {
  setObjectName(QStringLiteral("labelEditorDropdownOriginal"));
}

void LabelEditorDropdownOriginal::setValueText(std::optional<QString> valueText) {
  _valueText = std::move(valueText);
  update();
}

// A set value text wins over the items, even when it is empty; only an unset one falls back to the
// selected item. The base class paints through this method, so the field shows the text without
// painting of its own.
QString LabelEditorDropdownOriginal::currentText() const {
  return _valueText ? *_valueText : LabelEditorDropdown::currentText();
}
