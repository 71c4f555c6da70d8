/*
 * Carries an animation's value into a widget's opacity, once at the start and again at each
 * valueChanged. The connection has the widget as its context and ends with it.
 */
#include "shell/widgets/fade_effect.h"

#include "shell/widgets/clock_animation.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace ui_widgets {

namespace {

void showAtOpacity(QWidget *widget, qreal opacity, bool fullyShown) {
  if (fullyShown) {
    // Qt deletes the old effect here, so a later value below the threshold gets a new one.
    widget->setGraphicsEffect(nullptr);
    return;
  }
  auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
  }
  effect->setOpacity(opacity);
}

}  // namespace

void fadeWithEffect(QWidget *widget, ClockAnimation &fade, std::function<qreal()> shownAt, QWidget *repaint) {
  // shownAt is asked at each step, so the threshold may move during the fade.
  auto fullyShown = [shownAt = std::move(shownAt)](qreal v) { return v >= (shownAt ? shownAt() : 1.0); };
  showAtOpacity(widget, fade.value(), fullyShown(fade.value()));
  QWidget *updated = repaint ? repaint : widget;
  QObject::connect(&fade, &ClockAnimation::valueChanged, widget, [widget, updated, fullyShown](qreal v) {
    showAtOpacity(widget, v, fullyShown(v));
    updated->update();
  });
}

}  // namespace ui_widgets
