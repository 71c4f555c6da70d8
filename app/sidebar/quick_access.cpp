/*
 * Builds the collapsible quick-access panel: a header, then either a hint or a row for each
 * starred function. Nothing is updated in place when the data changes; a signal from the menu or
 * quick-access controller, a language change or a toggle makes rebuild replace the whole content
 * through buildBlock. The clock animation survives these rebuilds and drives the scale effect of
 * whichever body currently exists. On main page 7 the panel shares one scroll area with the visual
 * check dashboard, and elsewhere the row list scrolls by itself. Row clicks go back to the two
 * controllers.
 */
#include "sidebar/quick_access.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "shell/menu_page_controller.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"
#include "sidebar/quick_access_single.h"
#include "sidebar/sidebar_events.h"
#include "sidebar/visual_check_dashboard.h"
#include "sidebar_model/quick_access_controller.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quick_access {

// Draws the body scaled about its top-left corner while it grows in.
class BodyScaleEffect : public QGraphicsEffect {
 public:
  using QGraphicsEffect::QGraphicsEffect;
  // An unchanged scale asks for no repaint, so setting it again on every rebuild costs nothing.
  void setScale(qreal scale) {
    if (scale == _scale)
      return;
    _scale = scale;
    update();
  }
  qreal scale() const { return _scale; }

 protected:
  void draw(QPainter *painter) override {
    // At full size the source is drawn directly, without the detour through a pixmap that would
    // soften it.
    if (_scale >= 1) {
      drawSource(painter);
      return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
    painter->save();
    painter->setOpacity(0.99);
    // The pixmap's offset is applied before the scale, so the top-left corner stays put: at 0.5 a
    // body 230 wide covers 115 from the same left edge.
    painter->translate(offset);
    painter->scale(_scale, _scale);
    painter->drawPixmap(0, 0, pixmap);
    painter->restore();
  }

 private:
  qreal _scale = 1;
};

namespace {

// The ease-in curve Cubic(0.42, 0, 1, 1).
QEasingCurve quickAccessEaseIn() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
  return curve;
}

// The header: the drop-down arrow and the title; a click toggles the panel.
class QuickAccessHeader : public QWidget {
 public:
  // The state is fixed for the header's lifetime; toggling builds a new header instead of changing
  // this one.
  QuickAccessHeader(bool expanded, std::function<void()> onClick, QWidget *parent)
      : QWidget(parent), _expanded(expanded), _onClick(std::move(onClick)) {
    setFixedHeight(16);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal arrowTop = globals::isNonChineseLanguage ? 1 : 3;
    painter.save();
    // The origin is the centre of the 5.2 by 12 icon, x being 5.4 + 2.6 = 8, so the quarter turn
    // of the collapsed state happens in place.
    painter.translate(5.4 + 2.6, arrowTop + 6);
    if (!_expanded)
      painter.rotate(-90);
    ui_widgets::paintIcon(painter, QStringLiteral("assets/sidebar/drop_down.svg"), QRectF(-2.6, -6, 5.2, 12),
                          QColor::fromRgba(0xFFA9A9AA), false);
    painter.restore();
    QFont font(ui_widgets::uiFontFamily());
    font.setPixelSize(12);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    painter.setFont(font);
    painter.setPen(_expanded ? QColor(Qt::white) : QColor::fromRgba(ui_widgets::colors::iconGrey));
    painter.drawText(QRectF(16, 0, 114, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     i18n::tr(QStringLiteral("quickAccess")));
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onClick)
      _onClick();
  }

 private:
  bool _expanded;
  std::function<void()> _onClick;
};

}  // namespace

}  // namespace quick_access

QuickAccess::QuickAccess(QWidget *parent)
    : QWidget(parent),
      _menu(core::ServiceLocator::instance().tryFind<MenuPageController>()),
      _quickAccess(core::ServiceLocator::instance().tryFind<QuickAccessController>()) {
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
  if (_menu)
    connect(_menu, &MenuPageController::changed, this, &QuickAccess::rebuild);
  if (_quickAccess)
    connect(_quickAccess, &QuickAccessController::changed, this, &QuickAccess::rebuild);
  sidebar::onLanguageChange(this, [this] { rebuild(); });
  // The effect is null while the panel is collapsed, because buildBlock clears it before it
  // returns early.
  connect(&_controller, &ui_widgets::ClockAnimation::valueChanged, this, [this] {
    if (_effect)
      _effect->setScale(bodyScale());
  });
  rebuild();
  buildIn();
}

QuickAccess::~QuickAccess() = default;

// Maps the linear animation value through the ease-in curve. A value of 0.5 gives a scale of about
// 0.32, and 1 gives full size.
qreal QuickAccess::bodyScale() const {
  static const QEasingCurve curve = quick_access::quickAccessEaseIn();
  return curve.valueForProgress(_controller.value());
}

void QuickAccess::buildIn() {
  // The time shrinks with the distance left, so the speed stays the same when a run is reversed:
  // from 0.5 it takes the full DurationMs, from 0.75 half of it, from 1 none.
  _controller.animateTo(1, qRound(DurationMs * (1 - _controller.value()) / 0.5), QEasingCurve::Linear);
  rebuild();
}

// Called from toggle after the body has already been removed, so no shrinking is seen; running the
// value back to 0.5 sets where the next growth starts.
void QuickAccess::buildOut() {
  _controller.animateTo(0.5, qRound(DurationMs * (_controller.value() - 0.5) / 0.5), QEasingCurve::Linear);
  QPointer<QuickAccess> self(this);
  // Both tests are made when the timer fires: the panel may have been destroyed or hidden by then.
  core::clock().callAfter(CollapseRebuildMs, this, [self] {
    if (self && self->isVisible())
      self->rebuild();
  });
}

void QuickAccess::toggle() {
  // Flipped before rebuild, which reads it to decide whether to create a body.
  _expanded = !_expanded;
  rebuild();
  if (_expanded)
    buildIn();
  else
    buildOut();
}

QList<QuickAccessSingle *> QuickAccess::rows() const {
  // The search is recursive, so it finds the rows both when _listBox is their direct parent and
  // when it is a scroll area around them. Collapsed, the list is empty.
  return _listBox ? _listBox->findChildren<QuickAccessSingle *>() : QList<QuickAccessSingle *>();
}

QLabel *QuickAccess::hint() const {
  return _hint;
}

bool QuickAccess::hintShown() const {
  // Asks for an explicit hide rather than for visibility, so the answer holds even while the
  // window itself is not on screen.
  return _hint && !_hint->isHidden();
}

int QuickAccess::windowHeight() const {
  // Until the panel sits inside another window, window() returns the panel itself, whose height
  // says nothing about the room available; 720 stands in for it.
  return window() && window() != this ? window()->height() : 720;
}

void QuickAccess::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (sidebar::watchWindow(this, _watchedWindow))
    rebuild();
}

bool QuickAccess::eventFilter(QObject *watched, QEvent *event) {
  // A resize only adjusts the list's height, without a rebuild. Left alone are the shared scroll
  // view, where the list has the height of its rows, and an empty list, whose height is to stay 0.
  // The event is still passed on.
  if (watched == _watchedWindow && event->type() == QEvent::Resize && !_inScrollView && _listBox &&
      rows().size() > 0)
    _listBox->setFixedHeight(qMax(0, windowHeight() - ListRoomBelowWindow));
  return QWidget::eventFilter(watched, event);
}

// Returns a block without a parent; the caller has to put it in a layout or give it one. The
// member pointers are cleared before the early return for the collapsed state, so none keeps
// pointing into the old content that rebuild has scheduled for deletion.
QWidget *QuickAccess::buildBlock(bool inScrollView) {
  auto *block = new QWidget;
  auto *column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addSpacing(22);
  QPointer<QuickAccess> self(this);
  _header = new quick_access::QuickAccessHeader(
      _expanded,
      [self] {
        if (self)
          self->toggle();
      },
      block);
  column->addWidget(_header);
  column->addSpacing(10);
  _body = nullptr;
  _listBox = nullptr;
  _hint = nullptr;
  _effect = nullptr;
  if (!_expanded) {
    column->addStretch(1);
    return block;
  }
  auto *body = new QWidget(block);
  _body = body;
  auto *bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  bodyColumn->setSpacing(0);
  QList<int> starred;
  QStringList titles;
  if (_quickAccess) {
    // Collects positions in the flag list, not running numbers. The same position finds the title
    // and is what the remove and open callbacks receive: flags {0, 1, 0, 1} give rows with the
    // indices 1 and 3.
    for (int i = 0; i < _quickAccess->quickAccessFlags.size(); ++i) {
      if (_quickAccess->quickAccessFlags[i])
        starred << i;
    }
    titles = _quickAccess->functionTitles;
  }
  if (starred.isEmpty()) {
    auto *hint = new QLabel(i18n::tr(QStringLiteral("quickAccessTips")), body);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    hint->setContentsMargins(16, 0, 0, 0);
    QFont font(ui_widgets::uiFontFamily());
    font.setPixelSize(12);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    hint->setFont(font);
    hint->setStyleSheet(QStringLiteral("color: #A3A3A3; background: transparent;"));
    // As high as its lines need: two in English, three or more in a longer translation.
    hint->setFixedSize(230, std::max(34, hint->heightForWidth(230)));
    bodyColumn->addWidget(hint);
    bodyColumn->addSpacing(12);
    _hint = hint;
  }
  auto *rowsWidget = new QWidget;
  auto *rowsColumn = new QVBoxLayout(rowsWidget);
  rowsColumn->setContentsMargins(0, 0, 0, 0);
  rowsColumn->setSpacing(0);
  for (int i : starred) {
    auto *row = new QuickAccessSingle({.onRemove =
                                           [self](int index) {
                                             if (self && self->_quickAccess)
                                               self->_quickAccess->deleteQuickAccess(index);
                                           },
                                       .onOpen =
                                           [self](int index) {
                                             if (!self || !self->_menu)
                                               return;
                                             // Selecting page 0 can trigger a rebuild or more, so
                                             // the controller is held in a local guarded pointer
                                             // and tested again before navigating. The page has to
                                             // be selected first, since the function is opened
                                             // within it.
                                             QPointer<MenuPageController> menu(self->_menu);
                                             menu->update_mainMenuSelect(0);
                                             if (menu)
                                               menu->navigatorToMenu(index);
                                           },
                                       .index = i,
                                       .title = i < titles.size() ? titles[i] : QString(),
                                       .removeTooltip = i18n::tr(QStringLiteral("removeFromQuickAccess"))},
                                      rowsWidget);
    rowsColumn->addWidget(row);
  }
  rowsColumn->addStretch(1);
  if (inScrollView) {
    rowsWidget->setParent(body);
    // Full height for all rows, because the outer scroll area does the scrolling here.
    rowsWidget->setFixedHeight(int(starred.size()) * QuickAccessSingle::Height);
    _listBox = rowsWidget;
    bodyColumn->addWidget(rowsWidget);
  } else {
    auto *scroll = new QScrollArea(body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    rowsWidget->setFixedHeight(int(starred.size()) * QuickAccessSingle::Height);
    scroll->setWidget(rowsWidget);
    // Limited by the window and never negative in a very low one; with nothing starred it takes no
    // room, leaving the hint alone.
    scroll->setFixedHeight(starred.isEmpty() ? 0 : qMax(0, windowHeight() - ListRoomBelowWindow));
    _listBox = scroll;
    bodyColumn->addWidget(scroll);
  }
  _effect = new quick_access::BodyScaleEffect(body);
  // Set before the first paint, so a rebuild in the middle of the growth continues at the current
  // scale instead of flashing at full size.
  _effect->setScale(bodyScale());
  body->setGraphicsEffect(_effect);
  column->addWidget(body);
  // Keeps the block at the top when there is room to spare; in the shared scroll view the
  // dashboard follows directly instead.
  if (!inScrollView)
    column->addStretch(1);
  return block;
}

void QuickAccess::rebuild() {
  if (_content) {
    // A row may be the one whose click led here: it goes once its event has ended.
    _content->hide();
    _content->deleteLater();
  }
  // Page 7 is the visual check entry of the page selector's table. Stored because eventFilter
  // needs to know which layout is in place.
  _inScrollView = _menu && _menu->selectedMainMenu == 7;
  if (!_inScrollView) {
    _content = buildBlock(false);
  } else {
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 36);
    column->setSpacing(0);
    column->addWidget(buildBlock(true));
    column->addSpacing(4);
    column->addWidget(new VisualCheckDashboard(inner));
    scroll->setWidget(inner);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    _content = scroll;
  }
  _content->setParent(this);
  _layout->addWidget(_content);
  // Changing a widget's parent hides it, so it has to be shown explicitly.
  _content->show();
}
