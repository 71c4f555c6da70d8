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
  // Once opaque the panel holds no effect at all, not even a disabled one: Qt paints a
  // widget below an effect only in a pass from the window down, so every small update
  // inside the panel (a count, a caret) would walk the window's whole tree.
  const auto follow = [&panel, opaqueAt](qreal v) {
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(panel.graphicsEffect());
    if (v >= opaqueAt) {
      if (effect)
        panel.setGraphicsEffect(nullptr);
      return;
    }
    if (!effect) {
      effect = new QGraphicsOpacityEffect(&panel);
      panel.setGraphicsEffect(effect);
    }
    effect->setOpacity(v);
  };
  follow(fade.value());
  QPointer<QWidget> target(&dialog);
  QObject::connect(&fade, &ui_widgets::ClockAnimation::valueChanged, &panel, [follow, target](qreal v) {
    follow(v);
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
