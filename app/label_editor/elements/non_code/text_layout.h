#pragma once

#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>

class QImage;
struct TextLayoutStyle;

// The fixed 96-dpi device every text is measured and shaped on, whatever the screen.
QImage &textMeasureDevice();

// A text laid out left to right with its natural extent.
struct TextLaidOut {
  std::unique_ptr<QTextLayout> layout;
  double width = 0;   // widest line's natural width
  double height = 0;  // all lines
  double ascent = 0;  // of the first line
};

// Lays the text out left to right: one line (singleLine), wrapped at maxWidth, or
// unlimited lines at their natural width; centred lines are centred on the widest.
TextLaidOut textLayOut(const QString &text, const TextLayoutStyle &style, bool singleLine,
                       std::optional<double> maxWidth, bool centred);
