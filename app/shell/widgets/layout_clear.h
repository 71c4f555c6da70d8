#pragma once

class QLayout;

namespace ui_widgets {

// Takes every item out of layout (nested layouts too). Its widgets leave the screen at
// once and are deleted later: a rebuild often runs inside a signal of one of them, and
// their deletion may wait for an outer event loop, until which they would still be drawn
// (and found by name) beside their successors.
void clearLayout(QLayout *layout);

}  // namespace ui_widgets
