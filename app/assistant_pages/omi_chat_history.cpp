/*
 * Builds the assistant's history page and the confirm-then-run steps shared by its clear-all and
 * the cards' delete. The page keeps no session list: rebuild() reads it from the controller and
 * swaps in new scroll content, after an updated signal, a rename or a resize that changes the
 * design scale. Cards name a session by its position in the controller's list, and _renamingIndex
 * is such a position, from which each rebuild makes the rename layer again. Clicks start
 * coroutines without awaiting them, so these reach the page through QPointers, as it may be gone
 * when they resume.
 */
#include "assistant_pages/omi_chat_history.h"

#include "assistant/chat_history_view_model.h"
#include "assistant/omi_chat_controller.h"
#include "assistant_pages/omi_chat_history_box.h"
#include "assistant_pages/omi_fonts.h"
#include "assistant_pages/omi_session_rename_layer.h"
#include "assistant_pages/omi_svg.h"
#include "assistant_pages/omi_window.h"
#include "core/clock.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_pages/mobile_entry_guard.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace omi_chat_history_page {

// Both callables are taken by value, and that matters: a lambda coroutine reads its captures from
// its closure object, and the closures live in this coroutine's frame until both awaits are over.
// A throw from either one leaves through the task, so false means just that confirm said no.
QCoro::Task<bool> omiConfirmThenRun(std::function<QCoro::Task<>()> action,
                                    std::function<QCoro::Task<bool>()> confirm) {
  auto asking = confirm();
  const bool confirmed = co_await std::move(asking);
  if (!confirmed) {
    co_return false;
  }
  auto running = action();
  co_await std::move(running);
  co_return true;
}

// Prepares the two callables and leaves their order to omiConfirmThenRun. The guard is entered
// after the answer, so guardKey is not held while the dialog is open, and declining never reaches
// the guard.
QCoro::Task<bool> omiConfirmDeletion(QWidget *context, QString messageKey, QString guardKey,
                                     std::function<QCoro::Task<>()> work) {
  // The widget may be deleted before the dialog options are filled; the context is then null
  // instead of dangling.
  QPointer<QWidget> where(context);
  auto confirm = [where, messageKey]() -> QCoro::Task<bool> {
    MobileConfirmOptions options;
    options.title = i18n::tr(QStringLiteral("deleteChat"));
    options.confirmText = i18n::tr(QStringLiteral("confirm"));
    options.iconType = DialogIconType::warning;
    options.context = where.data();
    co_return co_await ShowMobileDialogTips::confirm(i18n::tr(messageKey), options);
  };
  auto action = [guardKey, work = std::move(work)]() -> QCoro::Task<> {
    auto guarded = MobileEntryGuard::run(guardKey, work);
    co_await std::move(guarded);
  };
  auto running = omiConfirmThenRun(std::move(action), std::move(confirm));
  co_return co_await std::move(running);
}

// The page is made without a parent and handed to the window. It looks up the controller for
// itself; the one fetched here supplies the window's overlay controllers.
std::unique_ptr<QWidget> makeHistoryWindow() {
  OmiChatController &controller = OmiChatController::registerOnce();
  return std::make_unique<OMIWindow>(controller.overlayControllers, new OmiChatHistory, true,
                                     shell::overlay_host::root());
}

}  // namespace omi_chat_history_page

namespace {

// A header symbol in its 35 × 35 box; the back arrow is the right arrow turned round.
class HeaderButton : public QAbstractButton {
 public:
  HeaderButton(QString icon, qreal turn, qreal scale, QString name, QWidget *parent)
      : QAbstractButton(parent), _icon(std::move(icon)), _turn(turn), _scale(scale) {
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The symbol's side follows the button's width: scale 1.5 gives 55 % of it and scale 1 about
    // 37 %, so roughly 19 and 13 in a box 35 wide.
    const qreal side = width() * 0.55 * _scale / 1.5;
    // The origin moves to the centre before the turn; otherwise a 180 degree turn would swing the
    // symbol out of the button.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(_turn);
    omiDrawSvg(p, _icon, QRectF(-side / 2, -side / 2, side, side));
  }

 private:
  QString _icon;
  qreal _turn;
  qreal _scale;
};

// The frosted bar along the top: a dark veil over the list, a faint line below it.
class HistoryHeader : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
    // 99 units of veil and 1 of line fill the 100 that resizeEvent gives the header, which also
    // places the buttons up from 99.
    const QRectF bar(0, 0, width(), u.h(99));
    p.fillRect(bar, QColor(22, 28, 42, 215));
    p.fillRect(QRectF(0, bar.bottom(), width(), u.h(1)), QColor(255, 255, 255, 28));
  }
};

// The small spinning activity indicator of a loading list.
class HistoryLoadingState : public QWidget {
 public:
  // Each finished turn starts the next one, so the spinner runs until it is destroyed; the
  // animation is its child and goes with it.
  explicit HistoryLoadingState(QWidget *parent)
      : QWidget(parent), _turn(new ui_widgets::ClockAnimation(0, this)) {
    setObjectName(QStringLiteral("OmiChatHistoryLoadingState"));
    connect(_turn, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
    connect(_turn, &ui_widgets::ClockAnimation::finished, this, [this] { spin(); });
    spin();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
    const qreal radius = u.r(10);
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(360 * _turn->value());
    // Eight spokes, 45 degrees apart, with alpha rising from 60 to 228 clockwise: the brightest
    // leads the turn and the fainter ones trail behind it.
    for (int i = 0; i < 8; ++i) {
      p.setPen(QPen(QColor(255, 255, 255, 60 + i * 24), radius / 5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius));
      p.rotate(45);
    }
  }

 private:
  void spin() {
    // The last turn ended at 1, so without this step the next animation would have no distance to
    // cover.
    _turn->setValue(0);
    _turn->animateTo(1, 1000);
  }
  ui_widgets::ClockAnimation *_turn;
};

// The font size is worked out once, from the parent's units at the time of the call. After a
// change of scale the label needs a new font or must be made again. Plain text keeps markup in a
// string from being interpreted.
QLabel *centredText(const QString &text, double sp, int weight, const QColor &colour, QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setFont(omiInterFont(omiSp(parent, sp), weight));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->setText(text);
  return label;
}

// No stored conversation: the chat symbol and the two texts.
QWidget *emptyState(QWidget *parent) {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parent);
  auto *state = new QWidget(parent);
  state->setObjectName(QStringLiteral("OmiChatHistoryEmptyState"));
  auto *column = new QVBoxLayout(state);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addStretch();
  auto *symbol = new QLabel(state);
  const QSize side(int(u.w(56)), int(u.h(56)));
  // Sized in device pixels: at a ratio of 2, a 56 x 56 symbol gets 112 x 112. Setting the ratio
  // lets the painter go on in logical units, and the fill is needed because a new pixmap holds
  // undefined contents.
  QPixmap picture(side * state->devicePixelRatioF());
  picture.setDevicePixelRatio(state->devicePixelRatioF());
  picture.fill(Qt::transparent);
  {
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    omiDrawSvg(p, QStringLiteral(":/assets/OMI_page/chat.svg"), QRectF(QPointF(0, 0), QSizeF(side)));
  }
  symbol->setPixmap(picture);
  symbol->setFixedSize(side);
  column->addWidget(symbol, 0, Qt::AlignHCenter);
  column->addSpacing(int(u.h(16)));
  column->addWidget(centredText(i18n::tr(QStringLiteral("omiHistoryEmpty")), 16, 600, Qt::white, state));
  column->addSpacing(int(u.h(8)));
  column->addWidget(
      centredText(i18n::tr(QStringLiteral("omiHistoryEmptyHint")), 14, 400, QColor(0x9A, 0xA3, 0xB5), state));
  column->addStretch();
  return state;
}

}  // namespace

// Creates the lasting parts only; resizeEvent places them and rebuild() makes the cards. Without a
// controller no update is connected and the page shows its loading state.
OmiChatHistory::OmiChatHistory(QWidget *parent) : QWidget(parent) {
  _controller = core::ServiceLocator::instance().tryFind<OmiChatController>();
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  _scroll->viewport()->setAutoFillBackground(false);
  _scroll->setStyleSheet(QStringLiteral(
      "QScrollArea{background:transparent;}QScrollBar:vertical{background:transparent;width:6px;}"
      "QScrollBar::handle:vertical{background:rgba(255,255,255,90);border-radius:3px;min-height:24px;}"
      "QScrollBar::add-line,QScrollBar::sub-line{height:0;}"));
  _header = new HistoryHeader(this);
  _back = new HeaderButton(QStringLiteral(":/assets/mobile/arrow_right.svg"), 180, 1.5,
                           i18n::tr(QStringLiteral("returnBack")), _header);
  connect(_back, &QAbstractButton::clicked, this, [this] { closeWindow(); });
  _clearAll =
      new HeaderButton(QStringLiteral(":/assets/pages/topbar/trash_can.svg"), 0, 1, QString(), _header);
  // A QCoro task runs on after its handle is destroyed, so the click needs to keep nothing.
  connect(_clearAll, &QAbstractButton::clicked, this, [this] { auto clearing = _handleClearAll(_clearAll); });
  auto *title = centredText(i18n::tr(QStringLiteral("chatHistory")), 18, 600, Qt::white, _header);
  title->setObjectName(QStringLiteral("historyTitle"));
  title->setWordWrap(false);
  if (_controller) {
    // After the current event: a card's own click may be what changed the list.
    connect(_controller, &OmiChatController::updated, this, &OmiChatHistory::rebuild, Qt::QueuedConnection);
  }
  // Built once the page has the size of its window (the units follow it).
}

OmiChatHistory::~OmiChatHistory() = default;

void OmiChatHistory::closeWindow() {
  // Tried first: when a phone page was popped, the overlay is left as it is.
  if (PhoneShell::popPage(this)) {
    return;  // the phone's page of it
  }
  if (_controller && _controller->overlayControllers) {
    _controller->overlayControllers->hideOverlay1();
  }
}

void OmiChatHistory::rebuild() {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
  _builtFor = u.root();
  // Made inside the page, so its texts take the page's units before the area adopts it.
  auto *content = new QWidget(this);
  content->setAttribute(Qt::WA_TranslucentBackground);
  // Loading outranks the list: sessions already present stay hidden until it ends, and the empty
  // text cannot appear too early.
  const bool loading = !_controller || _controller->historyLoading();
  const ChatSessions sessions = _controller ? _controller->omiChatHistory() : ChatSessions();
  if (loading || sessions.isEmpty()) {
    auto *frame = new QVBoxLayout(content);
    frame->setContentsMargins(int(u.w(40)), int(u.h(220)), int(u.w(40)), int(u.h(60)));
    if (loading) {
      frame->addWidget(new HistoryLoadingState(content));
    } else {
      frame->addWidget(emptyState(content));
    }
  } else {
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, int(u.h(120)), 0, int(u.h(21)));
    column->setSpacing(int(u.h(21)));
    // Runs backwards over the list but passes on the real index: three sessions give cards 2, 1, 0
    // from top to bottom, and rename and delete still address the controller's own positions.
    for (int index = int(sessions.size()) - 1; index >= 0; --index) {
      // The page is the parent during construction because the card measures its parent's width,
      // and the new content has no final size yet. Adding it to the column then moves it into the
      // content.
      auto *card = new OmiChatHistoryBox(
          sessions.at(index), index, [this, index] { requestRename(index); }, this);
      column->addWidget(card, 0, Qt::AlignHCenter);
    }
    column->addStretch();
  }
  // Read before the swap, since setWidget() puts the bar back to 0. Restoring it later clips the
  // value if the list has become shorter.
  const int scrolled = _scroll->verticalScrollBar()->value();
  // The old cards go later: the click that changed the list may still be on their stack.
  if (QWidget *old = _scroll->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  _scroll->setWidget(content);
  // The area fills its widget by default; the page's picture shows through instead.
  content->setAutoFillBackground(false);
  _scroll->verticalScrollBar()->setValue(scrolled);
  buildRenameLayer();
}

void OmiChatHistory::requestRename(int index) {
  // Only one index is kept, so a request made while a layer is open replaces that layer.
  _renamingIndex = index;
  buildRenameLayer();
}

// Brings the layer in line with _renamingIndex: an existing one goes, and a new one comes only if
// the index is set and names a session that has a record.
void OmiChatHistory::buildRenameLayer() {
  // Later: this may run inside a press or key of the layer itself.
  if (_renameLayer) {
    _renameLayer->hide();
    _renameLayer->deleteLater();
    _renameLayer = nullptr;
  }
  if (!_renamingIndex || !_controller) {
    return;
  }
  const ChatSessions sessions = _controller->omiChatHistory();
  const int index = *_renamingIndex;
  // The index can be older than the list: with two sessions left, index 2 stops here and no layer
  // is shown.
  if (index < 0 || index >= sessions.size() || !sessions.at(index).record) {
    return;
  }
  QPointer<OmiChatHistory> self(this);
  _renameLayer = new OmiSessionRenameLayer(
      ChatHistoryViewModel::storedSessionTitle(*sessions.at(index).record),
      [self] {
        if (self) {
          // With the index cleared, the call below removes the layer and makes no other.
          self->_renamingIndex.reset();
          self->buildRenameLayer();
        }
      },
      [self, sessions, index](QString title) {
        if (self) {
          // Passes the same list and index that gave the layer its title, not a fresh reading of
          // the controller's list.
          auto renaming = self->rename(sessions, index, std::move(title));
        }
      },
      this);
  _renameLayer->setGeometry(rect());
  _renameLayer->show();
  _renameLayer->raise();
}

// The list and title are taken by value so that they stay alive in the coroutine's frame while the
// rename is awaited.
QCoro::Task<> OmiChatHistory::rename(ChatSessions sessions, int index, QString title) {
  QPointer<OmiChatHistory> self(this);
  auto renaming = ChatHistoryViewModel::renameSessionIn(sessions, index, title);
  const bool renamed = co_await std::move(renaming);
  if (!self) {
    co_return;
  }
  // Cleared before the rebuild, which would otherwise open the layer again. A failed rename closes
  // it as well and adds the error toast.
  self->_renamingIndex.reset();
  self->rebuild();
  if (!renamed) {
    ToastManager::instance().showError(i18n::tr(QStringLiteral("mobileEntryActionFailed")));
  }
}

QCoro::Task<> OmiChatHistory::_handleClearAll(QWidget *context) {
  // The flag covers the open question as well as the clearing, so a second click gets the busy
  // note, not a second dialog.
  if (_clearing) {
    ToastManager::instance().showInfo(i18n::tr(QStringLiteral("mobileEntryBusy")));
    co_return;
  }
  _clearing = true;
  QPointer<OmiChatHistory> self(this);
  // Cleared however the run ends, a throw included.
  const auto done = qScopeGuard([self] {
    if (self) {
      self->_clearing = false;
    }
  });
  // Tracked apart from the page: a confirmed clear still runs if the page has been closed
  // meanwhile.
  QPointer<OmiChatController> controller(_controller);
  auto clearing = omi_chat_history_page::omiConfirmDeletion(
      context, QStringLiteral("omiClearAllConfirm"), QStringLiteral("omi.history.clearAll"),
      [controller]() -> QCoro::Task<> {
        if (controller) {
          auto cleared = controller->clearOmiChatHistory();
          co_await std::move(cleared);
        }
      });
  co_await std::move(clearing);
}

void OmiChatHistory::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
  const QString path = QStringLiteral(":/assets/OMI_page/chatHistory.png");
  QPixmap picture;
  // The file is read only on a cache miss. If loading fails, nothing is cached and the dark fill
  // below is all that shows.
  if (!QPixmapCache::find(path, &picture) && picture.load(path)) {
    QPixmapCache::insert(path, picture);
  }
  p.fillRect(rect(), QColor(0x12, 0x16, 0x22));
  if (!picture.isNull()) {
    p.drawPixmap(QRectF(0, 0, u.w(430), u.h(932)), picture, QRectF(picture.rect()));
  }
}

void OmiChatHistory::resizeEvent(QResizeEvent *) {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
  _scroll->setGeometry(rect());
  _header->setGeometry(0, 0, width(), int(u.h(100)));
  const int button = int(u.w(35));
  const int barBottom = int(u.h(99));
  // Both buttons end 8 units above the bar's lower edge: at scale 1 their top is 99 - 35 - 8 = 56.
  _back->setGeometry(int(u.w(15)), barBottom - button - int(u.h(8)), button, button);
  _clearAll->setGeometry(width() - int(u.w(15)) - button, barBottom - button - int(u.h(8)), button, button);
  if (auto *title = _header->findChild<QLabel *>(QStringLiteral("historyTitle"))) {
    // The constructor chose this font before the page had its window's units, so it is set again
    // at each resize.
    title->setFont(omiInterFont(omiSp(this, 18), 600));
    // Equal margins on both sides keep the title centred: at scale 1 and a width of 430 it starts
    // at 55 and is 320 wide.
    title->setGeometry(button + int(u.w(20)), barBottom - button - int(u.h(8)),
                       width() - 2 * (button + int(u.w(20))), button);
  }
  // _builtFor starts as an invalid size, so the first resize builds the cards; later ones do so
  // only when the scale root changes. rebuild() also sizes the rename layer, which is why the
  // other branch does it alone.
  if (u.root() != _builtFor) {
    rebuild();
  } else if (_renameLayer) {
    _renameLayer->setGeometry(rect());
  }
}
