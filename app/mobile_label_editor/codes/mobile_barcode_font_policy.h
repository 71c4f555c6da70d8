#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The family of a linear barcode's readable text; names compare without regard to case.
class MobileBarcodeFontPolicy {
 public:
  // Stored and listed as this, drawn as Inter.
  static QString systemFamily();
  // The 13 families the text measure knows, in menu order.
  static const QStringList &knownFamilies();
  static QString canonicalFamily(const QString &family, const QStringList &available);
  static QStringList menuFamilies(const QStringList &available, const QString &current);
  static int selectedIndex(const QString &family, const QStringList &menu);

  // The Qt font a stored family draws with at a logical size; unknown and unshipped
  // families fall back to Noto Sans.
  static QFont qtFont(const QString &family, double logicalSize);
  // One unbounded left-to-right line of the text in that font, in logical units: one
  // point per unit on a 72-dpi device.
  static double textWidthLogical(const QString &text, const QString &family, double logicalSize);
};
