#pragma once

#include <functional>

class QWidget;

namespace ui_widgets {

// An open list or menu laid over its window as a child widget takes no keyboard focus,
// so Escape would reach the page under it (which leaves the page). While overlay is
// shown, Escape or the Back key pressed anywhere in its window calls close instead and
// goes no further. The watch ends with overlay.
void closeOnEscape(QWidget *overlay, std::function<void()> close);

}  // namespace ui_widgets
