/*
 * Shows a spinner, a label and a count of seconds in one row that fades and slides as a whole. An
 * empty _animationText means waiting for the reply, and this alone decides whether the seconds run
 * and show. The two animations and the timer just change values; applyMotion() brings them to the
 * widgets. The chat controller gets a hook that starts the fade-out, and the hook is emptied again
 * after the fade-out has begun or when the indicator is destroyed.
 */
#include "assistant_pages/omi_loading_indicator.h"

#include "assistant/omi_chat_controller.h"
#include "assistant_pages/enhanced_text_reveal_effect.h"
#include "assistant_pages/omi_fonts.h"
#include "assistant_pages/omi_three_arched_circle.h"
#include "core/clock.h"
#include "core/service_locator.h"
#include "core/timer.h"
#include "i18n/app_localization.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>

#include <numbers>

namespace {

QFont interItalic(double pixelSize) {
  QFont font(QStringLiteral("Inter"));
  // Rounded to whole pixels and at least 1, because QFont rejects a pixel size of 0 or less: 12.6
  // gives 13 and 0.2 gives 1.
  font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
  font.setItalic(true);
  font.setWeight(QFont::Normal);
  return font;
}

}  // namespace

OmiLoadingIndicator::OmiLoadingIndicator(const QString &animationText, QWidget *parent)
    : QWidget(parent),
      _chat(core::ServiceLocator::instance().tryFind<OmiChatController>()),
      _animationText(animationText),
      _controllerOpacity(std::make_unique<ui_widgets::ClockAnimation>()),
      _slide(std::make_unique<ui_widgets::ClockAnimation>()) {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parent);
  setFixedSize(int(u.w(270)), int(u.h(30)));
  // The row is a plain child outside any layout of the indicator, so applyMotion() can move it
  // freely while the indicator keeps its size and clips what slides out.
  _row = new QWidget(this);
  _row->setGeometry(rect());
  auto *layout = new QHBoxLayout(_row);
  layout->setContentsMargins(int(u.w(7.5)), 0, 0, 0);
  layout->setSpacing(0);
  _spinner = new ThreeArchedCircle(u.h(20), _row);
  layout->addWidget(_spinner, 0, Qt::AlignVCenter);
  layout->addSpacing(int(u.w(10)));
  _shownText = _resolvedText();
  EnhancedTextRevealEffect::Params label;
  label.text = _shownText;
  label.font = interItalic(omiSp(parent, 15));
  label.durationMs = 1200;
  label.trigger = true;  // started with the indicator
  label.unit = AnimationUnit::character;
  label.strategy = FlyingCharactersStrategy{u.h(5), std::numbers::pi / 2, false, 8};
  label.maxWidth = int(u.w(200));
  _label = new EnhancedTextRevealEffect(label, _row);
  layout->addWidget(_label, 0, Qt::AlignVCenter);
  layout->addSpacing(int(u.w(8)));
  _seconds = new QLabel(_row);
  _seconds->setTextFormat(Qt::PlainText);
  _seconds->setFont(interItalic(omiSp(parent, 13)));
  _seconds->setStyleSheet(QStringLiteral("color: #8E8E8E; background: transparent;"));
  layout->addWidget(_seconds, 0, Qt::AlignVCenter);
  layout->addStretch(1);
  // An effect on the row fades all its children together. setGraphicsEffect() passes ownership to
  // the row, and applyMotion() relies on the effect being of this type.
  auto *fade = new QGraphicsOpacityEffect(_row);
  _row->setGraphicsEffect(fade);

  connect(_controllerOpacity.get(), &ui_widgets::ClockAnimation::valueChanged, this,
          [this] { applyMotion(); });
  connect(_slide.get(), &ui_widgets::ClockAnimation::valueChanged, this, [this] { applyMotion(); });
  _secondsTimer = std::make_unique<core::Timer>();
  _secondsTimer->setInterval(1000);
  connect(_secondsTimer.get(), &core::Timer::timeout, this, [this] {
    ++_elapsedSeconds;
    applyMotion();
  });

  // Start: fade and slide in, hand the controller our fade-out, count while waiting.
  _controllerOpacity->animateTo(1, 800, QEasingCurve::InOutCubic);
  _slide->animateTo(1, 800, QEasingCurve::InOutCubic);
  if (_chat) {
    // The controller may keep the hook longer than the indicator lives, so it holds a QPointer and
    // does nothing once that is null.
    QPointer<OmiLoadingIndicator> self(this);
    _chat->loadingFadeOut = [self] {
      if (self) {
        self->_fadeOut();
      }
    };
  }
  if (_isWaitingForReply()) {
    startSeconds();
  }
  applyMotion();
}

OmiLoadingIndicator::~OmiLoadingIndicator() {
  _secondsTimer->stop();
  // The slot holds one hook: whichever indicator goes, none is left in it.
  if (_chat) {
    _chat->loadingFadeOut = [] {};
  }
}

QString OmiLoadingIndicator::_resolvedText() const {
  return _animationText.isEmpty() ? i18n::tr(QStringLiteral("omiGeneratingReply")) : _animationText;
}

void OmiLoadingIndicator::startSeconds() {
  _elapsedSeconds = 0;
  _secondsTimer->start();
}

void OmiLoadingIndicator::setAnimationText(const QString &text) {
  if (text == _animationText) {
    return;
  }
  // Read before the text changes, since the mode follows from the text. Going from one label to
  // another leaves the timer alone, from empty to a label stops and clears it, and back to empty
  // counts from 0 again.
  const bool wasWaiting = _isWaitingForReply();
  _animationText = text;
  if (wasWaiting != _isWaitingForReply()) {
    _secondsTimer->stop();
    _elapsedSeconds = 0;
    if (_isWaitingForReply()) {
      startSeconds();
    }
  }
  _shownText = _resolvedText();
  _label->setText(_shownText);
  applyMotion();
}

QString OmiLoadingIndicator::secondsText() const {
  // Nothing shows during the first second, while the count is still 0.
  return _isWaitingForReply() && _elapsedSeconds > 0 ? QString::number(_elapsedSeconds) + QLatin1Char('s')
                                                     : QString();
}

bool OmiLoadingIndicator::secondsTimerRunning() const {
  return _secondsTimer->isActive();
}
double OmiLoadingIndicator::opacity() const {
  return _controllerOpacity->value();
}
double OmiLoadingIndicator::slide() const {
  return _slide->value();
}

void OmiLoadingIndicator::applyMotion() {
  const QString seconds = secondsText();
  _seconds->setText(seconds);
  _seconds->setVisible(!seconds.isEmpty());
  static_cast<QGraphicsOpacityEffect *>(_row->graphicsEffect())->setOpacity(_controllerOpacity->value());
  // From half the row's height below its place.
  _row->move(0, int((1 - _slide->value()) * height() / 2));
}

void OmiLoadingIndicator::_fadeOut() {
  // The time shrinks with what is left to fade: from full opacity it takes 800 ms, from 0.5, when
  // hidden halfway in, 400 ms. The slide below is timed by its own value in the same way.
  _controllerOpacity->animateTo(0, qint64(800 * _controllerOpacity->value()), QEasingCurve::InQuart);
  QPointer<OmiLoadingIndicator> self(this);
  core::clock().callAfter(350, this, [self] {
    if (!self) {
      return;
    }
    self->_slide->animateTo(0, qint64(800 * self->_slide->value()), QEasingCurve::InOutCubic);
    if (self->_chat) {
      // The hook is what calls _fadeOut(), so it is replaced in this later callback; assigning it
      // directly in _fadeOut() would destroy the function while it runs.
      self->_chat->loadingFadeOut = [] {};
    }
  });
}
