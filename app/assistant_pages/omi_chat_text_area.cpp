#include "assistant_pages/omi_chat_text_area.h"

#include "assistant/omi_chat_controller.h"
#include "assistant/omi_response_executor.h"
#include "assistant_pages/omi_display_picture.h"
#include "assistant_pages/omi_display_video_desktop.h"
#include "assistant_pages/omi_get_feedback.h"
#include "assistant_pages/omi_get_user_info.h"
#include "assistant_pages/omi_loading_indicator.h"
#include "assistant_pages/omi_option_list.h"
#include "assistant_pages/omi_text_entries.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_pages/bottom_safe_inset.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"

#include <qcoro/qcorosignal.h>

#include <QMouseEvent>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

std::function<int()> &randomSource() {
  static std::function<int()> source;
  return source;
}

int randomOffset() {
  if (randomSource()) {
    return randomSource()();
  }
  return int(QRandomGenerator::global()->bounded(3));
}

QWidget *band(int height, QWidget *parent) {
  auto *gap = new QWidget(parent);
  gap->setFixedSize(1, height);
  return gap;
}

// A view added to the shown column is shown by its layout only on the next turn of
// the event loop; until then it would take no room, and a scroll to the end right
// after the append would stop short of it. Showing it at once costs a pass over all
// its siblings, so it keeps its room while hidden instead.
void takeRoomAtOnce(QWidget *view) {
  QSizePolicy policy = view->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  view->setSizePolicy(policy);
}

// The items that leave a conversation that goes on: an answer's feedback bar, and a
// submitted contact form with the marks around it and the spacing after it. Any other
// item missing means the conversation was replaced.
bool isRemovable(const ChatItem &item) {
  const QString kind = item.kind();
  return kind == QLatin1String("getFeedBack") || kind == QLatin1String("getUserInfo") ||
         kind == QLatin1String("tag") || kind == QLatin1String("space");
}

// Greeting waits in ms, one per step; 0 each while the chat is not animated.
constexpr int kGreetingWaits[] = {450, 400, 400, 450, 200, 200};

}  // namespace

namespace omi_chat_text_area {

QWidget *omiChatEntryWidget(const ChatItem &item, QWidget *parent) {
  if (item.isEmpty()) {
    sdk_func::warning(QStringLiteral("[OmiChatTextArea] Empty text map received in generateTextWidget"));
    return nullptr;
  }
  const QString kind = item.kind();
  const QString content = item.content();
  if (kind == QLatin1String("system")) {
    return new OmiSystemText(content, parent);
  }
  if (kind == QLatin1String("user")) {
    return new OmiUserText(content, parent);
  }
  if (kind == QLatin1String("option")) {
    return new OmiOptionList(content, std::nullopt, parent);
  }
  if (kind == QLatin1String("getFeedBack")) {
    return new OmiGetFeedBack(content, item.value(QStringLiteral("message")), parent);
  }
  if (kind == QLatin1String("space")) {
    return band(int(ui_widgets::DesignUnits::of(parent).h(21)), parent);
  }
  // A stored chat's media wait for the user's tap before anything is fetched.
  const bool stored = item.value(QStringLiteral("stored")) == QLatin1String("true");
  if (kind == QLatin1String("image")) {
    return new OmiDisplayPicture(content, parent, stored);
  }
  if (kind == QLatin1String("video")) {
    return new OmiDisplayVideoDesktop(content, parent, stored);
  }
  if (kind == QLatin1String("getUserInfo")) {
    return new OmiGetUserInfo(parent);
  }
  return nullptr;
}

QStringList greetingPrompts(const QString &languageCode) {
  if (languageCode == QLatin1String("zh")) {
    return {QStringLiteral("打印不清晰"),     QStringLiteral("打印机跳纸"),
            QStringLiteral("打印机卡纸"),     QStringLiteral("打印机缺纸"),
            QStringLiteral("打印机内容偏移"), QStringLiteral("打印机显示正在打印，但不出纸"),
            QStringLiteral("打印位置不对"),   QStringLiteral("打印有异响"),
            QStringLiteral("打印头抬起")};
  }
  if (languageCode == QLatin1String("es")) {
    return {QStringLiteral("La impresión no es clara"),
            QStringLiteral("La impresora salta de papel"),
            QStringLiteral("La impresora tiene un atasco de papel"),
            QStringLiteral("La impresora no tiene papel"),
            QStringLiteral("El contenido de la impresión está desalineado"),
            QStringLiteral("La impresora muestra 'imprimiendo' pero no saca el papel"),
            QStringLiteral("La posición de impresión es incorrecta"),
            QStringLiteral("La impresora hace ruidos extraños"),
            QStringLiteral("El cabezal de impresión está levantado")};
  }
  if (languageCode == QLatin1String("cs")) {
    return {QStringLiteral("Tisk není čitelný"),
            QStringLiteral("Tiskárna přeskakuje papír"),
            QStringLiteral("Tiskárna má zaseknutý papír"),
            QStringLiteral("V tiskárně došel papír"),
            QStringLiteral("Obsah tisku je posunutý"),
            QStringLiteral("Tiskárna zobrazuje 'tiskne', ale nepodává papír"),
            QStringLiteral("Pozice tisku je nesprávná"),
            QStringLiteral("Při tisku jsou slyšet neobvyklé zvuky"),
            QStringLiteral("Tisková hlava je zvednutá")};
  }
  return {QStringLiteral("Poor Printout Quality"),   QStringLiteral("Printer Not Found"),
          QStringLiteral("Print Misalignment"),      QStringLiteral("Paper Out"),
          QStringLiteral("Printer Misalignment"),    QStringLiteral("Printing, but no paper"),
          QStringLiteral("Printer Skipping labels"), QStringLiteral("Printing with noise"),
          QStringLiteral("Printer Head Raised")};
}

void setRandomSource(std::function<int()> source) {
  randomSource() = std::move(source);
}

}  // namespace omi_chat_text_area

OmiChatTextArea::OmiChatTextArea(QWidget *parent) : QScrollArea(parent) {
  _controller = core::ServiceLocator::instance().tryFind<OmiChatController>();
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  setAttribute(Qt::WA_TranslucentBackground);
  viewport()->setAutoFillBackground(false);
  _column = new QWidget;
  _column->setAttribute(Qt::WA_TranslucentBackground);
  _layout = new QVBoxLayout(_column);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
  _layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  setWidget(_column);
  // setWidget fills the column; the page's background shows through it instead.
  _column->setAutoFillBackground(false);
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parent);
  _topBand = band(int(u.h(190)), _column);
  _layout->addWidget(_topBand);
  _bottomBand = band(0, _column);
  _layout->addWidget(_bottomBand);
  _band = new ui_widgets::ClockAnimation(closingBandHeight(), this);
  connect(_band, &ui_widgets::ClockAnimation::valueChanged, this,
          [this](qreal value) { _bottomBand->setFixedHeight(int(value)); });
  _bottomBand->setFixedHeight(closingBandHeight());
  _scrollAnim = new ui_widgets::ClockAnimation(0, this);
  connect(_scrollAnim, &ui_widgets::ClockAnimation::valueChanged, this,
          [this](qreal value) { setProgrammaticOffset(int(value)); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    showPagesNearView();
    onScrolled();
  });
  if (!_controller) {
    return;
  }
  _controller->setScrollPort(this);
  connect(_controller, &OmiChatController::updated, this, &OmiChatTextArea::sync);
  // After the first frame: an empty conversation, then the greeting.
  QPointer<OmiChatTextArea> self(this);
  core::clock().callAfter(0, this, [self] {
    if (!self || !self->_controller) {
      return;
    }
    self->_controller->clearOmiSystemText();
    self->sync();
    self->showTextsWithDelay(0);
  });
}

OmiChatTextArea::~OmiChatTextArea() {
  _disposed = true;
  core::clock().cancel(_greetingTimer);
  core::clock().cancel(_idleTimer);
  if (!_controller) {
    return;
  }
  disconnect(_controller, nullptr, this, nullptr);
  _controller->setScrollPort(nullptr);
  auto hiding = _controller->setShowLoading(false);
  OmiResponseExecutor &executor = _controller->executor();
  executor.optionDisplayActive = false;
  executor.imageDisplayActive = false;
  executor.videOnDisplayActive = false;
}

int OmiChatTextArea::closingBandHeight() const {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
  const bool keyboard = _controller && _controller->showKeyboard;
  return int(u.h(keyboard ? 431 : 85) + bottom_safe_inset::bottomSafeInset(this));
}

void OmiChatTextArea::showTextsWithDelay(int step) {
  if (_disposed || step >= 6) {
    return;
  }
  const int wait = _controller && _controller->animateChat ? kGreetingWaits[step] : 0;
  QPointer<OmiChatTextArea> self(this);
  _greetingTimer = core::clock().callAfter(wait, this, [self, step] {
    if (!self || self->_disposed) {
      return;
    }
    static const char *const keys[] = {"iAmOMI", "personalAssistant", "howCanIHelp"};
    if (step < 3) {
      self->_greeting << i18n::tr(QString::fromLatin1(keys[step])) << QStringLiteral(" ");
    } else {
      self->addSuggestion(step - 2);
    }
    self->rebuildHead();
    self->showTextsWithDelay(step + 1);
  });
}

void OmiChatTextArea::addSuggestion(int k) {
  auto *localization = core::ServiceLocator::instance().tryFind<Localization>();
  auto *app = dynamic_cast<i18n::AppLocalization *>(localization);
  const QString code = app ? app->languageCode() : QLocale().name().left(2);
  const QStringList prompts = omi_chat_text_area::greetingPrompts(code);
  if (prompts.isEmpty()) {
    return;
  }
  const int index = std::clamp(3 * (k - 1) + randomOffset(), 0, int(prompts.size()) - 1);
  _suggestions << prompts.at(index);
}

// The greeting and the suggestions are few; they are laid out anew when one is added.
void OmiChatTextArea::rebuildHead() {
  qDeleteAll(_headViews);
  _headViews.clear();
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
  int at = 1;
  for (const QString &line : _greeting) {
    auto *view = new OmiGreetingPrompt(line, _column);
    _layout->insertWidget(at++, view);
    takeRoomAtOnce(view);
    _headViews << view;
  }
  for (int i = 0; i < _suggestions.size(); ++i) {
    const double spacing = u.h(i == 2 ? 25 : 15);
    auto *view = new OmiOptionList(_suggestions.at(i), spacing, _column);
    _layout->insertWidget(at++, view);
    takeRoomAtOnce(view);
    _headViews << view;
  }
}

void OmiChatTextArea::sync() {
  if (!_controller) {
    return;
  }
  syncItems();
  syncTail();
  showPagesNearView();
}

// Items are only appended, removed (feedback bars, a contact form with its marks and
// spacing) or replaced as a whole.
void OmiChatTextArea::syncItems() {
  const ChatItems &next = _controller->chatItems;
  // Drop the views whose items are gone, keeping every other view as it is.
  int i = 0;
  int j = 0;
  QList<int> removed;
  while (i < _items.size()) {
    if (j < next.size() && _items.at(i) == next.at(j)) {
      ++i;
      ++j;
    } else if (isRemovable(_items.at(i))) {
      removed << i++;
    } else {
      break;
    }
  }
  if (i < _items.size()) {
    // Not a removal of such items: the conversation was replaced.
    qDeleteAll(_views);
    _views.clear();
    qDeleteAll(_pages);
    _pages.clear();
    _lastPageViews = 0;
    _items.clear();
    j = 0;
  } else {
    for (int k = int(removed.size()) - 1; k >= 0; --k) {
      delete _views.takeAt(removed.at(k));
      _items.removeAt(removed.at(k));
    }
  }
  for (; j < next.size(); ++j) {
    QWidget *view = omi_chat_text_area::omiChatEntryWidget(next.at(j), _column);
    if (view) {
      appendView(view);
    }
    _items << next.at(j);
    _views << view;
  }
}

void OmiChatTextArea::appendView(QWidget *view) {
  constexpr int kViewsPerPage = 64;
  if (_pages.isEmpty() || _lastPageViews >= kViewsPerPage) {
    auto *page = new QWidget(_column);
    page->setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy = page->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    page->setSizePolicy(policy);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    _layout->insertWidget(1 + int(_headViews.size()) + int(_pages.size()), page);
    _pages << page;
    _lastPageViews = 0;
  }
  _pages.last()->layout()->addWidget(view);
  takeRoomAtOnce(view);
  ++_lastPageViews;
}

void OmiChatTextArea::showPagesNearView() {
  const int reach = std::max(1, viewport()->height());
  const int top = verticalScrollBar()->value() - reach;
  const int bottom = verticalScrollBar()->value() + 2 * reach;
  for (int i = 0; i < _pages.size(); ++i) {
    QWidget *page = _pages.at(i);
    const QRect at = page->geometry();
    // The last page takes the new views; a page not yet laid out has no place to judge.
    const bool near = i + 1 == _pages.size() || at.isEmpty() || (at.bottom() >= top && at.top() <= bottom);
    if (page->isHidden() == near) {
      page->setVisible(near);
    }
  }
}

void OmiChatTextArea::syncTail() {
  if (_controller->showLoading && !_loading) {
    _loading = new OmiLoadingIndicator(_controller->animationText, _column);
    _layout->insertWidget(_layout->indexOf(_bottomBand), _loading);
    takeRoomAtOnce(_loading);
  } else if (!_controller->showLoading && _loading) {
    delete _loading;
    _loading = nullptr;
  } else if (_loading) {
    _loading->setAnimationText(_controller->animationText);
  }
  const int target = closingBandHeight();
  if (target != int(_band->target())) {
    if (_controller->showKeyboard) {
      _band->setValue(target);
      _bottomBand->setFixedHeight(target);
    } else {
      _band->animateTo(target, 335, QEasingCurve::OutSine);
    }
  }
}

int OmiChatTextArea::positionCount() const {
  return isVisible() ? 1 : 0;
}

double OmiChatTextArea::offset() const {
  return verticalScrollBar()->value();
}

double OmiChatTextArea::maxExtent() const {
  // Views appended in this turn of the event loop are laid out first: the scroll
  // range follows the column only once its layout request is handled (and a page's
  // own request, for the views in it).
  bool pageChanged = false;
  for (QWidget *page : _pages) {
    const QSize was = page->sizeHint();
    page->layout()->activate();
    pageChanged = pageChanged || page->sizeHint() != was;
  }
  if (pageChanged) {
    _layout->invalidate();
  }
  _column->layout()->activate();
  const int content = std::max(_column->sizeHint().height(), viewport()->height());
  if (_column->height() != content) {
    _column->resize(_column->width(), content);  // the scroll area takes the new range from it
  }
  return verticalScrollBar()->maximum();
}

QCoro::Task<> OmiChatTextArea::animateTo(double target, int durationMs) {
  QPointer<OmiChatTextArea> self(this);
  _scrollAnim->setValue(offset());
  _scrollAnim->animateTo(target, durationMs, QEasingCurve::InOutCubic);
  if (_scrollAnim->isRunning()) {
    co_await qCoro(_scrollAnim, &ui_widgets::ClockAnimation::finished);
  }
}

void OmiChatTextArea::jumpTo(double target) {
  setProgrammaticOffset(int(target));
}

void OmiChatTextArea::setProgrammaticOffset(int value) {
  _programmatic = true;
  verticalScrollBar()->setValue(value);
  _programmatic = false;
}

void OmiChatTextArea::onScrolled() {
  if (!_controller) {
    return;
  }
  // Only the user's drag or wheel counts: a range that shrinks under the list (a band
  // folding, a view removed) moves it too.
  if (!_programmatic && (_dragging || _wheeling)) {
    _controller->userScrolling = true;
  }
  core::clock().cancel(_idleTimer);
  QPointer<OmiChatTextArea> self(this);
  _idleTimer = core::clock().callAfter(200, this, [self] {
    if (self && self->_controller && !self->_dragging) {
      self->_controller->userScrolling = false;
    }
  });
}

// Drags with any pointer scroll the list; a tap on free space closes the keyboard.
bool OmiChatTextArea::viewportEvent(QEvent *event) {
  static QPoint pressAt;
  static int pressOffset = 0;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      pressAt = mouse->position().toPoint();
      pressOffset = verticalScrollBar()->value();
      _dragging = true;
      return true;
    }
    case QEvent::MouseMove:
      if (_dragging) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        verticalScrollBar()->setValue(pressOffset - (mouse->position().toPoint().y() - pressAt.y()));
        return true;
      }
      break;
    case QEvent::MouseButtonRelease: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      _dragging = false;
      if ((mouse->position().toPoint() - pressAt).manhattanLength() < 4 && _controller) {
        auto hiding = _controller->setShowKeyboard(false);
      }
      onScrolled();
      return true;
    }
    case QEvent::Wheel: {
      _wheeling = true;
      const bool handled = QScrollArea::viewportEvent(event);
      _wheeling = false;
      return handled;
    }
    default:
      break;
  }
  return QScrollArea::viewportEvent(event);
}

void OmiChatTextArea::resizeEvent(QResizeEvent *event) {
  // The column is as wide as the list; it never scrolls sideways.
  _column->setFixedWidth(viewport()->width());
  QScrollArea::resizeEvent(event);
  showPagesNearView();
}
