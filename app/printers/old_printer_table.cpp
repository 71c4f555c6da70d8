#include "printers/old_printer_table.h"

namespace old_printer_table {

const QList<OldSeries> &series() {
  static const QList<OldSeries> list{
      {QStringLiteral("Torvin T2"), {203, 300}}, {QStringLiteral("Torvin T3"), {203, 300, 600}},
      {QStringLiteral("Kelmar K1"), {203, 300}}, {QStringLiteral("Kelmar K2"), {300}},
      {QStringLiteral("Dorrin D4"), {203, 300}}, {QStringLiteral("Rookel R1"), {203}},
      {QStringLiteral("QV 100"), {203, 300}},    {QStringLiteral("QV 200"), {300, 600}},
  };
  return list;
}

const QList<OldModel> &models() {
  static const QList<OldModel> list{
      {QStringLiteral("T2-203"), 203}, {QStringLiteral("T2-300"), 300}, {QStringLiteral("T3-600"), 600},
      {QStringLiteral("K1-203"), 203}, {QStringLiteral("K2-300"), 300}, {QStringLiteral("D4-203"), 203},
      {QStringLiteral("R1-203"), 203}, {QStringLiteral("QV-100"), 203}, {QStringLiteral("QV-200"), 300},
  };
  return list;
}

}  // namespace old_printer_table
