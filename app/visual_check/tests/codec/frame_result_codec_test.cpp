/*
 * Checks that the requests encode to their code word alone and that camera image, full-result and
 * manual-box replies decode field by field, with the exact error text where a reply is cut or a
 * count is wrong. Replies are built with PayloadWriter, so the expected layout is spelled out here
 * and not taken from the decoder. FullResultReply serialises a whole reply from its current
 * fields; a test edits the fields first and calls bytes() after that. reportBytes supplies the
 * optional report that may follow such a reply.
 */
#include "visual_check/visual_passthrough_codec.h"

#include "support/codec_errors.h"

#include <gtest/gtest.h>

using namespace visual_passthrough_codec;
using visual_check_test::formatErrorOf;

namespace {

// A full-result reply built field by field; the tests change one part at a time.
struct FullResultReply {
  // Declaration order is not wire order: bytes() writes the detail quads between the template
  // errors and the barcodes.
  QList<QRectF> adhesion, printErrors, templateErrors, barcodes;
  QList<std::array<int, 4>> details;
  QStringList texts;
  QByteArray resultPng = QByteArrayLiteral("\x89PNGresult");
  QByteArray templatePng = QByteArrayLiteral("\x89PNGtmpl");
  // Replaces the written count only, so the count can disagree with the quads that follow it.
  std::optional<qint32> detailCountOverride;
  // Goes after the template PNG, the place where the decoder looks for a category report.
  QByteArray tail;

  QByteArray bytes() const {
    PayloadWriter w;
    // The first four words come back as ret, frameId, width and height; no test compares the 9,
    // but it has to be there to keep later offsets right.
    w.int32(1).int32(77).int32(640).int32(480).int32(9);
    w.int32(resultPng.size()).raw(resultPng);
    for (const QList<QRectF> *list : {&adhesion, &printErrors, &templateErrors}) {
      w.int32(list->size());
      for (const QRectF &r : *list)
        w.rect(r);
    }
    w.int32(detailCountOverride.value_or(qint32(details.size())));
    for (const auto &quad : details)
      for (int v : quad)
        w.int32(v);
    w.int32(barcodes.size());
    for (const QRectF &r : barcodes)
      w.rect(r);
    w.int32(texts.size());
    for (const QString &t : texts)
      w.str(t);
    w.int32(templatePng.size()).raw(templatePng);
    w.raw(tail);
    return w.takeBytes();
  }
};

// With the default 30 words the result is 4 + 30 * 4 = 124 bytes. Word i holds 100 + i, so a
// decoded value tells which position it was read from.
QByteArray reportBytes(qint32 marker, int words = 30) {
  PayloadWriter w;
  w.int32(marker);
  for (int i = 0; i < words; ++i)
    w.int32(100 + i);
  return w.takeBytes();
}

}  // namespace

TEST(FrameResultCodec, RequestsAreTheCodeAlone) {
  // Integers are little-endian on the wire, so code 0x104 becomes 04 01 00 00.
  EXPECT_EQ(encodeGetCcImage(), QByteArray::fromHex("04010000"));
  EXPECT_EQ(encodeGetFullResult(), QByteArray::fromHex("01020000"));
  EXPECT_EQ(encodeGetManualBoxes(), QByteArray::fromHex("01060000"));
}

TEST(FrameResultCodec, CameraImage) {
  // The third word is the byte length of the PNG, here 3 for "png".
  const CcImage image = decodeCcImage(PayloadWriter().int32(640).int32(480).int32(3).raw("png").takeBytes());
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 480);
  EXPECT_EQ(image.pngBytes, QByteArrayLiteral("png"));
  // An empty PNG decodes; the controller treats it as no frame.
  EXPECT_TRUE(decodeCcImage(PayloadWriter().int32(1).int32(1).int32(0).takeBytes()).pngBytes.isEmpty());
  EXPECT_EQ(formatErrorOf([] { decodeCcImage({}); }),
            "malformed/truncated frame: int32 at offset 0 needs 4 bytes, 0 remaining");
}

TEST(FrameResultCodec, FullResultFieldsAndDetailOrder) {
  FullResultReply reply;
  // Every list gets different rectangles, so a decoder that swapped two lists would fail the
  // comparisons below.
  reply.adhesion = {QRectF(1, 2, 3, 4)};
  reply.printErrors = {QRectF(10, 10, 5, 5), QRectF(20, 20, 5, 5)};
  reply.templateErrors = {QRectF(30, 30, 2, 2)};
  reply.details = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  reply.barcodes = {QRectF(0, 0, 8, 8)};
  // The second text is two characters but six UTF-8 bytes, which tells a byte length from a
  // character count.
  reply.texts = {QStringLiteral("ABC123"), QStringLiteral("条码")};
  const FullResult result = decodeFullResult(reply.bytes());
  EXPECT_EQ(result.ret, 1);
  EXPECT_EQ(result.frameId, 77);
  EXPECT_EQ(result.width, 640);
  EXPECT_EQ(result.height, 480);
  EXPECT_EQ(result.resultPng, reply.resultPng);
  EXPECT_EQ(result.adhesionRects, reply.adhesion);
  EXPECT_EQ(result.printErrorRects, reply.printErrors);
  EXPECT_EQ(result.templateErrorRects, reply.templateErrors);
  EXPECT_EQ(result.details, reply.details);
  EXPECT_EQ(result.barcodeRects, reply.barcodes);
  EXPECT_EQ(result.barcodeTexts, reply.texts);
  EXPECT_EQ(result.templatePng, reply.templatePng);
  EXPECT_FALSE(result.categoryReport.has_value());
}

TEST(FrameResultCodec, CategoryReportOnlyWithTheMarkerAndItsFullLength) {
  struct Case {
    const char *name;
    QByteArray tail;
    bool hasReport;
  };
  const QByteArray full = reportBytes(CategoryReportMarker);
  // A report counts as present only from 124 bytes on and with the right marker; bytes beyond the
  // 124 do not cancel it. The reversed marker 0x52544143 is written as the bytes 43 41 54 52,
  // "CATR".
  const Case cases[] = {
      {"nothing after the template", {}, false},
      {"123 bytes with the marker", full.left(123), false},
      {"124 bytes beginning RTAC", full, true},
      {"124 bytes beginning CATR", reportBytes(0x52544143), false},
      {"a report and trailing bytes", full + QByteArrayLiteral("xyz"), true},
  };
  // Pins the byte order of the marker itself, since the cases are built from the same constant
  // that the decoder's header declares.
  ASSERT_EQ(full.left(4), QByteArrayLiteral("RTAC"));
  for (const Case &c : cases) {
    FullResultReply reply;
    reply.tail = c.tail;
    const FullResult result = decodeFullResult(reply.bytes());
    EXPECT_EQ(result.categoryReport.has_value(), c.hasReport) << c.name;
  }
  FullResultReply reply;
  reply.tail = full;
  // Dereferencing needs a report to be present, which the third case above has checked for the
  // same tail.
  const CategoryReport r = *decodeFullResult(reply.bytes()).categoryReport;
  // Words 100..129 follow the marker; 100, 105, 111 and 115 are reserved.
  EXPECT_EQ(r.barcode1dMissing, 101);
  EXPECT_EQ(r.barcode1dUnreadable, 104);
  EXPECT_EQ(r.code2dMissing, 106);
  EXPECT_EQ(r.lineMissing, 110);
  EXPECT_EQ(r.textMissing, 112);
  EXPECT_EQ(r.labelStained, 114);
  EXPECT_EQ(r.prePrintMissing, 116);
  EXPECT_EQ(r.ocrMismatch, 118);
  EXPECT_EQ(r.ocrUnrecognizable, 121);
  EXPECT_EQ(r.offsetExceeded, 122);
  EXPECT_EQ(r.offsetTolY, 126);
  EXPECT_EQ(r.contentMissingExceeded, 127);
  // The last word, i = 29, starts at byte 4 + 29 * 4 = 120 and ends at 124, so a report one byte
  // shorter could not supply it.
  EXPECT_EQ(r.contentMissingThresholdPctX100, 129);
}

TEST(FrameResultCodec, FullResultRefusals) {
  FullResultReply tooManyDetails;
  // No quads are written, so after the count only two zero counts, the PNG length and the 8 PNG
  // bytes remain: 20 bytes in the message.
  tooManyDetails.detailCountOverride = 8193;
  const QByteArray bytes = tooManyDetails.bytes();
  // After the count word: barcode count, text count, template PNG.
  const qsizetype after = 4 + 4 + 4 + tooManyDetails.templatePng.size();
  EXPECT_EQ(
      formatErrorOf([&] { decodeFullResult(bytes); }),
      "malformed/truncated frame: detailCount 8193 invalid (remaining " + std::to_string(after) + " bytes)");

  FullResultReply noTexts;
  EXPECT_TRUE(decodeFullResult(noTexts.bytes()).barcodeTexts.isEmpty());

  // A zero-length result PNG decodes (the controller refuses it); a cut one does not.
  FullResultReply emptyPng;
  emptyPng.resultPng.clear();
  EXPECT_TRUE(decodeFullResult(emptyPng.bytes()).resultPng.isEmpty());
  const QByteArray whole = FullResultReply().bytes();
  // With an empty tail the reply ends in the template PNG, so the cut leaves 5 bytes where its
  // length word promises 8.
  EXPECT_THROW(decodeFullResult(whole.left(whole.size() - 3)), FormatError);
  EXPECT_EQ(formatErrorOf([] { decodeFullResult({}); }),
            "malformed/truncated frame: int32 at offset 0 needs 4 bytes, 0 remaining");
}

TEST(FrameResultCodec, ManualBoxes) {
  const QByteArray bytes = PayloadWriter()
                               .int32(1)
                               .rect(QRectF(1, 2, 3, 4))
                               .int32(2)
                               .rect(QRectF(5, 6, 7, 8))
                               .rect(QRectF())
                               .takeBytes();
  const ManualBoxes boxes = decodeManualBoxes(bytes);
  EXPECT_EQ(boxes.userBoxes, QList<QRectF>{QRectF(1, 2, 3, 4)});
  // A null rectangle travels as four zeros and keeps its place in the list. The extra parentheses
  // are needed because the macro would split its arguments at the comma between the braces.
  EXPECT_EQ(boxes.noVerifyBoxes, (QList<QRectF>{QRectF(5, 6, 7, 8), QRectF()}));

  // The remaining bytes are counted after the count word is read, so the 4 are the second count.
  EXPECT_EQ(formatErrorOf([] { decodeManualBoxes(PayloadWriter().int32(-1).int32(0).takeBytes()); }),
            "malformed/truncated frame: user count -1 invalid (remaining 4 bytes)");
  EXPECT_EQ(formatErrorOf([] { decodeManualBoxes(PayloadWriter().int32(0).int32(1).takeBytes()); }),
            "malformed/truncated frame: noVerify count 1 invalid (remaining 0 bytes)");
  EXPECT_EQ(formatErrorOf([] { decodeManualBoxes({}); }),
            "malformed/truncated frame: int32 at offset 0 needs 4 bytes, 0 remaining");
}
