/*
 * Puts off, through the event loop, work that a widget asks for while it is being shown: focusing
 * a field, or dismissing an overlay that has no rows. firstShowWithRows decides between building
 * and dismissing, and uses the caller's flag to do so once.
 */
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

bool firstShowWithRows(bool &built, bool hasRows, QWidget *overlay, OverlaySlot *slot,
                       std::function<void()> onDismiss) {
  if (built) {
    return false;
  }
  // Set before the row check, so an empty first show uses up the flag too.
  built = true;
  if (!hasRows) {
    leaveEmptyOverlay(overlay, slot, std::move(onDismiss));
    return false;
  }
  return true;
}

}  // namespace ui_widgets
