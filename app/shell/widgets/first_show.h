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

// For an overlay's show event: true on the first show when there are rows to build;
// on a first show without rows it leaves the overlay as leaveEmptyOverlay does; false
// on every later show. built is the overlay's own flag.
bool firstShowWithRows(bool &built, bool hasRows, QWidget *overlay, OverlaySlot *slot,
                       std::function<void()> onDismiss = {});

}  // namespace ui_widgets
