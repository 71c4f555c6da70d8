/*
 * Builds request payloads and turns reply payloads into structs. Encoders write a sub-command
 * code, followed by arguments only when the match level is set. Decoders walk a PayloadReader
 * forward through the reply, so the order of the reads is the wire layout, and a moved or dropped
 * read shifts every field after it. Counts taken from the payload are checked before the loops
 * that depend on them.
 */
#include "visual_check/visual_passthrough_codec.h"

#include "visual_check/ocr_models.h"

namespace visual_passthrough_codec {

namespace {

QByteArray codeAlone(qint32 code) {
  return PayloadWriter().int32(code).takeBytes();
}

// Consumes 31 words: the marker, 4 skipped words and 26 stored fields, which makes the 124 bytes
// of CategoryReportBytes. The bare int32() calls step over words that are not kept, and the order
// inside each field list matters.
CategoryReport readCategoryReport(PayloadReader &reader) {
  reader.int32();  // the marker
  CategoryReport r;
  reader.int32();
  for (int *field : {&r.barcode1dMissing, &r.barcode1dStained, &r.barcode1dReadable, &r.barcode1dUnreadable})
    *field = reader.int32();
  reader.int32();
  for (int *field :
       {&r.code2dMissing, &r.code2dStained, &r.code2dReadable, &r.code2dUnreadable, &r.lineMissing})
    *field = reader.int32();
  reader.int32();
  for (int *field : {&r.textMissing, &r.textStained, &r.labelStained})
    *field = reader.int32();
  reader.int32();
  for (int *field :
       {&r.prePrintMissing, &r.prePrintStained, &r.ocrMismatch, &r.ocrMissing, &r.ocrExtra,
        &r.ocrUnrecognizable, &r.offsetExceeded, &r.offsetX, &r.offsetY, &r.offsetTolX, &r.offsetTolY,
        &r.contentMissingExceeded, &r.contentMissingPctX100, &r.contentMissingThresholdPctX100})
    *field = reader.int32();
  return r;
}

}  // namespace

QByteArray encodeGetCcImage() {
  return codeAlone(GetCcImage);
}
QByteArray encodeGetFullResult() {
  return codeAlone(GetFullResult);
}
QByteArray encodeGetManualBoxes() {
  return codeAlone(GetManualBoxes);
}

QByteArray encodeOcrMatchLevelSet(int level, std::optional<int> maxSubs) {
  PayloadWriter w;
  w.int32(SetOcrMatchLevel).int32(level);
  // Leaving maxSubs out shortens the payload by one word, which differs from sending 0.
  if (maxSubs)
    w.int32(*maxSubs);
  return w.takeBytes();
}

QByteArray encodeOcrMatchLevelGet() {
  return codeAlone(GetOcrMatchLevel);
}

OcrMatchLevel decodeOcrMatchLevel(const QByteArray &payload) {
  PayloadReader reader(payload);
  OcrMatchLevel level;
  level.level = reader.int32();
  if (reader.remaining() >= 4)
    level.maxSubs = reader.int32();
  return level;
}

QList<QRectF> _readRectList(PayloadReader &reader, const QString &label) {
  const qint32 count = reader.int32();
  // Checked before reserve, so a bad count raises an error instead of sizing the list. Two
  // rectangles take 4 + 2 * 16 = 36 bytes.
  checkCount(reader, count, CountGroup::RectList, label);
  QList<QRectF> rects;
  rects.reserve(count);
  for (qint32 i = 0; i < count; ++i)
    rects.append(reader.rect());
  return rects;
}

CcImage decodeCcImage(const QByteArray &payload) {
  PayloadReader reader(payload);
  CcImage image;
  image.width = reader.int32();
  image.height = reader.int32();
  // The inner read takes the length word first, then that many bytes are read.
  image.pngBytes = reader.readBytes(reader.int32());
  return image;
}

FullResult decodeFullResult(const QByteArray &payload) {
  PayloadReader reader(payload);
  FullResult result;
  result.ret = reader.int32();
  result.frameId = reader.int32();
  result.width = reader.int32();
  result.height = reader.int32();
  // Still has to be read, or the PNG length would be taken from this word.
  reader.int32();  // not used
  result.resultPng = reader.readBytes(reader.int32());
  result.adhesionRects = _readRectList(reader, QStringLiteral("adhesion"));
  result.printErrorRects = _readRectList(reader, QStringLiteral("printError"));
  result.templateErrorRects = _readRectList(reader, QStringLiteral("templateError"));
  // The quads carry their own count, so nothing here ties their number to the rectangles read
  // above.
  const qint32 detailCount = reader.int32();
  checkCount(reader, detailCount, CountGroup::DetailQuads);
  for (qint32 i = 0; i < detailCount; ++i) {
    std::array<int, 4> quad{};
    for (int &v : quad)
      v = reader.int32();
    result.details.append(quad);
  }
  result.barcodeRects = _readRectList(reader, QStringLiteral("barcodeRect"));
  const qint32 textCount = reader.int32();
  checkCount(reader, textCount, CountGroup::BarcodeTexts);
  for (qint32 i = 0; i < textCount; ++i)
    result.barcodeTexts.append(reader.str());
  result.templatePng = reader.readBytes(reader.int32());
  // The report is an optional tail. The size is tested before the marker is peeked, and a short
  // tail or another marker leaves categoryReport empty without an error.
  if (reader.remaining() >= CategoryReportBytes && reader.peekInt32() == CategoryReportMarker)
    result.categoryReport = readCategoryReport(reader);
  return result;
}

ManualBoxes decodeManualBoxes(const QByteArray &payload) {
  PayloadReader reader(payload);
  ManualBoxes boxes;
  // Both lists have the same format, so only their order tells user boxes from noVerify boxes.
  boxes.userBoxes = _readRectList(reader, QStringLiteral("user"));
  boxes.noVerifyBoxes = _readRectList(reader, QStringLiteral("noVerify"));
  return boxes;
}

}  // namespace visual_passthrough_codec
