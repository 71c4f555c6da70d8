/*
 * Pins the wire forms written by PayloadWriter, the reads and error texts of PayloadReader, and
 * the limits applied by checkCount. Writer results are compared with literal bytes first; later
 * tests then use the writer to prepare input for the reader. Errors are compared as whole strings
 * through formatErrorOf, so the offset and the remaining byte count in a message are part of what
 * is checked.
 */
#include "visual_check/payload_io.h"

#include "support/codec_errors.h"

#include <gtest/gtest.h>

using namespace visual_passthrough_codec;
using visual_check_test::formatErrorOf;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so a typing slip gives other bytes
// and no error.
QByteArray hexBytes(const char *hex) {
  return QByteArray::fromHex(hex);
}

}  // namespace

TEST(PayloadWriter, WritesTheWireForms) {
  // A string is its byte length as a little-endian word, then its UTF-8 bytes with no terminator.
  EXPECT_EQ(PayloadWriter().str(QStringLiteral("ocr")).takeBytes(), hexBytes("030000006f6372"));
  EXPECT_EQ(PayloadWriter().int32(0x104).takeBytes(), hexBytes("04010000"));
  // Only the low 32 bits are written, so 2^32 + 1 goes out as 1.
  EXPECT_EQ(PayloadWriter().int32((qint64(1) << 32) + 1).takeBytes(), hexBytes("01000000"));
  EXPECT_EQ(PayloadWriter().int32(-1).takeBytes(), hexBytes("ffffffff"));
  // A null string still writes its length word, so the reader stays in step.
  EXPECT_EQ(PayloadWriter().str(QString()).takeBytes(), hexBytes("00000000"));
  EXPECT_EQ(PayloadWriter().raw(hexBytes("0102")).takeBytes(), hexBytes("0102"));
}

TEST(PayloadWriter, RoundsRectanglesHalfAwayFromZeroFromTheirDifferences) {
  struct Case {
    QRectF rect;
    std::array<qint32, 4> written;
  };
  // Width and height are differences of the unrounded edges, rounded on their own. In the last
  // case x = -0.5 goes to -1 and width 0.5 to 1, while 0.49 goes to 0.
  const Case cases[] = {
      {QRectF(QPointF(10.5, -2.5), QPointF(20.5, 7.5)), {11, -3, 10, 10}},
      // From rounded edges the width would be 21 - 10 = 11.
      {QRectF(QPointF(10.4, 0), QPointF(20.6, 1)), {10, 0, 10, 1}},
      {QRectF(QPointF(-0.5, 0.49), QPointF(0, 0.49)), {-1, 0, 1, 0}},
  };
  for (const Case &c : cases) {
    // Reads four plain words instead of calling rect(), so an error in the reader's rectangle code
    // cannot hide one in the writer.
    PayloadReader reader(PayloadWriter().rect(c.rect).takeBytes());
    for (qint32 expected : c.written)
      EXPECT_EQ(reader.int32(), expected) << c.rect.left();
  }
}

TEST(PayloadReader, ReadsAndRaisesTheFrameErrors) {
  struct Case {
    const char *name;
    QByteArray bytes;
    std::function<void(PayloadReader &)> read;
    std::string error;
  };
  // For a string the reported offset is 4, past the length word that was already consumed; for the
  // other reads it is where the read began.
  const Case cases[] = {
      {"int32 on 3 bytes", hexBytes("010203"), [](PayloadReader &r) { r.int32(); },
       "malformed/truncated frame: int32 at offset 0 needs 4 bytes, 3 remaining"},
      {"peek on 2 bytes", hexBytes("0102"), [](PayloadReader &r) { r.peekInt32(); },
       "malformed/truncated frame: peekInt32 at offset 0 needs 4 bytes, 2 remaining"},
      {"negative str length", hexBytes("ffffffff"), [](PayloadReader &r) { r.str(); },
       "malformed/truncated frame: str length -1 at offset 4 exceeds 0 remaining"},
      {"str past the end", hexBytes("0500000061"), [](PayloadReader &r) { r.str(); },
       "malformed/truncated frame: str length 5 at offset 4 exceeds 1 remaining"},
      {"readBytes past the end", hexBytes("0102"), [](PayloadReader &r) { r.readBytes(3); },
       "malformed/truncated frame: readBytes(3) at offset 0 exceeds 2 remaining"},
      {"readBytes negative", hexBytes("01020304"),
       [](PayloadReader &r) {
         // Moves one byte on first, so the message must show the current offset 1 and 3 remaining
         // bytes, not the start and the total.
         r.readBytes(1);
         r.readBytes(-1);
       },
       "malformed/truncated frame: readBytes(-1) at offset 1 exceeds 3 remaining"},
  };
  for (const Case &c : cases) {
    PayloadReader reader(c.bytes);
    EXPECT_EQ(formatErrorOf([&] { c.read(reader); }), c.error) << c.name;
  }
}

TEST(PayloadReader, InvalidUtf8IsAnErrorNotAReplacement) {
  // The length 2 fits the payload; the content is at fault, since c3 opens a two-byte sequence and
  // 28 cannot continue it.
  PayloadReader reader(hexBytes("02000000c328"));
  EXPECT_THROW(reader.str(), FormatError);
}

TEST(PayloadReader, EdgeReadsOfThePayload) {
  PayloadReader empty(hexBytes("00000000"));
  // Qt treats null and empty strings as equal, so this accepts either.
  EXPECT_EQ(empty.str(), QString());
  EXPECT_EQ(empty.offset(), 4);
  // Reading zero bytes is allowed even at the very end of the payload.
  EXPECT_EQ(empty.readBytes(0), QByteArray());
  EXPECT_EQ(empty.remaining(), 0);

  PayloadReader peek(hexBytes("2a000000"));
  // Peeking leaves the offset alone, so the int32 below reads the same word again.
  EXPECT_EQ(peek.peekInt32(), 42);
  EXPECT_EQ(peek.offset(), 0);
  EXPECT_EQ(peek.int32(), 42);
  EXPECT_EQ(peek.offset(), 4);

  PayloadReader point(PayloadWriter().int32(5).int32(6).int32(0).int32(0).takeBytes());
  const QRectF rect = point.rect();
  // A rectangle without size keeps its position and is not reduced to a default one.
  EXPECT_EQ(rect.topLeft(), QPointF(5, 6));
  EXPECT_TRUE(rect.size().isNull());

  PayloadReader text(PayloadWriter().str(QStringLiteral("Žluť 文")).takeBytes());
  EXPECT_EQ(text.str(), QStringLiteral("Žluť 文"));
}

TEST(PayloadCountCheck, LimitsAndLeastSizesOfEveryGroup) {
  struct Case {
    CountGroup group;
    qint32 count;
    // The reader is built over this many zero bytes, standing for what is left once the count word
    // has been read.
    qsizetype bytesAfterCount;
    // Names the list in the error text of the RectList cases; the other groups are given an empty
    // label and use a name of their own.
    QString label;
    std::string error;  // empty: accepted
  };
  // A count is refused if it is negative, above the group's limit, or larger than the remaining
  // bytes can hold at the least item size. An OCR result region needs at least four words and two
  // string lengths, 24 bytes, so two need 48 and 47 is one short. A text needs only its length
  // word, so three fit in 12 bytes but not in 11.
  const Case cases[] = {
      // 257 regions are refused although the payload holds them.
      {CountGroup::OcrTemplateRegions,
       257,
       257 * 32,
       {},
       "malformed/truncated frame: OCR template region count 257 invalid (remaining 8224 bytes)"},
      {CountGroup::OcrTemplateRegions, 256, 256 * 32, {}, ""},
      {CountGroup::OcrResultRegions,
       2,
       47,
       {},
       "malformed/truncated frame: OCR result region count 2 invalid (remaining 47 bytes)"},
      {CountGroup::PrintCheckTemplateRegions, 1, 16, {}, ""},
      {CountGroup::PrintCheckResultRegions,
       1,
       43,
       {},
       "malformed/truncated frame: PrintCheck result region count 1 invalid (remaining 43 bytes)"},
      {CountGroup::PrintCheckDiffBoxes,
       -1,
       100,
       {},
       "malformed/truncated frame: PrintCheck diffBox count -1 invalid (remaining 100 bytes)"},
      {CountGroup::RectList, 8193, 8193 * 16, QStringLiteral("barcodeRect"),
       "malformed/truncated frame: barcodeRect count 8193 invalid (remaining 131088 bytes)"},
      {CountGroup::RectList, 0, 0, QStringLiteral("user"), ""},
      {CountGroup::DetailQuads,
       8193,
       0,
       {},
       "malformed/truncated frame: detailCount 8193 invalid (remaining 0 bytes)"},
      {CountGroup::BarcodeTexts,
       3,
       11,
       {},
       "malformed/truncated frame: barcodeDataCount 3 invalid (remaining 11 bytes)"},
      {CountGroup::BarcodeTexts, 3, 12, {}, ""},
  };
  for (const Case &c : cases) {
    const PayloadReader reader(QByteArray(c.bytesAfterCount, '\0'));
    const std::string error = formatErrorOf([&] { checkCount(reader, c.count, c.group, c.label); });
    // formatErrorOf gives "no error" when nothing is thrown, so the empty string of an accepted
    // case is translated to that.
    EXPECT_EQ(error, c.error.empty() ? "no error" : c.error) << int(c.group) << " " << c.count;
  }
}
