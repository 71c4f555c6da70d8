/*
 * Fades the content in while it slides up to y 0 in its parent. Two clock animations run side by
 * side, and a change in either one calls apply, which writes both opacity and position.
 */
#include "assistant_pages/omi_entrance.h"

#include "assistant/omi_chat_controller.h"
#include "core/service_locator.h"
#include "shell/widgets/clock_animation.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

bool omiAnimateChat() {
  auto *chat = core::ServiceLocator::instance().tryFind<OmiChatController>();
  return chat ? chat->animateChat : true;
}

OmiEntrance::OmiEntrance(QWidget *content, bool animate, qint64 fadeMs, qint64 slideMs)
    : QObject(content),
      _content(content),
      _animate(animate),
      _controllerOpacity(std::make_unique<ui_widgets::ClockAnimation>()),
      _slide(std::make_unique<ui_widgets::ClockAnimation>(animate ? 0 : 1)) {
  auto *fade = new QGraphicsOpacityEffect(content);
  content->setGraphicsEffect(fade);
  connect(_controllerOpacity.get(), &ui_widgets::ClockAnimation::valueChanged, this, &OmiEntrance::apply);
  connect(_slide.get(), &ui_widgets::ClockAnimation::valueChanged, this, &OmiEntrance::apply);
  _controllerOpacity->animateTo(1, animate ? fadeMs : 0, QEasingCurve::OutQuart);
  _slide->animateTo(1, animate ? slideMs : 0, QEasingCurve::OutCirc);
  apply();
}

OmiEntrance::~OmiEntrance() = default;

double OmiEntrance::opacity() const {
  return _controllerOpacity->value();
}

int OmiEntrance::offset() const {
  // With height 100 and a slide value of 0.25 this is 0.75 * 100 / 2 = 37.5, cut to 37 px.
  return int((1 - _slide->value()) * _content->height() / 2);
}

void OmiEntrance::apply() {
  // The cast relies on the content keeping the effect that the constructor gave it; another kind
  // of effect set there would break it.
  static_cast<QGraphicsOpacityEffect *>(_content->graphicsEffect())->setOpacity(_controllerOpacity->value());
  _content->move(_content->x(), offset());
}
