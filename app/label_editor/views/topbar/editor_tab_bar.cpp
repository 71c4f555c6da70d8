/*
 * Draws the strip of document tabs and turns mouse input on it into calls to the tab manager,
 * which owns the list of tabs. Input does not change the widgets' order directly: a click, close
 * or drop calls the manager, and its changed signal leads to rebuild, which matches the tab
 * widgets to the list by id. The bar also runs the scrolling with its arrows, the context menu,
 * and the floating chip shown during a drag. Tab items report drags to the bar, which keeps the
 * chip and the current drop target.
 */
#include "label_editor/views/topbar/editor_tab_bar.h"

#include "shell/widgets/ui_style.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/tab_manager.h"
#include "label_editor/views/desktop_file_operations.h"
#include "label_editor/views/help_widget.h"
#include "shell/completion.h"
#include "shell/widgets/clock_animation.h"

#include <nlohmann/json.hpp>

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace editor_tab_bar {
namespace {

// The editor's dark theme: the top bar's background, the active tab lighter with the
// chosen-option accent under it.
constexpr QRgb kBarBackground = ui_widgets::colors::topbarBack;
constexpr QRgb kActiveBackground = 0xFF3F3E3D;
constexpr QRgb kHoverBackground = 0xFF363534;
constexpr QRgb kDivider = ui_widgets::colors::disabledFill;
constexpr QRgb kAccent = ui_widgets::colors::orange;
constexpr QRgb kActiveText = 0xFFFFFFFF;
constexpr QRgb kInactiveText = ui_widgets::colors::iconGrey;
constexpr QRgb kDragSlot = 0xFF1F1F1F;
constexpr int kIconSize = 12;
constexpr int kCloseSize = 14;
// The 14 px cross sits centred in this 20 px slot, which leaves 3 px on either side.
constexpr int kCloseSlot = 20;
constexpr int kPadding = 10;
constexpr int kGap = 6;

// Measuring and painting must both use this font, or the widths computed from the title would not
// fit the text drawn.
QFont tabFont(const QWidget *widget) {
  QFont font = widget->font();
  font.setPixelSize(12);
  return font;
}

// A sheet with a folded corner.
void drawFileIcon(QPainter &painter, const QRectF &box, const QColor &colour) {
  const qreal w = box.width() * 0.75;
  const qreal left = box.center().x() - w / 2;
  const qreal fold = w * 0.35;
  QPainterPath sheet;
  sheet.moveTo(left, box.top());
  sheet.lineTo(left + w - fold, box.top());
  sheet.lineTo(left + w, box.top() + fold);
  sheet.lineTo(left + w, box.bottom());
  sheet.lineTo(left, box.bottom());
  sheet.closeSubpath();
  painter.setPen(QPen(colour, 1.1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(sheet);
  painter.drawLine(QPointF(left + w - fold, box.top()), QPointF(left + w - fold, box.top() + fold));
  painter.drawLine(QPointF(left + w - fold, box.top() + fold), QPointF(left + w, box.top() + fold));
}

void drawCross(QPainter &painter, const QRectF &box, const QColor &colour) {
  // The inset turns the 14 px close box into a cross of 7 px, so the clickable area is larger than
  // the drawing.
  const QRectF cross = box.adjusted(3.5, 3.5, -3.5, -3.5);
  painter.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(cross.topLeft(), cross.bottomRight());
  painter.drawLine(cross.topRight(), cross.bottomLeft());
}

void drawChevron(QPainter &painter, const QRectF &box, bool left, const QColor &colour) {
  const QPointF c = box.center();
  // The tip lies 2 px to one side of the centre and the ends 2 px to the other, 4 px above and
  // below.
  const qreal d = 4;
  painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (left)
    painter.drawPolyline(QPolygonF{QPointF(c.x() + d / 2, c.y() - d), QPointF(c.x() - d / 2, c.y()),
                                   QPointF(c.x() + d / 2, c.y() + d)});
  else
    painter.drawPolyline(QPolygonF{QPointF(c.x() - d / 2, c.y() - d), QPointF(c.x() + d / 2, c.y()),
                                   QPointF(c.x() - d / 2, c.y() + d)});
}

// The question before an unsaved document's tab is closed, in the editor's own dialog
// slot. A dialog replaced before it was answered counts as cancelled.
QCoro::Task<TabManager::UnsavedCloseAnswer> askUnsavedClose() {
  using Answer = TabManager::UnsavedCloseAnswer;
  // The answer and the completion are held by the callbacks as well, so a button pressed late does
  // not write into a finished coroutine's frame.
  shell::Completion answered;
  // Starting at Cancel makes every end without a choice keep the document open.
  auto answer = std::make_shared<Answer>(Answer::Cancel);
  auto pick = [answered, answer](Answer chosen) mutable {
    *answer = chosen;
    // Completed only after the answer is stored, because completing may resume the coroutine that
    // reads it.
    answered.complete();
  };
  shell::TipRecord record{{"showMessage", i18n::tr(QStringLiteral("discardUnsavedChange")).toStdString()},
                          {"iconType", true},
                          {"code", "0x000"}};
  // The three callbacks stand, in order, for saving under a name, cancelling and discarding the
  // changes.
  help_widget::ShowDialogTips dialog(
      record, QStringLiteral("cancel"), [pick]() mutable { pick(Answer::SaveAs); },
      [pick]() mutable { pick(Answer::Cancel); }, [pick]() mutable { pick(Answer::Discard); },
      i18n::tr(QStringLiteral("noButton")));
  QWidget *shown = dialog.show();
  if (!shown)
    co_return Answer::Cancel;
  // Covers a dialog that goes away unanswered; without it the wait would not end. After an answer
  // this leaves the stored choice as it is.
  QObject::connect(shown, &QObject::destroyed, [answered]() mutable { answered.complete(); });
  co_await answered;
  co_return *answer;
}

}  // namespace

// A new tab slides in: the animation runs from 0 to 1, and slideOffset turns that into a shift
// from one full height down to none.
DraggableTabItem::DraggableTabItem(EditorTabBar *bar, const EditorTab &tab, QWidget *parent)
    : QWidget(parent), _bar(bar), _tab(tab) {
  setObjectName(QStringLiteral("editorTab"));
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  _animController = new ui_widgets::ClockAnimation(0, this);
  // The animation only supplies a number, so each step has to ask for a repaint.
  connect(_animController, &ui_widgets::ClockAnimation::valueChanged, this, [this] { QWidget::update(); });
  _animController->animateTo(1, slideMs, ui_widgets::easeOutCubic());
}

// Called by rebuild for each listed tab, new or reused. The index and count are copies that hold
// until the next rebuild.
void DraggableTabItem::setValues(const EditorTab &tab, int index, bool active, int tabCount) {
  // Both changes are worked out before _tab is overwritten, since they compare the old closing
  // state with the new one. Without a change the running animation is left alone, so repeated
  // rebuilds do not restart it.
  const bool startsClosing = tab.isClosing && !_tab.isClosing;
  const bool stopsClosing = !tab.isClosing && _tab.isClosing;
  _tab = tab;
  _index = index;
  _active = active;
  _tabCount = tabCount;
  setToolTip(tab.filePath.value_or(shownTabTitle(tab)));
  if (startsClosing)
    _animController->animateTo(0, slideMs, ui_widgets::easeOutCubic());
  else if (stopsClosing)
    _animController->animateTo(1, slideMs, ui_widgets::easeOutCubic());
  // The title may have changed, so the width is fixed anew from sizeHint.
  setFixedWidth(sizeHint().width());
  QWidget::update();
}

QSize DraggableTabItem::sizeHint() const {
  const QFontMetrics metrics(tabFont(this));
  // The fixed parts add up to 70 px, so a 60 px title asks for 130, subject to the limits. The 6
  // px of slack leaves paintEvent 66 px for the text, so that rounding does not shorten a title
  // that fits.
  const int content = kPadding + kIconSize + kGap + metrics.horizontalAdvance(shownTabTitle(_tab)) + 6 +
                      kGap + kCloseSlot + kPadding;
  return {std::clamp(content, minWidth, maxWidth), 36};
}

// The share of the tab's height by which it is pushed down: 1 is out of sight, 0 is in place.
qreal DraggableTabItem::slideOffset() const {
  return 1.0 - _animController->value();
}

// Used for drawing and for hit tests, so the two cannot drift apart. In a tab 130 px wide and 36
// high the box starts at x 103 and y 11.
QRect DraggableTabItem::closeButtonRect() const {
  const int slotLeft = width() - kPadding - kCloseSlot;
  return {slotLeft + (kCloseSlot - kCloseSize) / 2, (height() - kCloseSize) / 2, kCloseSize, kCloseSize};
}

void DraggableTabItem::setDropTarget(bool on) {
  if (_dropTarget == on)
    return;
  _dropTarget = on;
  QWidget::update();
}

void DraggableTabItem::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Keeps the drawing inside the tab while it is shifted down by the slide.
  painter.setClipRect(rect());
  // The chip stands for the tab during a drag, so only an empty slot is drawn in its place.
  if (_dragging) {
    painter.fillRect(rect().adjusted(2, 4, -2, -4), QColor::fromRgba(kDragSlot));
    return;
  }
  // Rounded to whole pixels, so edges and text stay sharp during the slide.
  painter.translate(0, std::round(slideOffset() * height()));
  const QRect box = rect();
  painter.fillRect(box, QColor::fromRgba(_active    ? kActiveBackground
                                         : _hovered ? kHoverBackground
                                                    : kBarBackground));
  // QRect's right() is the last column inside the box, so the divider takes this tab's own last
  // pixel.
  painter.fillRect(QRect(box.right(), 0, 1, box.height()), QColor::fromRgba(kDivider));
  if (_active)
    painter.fillRect(QRect(0, box.height() - 2, box.width(), 2), QColor::fromRgba(kAccent));
  // The mark is drawn on the left edge whichever side the dragged tab comes from.
  if (_dropTarget)
    painter.fillRect(QRect(0, 0, 2, box.height()), QColor::fromRgba(kAccent));

  const QColor text = QColor::fromRgba(_active ? kActiveText : kInactiveText);
  const QRectF icon(kPadding, (box.height() - kIconSize) / 2.0, kIconSize, kIconSize);
  if (showsUnsavedDot()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kAccent));
    painter.drawEllipse(icon.center(), 3.5, 3.5);
  } else {
    drawFileIcon(painter, icon, text);
  }
  const int titleLeft = kPadding + kIconSize + kGap;
  // Takes off the same paddings and close slot as sizeHint; a change in one must be made in the
  // other. The slot stays reserved even when no cross is shown, so the title does not jump.
  const int titleWidth = box.width() - titleLeft - kGap - kCloseSlot - kPadding;
  const QFont font = tabFont(this);
  painter.setFont(font);
  painter.setPen(text);
  const QString shown = QFontMetrics(font).elidedText(shownTabTitle(_tab), Qt::ElideRight, titleWidth);
  painter.drawText(QRect(titleLeft, 0, titleWidth, box.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
  if (showsCloseButton())
    drawCross(painter, closeButtonRect(), QColor::fromRgba(_hovered ? kActiveText : kInactiveText));
}

void DraggableTabItem::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  _hovered = true;
  QWidget::update();
}

void DraggableTabItem::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  _hovered = false;
  QWidget::update();
}

// The left button only records the press, and the action follows on release, because the press may
// turn into a drag. The middle button closes and the right one opens the menu at once.
void DraggableTabItem::mousePressEvent(QMouseEvent *event) {
  event->accept();
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    _pressed = true;
    _pressPos = at;
    // Remembered because closing needs both the press and the release on the cross.
    _pressedOnClose = showsCloseButton() && closeButtonRect().contains(at);
  } else if (event->button() == Qt::MiddleButton) {
    _handleClose();
  } else if (event->button() == Qt::RightButton) {
    if (_bar)
      _bar->showContextMenu(this, event->globalPosition().toPoint());
  }
}

void DraggableTabItem::mouseMoveEvent(QMouseEvent *event) {
  if (!_pressed || !(event->buttons() & Qt::LeftButton) || !_bar)
    return;
  const QPoint at = event->position().toPoint();
  // Small movements still count as a click. Once the system's drag distance is reached, the drag
  // lasts until release, even if the pointer returns.
  if (!_dragging && (at - _pressPos).manhattanLength() >= QApplication::startDragDistance()) {
    _dragging = true;
    QWidget::update();
  }
  if (_dragging)
    _bar->dragMoved(this, event->globalPosition().toPoint());
}

void DraggableTabItem::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !_pressed)
    return;
  _pressed = false;
  // Dropping can reorder the tabs and so rebuild the bar, so the item is checked before it is
  // repainted.
  QPointer<DraggableTabItem> self(this);
  if (_dragging) {
    // Cleared before the bar is told, so a repaint caused by the drop shows the tab again and not
    // the slot.
    _dragging = false;
    if (_bar)
      _bar->dragEnded(this, event->globalPosition().toPoint(), true);
    if (self)
      QWidget::update();
    return;
  }
  // A press on the cross that is released elsewhere on the tab counts as a tap, and a release
  // outside the tab does nothing.
  if (_pressedOnClose && closeButtonRect().contains(event->position().toPoint()))
    _handleClose();
  else if (rect().contains(event->position().toPoint()))
    _handleTap();
}

// Finds the position by id at the time of the click instead of relying on the stored index. A tab
// that is already closing cannot be chosen.
void DraggableTabItem::_handleTap() {
  if (_tab.isClosing || !_bar || !_bar->tabManager())
    return;
  TabManager *tabs = _bar->tabManager();
  for (int i = 0; i < tabs->tabs().size(); ++i)
    if (tabs->tabs()[i].id == _tab.id) {
      auto switching = tabs->switchTab(i);
      (void)switching;
      return;
    }
}

void DraggableTabItem::_handleClose() {
  if (!_bar || !_bar->tabManager())
    return;
  // Closing may wait for the user's answer. The task is dropped here, and the coroutine carries on
  // by itself.
  auto closing = _bar->tabManager()->closeTabById(_tab.id);
  (void)closing;
}

AddTabButton::AddTabButton(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("addTabButton"));
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
}

void AddTabButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (_hovered) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kDivider));
    painter.drawRoundedRect(QRectF(rect()).adjusted(6, 6, -6, -6), 4, 4);
  }
  const QPointF c = QRectF(rect()).center();
  painter.setPen(
      QPen(QColor::fromRgba(_hovered ? kActiveText : kInactiveText), 1.6, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(c.x() - 6, c.y()), QPointF(c.x() + 6, c.y()));
  painter.drawLine(QPointF(c.x(), c.y() - 6), QPointF(c.x(), c.y() + 6));
}

void AddTabButton::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  _hovered = true;
  update();
}

void AddTabButton::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  _hovered = false;
  update();
}

void AddTabButton::mouseReleaseEvent(QMouseEvent *event) {
  // A release outside the button sends nothing, so the user can back out by moving away.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit tapped();
}

ScrollArrowButton::ScrollArrowButton(bool pointsLeft, QWidget *parent) : QWidget(parent), _left(pointsLeft) {
  setObjectName(pointsLeft ? QStringLiteral("scrollLeft") : QStringLiteral("scrollRight"));
  setFixedWidth(sizeHint().width());
  setCursor(Qt::PointingHandCursor);
}

void ScrollArrowButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Filled opaquely because the arrow lies on top of the tabs, which would otherwise show through.
  painter.fillRect(rect(), QColor::fromRgba(_hovered ? kDivider : kBarBackground));
  drawChevron(painter, QRectF(rect()), _left, QColor::fromRgba(_hovered ? kActiveText : kInactiveText));
}

void ScrollArrowButton::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  _hovered = true;
  update();
}

void ScrollArrowButton::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  _hovered = false;
  update();
}

void ScrollArrowButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit tapped();
}

// The grab offset is the pointer's place within the dragged tab, in that tab's coordinates.
FloatingTabChip::FloatingTabChip(const QString &title, const QPoint &grabOffset, QWidget *parent)
    : QWidget(parent), _title(title), _grabOffset(grabOffset) {
  setObjectName(QStringLiteral("floatingTabChip"));
  // The chip lies under the pointer throughout the drag and must not take mouse events for itself.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const QFontMetrics metrics(tabFont(this));
  const int width = std::clamp(kPadding + kIconSize + kGap + metrics.horizontalAdvance(title) + kPadding + 4,
                               DraggableTabItem::minWidth, DraggableTabItem::maxWidth);
  // The extra 4 px hold the shadow, which is shifted by 2 and 3 px; without them it would be cut
  // off.
  setFixedSize(width + 4, chipHeight + 4);
}

void FloatingTabChip::follow(const QPoint &globalPos) {
  if (QWidget *host = parentWidget())
    move(host->mapFromGlobal(globalPos) - _grabOffset);
  raise();
}

void FloatingTabChip::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(0.8);
  const QRectF chip(0, 0, width() - 4, chipHeight);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 60));
  painter.drawRoundedRect(chip.translated(2, 3), 8, 8);
  painter.setBrush(QColor::fromRgba(kActiveBackground));
  painter.setPen(QPen(QColor::fromRgba(kDivider), 1));
  // The half-pixel inset puts the 1 px outline on pixel centres, which keeps it sharp.
  painter.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  drawFileIcon(painter, QRectF(kPadding, (chipHeight - kIconSize) / 2.0, kIconSize, kIconSize),
               QColor::fromRgba(kActiveText));
  const QFont font = tabFont(this);
  painter.setFont(font);
  painter.setPen(QColor::fromRgba(kActiveText));
  const int left = kPadding + kIconSize + kGap;
  // Without the shadow margin the chip has 38 px of fixed parts, while the constructor added 42,
  // so a title within the limits has 4 px to spare.
  const QRect text(left, 0, int(chip.width()) - left - kPadding, chipHeight);
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(font).elidedText(_title, Qt::ElideRight, text.width()));
}

}  // namespace editor_tab_bar

using namespace editor_tab_bar;

// Builds the widgets, connects them, hooks the tab manager up and ends with a rebuild, so tabs
// that already exist appear without waiting for a change.
EditorTabBar::EditorTabBar(LabelEditorController *editor, QWidget *parent)
    : QWidget(parent), _editor(editor) {
  setObjectName(QStringLiteral("editorTabBar"));
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor::fromRgba(kBarBackground));
  setPalette(colours);

  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  _leftArrow = new ScrollArrowButton(true, this);
  _rightArrow = new ScrollArrowButton(false, this);
  _leftArrow->hide();
  _rightArrow->hide();
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  // The scroll bar is hidden but still used: it holds the offset and range that the arrows and the
  // animation work with.
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets the strip fill the view when there are few tabs and grow past it when there are many.
  _scroll->setWidgetResizable(true);
  _scroll->viewport()->setAutoFillBackground(false);
  _strip = new QWidget(_scroll);
  _strip->setObjectName(QStringLiteral("tabStrip"));
  _stripLayout = new QHBoxLayout(_strip);
  _stripLayout->setContentsMargins(0, 0, 0, 0);
  _stripLayout->setSpacing(0);
  // The button belongs to the strip, so it follows the last tab and scrolls along with it.
  _addButton = new AddTabButton(_strip);
  _scroll->setWidget(_strip);
  // The arrows lie over the strip's ends, so showing one never changes how far the
  // strip can scroll.
  row->addWidget(_scroll, 1);
  _leftArrow->raise();
  _rightArrow->raise();

  _scrollAnimation = new ui_widgets::ClockAnimation(0, this);
  connect(_scrollAnimation, &ui_widgets::ClockAnimation::valueChanged, this,
          [this](qreal value) { _scroll->horizontalScrollBar()->setValue(int(std::lround(value))); });
  QScrollBar *bar = _scroll->horizontalScrollBar();
  connect(bar, &QScrollBar::valueChanged, this, &EditorTabBar::_updateScrollIndicators);
  // The range changes when tabs come, go or change width, even if the offset stays the same, so it
  // is watched as well.
  connect(bar, &QScrollBar::rangeChanged, this, &EditorTabBar::_updateScrollIndicators);
  connect(_leftArrow, &ScrollArrowButton::tapped, this, &EditorTabBar::scrollLeft);
  connect(_rightArrow, &ScrollArrowButton::tapped, this, &EditorTabBar::scrollRight);
  connect(_addButton, &AddTabButton::tapped, this, [this] {
    if (TabManager *tabs = tabManager())
      tabs->addTab();
  });

  if (TabManager *tabs = tabManager()) {
    connect(tabs, &TabManager::changed, this, &EditorTabBar::rebuild);
    // Dialogs of the tab manager show over this bar while it is on screen.
    QPointer<EditorTabBar> self(this);
    // The guarded pointer makes the getter return null once this bar is gone, should the manager
    // still ask.
    tabs->setContextGetter([self]() -> QObject * { return self.data(); });
    tabs->setUnsavedCloseQuestion(askUnsavedClose);
    tabs->setFileTipsFactory([](const QString &key) -> std::shared_ptr<label_editor::FileOperationTips> {
      return label_editor::fileCommandTips(key);
    });
  }
  rebuild();
}

// The chip is a child of the window, not of this bar, so it has to be deleted here if the bar goes
// during a drag.
EditorTabBar::~EditorTabBar() {
  if (_chip)
    delete _chip;
}

QMenu *EditorTabBar::contextMenu() const {
  return _menu.data();
}

FloatingTabChip *EditorTabBar::floatingChip() const {
  return _chip.data();
}

TabManager *EditorTabBar::tabManager() const {
  return _editor ? _editor->tabManager() : nullptr;
}

int EditorTabBar::scrollOffset() const {
  return _scroll->horizontalScrollBar()->value();
}

int EditorTabBar::maxScrollOffset() const {
  return _scroll->horizontalScrollBar()->maximum();
}

void EditorTabBar::scrollTo(int offset) {
  // Starts from the real offset, which may have changed by other means since the last animation.
  _scrollAnimation->setValue(scrollOffset());
  _scrollAnimation->animateTo(offset, scrollMs, QEasingCurve::OutCubic);
}

void EditorTabBar::scrollLeft() {
  scrollTo(std::max(0, scrollOffset() - scrollStep));
}

void EditorTabBar::scrollRight() {
  // Steps from the offset reached so far, so a second click during a glide does not add a full
  // step to the first target.
  scrollTo(std::clamp(scrollOffset() + scrollStep, 0, maxScrollOffset()));
}

void EditorTabBar::_updateScrollIndicators() {
  const int offset = scrollOffset();
  const bool left = offset > 0;
  // The last pixel counts as the end: with a maximum of 200, an offset of 198 shows the right
  // arrow and 199 hides it.
  const bool right = offset < maxScrollOffset() - 1;
  if (left == _canScrollLeft && right == _canScrollRight)
    return;
  _canScrollLeft = left;
  _canScrollRight = right;
  _leftArrow->setVisible(left);
  _rightArrow->setVisible(right);
  _leftArrow->raise();
  _rightArrow->raise();
}

void EditorTabBar::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The arrows are in no layout, so their places are set here at each resize.
  _leftArrow->setGeometry(0, 0, _leftArrow->width(), height());
  _rightArrow->setGeometry(width() - _rightArrow->width(), 0, _rightArrow->width(), height());
  _leftArrow->raise();
  _rightArrow->raise();
  _updateScrollIndicators();
}

DraggableTabItem *EditorTabBar::tabItem(const QString &id) const {
  return _items.value(id, nullptr);
}

QList<DraggableTabItem *> EditorTabBar::tabItems() const {
  QList<DraggableTabItem *> ordered;
  // The order comes from the tab manager, since the item table is only looked up by id. Tabs
  // without a widget are left out.
  if (TabManager *tabs = tabManager())
    for (const EditorTab &tab : tabs->tabs())
      if (DraggableTabItem *item = _items.value(tab.id, nullptr))
        ordered << item;
  return ordered;
}

// Reuses the widget of a tab that is still listed, so its animation, hover and drag state survive.
// With no tab manager the list is empty and all items are removed.
void EditorTabBar::rebuild() {
  TabManager *tabs = tabManager();
  QSet<QString> listed;
  const QList<EditorTab> list = tabs ? tabs->tabs() : QList<EditorTab>();
  for (int i = 0; i < list.size(); ++i) {
    const EditorTab &tab = list[i];
    listed.insert(tab.id);
    DraggableTabItem *item = _items.value(tab.id, nullptr);
    if (!item) {
      item = new DraggableTabItem(this, tab, _strip);
      _items.insert(tab.id, item);
    }
    item->setValues(tab, i, i == tabs->activeIndex(), int(list.size()));
  }
  for (auto it = _items.begin(); it != _items.end();) {
    if (listed.contains(it.key())) {
      ++it;
      continue;
    }
    // Forget a drop target that is about to go, so that a running drag does not call it later.
    if (_dropTarget == it.value())
      _dropTarget = nullptr;
    it.value()->hide();
    // Deletion is put off because this can run from within the item's own mouse handler. Hiding it
    // takes it off the screen meanwhile.
    it.value()->deleteLater();
    it = _items.erase(it);
  }
  // This frees only the layout's entries; the widgets stay alive and are added again below in the
  // new order.
  while (_stripLayout->count() > 0)
    delete _stripLayout->takeAt(0);
  for (DraggableTabItem *item : tabItems()) {
    _stripLayout->addWidget(item);
    item->show();
  }
  _stripLayout->addWidget(_addButton, 0, Qt::AlignVCenter);
  // Takes up the spare width, so the tabs and the button stay at the left.
  _stripLayout->addStretch(1);
  _stripLayout->activate();
  _updateScrollIndicators();
}

void EditorTabBar::showContextMenu(DraggableTabItem *item, const QPoint &globalPos) {
  if (_menu)
    _menu->close();
  auto *menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("editorTabMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setStyleSheet(QStringLiteral(
      "QMenu { background: #2F2E2D; border: 1px solid #5C5B5A; border-radius: 6px; padding: 4px 0; }"
      "QMenu::item { height: 32px; padding: 0 24px 0 16px; color: #FFFFFF; font-size: 13px; }"
      "QMenu::item:selected { background: #4A4948; }"
      "QMenu::item:disabled { color: #5A5A5A; }"
      "QMenu::separator { height: 1px; background: #5C5B5A; margin: 4px 0; }"));
  // The value travels in the action's data and picks the command below, so the logic does not
  // depend on the translated text.
  auto entry = [menu](const char *value, const char *key, bool enabled) {
    QAction *action = menu->addAction(i18n::tr(QString::fromLatin1(key)));
    action->setData(QString::fromLatin1(value));
    action->setEnabled(enabled);
  };
  entry("close", "close", true);
  // Switched off for a single tab, where there would be nothing to close.
  entry("closeOthers", "closeOtherTabs", item->tabCount() > 1);
  entry("closeAll", "closeAllTabs", true);
  menu->addSeparator();
  entry("save", "DEF_LANG_SAVE", true);

  // Copied now, because the tab's widget may be gone by the time an entry is chosen.
  const QString id = item->tab().id;
  const bool wasActive = item->isActive();
  QPointer<EditorTabBar> self(this);
  QPointer<DraggableTabItem> tabItem(item);
  connect(menu, &QMenu::triggered, this, [self, tabItem, id, wasActive](QAction *action) {
    if (!self || !self->tabManager())
      return;
    TabManager *tabs = self->tabManager();
    const QString value = action->data().toString();
    // The list can change while the menu is open, so the position is looked up by id when needed;
    // -1 means the tab has gone.
    auto presentIndex = [tabs, id] {
      for (int i = 0; i < tabs->tabs().size(); ++i)
        if (tabs->tabs()[i].id == id)
          return i;
      return -1;
    };
    if (value == QLatin1String("close")) {
      auto closing = tabs->closeTabById(id);
      (void)closing;
    } else if (value == QLatin1String("closeOthers")) {
      if (const int index = presentIndex(); index >= 0) {
        auto closing = tabs->closeOtherTabs(index);
        (void)closing;
      }
    } else if (value == QLatin1String("closeAll")) {
      auto closing = tabs->closeAllTabs();
      (void)closing;
    } else if (value == QLatin1String("save")) {
      const int index = presentIndex();
      if (index < 0)
        return;
      // The coroutine gets everything as parameters, since captures would die with the temporary
      // lambda while it is still suspended.
      auto saving = [](QPointer<EditorTabBar> bar, QPointer<DraggableTabItem> shown, int at,
                       bool active) -> QCoro::Task<void> {
        if (!bar || !bar->tabManager())
          co_return;
        // The save call names no tab, so a tab that was not active is switched to first.
        if (!active) {
          auto switching = bar->tabManager()->switchTab(at);
          co_await std::move(switching);
        }
        // The switch is a wait during which the bar or the tab's widget can be destroyed, so both
        // are checked again.
        if (!bar || !shown || !bar->editor())
          co_return;
        auto save = bar->editor()->computerFiles()->saveLabelEditorFile(
            label_editor::fileCommandTips(QStringLiteral("saveFile")));
        co_await std::move(save);
      }(self, tabItem, index, wasActive);
      (void)saving;
    }
  });
  // Remembered so that the next right click can close a menu that is still open; popup returns
  // without waiting for a choice.
  _menu = menu;
  menu->popup(globalPos);
}

// Compares positions itself instead of asking Qt which widget lies there. Gives null beside the
// tabs, for instance over the add button.
DraggableTabItem *EditorTabBar::itemAt(const QPoint &globalPos) const {
  for (DraggableTabItem *item : tabItems())
    if (item->isVisible() && item->rect().contains(item->mapFromGlobal(globalPos)))
      return item;
  return nullptr;
}

void EditorTabBar::dragMoved(DraggableTabItem *source, const QPoint &globalPos) {
  if (!_chip) {
    // The window is the parent, so the chip can leave the bar without being cut off.
    QWidget *host = window();
    // The offset is taken at the first move of the drag, so the chip first appears exactly over
    // its tab.
    _chip = new FloatingTabChip(shownTabTitle(source->tab()), source->mapFromGlobal(globalPos), host);
    _chip->show();
  }
  _chip->follow(globalPos);
  DraggableTabItem *target = itemAt(globalPos);
  // A tab refuses itself.
  if (target && target->index() == source->index())
    target = nullptr;
  // Nothing to repaint while the pointer stays over the same target.
  if (target == _dropTarget)
    return;
  if (_dropTarget)
    _dropTarget->setDropTarget(false);
  _dropTarget = target;
  if (target)
    target->setDropTarget(true);
}

// Ends the drag and clears its traces whatever the result; the tabs are reordered only if dropped
// is true and another tab that is not closing lies at the release point.
void EditorTabBar::dragEnded(DraggableTabItem *source, const QPoint &globalPos, bool dropped) {
  if (_chip)
    _chip->deleteLater();
  // Cleared at once, as the deletion comes later and the next drag must make its own chip.
  _chip = nullptr;
  const int from = source->index();
  DraggableTabItem *target = dropped ? itemAt(globalPos) : nullptr;
  if (_dropTarget)
    _dropTarget->setDropTarget(false);
  _dropTarget = nullptr;
  if (!target || target->index() == from || target->tab().isClosing)
    return;
  if (TabManager *tabs = tabManager())
    tabs->reorderTab(from, target->index());
}
