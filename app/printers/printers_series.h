#pragma once

#include <QString>

// The maker's printer series as far as the printer lists need them: the pictures of
// the models.
class PrintersSeries {
 public:
  // Four two-letter series prefixes run together, the Dorrin series' own first.
  static const QString dorrinSeries;
  // The model letter the Kelmar series' model names begin with.
  static const QString kelmarModelLetter;

  // The picture asset for a model; the first matching test decides (case-sensitive).
  static QString modelPic(const QString &model);
};
