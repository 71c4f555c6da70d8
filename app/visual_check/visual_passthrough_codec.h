#pragma once

#include "visual_check/payload_io.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QStringList>

#include <array>
#include <optional>

struct OcrMatchLevel;

// The sub-commands that bring the vision PC's camera frame, full inspection result
// and manual boxes to the application.
namespace visual_passthrough_codec {

enum SubCommand : qint32 {
  GetCcImage = 0x104,
  GetFullResult = 0x201,
  GetManualBoxes = 0x601,
  SetOcrMatchLevel = 0x106,
  GetOcrMatchLevel = 0x107,
};

// The current camera image.
struct CcImage {
  int width = 0;
  int height = 0;
  QByteArray pngBytes;
};

// Defect counts of one label by category, and the two threshold measurements.
struct CategoryReport {
  int barcode1dMissing = 0, barcode1dStained = 0, barcode1dReadable = 0, barcode1dUnreadable = 0;
  int code2dMissing = 0, code2dStained = 0, code2dReadable = 0, code2dUnreadable = 0;
  int lineMissing = 0;
  int textMissing = 0, textStained = 0, labelStained = 0;
  int prePrintMissing = 0, prePrintStained = 0;
  int ocrMismatch = 0, ocrMissing = 0, ocrExtra = 0, ocrUnrecognizable = 0;
  int offsetExceeded = 0, offsetX = 0, offsetY = 0, offsetTolX = 0, offsetTolY = 0;
  int contentMissingExceeded = 0, contentMissingPctX100 = 0, contentMissingThresholdPctX100 = 0;

  friend bool operator==(const CategoryReport &, const CategoryReport &) = default;
};

// The "RTAC" word that opens a category report.
inline constexpr qint32 CategoryReportMarker = 0x43415452;
// Marker and 30 words.
inline constexpr int CategoryReportBytes = 124;

// The full inspection result of one label.
struct FullResult {
  int ret = 0;
  int frameId = 0;
  int width = 0;
  int height = 0;
  QByteArray resultPng;
  QList<QRectF> adhesionRects;
  QList<QRectF> printErrorRects;
  QList<QRectF> templateErrorRects;
  // Area, threshold, minimum and actual difference percentage: print errors first,
  // then template errors; may be shorter than the rectangles.
  QList<std::array<int, 4>> details;
  QList<QRectF> barcodeRects;
  QStringList barcodeTexts;
  QByteArray templatePng;
  std::optional<CategoryReport> categoryReport;
};

// The boxes the printer side holds: accepted adhesion and not inspected.
struct ManualBoxes {
  QList<QRectF> userBoxes;
  QList<QRectF> noVerifyBoxes;
};

QByteArray encodeGetCcImage();
QByteArray encodeGetFullResult();
QByteArray encodeGetManualBoxes();

// Each raises FormatError on a payload it cannot read whole (an empty one included).
CcImage decodeCcImage(const QByteArray &payload);
FullResult decodeFullResult(const QByteArray &payload);
ManualBoxes decodeManualBoxes(const QByteArray &payload);

// 0x106: the level, then maxSubs only when given.
QByteArray encodeOcrMatchLevelSet(int level, std::optional<int> maxSubs);
QByteArray encodeOcrMatchLevelGet();
// 0x107: the level, and maxSubs when 4 more bytes follow (else 0). An empty payload
// raises FormatError: callers treat an empty reply as no value first.
OcrMatchLevel decodeOcrMatchLevel(const QByteArray &payload);

// A count (0..8192, 16 bytes each, label in the error) and that many rectangles.
QList<QRectF> _readRectList(PayloadReader &reader, const QString &label);

}  // namespace visual_passthrough_codec
