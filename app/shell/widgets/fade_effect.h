#pragma once

#include <QtGlobal>

#include <functional>

class QWidget;

namespace ui_widgets {

class ClockAnimation;

// Fades `widget` with its children, the animation's value as its opacity. Once the
// value reaches `shownAt` (1 unless given) the widget draws without any effect, as an
// opaque window: on a real display an opacity effect over a scroll area left the
// viewport unpainted, and over a card it let the window beneath show through.
// `repaint` is updated with every step (the widget itself unless given).
void fadeWithEffect(QWidget *widget, ClockAnimation &fade, std::function<qreal()> shownAt = {},
                    QWidget *repaint = nullptr);

}  // namespace ui_widgets
