#pragma once

#include <QList>
#include <QString>

// One older series and the print-head resolutions it was sold with.
struct OldSeries {
  QString name;
  QList<int> dpis;
};

// One older model sold under its bare model name.
struct OldModel {
  QString name;
  int dpi = 0;
};

// The product data behind OldPrinters and old_printer_dpi: the maker's older series
// and models. Edit here when a model is added.
namespace old_printer_table {

const QList<OldSeries> &series();
const QList<OldModel> &models();

}  // namespace old_printer_table
