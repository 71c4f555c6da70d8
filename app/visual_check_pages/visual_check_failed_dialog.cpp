/*
 * Draws a failed-inspection card that floats low over its parent and can shrink to a small pill.
 * Both forms are built once in the constructor; setMinimized swaps which is visible, and placeIn
 * alone sizes and positions the widget, using the remembered area and the slide animation's value.
 * The controller's changed signal rebuilds the badges, which can alter the card's height and so
 * leads back to placeIn. A decision button runs its action through _runOnce, which may first ask
 * for confirmation and dims the buttons while the action runs. Swapping forms on screen needs
 * pictures of the old form, the new form and the background, taken in that order, for a temporary
 * overlay to blend.
 */
#include "visual_check_pages/visual_check_failed_dialog.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/clock_animation.h"
#include "transport/printer_error_db.h"
#include "visual_check/shared_outcome.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/failed_card_details.h"
#include "visual_check_pages/top_bar_prompts.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The top byte is alpha (0xF0, 240 of 255), so what lies beneath shows faintly through. It has to
// be read with QColor::fromRgba, because QColor's plain QRgb constructor drops the alpha.
constexpr QRgb kFailedCardBack = 0xF02A2624;
constexpr int kFailedButtonMinWidth = 110;
constexpr int kFailedButtonHeight = 32;
constexpr qreal kFailedBusyOpacity = 0.55;

// The printer reprints only when its setting says so with the boolean true.
bool printerReprints() {
  // A missing key, a number 1 or a string "true" all count as no. The type is tested before get,
  // which would throw on some other types.
  const auto it = globals::allProperty.find("isReprint");
  return it != globals::allProperty.end() && it->is_boolean() && it->get<bool>();
}

// The 44 is the left and right margin of 22 each that the constructor gives the card's layout; the
// two have to change together.
constexpr int kFailedRowWidth = VisualCheckFailedDialog::CardWidth - 44;

}  // namespace

// The decision buttons' white line icons, drawn at 16 pixels.
static QIcon decisionIcon(int kind) {
  // 32 device pixels at ratio 2 give a 16 by 16 drawing space, so the coordinates below run from 0
  // to 16. The ratio is set before the painter opens, since the painter takes its scale from it.
  QPixmap pixmap(32, 32);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  switch (kind) {
    case 0:  // a tick
      p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4.5)}));
      break;
    case 1: {  // a turning arrow
      // Angles are in sixteenths of a degree: the arc starts at 60 degrees and turns 280
      // counter-clockwise to 340, which leaves an 80-degree gap on the right for the arrowhead.
      p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
      p.drawPolyline(QPolygonF({QPointF(13.5, 1.5), QPointF(13.2, 5.2), QPointF(9.5, 4.8)}));
      break;
    }
    default:  // a cross
      p.drawLine(QPointF(4, 4), QPointF(12, 12));
      p.drawLine(QPointF(12, 4), QPointF(4, 12));
      break;
  }
  p.end();
  return QIcon(pixmap);
}

namespace {

// Looked up afresh at each use instead of being kept, and null when no controller is registered,
// so callers test the result.
VisualCheckController *failedCardController() {
  return core::ServiceLocator::instance().tryFind<VisualCheckController>();
}

// A 30-pixel hit area with a 14-pixel amber circle; the minus sign fades in while the
// pointer is over it.
class FailedCardMinimizeButton : public QWidget {
 public:
  FailedCardMinimizeButton(std::function<void()> onTap, QWidget *parent)
      : QWidget(parent), _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("failedCardMinimize"));
    setFixedSize(30, 30);
    setCursor(Qt::PointingHandCursor);
    setToolTip(i18n::tr(QStringLiteral("visualCheckMinimize")));
    setAttribute(Qt::WA_Hover);
    QObject::connect(&_minus, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
  }
  bool hovered() const { return _hovered; }

 protected:
  void enterEvent(QEnterEvent *) override {
    _hovered = true;
    // Mirrors _hovered as a dynamic property, which can be read through a plain QObject pointer
    // without knowing this class.
    setProperty("hovered", true);
    _minus.animateTo(1, 150);
  }
  void leaveEvent(QEvent *) override {
    _hovered = false;
    setProperty("hovered", false);
    _minus.animateTo(0, 150);
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    // Letting go outside the widget does nothing, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
      _onTap();
  }
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(8, 8, 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xB3, 0x00));
    p.drawEllipse(circle);
    // The animation's value serves directly as the ink's opacity; at 0 the line is not drawn at
    // all.
    if (_minus.value() > 0) {
      QColor ink(0x5D, 0x40, 0x00);
      ink.setAlphaF(_minus.value());
      p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(11.5, 15), QPointF(18.5, 15));
    }
  }

 private:
  std::function<void()> _onTap;
  bool _hovered = false;
  ui_widgets::ClockAnimation _minus{0};
};

// A solid 8-pixel dot with a halo that swells and fades, 1200 ms each way, without end.
class FailedCardPulsingDot : public QWidget {
 public:
  FailedCardPulsingDot(QColor color, QWidget *parent) : QWidget(parent), _color(color) {
    setFixedSize(14, 14);
    QObject::connect(&_ctrl, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
    // Each finished run starts the next towards the opposite end, which makes the pulse endless:
    // at 1 it heads for 0, otherwise for 1.
    QObject::connect(&_ctrl, &ui_widgets::ClockAnimation::finished, this,
                     [this] { _ctrl.animateTo(_ctrl.value() >= 1 ? 0 : 1, 1200); });
    _ctrl.animateTo(1, 1200);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal v = _ctrl.value();
    // The halo's diameter grows from 7 to 14 while its opacity falls from 0.35 to 0. At v = 0 it
    // is hidden behind the 8-pixel dot, at 0.5 it is 10.5 wide at 0.175, and at 1 it fills the
    // widget but is fully transparent.
    const qreal halo = (0.5 + 0.5 * v) * 14;
    QColor haloColor = _color;
    haloColor.setAlphaF((1 - v) * 0.35);
    p.setPen(Qt::NoPen);
    p.setBrush(haloColor);
    p.drawEllipse(QPointF(7, 7), halo / 2, halo / 2);
    p.setBrush(_color);
    p.drawEllipse(QPointF(7, 7), 4, 4);
  }

 private:
  QColor _color;
  ui_widgets::ClockAnimation _ctrl{0};
};

// The switch between card and pill: what lay under both, the outgoing form fading out
// (ease-in) while it shrinks to 0.92, the incoming one fading in (ease-out) as it grows
// from 0.92. Removes itself at the end.
class FailedCardCrossFade : public QWidget {
 public:
  // Both rects are in the coordinates of area, the parent. The overlay works from still pictures,
  // so the real widget can already hold its final form and place underneath.
  FailedCardCrossFade(QWidget *area, QRect outRect, QPixmap out, QRect inRect, QPixmap in, QPixmap under)
      : QWidget(area),
        _outRect(outRect),
        _inRect(inRect),
        _out(std::move(out)),
        _in(std::move(in)),
        _under(std::move(under)) {
    setObjectName(QStringLiteral("failedCardCrossFade"));
    // Clicks go through to the real card or pill below, which is usable while the blend still
    // runs.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(outRect.united(inRect));
    QObject::connect(&_t, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
    // deleteLater, because this runs inside a signal of _t, a member that would be destroyed along
    // with the overlay.
    QObject::connect(&_t, &ui_widgets::ClockAnimation::finished, this, [this] { deleteLater(); });
    _t.animateTo(1, VisualCheckFailedDialog::CrossFadeMs);
    show();
    raise();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    // The frame is put together off screen and drawn whole, opaque.
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels and then given the ratio, so drawing uses logical coordinates and
    // stays sharp on scaled screens.
    QImage frame(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(dpr);
    frame.fill(Qt::transparent);
    QPainter f(&frame);
    f.setRenderHint(QPainter::SmoothPixmapTransform);
    // The background goes in first and hides the live widget below, which already shows the
    // incoming form and would otherwise be seen through the half-transparent pictures.
    f.drawPixmap(0, 0, _under);
    const qreal t = _t.value();
    // At t = 0.5 the outgoing form has opacity 1 - 0.125 = 0.875 and scale 0.96; the incoming one
    // has the same two values, so the forms cross evenly halfway.
    draw(f, _outRect, _out, 1 - QEasingCurve(QEasingCurve::InCubic).valueForProgress(t), 1 - 0.08 * t);
    draw(f, _inRect, _in, QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t), 0.92 + 0.08 * t);
    f.end();
    QPainter p(this);
    p.drawImage(0, 0, frame);
  }

 private:
  void draw(QPainter &p, const QRect &where, const QPixmap &form, qreal opacity, qreal scale) {
    p.save();
    p.setOpacity(opacity);
    // Subtracting the overlay's corner turns parent coordinates into its own. With the origin at
    // the form's middle, the scaling below shrinks it around its centre and not towards a corner.
    p.translate(QPointF(where.center() - geometry().topLeft()) + QPointF(0.5, 0.5));
    p.scale(scale, scale);
    // The source rect is in the pixmap's device pixels and the target in logical ones, so a
    // picture grabbed at ratio 2 still lands at its normal size.
    p.drawPixmap(QRectF(-where.width() / 2.0, -where.height() / 2.0, where.width(), where.height()), form,
                 QRectF(form.rect()));
    p.restore();
  }

  QRect _outRect, _inRect;
  QPixmap _out, _in, _under;
  ui_widgets::ClockAnimation _t{0};
};

}  // namespace

// The body reads _params, never params, which has been moved from. Badges are built before the
// first placeIn so that their rows count in the card's height, and the slide exists by then so
// that the first position is already the lowered one.
VisualCheckFailedDialog::VisualCheckFailedDialog(Params params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  setObjectName(QStringLiteral("visualCheckFailedDialog"));
  _full = new QWidget(this);
  auto *layout = new QVBoxLayout(_full);
  layout->setContentsMargins(22, 18, 22, 18);
  layout->setSpacing(12);
  _heading =
      new QLabel(_params.title.value_or(i18n::tr(QStringLiteral("visualCheckLabelInspectionFailed"))), _full);
  _heading->setAlignment(Qt::AlignCenter);
  _heading->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: bold;"));
  layout->addWidget(_heading);
  _message = new QLabel(
      _params.message.value_or(i18n::tr(QStringLiteral("visualCheckErrorCode"),
                                        {{QStringLiteral("code"), QString::number(_params.code)}})),
      _full);
  _message->setAlignment(Qt::AlignCenter);
  _message->setWordWrap(true);
  _message->setStyleSheet(QStringLiteral("color: #E0E0E0; font-size: 13px;"));
  _rowArea = new QWidget(_full);
  _rows = new QVBoxLayout(_rowArea);
  _rows->setContentsMargins(0, 0, 0, 0);
  _rows->setSpacing(6);
  // The message moves into the row area because it flows there with the badges, as the first item
  // of the lines _rebuildBadges lays out.
  _message->setParent(_rowArea);
  layout->addWidget(_rowArea);
  // Takes up the spare height when the content is shorter than MinCardHeight, keeping the buttons
  // at the bottom.
  layout->addStretch(1);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  buttons->addStretch(1);
  _accept = actionButton(QStringLiteral("visualCheckAccept"), DecisionIcon::accept, false);
  // The label is passed along to be named in the confirmation question. The returned task is
  // dropped on purpose: a QCoro task starts at once and runs on without its handle.
  connect(_accept, &QPushButton::clicked, this,
          [this] { _runOnce(_params.onAccept, i18n::tr(QStringLiteral("visualCheckAccept"))); });
  buttons->addWidget(_accept);
  // Read once, while the card is built. Without the setting _ngReprint stays null, which is why
  // the loops over the three buttons test for null.
  if (printerReprints()) {
    _ngReprint = actionButton(QStringLiteral("visualCheckNgReprint"), DecisionIcon::reprint, false);
    connect(_ngReprint, &QPushButton::clicked, this,
            [this] { _runOnce(_params.onNgReprint, i18n::tr(QStringLiteral("visualCheckMarkNgReprint"))); });
    buttons->addWidget(_ngReprint);
  }
  _discard = actionButton(QStringLiteral("visualCheckDiscard"), DecisionIcon::discard, true);
  connect(_discard, &QPushButton::clicked, this,
          [this] { _runOnce(_params.onDiscard, i18n::tr(QStringLiteral("visualCheckDiscard"))); });
  buttons->addWidget(_discard);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // Has to follow the creation of all the buttons: they have no text until now, and their number
  // decides how much room each gets.
  fitDecisionLabels();

  // The minimize callback is a plain std::function with no receiver that Qt could disconnect, so
  // it checks for itself that the card still exists.
  const QPointer<VisualCheckFailedDialog> self(this);
  _minimize = new FailedCardMinimizeButton(
      [self] {
        if (self)
          self->setMinimized(true);
      },
      _full);

  _pill = new QWidget(this);
  _pill->setObjectName(QStringLiteral("failedCardPill"));
  _pill->setCursor(Qt::PointingHandCursor);
  _pill->setToolTip(i18n::tr(QStringLiteral("visualCheckExpandInspectionAlert")));
  // The pill is a plain QWidget without a click signal; its mouse releases are picked up in
  // eventFilter.
  _pill->installEventFilter(this);
  auto *pillRow = new QHBoxLayout(_pill);
  pillRow->setContentsMargins(16, 0, 16, 0);
  pillRow->setSpacing(8);
  pillRow->addWidget(new FailedCardPulsingDot(QColor::fromRgba(AlertRgb), _pill));
  _pillHeading =
      new QLabel(_params.title.value_or(i18n::tr(QStringLiteral("visualCheckInspectionFailed"))), _pill);
  _pillHeading->setStyleSheet(QStringLiteral("color: white; font-size: 13px; font-weight: bold;"));
  pillRow->addWidget(_pillHeading);
  // With details the pill shows the numeric code, for example "· 12" for code 12; without them it
  // shows a fixed OCR mark.
  _pillSuffix = new QLabel(
      _params.showDetails ? QStringLiteral("· ") + QString::number(_params.code) : QStringLiteral("· OCR"),
      _pill);
  _pillSuffix->setStyleSheet(QStringLiteral("color: #FFB199; font-size: 13px;"));
  pillRow->addWidget(_pillSuffix);
  auto *expand = new QLabel(QStringLiteral("\u2922"), _pill);
  expand->setStyleSheet(QStringLiteral("color: #E0E0E0; font-size: 13px;"));
  pillRow->addWidget(expand);
  _pill->hide();

  if (VisualCheckController *c = failedCardController())
    connect(c, &VisualCheckController::changed, this, &VisualCheckFailedDialog::_rebuildBadges);
  // The card slides in from one card height below its place.
  _slide = new ui_widgets::ClockAnimation(1, this);
  // Every step of the slide repeats the placement, which reads slideOffset again. Until placeIn
  // has run once there is no valid area and the step is skipped.
  connect(_slide, &ui_widgets::ClockAnimation::valueChanged, this, [this] {
    if (_area.isValid())
      placeIn(_area);
  });
  _rebuildBadges();
  // Without a parent the area is taken as the size of a minimal card.
  placeIn(parent ? parent->size() : QSize(CardWidth, MinCardHeight));
  _slide->animateTo(0, SlideInMs, ui_widgets::easeOutCubic());
}

// 1 means one full height of the current form below its place, 0 means in place. Reads as 0 while
// the animation has not been created.
qreal VisualCheckFailedDialog::slideOffset() const {
  return _slide ? _slide->value() : 0;
}

// Also records the button in _badges, through which the next _rebuildBadges finds and removes it.
// The caller connects the click and puts the button into a line.
QPushButton *VisualCheckFailedDialog::badge(const QString &text, bool fail) {
  auto *button =
      new QPushButton((fail ? QStringLiteral("\u26A0 ") : QStringLiteral("\u2139 ")) + text, _rowArea);
  button->setObjectName(QStringLiteral("failedCardBadge"));
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(
      fail ? QStringLiteral(
                 "QPushButton { color: #FF8A80; background: rgba(229, 57, 53, 46); border: 1px solid "
                 "rgba(229, 57, 53, 140); border-radius: 8px; padding: 2px 9px; font-size: 12px; }")
           : QStringLiteral(
                 "QPushButton { color: #B0C4DE; background: rgba(84, 110, 122, 70); border: 1px solid "
                 "rgba(120, 144, 156, 160); border-radius: 8px; padding: 2px 9px; font-size: 12px; }"));
  _badges << button;
  return button;
}

// Starts from nothing on each call: drops the old badges and lines, makes a badge for each
// condition the controller reports now, wraps them into lines and places the card again. Without a
// controller only the message remains.
void VisualCheckFailedDialog::_rebuildBadges() {
  // Badges go with deleteLater: the one clicked may be mid-signal.
  for (QPushButton *old : std::as_const(_badges)) {
    // Hidden at once, since the deletion waits for the event loop and the old badge would show
    // beside the new ones until then.
    old->hide();
    old->deleteLater();
  }
  _badges.clear();
  // The old buttons are about to be deleted, so no pointer to them may stay behind when its
  // condition no longer holds.
  _detailsBadge = _ocrBadge = _offsetBadge = _contentBadge = nullptr;
  // takeAt hands over ownership, so each item is deleted here. Deleting a layout item leaves its
  // widget alone, which lets _message survive and be laid out again.
  while (QLayoutItem *item = _rows->takeAt(0)) {
    if (QLayout *line = item->layout())
      while (QLayoutItem *inner = line->takeAt(0))
        delete inner;
    delete item;
  }

  VisualCheckController *c = failedCardController();
  const QPointer<VisualCheckFailedDialog> self(this);
  if (c && _params.showDetails && !c->postInfoErrorCodes.isEmpty()) {
    _detailsBadge =
        badge(i18n::tr(QStringLiteral("visualCheckDetailsCount"),
                       {{QStringLiteral("count"), QString::number(c->postInfoErrorCodes.size())}}),
              false);
    // The codes are read at the click, not when the badge was made, so the dialog lists what the
    // controller holds at that moment.
    connect(_detailsBadge, &QPushButton::clicked, this, [self] {
      if (VisualCheckController *ctl = failedCardController(); self && ctl)
        self->_showErrorDetailsDialog(ctl->postInfoErrorCodes);
    });
  }
  if (c && VisualCheckController::ocrResultHasError(c->latestOcrResult)) {
    _ocrBadge = badge(i18n::tr(QStringLiteral("visualCheckOcrFail")), true);
    connect(_ocrBadge, &QPushButton::clicked, this, [] {
      if (VisualCheckController *ctl = failedCardController())
        ctl->showOcrResultView();
    });
  }
  if (c && c->hasOffsetError) {
    _offsetBadge = badge(
        globals::isNonChineseLanguage ? QStringLiteral("Offset fail") : QStringLiteral("打印内容偏移"), true);
    connect(_offsetBadge, &QPushButton::clicked, this, [] {
      if (VisualCheckController *ctl = failedCardController())
        ctl->setViewMode(InspectionViewMode::offset);
    });
  }
  if (c && c->hasContentError) {
    _contentBadge = badge(
        globals::isNonChineseLanguage ? QStringLiteral("Content fail") : QStringLiteral("印刷内容"), true);
    connect(_contentBadge, &QPushButton::clicked, this, [] {
      if (VisualCheckController *ctl = failedCardController())
        ctl->setViewMode(InspectionViewMode::printCheck);
    });
  }

  // The message and the badges, centred, wrapped into lines as wide as the card's row.
  QList<QWidget *> items{_message};
  for (QPushButton *b : std::as_const(_badges))
    items << b;
  QHBoxLayout *line = nullptr;
  int used = 0;
  for (QWidget *item : items) {
    // Capped at the row's width, so an overlong item fills a line of its own instead of never
    // fitting.
    const int w = std::min(kFailedRowWidth, item->sizeHint().width());
    // The 8 is the gap before a further item. Were the row 400 wide, items of 250, 100 and 80
    // would use 250, then 358, and the third would need 446 and open a new line.
    if (!line || used + 8 + w > kFailedRowWidth) {
      if (line)
        line->addStretch(1);
      line = new QHBoxLayout;
      line->setSpacing(8);
      // This stretch and the one added when the line is finished centre its items between them.
      line->addStretch(1);
      _rows->addLayout(line);
      used = 0;
    } else {
      used += 8;
    }
    line->addWidget(item);
    used += w;
  }
  if (line)
    line->addStretch(1);
  // The number of lines may have changed and with it the card's height. The constructor's own call
  // comes before any area is known and skips this.
  if (_area.isValid())
    placeIn(_area);
}

// The codes come by value because the coroutine outlives the call that started it. It finishes
// when the dialog is destroyed, and nothing after the wait touches the card, which may be gone by
// then.
QCoro::Task<> VisualCheckFailedDialog::_showErrorDetailsDialog(QList<int> codes) {
  QWidget *window = this->window();
  const QStringList lines = failed_card_details::errorDetailLines(
      failedCardController(), core::ServiceLocator::instance().tryFind<DatabaseController>(), codes);
  auto *dialog = new failed_card_details::ErrorDetailsDialog(window, lines);
  _detailsDialog = dialog;
  SharedOutcome<bool> closed;
  // The lambda's copy of closed shares its state with the one awaited below. There is no receiver
  // object, so the connection does not depend on the card.
  QObject::connect(dialog, &QObject::destroyed, [closed]() mutable {
    if (!closed.done())
      closed.set(true);
  });
  co_await closed;
}

failed_card_details::ErrorDetailsDialog *VisualCheckFailedDialog::errorDetailsDialog() const {
  return static_cast<failed_card_details::ErrorDetailsDialog *>(_detailsDialog.data());
}

// Picks the corner radius from _minimized, so the flag, the visible child and the geometry must
// all belong to the same form when it is called. The radii match those in paintEvent.
QPixmap VisualCheckFailedDialog::formImage() {
  // The form as drawn, its rounded corners cut back out.
  QImage image = grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Clear mode wipes whatever a fill covers, whatever its colour; filling the area outside the
  // rounded shape therefore leaves the corners transparent.
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  QPainterPath shape;
  const qreal radius = _minimized ? PillHeight / 2.0 : 12;
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  QPainterPath outside;
  outside.addRect(QRectF(rect()));
  p.fillPath(outside.subtracted(shape), Qt::transparent);
  p.end();
  return QPixmap::fromImage(std::move(image));
}

// The order matters: the old geometry and picture are taken before the flag flips, the new ones
// after placeIn has resized the widget. A call with the current state changes nothing.
void VisualCheckFailedDialog::setMinimized(bool minimized) {
  if (_minimized == minimized)
    return;
  QWidget *area = parentWidget();
  // Without a parent, a visible card and a known area there is nothing to blend, and the form
  // switches at once.
  const bool fade = area && isVisible() && _area.isValid();
  const QRect outRect = geometry();
  const QPixmap out = fade ? formImage() : QPixmap();
  _minimized = minimized;
  _full->setVisible(!minimized);
  _pill->setVisible(minimized);
  if (_area.isValid())
    placeIn(_area);
  update();
  if (!fade)
    return;
  if (_fade)
    _fade->deleteLater();
  const QRect inRect = geometry();
  const QPixmap in = formImage();
  // What lies under both forms, drawn without the card.
  hide();
  // One rect around both forms, the same one the overlay covers, so the background picture lines
  // up with it.
  const QRect both = outRect.united(inRect);
  const QPixmap under = window()->grab(QRect(area->mapTo(window(), both.topLeft()), both.size()));
  show();
  // Made a child of the parent area, not of the card, because it has to reach beyond the card's
  // new, possibly smaller bounds.
  _fade = new FailedCardCrossFade(area, outRect, out, inRect, in, under);
}

// A left release on the pill brings the card back and is consumed; everything else takes the
// normal path.
bool VisualCheckFailedDialog::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _pill && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
    setMinimized(false);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

QPushButton *VisualCheckFailedDialog::actionButton(const QString &labelKey, DecisionIcon icon, bool alert) {
  auto *button = new QPushButton(_full);
  // The whole translated label is kept as a property because the visible text may be shortened;
  // fitDecisionLabels sets that text later.
  button->setProperty("fullLabel", i18n::tr(labelKey));
  button->setCursor(Qt::PointingHandCursor);
  button->setMinimumSize(kFailedButtonMinWidth, kFailedButtonHeight);
  // The enum's number selects the drawing: 0 the tick, 1 the arrow, anything else the cross.
  // Reordering the enum would swap the icons.
  button->setIcon(decisionIcon(int(icon)));
  button->setIconSize(QSize(16, 16));
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: "
                     "6px; padding: 0 14px; font-size: 13px; }")
          .arg(alert ? QStringLiteral("#FF6D3B") : QStringLiteral("#546E7A")));
  // Installed from the start at full opacity, since setBusy casts each button's effect to this
  // type without testing it.
  auto *opacity = new QGraphicsOpacityEffect(button);
  opacity->setOpacity(1.0);
  button->setGraphicsEffect(opacity);
  return button;
}

void VisualCheckFailedDialog::fitDecisionLabels() {
  // One line each, cut off with an ellipsis when the row has no room for the whole label.
  QList<QPushButton *> shown;
  for (QPushButton *button : {_accept, _ngReprint, _discard})
    if (button)
      shown << button;
  // An equal share of the row after the 12-pixel gaps: three buttons in a row of 400 would get
  // (400 - 24) / 3 = 125 each. Accept and discard always exist, so the divisor is never 0.
  const int room = (kFailedRowWidth - 12 * int(shown.size() - 1)) / int(shown.size());
  for (QPushButton *button : shown) {
    // Applies the style sheet's 13-pixel font first; otherwise the text could be measured with a
    // different font.
    button->ensurePolished();
    const QString full = button->property("fullLabel").toString();
    // Takes off the padding of 14 on both sides, the icon and 8 for the gap beside it: a share of
    // 125 leaves 125 - 28 - 16 - 8 = 73 for text.
    const int textRoom = room - 2 * 14 - button->iconSize().width() - 8;
    const QString text = button->fontMetrics().elidedText(full, Qt::ElideRight, textRoom);
    // "&" is a label's own text here, not a shortcut mark.
    button->setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    button->setMaximumWidth(room);
    if (text != full)
      button->setToolTip(full);
  }
}

// Only dims the buttons; they stay enabled, and it is the _busy test in _runOnce that turns
// further presses away.
void VisualCheckFailedDialog::setBusy(bool busy) {
  _busy = busy;
  for (QPushButton *button : {_accept, _ngReprint, _discard})
    if (button)
      static_cast<QGraphicsOpacityEffect *>(button->graphicsEffect())
          ->setOpacity(busy ? kFailedBusyOpacity : 1.0);
}

// The area is remembered so that the slide, a badge rebuild or a change of form can place the
// widget again without being told the size.
void VisualCheckFailedDialog::placeIn(const QSize &area) {
  _area = area;
  if (_minimized) {
    const int w = _pill->sizeHint().width();
    resize(w, PillHeight);
    _pill->setGeometry(rect());
    // The pill sits at 0.945 of the free height: with 500 pixels free its top is at 472. The slide
    // moves it further down by its own height at most.
    move((area.width() - w) / 2,
         int((area.height() - PillHeight) * (1 + 0.89) / 2 + slideOffset() * PillHeight));
    return;
  }
  QLayout *layout = _full->layout();
  // Brings the layout up to date with badges just added or removed, so the height measured next is
  // the current one.
  layout->activate();
  // The wrapping message makes the height depend on the width, so it is asked for at the card's
  // fixed width where the layout supports that.
  const int natural =
      layout->hasHeightForWidth() ? layout->totalHeightForWidth(CardWidth) : layout->totalSizeHint().height();
  const int h = std::max(MinCardHeight, natural);
  resize(CardWidth, h);
  _full->setGeometry(rect());
  // Not part of the layout, so it is set by hand 6 pixels in from the top right corner and raised
  // above the laid-out widgets.
  _minimize->move(CardWidth - 30 - 6, 6);
  _minimize->raise();
  // Alignment on the -1 .. 1 scale: (1 + a) / 2 of the free room from the top.
  move((area.width() - CardWidth) / 2, int((area.height() - h) * (1 + 0.75) / 2 + slideOffset() * h));
}

// Action and name are taken by value, as the coroutine still needs them after its first wait. A
// press while an action runs, or one without an action, ends here.
QCoro::Task<> VisualCheckFailedDialog::_runOnce(Action action, QString actionName) {
  if (_busy || !action)
    co_return;
  // The card can be destroyed during either wait, so self is tested after each before a member is
  // touched.
  const QPointer<VisualCheckFailedDialog> self(this);
  const VisualCheckController *c = core::ServiceLocator::instance().tryFind<VisualCheckController>();
  if (c && c->secondaryConfirmEnabled) {
    const bool yes = co_await _askSecondaryConfirm(actionName);
    if (!yes || !self)
      co_return;
  }
  setBusy(true);
  try {
    co_await action();
  } catch (...) {
    // A failing action must not leave the card busy, which would block every later press; the
    // exception then travels on.
    if (self)
      setBusy(false);
    throw;
  }
  if (self)
    setBusy(false);
}

QCoro::Task<bool> VisualCheckFailedDialog::_askSecondaryConfirm(QString actionName) {
  // Only the first answer counts; a dialog that goes unanswered (replaced by another
  // tip) answers no.
  QCoro::Task<bool> asking = visual_check::askTipConfirmation(shell::Tips::customTips(
      QStringLiteral("0x00"), true,
      i18n::tr(QStringLiteral("visualCheckConfirmAction"), {{QStringLiteral("action"), actionName}})));
  co_return co_await asking;
}

void VisualCheckFailedDialog::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor::fromRgba(AlertRgb), 1.5));
  p.setBrush(QColor::fromRgba(kFailedCardBack));
  const qreal radius = _minimized ? PillHeight / 2.0 : 12;
  // The 1-pixel inset leaves room for the outline: a 1.5-pixel pen reaches 0.75 outwards and would
  // be clipped at the widget's edge without it.
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
}
