#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <utility>

class MobileShape;

// A 2D symbol's size in modules for each datum a code encodes, kept for as long as its
// owner needs it (the print preview keeps one for its life). A size depends on the
// code's encoding settings and the datum alone, not on the printer's resolution or the
// box, so every check of the same label finds what an earlier one worked out: a datum
// is encoded for its size once.
class PrintSymbolSizes {
 public:
  using SymbolSize = std::optional<std::pair<double, double>>;

  // The settings of the shape that decide its symbol's size for a datum.
  static QString encodingOf(const MobileShape &shape);
  // The size for that datum, worked out once per encoding and datum.
  const SymbolSize &sizeOf(const MobileShape &shape, const QString &encoding, const QString &data);
  // What the print's own encoding of a datum came to (its encoder's width and rows): kept
  // unless known, so that no check encodes that datum again for its size.
  void learn(const MobileShape &shape, const QString &encoding, const QString &data, int width, int rows);
  // A symbol's size in modules as the checks count it, from its encoder's width and rows.
  static std::pair<double, double> modulesOf(const MobileShape &shape, double width, double rows);
  // The sizes worked out so far (each datum once per encoding).
  int computed() const { return _computed; }

 private:
  QHash<QString, QHash<QString, SymbolSize>> _sizes;  // encoding, then datum
  int _computed = 0;
};
