/*
 * Builds a row of copy, like and dislike buttons with a reason panel below it that slides open on
 * a dislike. A press changes _state first, then the slide animation runs from 0 to 1 or back, and
 * relayout() turns both into the panel's height, opacity and visibility and the bar's own size.
 * Opening and focusing the box also move the scroll view around the bar, with a second animation
 * that has nothing to do with the panel's size. Closing is a coroutine, so the code after it must
 * check that the bar still exists before it touches a member.
 */
#include "assistant_pages/omi_get_feedback.h"

#include "assistant/doubao_client.h"
#include "assistant_pages/omi_entrance.h"
#include "assistant_pages/omi_fonts.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_pages/mobile_toast.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <qcoro/qcorosignal.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// One icon of the bar; the icon follows a getter so it changes with the state.
class FeedbackIconButton : public QAbstractButton {
 public:
  // The getter runs in every paint, so a change of state shows only after update(); relayout()
  // calls it for both rating buttons.
  FeedbackIconButton(std::function<QString()> icon, QString name, QWidget *parent)
      : QAbstractButton(parent), _icon(std::move(icon)) {
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(32, 32);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An 18 pixel icon centred in the 32 pixel button leaves (32 - 18) / 2 = 7 on each side.
    ui_widgets::paintIcon(p, _icon(), QRectF(7, 7, 18, 18), QColor(0xC8, 0xC8, 0xC8));
  }

 private:
  std::function<QString()> _icon;
};

QString chipStyle() {
  return QStringLiteral(
      "QPushButton { color: #E6E6E6; background: rgba(255,255,255,0.10); border: none; border-radius: 12px;"
      " padding: 4px 10px; }");
}

}  // namespace

OmiGetFeedBack::OmiGetFeedBack(QString messageId, QString message, QWidget *parent)
    : QWidget(parent),
      _messageId(std::move(messageId)),
      _message(std::move(message)),
      _feedbackSlide(std::make_unique<ui_widgets::ClockAnimation>()),
      _scroll(std::make_unique<ui_widgets::ClockAnimation>()) {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parent);
  const int width = omiFitWidth(parent, 380);
  _content = new QWidget(this);
  _content->setFixedWidth(width);
  auto *column = new QVBoxLayout(_content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(u.h(6)));
  auto *row = new QHBoxLayout;
  row->setSpacing(int(u.w(4)));
  _copy = new FeedbackIconButton([] { return QStringLiteral("assets/OMI_page/copy.svg"); },
                                 i18n::tr(QStringLiteral("copy")), _content);
  _like = new FeedbackIconButton(
      [this] {
        return _state.liked ? QStringLiteral("assets/OMI_page/like_filled.svg")
                            : QStringLiteral("assets/OMI_page/like.svg");
      },
      QStringLiteral("like"), _content);
  _dislike = new FeedbackIconButton(
      [this] {
        return _state.disliked ? QStringLiteral("assets/OMI_page/dislike_filled.svg")
                               : QStringLiteral("assets/OMI_page/dislike.svg");
      },
      QStringLiteral("dislike"), _content);
  row->addWidget(_copy);
  row->addWidget(_like);
  row->addWidget(_dislike);
  row->addStretch(1);
  column->addLayout(row);

  _panel = new QWidget(_content);
  auto *panelColumn = new QVBoxLayout(_panel);
  panelColumn->setContentsMargins(0, 0, 0, 0);
  panelColumn->setSpacing(int(u.h(8)));
  panelColumn->setAlignment(Qt::AlignTop);
  auto *chipFlow = new QWidget(_panel);
  chipFlow->setFixedWidth(width);
  const char *reasons[] = {"answerNotAccurate", "answerIncomplete", "answerNotRelated", "otherQuestions"};
  for (int i = 0; i < 4; ++i) {
    auto *chip = new QPushButton(i18n::tr(QString::fromLatin1(reasons[i])), chipFlow);
    chip->setFont(omiAssistantFont(omiSp(parent, 13)));
    chip->setStyleSheet(chipStyle());
    chip->setCursor(Qt::PointingHandCursor);
    // A chip replaces whatever was typed. It puts in its own translated label, so the feedback
    // sent is in the language of the interface.
    connect(chip, &QPushButton::clicked, this, [this, chip] { _opinion->setPlainText(chip->text()); });
    _chips << chip;
  }
  // The chips wrap onto further lines when the width runs out.
  {
    const int gap = int(u.w(8));
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QPushButton *chip : _chips) {
      const QSize hint = chip->sizeHint();
      // With a width of 380, a gap of 8 and chips of 150, 140 and 120, the third would start at
      // 306 and end at 426, so it opens a new row. The test for x > 0 keeps a chip wider than the
      // whole row from leaving an empty row above it; setGeometry() below then cuts it to the
      // width.
      if (x > 0 && x + hint.width() > width) {
        x = 0;
        y += rowHeight + gap;
        rowHeight = 0;
      }
      chip->setGeometry(x, y, std::min(hint.width(), width), hint.height());
      x += hint.width() + gap;
      rowHeight = std::max(rowHeight, hint.height());
    }
    // The chips are placed by hand and chipFlow has no layout, so its height must be set here for
    // the panel's column to reserve room. y is the top of the last row, hence the added row
    // height.
    chipFlow->setFixedHeight(y + rowHeight);
  }
  panelColumn->addWidget(chipFlow);
  _opinion = new QPlainTextEdit(_panel);
  _opinion->setPlaceholderText(i18n::tr(QStringLiteral("pleaseInputYourOpinion")));
  _opinion->setFont(omiAssistantFont(omiSp(parent, 14)));
  _opinion->setStyleSheet(QStringLiteral(
      "QPlainTextEdit { color: #F2F2F2; background: rgba(255,255,255,0.08); border: 1px solid #5C5B5A;"
      " border-radius: 6px; }"));
  // The 12 pixels come on top of the text lines: a line spacing of 20 gives 72.
  const int lines = QFontMetrics(_opinion->font()).lineSpacing() * 3 + 12;
  _opinion->setFixedHeight(lines);  // three lines, no more, no fewer
  panelColumn->addWidget(_opinion);
  _submit = new QPushButton(i18n::tr(QStringLiteral("submit")), _panel);
  _submit->setFont(omiAssistantFont(omiSp(parent, 15), 500));
  _submit->setStyleSheet(QStringLiteral(
      "QPushButton { color: white; background: #4A7BF7; border: none; border-radius: 6px; padding: 8px; }"));
  _submit->setCursor(Qt::PointingHandCursor);
  panelColumn->addWidget(_submit);
  _spacer = new QWidget(_panel);
  _spacer->setFixedHeight(int(u.h(120)));  // the keyboard's height is 0 here
  panelColumn->addWidget(_spacer);
  // relayout() casts the panel's effect to this type without a check, so the panel must keep an
  // opacity effect.
  _panel->setGraphicsEffect(new QGraphicsOpacityEffect(_panel));
  _panel->setFixedWidth(width);
  // The open height is measured once, after the last item was added. relayout() multiplies it by
  // the slide's value, so 400 at 0.25 shows 100. Content added to the panel later would not be
  // counted.
  _panelFullHeight = panelColumn->sizeHint().height();
  _panel->hide();
  column->addWidget(_panel);

  connect(_copy, &QAbstractButton::clicked, this, &OmiGetFeedBack::copyText);
  connect(_like, &QAbstractButton::clicked, this, &OmiGetFeedBack::pressLike);
  // The task is not awaited: the coroutine runs at once up to its first co_await and continues
  // later by itself, possibly after the bar is gone.
  connect(_dislike, &QAbstractButton::clicked, this, [this] { auto pressing = pressDislike(); });
  connect(_submit, &QPushButton::clicked, this, [this] { auto submitting = submit(); });
  connect(_feedbackSlide.get(), &ui_widgets::ClockAnimation::valueChanged, this, &OmiGetFeedBack::relayout);
  connect(_feedbackSlide.get(), &ui_widgets::ClockAnimation::finished, this, [this] {
    // The signal also ends a closing slide, so both tests are needed to scroll only after a full
    // opening.
    if (_state.panelOpen && _feedbackSlide->value() >= 1) {
      _scrollToBottomAnimated();
    }
  });
  _opinion->installEventFilter(this);
  _entrance = new OmiEntrance(_content, omiAnimateChat());
  // Comes last because it uses the panel, the effect and the rating buttons, and gives the bar its
  // first size.
  relayout();
}

OmiGetFeedBack::~OmiGetFeedBack() = default;

// One function shared by all bars. It is called without a test for empty, so a replacement must be
// callable.
std::function<void(const QString &)> OmiGetFeedBack::successNotice = [](const QString &text) {
  OmiNotify::success(text);
};

// Must run after each change of _state, and runs on each step of the slide. Visibility follows the
// state alone, not the slide, so the panel stays visible while it shrinks until the state says it
// is closed.
void OmiGetFeedBack::relayout() {
  const double v = _feedbackSlide->value();
  _panel->setVisible(_state.panelOpen);
  if (_state.panelOpen) {
    // The panel grows from its top edge and fades in with the slide.
    _panel->setFixedHeight(std::max(0, int(_panelFullHeight * v)));
    static_cast<QGraphicsOpacityEffect *>(_panel->graphicsEffect())->setOpacity(v);
  }
  _content->adjustSize();
  // The bar has no layout around _content, so its own size has to be copied from it for the
  // parent's layout to see the change.
  setFixedSize(_content->width(), _content->height());
  _like->update();
  _dislike->update();
  update();
}

void OmiGetFeedBack::sendFeedback(const QString &text) {
  // Without a registered client nothing is sent, and the buttons still show the new rating.
  if (auto *client = core::ServiceLocator::instance().tryFind<DoubaoClient>()) {
    auto sending = client->addFeedback(text, _messageId);  // not awaited; it logs its own failures
  }
}

void OmiGetFeedBack::copyText() {
  QGuiApplication::clipboard()->setText(omiFeedbackCopyText(_message));
  successNotice(i18n::tr(QStringLiteral("copiedToClipboard")));
}

void OmiGetFeedBack::pressLike() {
  const bool sendGood = _state.pressLike();
  _feedbackSlide->setValue(0);  // an open panel goes at once
  // Called explicitly because the slide may already be at 0 while the like icon still has to
  // change.
  relayout();
  if (sendGood) {
    sendFeedback(QStringLiteral("good"));
  }
}

// Ends with the slide at 0 but leaves _state as it is; the caller records the closing. No member
// is used after the wait, so checking that the bar survived is also left to the caller.
QCoro::Task<> OmiGetFeedBack::closePanel() {
  if (_feedbackSlide->value() > 0) {
    _feedbackSlide->animateTo(0, kPanelCloseMs, QEasingCurve::OutCirc);
    co_await qCoro(_feedbackSlide.get(), &ui_widgets::ClockAnimation::finished);
  } else {
    _feedbackSlide->setValue(0);  // an opening that has not drawn yet stops here
  }
}

QCoro::Task<> OmiGetFeedBack::pressDislike() {
  QPointer<OmiGetFeedBack> self(this);
  const auto effect = _state.pressDislike();
  if (effect == OmiFeedbackState::DislikeEffect::openPanel) {
    // The panel has to be shown before the slide starts, so that the jump below and the growing
    // have a visible widget to work on.
    relayout();
    core::clock().callAfter(0, this, [self] {
      if (self) {
        self->_jumpToBottomImmediate();
      }
    });
    _feedbackSlide->animateTo(1, kPanelMs, QEasingCurve::OutCirc);
    co_return;
  }
  if (effect == OmiFeedbackState::DislikeEffect::closePanelAnimated) {
    co_await closePanel();
    if (!self) {
      co_return;
    }
    // Recorded only after the slide has ended, so the relayout() below works on a panel that has
    // already shrunk.
    _state.finishDislikeClose();
  }
  relayout();
}

QCoro::Task<> OmiGetFeedBack::submit() {
  const auto text = OmiFeedbackState::submitText(_opinion->toPlainText());
  // Without a text to send, nothing happens and the panel stays open.
  if (!text) {
    co_return;
  }
  QPointer<OmiGetFeedBack> self(this);
  // Sent before the wait, so the feedback goes out even if the bar is destroyed while the panel
  // closes.
  sendFeedback(*text);
  co_await closePanel();
  if (!self) {
    co_return;
  }
  _state.finishSubmit();
  // The box is still in sight during the closing slide, so it is emptied only afterwards.
  _opinion->clear();
  relayout();
  successNotice(i18n::tr(QStringLiteral("thankYouForYourFeedback")));
}

namespace {

// The scroll view that holds the chat, or null.
QAbstractScrollArea *enclosingScrollArea(QWidget *from) {
  for (QWidget *w = from ? from->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
      return area;
    }
  }
  return nullptr;
}

// Lays out what holds the bar now, so positions and the scroll range include the
// panel's latest size.
void settleLayouts(QWidget *from, QAbstractScrollArea *area) {
  // Goes from the inside out, since each layout needs the new size of the one it contains.
  for (QWidget *w = from; w && w != area; w = w->parentWidget()) {
    if (w->layout()) {
      w->layout()->activate();
    }
  }
  // The scroll view takes the new size of its content from these requests.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

}  // namespace

// Animates the enclosing scroll view from where it stands now; without one it does nothing. A new
// call replaces the move in progress.
void OmiGetFeedBack::scrollTo(int value, qint64 durationMs, const QEasingCurve &curve) {
  QAbstractScrollArea *area = enclosingScrollArea(this);
  if (!area) {
    return;
  }
  QScrollBar *bar = area->verticalScrollBar();
  // Drops the connection of the previous move. Otherwise the setValue() below would still reach
  // the old bar, and each call would add another handler.
  _scroll->disconnect(this);
  _scroll->setValue(bar->value());
  // The scroll bar belongs to the scroll view, not to this widget, so the handler must cope with
  // it being deleted.
  QPointer<QScrollBar> target(bar);
  connect(_scroll.get(), &ui_widgets::ClockAnimation::valueChanged, this, [target](qreal v) {
    if (target) {
      target->setValue(int(std::lround(v)));
    }
  });
  // A target beyond the end is cut to the range: 620 in a range of 0 to 500 animates to 500, so
  // the curve ends where the bar really stops.
  _scroll->animateTo(std::clamp(value, bar->minimum(), bar->maximum()), durationMs, curve);
}

void OmiGetFeedBack::_jumpToBottomImmediate() {
  // Runs from a delayed call, and the panel may have been closed in the meantime.
  if (!_state.panelOpen) {
    return;
  }
  if (QAbstractScrollArea *area = enclosingScrollArea(this)) {
    settleLayouts(_panel, area);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  }
}

void OmiGetFeedBack::_scrollToBottomAnimated() {
  QAbstractScrollArea *area = enclosingScrollArea(this);
  if (!area) {
    return;
  }
  settleLayouts(_panel, area);
  QWidget *mark = _spacer->isVisibleTo(this) ? _spacer : _panel;
  const QPoint bottom = mark->mapTo(area->viewport(), QPoint(0, mark->height()));
  // bottom.y() is relative to the visible part. With the bar at 200, the mark's bottom at 900 and
  // a viewport 700 high, the target is 200 + 900 - 700 = 400, which puts that bottom on the
  // viewport's lower edge.
  const int value = area->verticalScrollBar()->value() + bottom.y() - area->viewport()->height();
  scrollTo(value, kScrollBottomMs, QEasingCurve::OutCubic);
}

void OmiGetFeedBack::_scrollPanelIntoView() {
  QAbstractScrollArea *area = enclosingScrollArea(this);
  if (!area || !_state.panelOpen) {
    return;
  }
  settleLayouts(_panel, area);
  const QPoint top = _panel->mapTo(area->viewport(), QPoint(0, 0));
  // With the bar at 300, the panel's top at 450 and a viewport 600 high, the target is 300 + 450 -
  // 60 = 690, which leaves the top 60 pixels down.
  const int value = area->verticalScrollBar()->value() + top.y() - int(area->viewport()->height() * 0.1);
  scrollTo(value, kScrollPanelMs, QEasingCurve::InOutCubic);
}

void OmiGetFeedBack::mousePressEvent(QMouseEvent *event) {
  // A tap outside the buttons and the box gives up the focus (the keyboard closes).
  if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
    focused->clearFocus();
  }
  QWidget::mousePressEvent(event);
}

bool OmiGetFeedBack::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _opinion && event->type() == QEvent::FocusIn) {
    _scrollPanelIntoView();
  }
  // The event is passed on rather than consumed, so the box still takes the focus as usual.
  return QWidget::eventFilter(watched, event);
}
