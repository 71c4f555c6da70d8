#pragma once

// The long one-line answers a reply may hold, in the scripts whose characters the
// primary font may lack, and their floor: one layout of the line.
#include "testing/bench_timing.h"

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <vector>

namespace long_lines {

inline QString repeated(const QString &piece, qsizetype units) {
  QString out;
  out.reserve(units + piece.size());
  while (out.size() < units) {
    out += piece;
  }
  out.truncate(units);
  return out;
}

inline QString latin() {
  return QStringLiteral("Start ") + QString(1048576, QLatin1Char('y')) + QStringLiteral("\nEnd line");
}
inline QString chinese() {
  return QString(1048576, QChar(0x6253));
}
inline QString emoji() {
  return repeated(QString::fromUcs4(U"\U0001F600"), 600000);
}
inline QString arabic() {
  return repeated(QStringLiteral("\u0645\u0631\u062D\u0628\u0627\u0628\u0627\u0644\u0639\u0627\u0644\u0645"),
                  1048576);
}

// A line, a short name of its own (for the fake cloud's script and the bound lines) and
// how it is described.
struct Line {
  const char *key;
  const char *description;
  QString text;
};
inline std::vector<Line> all() {
  return {{"latin", "a 1 MiB line", latin()},
          {"chinese", "a 1 MiB Chinese line", chinese()},
          {"emoji", "300000 emoji", emoji()},
          {"arabic", "a 1 MiB Arabic line", arabic()}};
}

// The floor: the same text shaped and broken into lines once, at the bubble's width,
// anywhere (the cheapest breaking there is: a word-boundary search through a run of a
// mebibyte costs the length of the run again for every line).
inline void layOutOnce(const QString &text, const QFont &font, double width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  double y = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  testing_support::keepResult(&y);
}

}  // namespace long_lines
