#include "label_editor/views/overlay_dialog_fade.h"

#include "core/clock.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/clock_animation.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace overlay_dialog {

void paintBackdrop(QWidget &dialog, qreal backdropOpacity, qreal fade) {
  QPainter p(&dialog);
  QColor shade(Qt::black);
  shade.setAlphaF(float(backdropOpacity * fade));
  p.fillRect(dialog.rect(), shade);
}

void fadePanelWith(QWidget &dialog, QWidget &panel, ui_widgets::ClockAnimation &fade, qreal opaqueAt) {
  auto *effect = new QGraphicsOpacityEffect(&panel);
  effect->setOpacity(fade.value());
  effect->setEnabled(fade.value() < opaqueAt);
  panel.setGraphicsEffect(effect);
  QPointer<QWidget> target(&dialog);
  QObject::connect(&fade, &ui_widgets::ClockAnimation::valueChanged, effect,
                   [effect, target, opaqueAt](qreal v) {
                     effect->setOpacity(v);
                     effect->setEnabled(v < opaqueAt);
                     if (target)
                       target->update();
                   });
}

void fadeIn(QWidget &dialog, ui_widgets::ClockAnimation &fade, qreal shownAt, qint64 ms, qint64 focusAfterMs,
            std::function<bool()> closing) {
  fade.animateTo(shownAt, ms, ui_widgets::easeOutCubic());
  QWidget *target = &dialog;
  core::clock().callAfter(focusAfterMs, target, [target, closing = std::move(closing)] {
    if (!closing || !closing())
      target->setFocus(Qt::OtherFocusReason);
  });
}

void hideSlotAfter(shell::OverlayControllers &overlay, const QWidget &dialog, int ms,
                   std::function<void()> after) {
  // The generation the dialog was shown under: a late hide never removes a view that
  // replaced it. Without it (a dialog not shown through the slot), the current one.
  const QVariant shownAs = dialog.property(shell::OverlayControllers::GenerationProperty);
  const qint64 generation = shownAs.isValid() ? shownAs.toLongLong() : overlay.generation();
  shell::OverlayControllers *slot = &overlay;
  std::weak_ptr<bool> alive = overlay.aliveToken();
  // No context object: the steps after the hide run when the dialog is gone.
  core::clock().callAfter(ms, nullptr, [slot, alive, generation, after = std::move(after)] {
    if (!alive.expired())
      slot->hideOverlay(generation);
    if (after)
      after();
  });
}

}  // namespace overlay_dialog
