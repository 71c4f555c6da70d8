#pragma once

#include "printer_sim/persona.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <string>

namespace printer_sim {

// One label as the simulated camera sees it: its verdict, its defects and what the
// vision PC reads from it. Read from the persona's "camera"."labels" or queued by a test.
struct SimLabel {
  bool pass = true;
  QList<QRect> adhesion;
  QList<QRect> printErrors;
  QList<QRect> templateErrors;
  // Area, threshold, minimum and actual difference percentage, print errors first.
  QList<std::array<int, 4>> details;
  QList<QRect> barcodes;
  QStringList barcodeTexts;
  // The category report's counters by name ("textMissing", "ocrMismatch", ...); with
  // none set the full result carries no report.
  std::map<std::string, int> categories;
  // The texts the OCR reads, by region id.
  std::map<int, QString> ocrTexts;
  // Content shift (dx, dy, the NCCs) and print check by region, for the feature results.
  Json contentShift = Json::object();
  Json printCheck = Json::object();
  // The error groups posted after a failed label: code, x, y, w, h each.
  QList<std::array<int, 5>> errorGroups;

  // Throws std::invalid_argument naming the bad key.
  static SimLabel fromJson(const Json &json);
};

// The category report's counters in the order of the wire, with the reserved words
// as empty names.
const std::vector<std::string> &simCategoryWireOrder();

}  // namespace printer_sim
