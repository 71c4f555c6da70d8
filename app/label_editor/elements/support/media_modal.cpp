/*
 * Gives dialogs a parent: the overlay host's slot-one window when there is one, otherwise the
 * application's active window.
 */
#include "label_editor/elements/support/media_modal.h"

#include "shell/overlay_controllers.h"

namespace media_modal {

QWidget *dialogParent() {
  if (QWidget *root = shell::overlay_host::slotOneWindow())
    return root;
  return QApplication::activeWindow();
}

}  // namespace media_modal
