#pragma once

#include <QGraphicsEffect>
#include <QWidget>

#include <gtest/gtest.h>

// An effect anywhere above a widget, even a disabled one, has Qt repaint it only in a
// pass from the window down: each new count of a print job would walk the whole window.
// Fails for each widget from widget up to its window that holds one.
inline void expectNoEffectAbove(const QWidget *widget) {
  for (const QWidget *w = widget; w; w = w->parentWidget())
    EXPECT_EQ(w->graphicsEffect(), nullptr)
        << w->metaObject()->className() << " " << w->objectName().toStdString();
}
