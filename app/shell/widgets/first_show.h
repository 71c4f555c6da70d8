#pragma once

#include <functional>

class QLineEdit;
class QWidget;

namespace ui_widgets {

class OverlaySlot;

// Focuses a field after the first frame, as a field that asks for focus when it
// is built would be; nothing happens when the field is gone by then.
void requestFocusAfterFirstFrame(QLineEdit *field);

// An overlay opened without rows shows nothing: it takes no input and leaves its
// slot on the next turn of the event loop, after onDismiss when one is given.
void leaveEmptyOverlay(QWidget *overlay, OverlaySlot *slot, std::function<void()> onDismiss = {});

}  // namespace ui_widgets
