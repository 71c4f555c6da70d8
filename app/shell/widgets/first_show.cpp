#include "shell/widgets/first_show.h"

#include "core/clock.h"
#include "shell/widgets/overlay_slot.h"

#include <QLineEdit>
#include <QPointer>

namespace ui_widgets {

void requestFocusAfterFirstFrame(QLineEdit *field) {
  QMetaObject::invokeMethod(
      field,
      [guarded = QPointer<QLineEdit>(field)] {
        if (guarded) {
          guarded->setFocus(Qt::OtherFocusReason);
        }
      },
      Qt::QueuedConnection);
}

void leaveEmptyOverlay(QWidget *overlay, OverlaySlot *slot, std::function<void()> onDismiss) {
  overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
  core::clock().callAfter(0, overlay, [slot, onDismiss = std::move(onDismiss)] {
    if (onDismiss) {
      onDismiss();
    }
    if (slot) {
      slot->hideOverlay();
    }
  });
}

}  // namespace ui_widgets
