#pragma once

#include <QtGlobal>

#include <functional>

class QWidget;

namespace shell {
class OverlayControllers;
}
namespace ui_widgets {
class ClockAnimation;
}

// The fade every editor dialog shown over the window shares: a black backdrop that
// follows the fade, a panel whose opacity follows it, and the slot hidden once the fade
// has run out.
namespace overlay_dialog {

// Fills the dialog with black at backdropOpacity × fade.
void paintBackdrop(QWidget &dialog, qreal backdropOpacity, qreal fade);

// Lets panel's opacity follow fade and repaints the dialog (its backdrop) on each step.
// From opaqueAt on, the panel holds no effect and draws directly: effects inside it
// (dimmed drop-downs, lists) are not drawn reliably under another, and an update inside
// it repaints just that widget; a fade below opaqueAt gives it an effect again.
void fadePanelWith(QWidget &dialog, QWidget &panel, ui_widgets::ClockAnimation &fade, qreal opaqueAt = 1.0);

// buildIn: the fade runs up to shownAt over ms, easing out, and the dialog asks for the
// focus focusAfterMs from now unless closing() answers true by then.
void fadeIn(QWidget &dialog, ui_widgets::ClockAnimation &fade, qreal shownAt, qint64 ms, qint64 focusAfterMs,
            std::function<bool()> closing);

// Hides the slot-1 entry dialog was shown as, ms from now, unless the controllers are
// gone or another view has taken the slot meanwhile; then runs after (also when the
// dialog itself is gone by then).
void hideSlotAfter(shell::OverlayControllers &overlay, const QWidget &dialog, int ms,
                   std::function<void()> after = {});

}  // namespace overlay_dialog
