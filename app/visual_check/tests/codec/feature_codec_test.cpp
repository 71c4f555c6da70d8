// The content-shift, print-check, region-debug and advanced-settings sub-commands and
// the JSON forms of their templates and rectangles.
#include "support/codec_errors.h"

#include "visual_check/json_fields.h"
#include "visual_check/visual_passthrough_features.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace codec = visual_passthrough_codec;
using nlohmann::ordered_json;
using visual_check_test::formatErrorOf;

// Takes 37 bytes: the text S as a four-byte length and one byte, then two rectangles of four int32
// each. The offsets in the errors below build on this.
QByteArray offsetTemplateHead() {
  return codec::PayloadWriter()
      .str(QStringLiteral("S"))
      .rect(QRectF(1, 2, 3, 4))
      .rect(QRectF(5, 6, 7, 8))
      .takeBytes();
}

// The set command is its code, the id, the anchor as x, y, width and height, the content likewise,
// a zero and the two tolerances.
TEST(OffsetWire, SetLayoutAndTemplateTails) {
  codec::PayloadWriter want;
  want.int32(0x301).str(QStringLiteral("S")).int32(1).int32(2).int32(3).int32(4);
  want.int32(5).int32(6).int32(7).int32(8).int32(0).int32(6).int32(-6);
  EXPECT_EQ(
      codec::encodeOffsetSet(QRectF(1, 2, 3, 4), QRectF(5, 6, 7, 8), QStringLiteral("S"), 6, -6).toHex(),
      want.takeBytes().toHex());
  for (auto [payload, code] : {std::pair{codec::encodeOffsetClear(), 0x302},
                               {codec::encodeOffsetGetTemplate(), 0x303},
                               {codec::encodeOffsetGetResult(), 0x305},
                               {codec::encodePrintCheckClear(), 0x402},
                               {codec::encodePrintCheckGetTemplate(), 0x403},
                               {codec::encodePrintCheckGetResult(), 0x405},
                               {codec::encodeAdvancedConfigGet(), 0x501}})
    EXPECT_EQ(payload, codec::PayloadWriter().int32(code).takeBytes()) << code;

  struct Case {
    const char *name;
    QByteArray tail;
    int tolX, tolY;
  };
  // A template may stop after the rectangles or after the first tolerance, and a tolerance that is
  // not there reads as 0. The int after the rectangles is skipped: in the second case 9 lands in
  // tolXPx, not the 0 before it.
  const Case cases[] = {
      {"ends after the rects", {}, 0, 0},
      {"reserved and one tolerance", codec::PayloadWriter().int32(0).int32(9).takeBytes(), 9, 0},
      {"reserved and both", codec::PayloadWriter().int32(0).int32(9).int32(4).takeBytes(), 9, 4},
  };
  for (const Case &c : cases) {
    const auto t = codec::decodeOffsetTemplate(offsetTemplateHead() + c.tail);
    ASSERT_TRUE(t.has_value()) << c.name;
    EXPECT_EQ(t->tolXPx, c.tolX) << c.name;
    EXPECT_EQ(t->tolYPx, c.tolY) << c.name;
    EXPECT_EQ(t->content, QRectF(5, 6, 7, 8));
  }
  // Ending between fields is allowed, ending inside one is not: two bytes after the 37 are too few
  // for an int32.
  EXPECT_EQ(formatErrorOf([] { codec::decodeOffsetTemplate(offsetTemplateHead() + QByteArray(2, '\0')); }),
            "malformed/truncated frame: int32 at offset 37 needs 4 bytes, 2 remaining");
  // With the reserved int whole, the first tolerance starts at 37 + 4 = 41 and has three of its
  // four bytes.
  EXPECT_EQ(formatErrorOf([] {
              codec::decodeOffsetTemplate(offsetTemplateHead() + codec::PayloadWriter().int32(0).takeBytes() +
                                          QByteArray(3, '\0'));
            }),
            "malformed/truncated frame: int32 at offset 41 needs 4 bytes, 3 remaining");
  EXPECT_FALSE(codec::decodeOffsetTemplate({}).has_value());
}

TEST(OffsetWire, ResultNccInThousandths) {
  codec::PayloadWriter w;
  w.str(QStringLiteral("S")).int32(7).int32(1);
  for (int v : {1, -1, 6, -4, 5, -3})
    w.int32(v);
  // The two scores are sent in thousandths, so 920 becomes 0.92 and 1000 becomes 1.0; the closing
  // 0 is the false at the end of the expected result.
  w.int32(920).int32(1000).int32(0);
  const OffsetResult r = codec::decodeOffsetResult(w.takeBytes());
  EXPECT_EQ(r, (OffsetResult{true, 1, -1, 6, -4, 5, -3, 0.92, 1.0, false}));
  // A result has no empty form: decoding nothing has to raise an error, whereas an empty template
  // payload gives no template.
  EXPECT_NE(formatErrorOf([] { codec::decodeOffsetResult({}); }), "no error");
}

TEST(PrintCheckWire, SetLayoutTemplateAndResult) {
  codec::PayloadWriter want;
  // After the code and the id come the region count, four ints for each region, a zero and the
  // threshold. The count tells a reader where the regions end.
  want.int32(0x401)
      .str(QStringLiteral("P"))
      .int32(1)
      .int32(0)
      .int32(0)
      .int32(10)
      .int32(10)
      .int32(0)
      .int32(500);
  EXPECT_EQ(codec::encodePrintCheckSet(500, {QRectF(0, 0, 10, 10)}, QStringLiteral("P")), want.takeBytes());
  // The hex shows the byte order: 0x406 is sent low byte first as 06 04 00 00, followed by the
  // argument 2.
  EXPECT_EQ(codec::encodePrintCheckGetRegionDebug(2).toHex(), QByteArray("0604000002000000"));

  // The payload ends right after the region count; the missing threshold reads as 0.
  const auto empty =
      codec::decodePrintCheckTemplate(codec::PayloadWriter().str(QStringLiteral("P")).int32(0).takeBytes());
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->regions.isEmpty());
  EXPECT_EQ(empty->diffThreshX10000, 0);
  const auto full = codec::decodePrintCheckTemplate(codec::PayloadWriter()
                                                        .str(QStringLiteral("P"))
                                                        .int32(1)
                                                        .rect(QRectF(1, 1, 2, 2))
                                                        .int32(0)
                                                        .int32(800)
                                                        .takeBytes());
  EXPECT_EQ(full->diffThreshX10000, 800);

  // Builds a result with one region. The declared box count is free, but at most two boxes are
  // written, so a larger count claims more than the payload holds. With no box it is 65 bytes: 21
  // up to and including the region count, then 44 for the region.
  auto result = [](int ssim, int boxes) {
    codec::PayloadWriter w;
    w.str(QStringLiteral("P")).int32(0).int32(1).int32(0).int32(1);
    w.rect(QRectF(0, 0, 10, 10)).int32(0).int32(1200).int32(0).int32(ssim).int32(2).int32(-1).int32(boxes);
    for (int i = 0; i < boxes && i < 2; ++i)
      w.rect(QRectF(i, i, 3, 3));
    return w.takeBytes();
  };
  // An ssim of -1 stands for no value. The difference ratio is sent in ten-thousandths, 1200
  // giving 0.12.
  const PrintCheckResult none = codec::decodePrintCheckResult(result(-1, 1));
  ASSERT_EQ(none.regions.size(), 1);
  EXPECT_EQ(none.regions[0].ssim, std::nullopt);
  EXPECT_DOUBLE_EQ(none.regions[0].diffRatio, 0.12);
  EXPECT_EQ(none.regions[0].diffBoxes, QList<QRectF>{QRectF(0, 0, 3, 3)});
  EXPECT_EQ(none.regions[0].shiftY, -1);
  EXPECT_TRUE(none.valid);
  EXPECT_FALSE(none.pass);
  EXPECT_EQ(codec::decodePrintCheckResult(result(9500, 0)).regions[0].ssim, 0.95);
  // 257 boxes would take 257 * 16 = 4112 bytes, but just the two written ones are left, 2 * 16 =
  // 32. The count is refused before a box is read, hence the full 32 in the message.
  EXPECT_EQ(formatErrorOf([&] { codec::decodePrintCheckResult(result(0, 257)); }),
            "malformed/truncated frame: PrintCheck diffBox count 257 invalid (remaining 32 bytes)");
  // Cut to 40 bytes, 40 - 21 = 19 remain after the region count, fewer than the 44 one region
  // needs, so the count itself is refused.
  EXPECT_EQ(formatErrorOf([&] { codec::decodePrintCheckResult(result(0, 2).left(40)); }),
            "malformed/truncated frame: PrintCheck result region count 1 invalid (remaining 19 bytes)");
}

TEST(RegionDebugWire, TwoPicturesOrNone) {
  codec::PayloadWriter w;
  // Each picture is width, height, byte length and the bytes; the leading 3 belongs to neither.
  // Writing the length through raw gives the same bytes as int32 would.
  w.int32(3).int32(4).int32(5).raw(codec::PayloadWriter().int32(2).takeBytes()).raw("ab");
  w.int32(6).int32(7).int32(1).raw("c");
  const auto images = codec::decodePrintCheckRegionDebug(w.takeBytes());
  ASSERT_TRUE(images.has_value());
  EXPECT_EQ(images->goldenWidth, 4);
  EXPECT_EQ(images->goldenPng, QByteArray("ab"));
  EXPECT_EQ(images->currentHeight, 7);
  EXPECT_EQ(images->currentPng, QByteArray("c"));
  EXPECT_FALSE(codec::decodePrintCheckRegionDebug({}).has_value());
}

TEST(AdvancedConfigWire, OrderRepeatsAndEmpty) {
  // An empty config is still a full command: code 0x502 and a count of 0, eight bytes in all.
  EXPECT_EQ(codec::encodeAdvancedConfigSet({}).toHex(), QByteArray("0205000000000000"));
  AdvancedConfig values;
  // Pairs go out in the order in which they were set, and the log text keeps that order too.
  values.set(AdvancedConfig::ColorReverseKey, QStringLiteral("true"));
  values.set(AdvancedConfig::StainIgnoreAreaThresholdKey, QStringLiteral("20"));
  EXPECT_EQ(codec::encodeAdvancedConfigSet(values), codec::PayloadWriter()
                                                        .int32(0x502)
                                                        .int32(2)
                                                        .str(QStringLiteral("colorreverse"))
                                                        .str(QStringLiteral("true"))
                                                        .str(QStringLiteral("stain_ignore_area_threshold"))
                                                        .str(QStringLiteral("20"))
                                                        .takeBytes());
  EXPECT_EQ(values.toLogText(), QStringLiteral("{colorreverse: true, stain_ignore_area_threshold: 20}"));

  EXPECT_TRUE(codec::decodeAdvancedConfig({}).isEmpty());
  // A negative count is read as no entries and raises no error.
  EXPECT_TRUE(codec::decodeAdvancedConfig(codec::PayloadWriter().int32(-2).takeBytes()).isEmpty());
  // A repeated key keeps its first place and takes the last value, so a, b, a gives a=3 before
  // b=2.
  const AdvancedConfig repeated = codec::decodeAdvancedConfig(codec::PayloadWriter()
                                                                  .int32(3)
                                                                  .str(QStringLiteral("a"))
                                                                  .str(QStringLiteral("1"))
                                                                  .str(QStringLiteral("b"))
                                                                  .str(QStringLiteral("2"))
                                                                  .str(QStringLiteral("a"))
                                                                  .str(QStringLiteral("3"))
                                                                  .takeBytes());
  EXPECT_EQ(repeated.entries, (QList<std::pair<QString, QString>>{{"a", "3"}, {"b", "2"}}));
}

TEST(FeatureJson, RectsTemplatesAndKeyOrders) {
  // The expected rectangle is given by its corners: 1 + 3 = 4 and 2 + 4 = 6.
  EXPECT_EQ(codec::_rectFromJson(ordered_json::parse(R"({"x":1,"y":2,"width":3,"height":4})")),
            QRectF(QPointF(1, 2), QPointF(4, 6)));
  // When both spellings are present, w and h win.
  EXPECT_EQ(codec::_rectFromJson(ordered_json::parse(R"({"x":1,"y":2,"w":5,"width":3,"h":6,"height":4})")),
            QRectF(1, 2, 5, 6));
  // Position and size are rounded separately: 0.5 becomes 1, and the width 10.4 - 0.5 = 9.9
  // becomes 10. Rounding the edges and subtracting would give 10 - 1 = 9.
  EXPECT_EQ(codec::_rectToJson(QRectF(QPointF(0.5, 0.5), QPointF(10.4, 10.4))).dump(),
            R"({"x":1,"y":1,"w":10,"h":10})");

  const OffsetTemplate offset{QStringLiteral("S"), QRectF(1, 2, 3, 4), QRectF(5, 6, 7, 8), 6, 5};
  EXPECT_EQ(offset.toJson().dump(), R"({"templateId":"S","anchor":{"x":1,"y":2,"w":3,"h":4},)"
                                    R"("content":{"x":5,"y":6,"w":7,"h":8},"tolXPx":6,"tolYPx":5})");
  EXPECT_EQ(OffsetTemplate::fromJson(offset.toJson()), offset);
  // A missing tolYPx reads as 0, and a fractional tolerance is cut, not rounded: 6.9 gives 6.
  ordered_json noTolY = offset.toJson();
  noTolY.erase("tolYPx");
  noTolY["tolXPx"] = 6.9;
  EXPECT_EQ(OffsetTemplate::fromJson(noTolY).tolYPx, 0);
  EXPECT_EQ(OffsetTemplate::fromJson(noTolY).tolXPx, 6);

  const PrintCheckTemplate check{QStringLiteral("P"), {QRectF(0, 0, 10, 10)}, 500};
  EXPECT_EQ(check.toJson().dump(),
            R"({"templateId":"P","regions":[{"x":0,"y":0,"w":10,"h":10}],"diffThreshX10000":500})");
  EXPECT_EQ(PrintCheckTemplate::fromJson(check.toJson()), check);
}

TEST(FeatureJson, ReaderErrors) {
  struct Case {
    const char *name;
    std::function<void()> read;
    const char *want;  // "type" for a type error
  };
  const ordered_json offset = OffsetTemplate{QStringLiteral("S"), {}, {}, 1, 1}.toJson();
  const ordered_json check = PrintCheckTemplate{QStringLiteral("P"), {QRectF(0, 0, 1, 1)}, 1}.toJson();
  // Takes its object by value, so the shared base stays valid and each case has one defect.
  auto edited = [](ordered_json j, const char *key, ordered_json value) {
    j[key] = std::move(value);
    return j;
  };
  // A part of the wrong shape, such as a rectangle that is no object or regions that are no list,
  // gives an invalid_argument with a fixed text. A wrong or missing single value gives a
  // JsonTypeError, and so does a number like 1e300 that no int can hold.
  const Case cases[] = {
      {"anchor a list", [&] { OffsetTemplate::fromJson(edited(offset, "anchor", ordered_json::array())); },
       "invalid OffsetTemplate rect data"},
      {"content missing",
       [&] {
         ordered_json j = offset;
         j.erase("content");
         OffsetTemplate::fromJson(j);
       },
       "invalid OffsetTemplate rect data"},
      {"offset id a number", [&] { OffsetTemplate::fromJson(edited(offset, "templateId", 1)); }, "type"},
      {"tolerance 1e300", [&] { OffsetTemplate::fromJson(edited(offset, "tolXPx", 1e300)); }, "type"},
      {"rect x a text",
       [&] {
         // A braced list of pairs that each start with a text becomes a JSON object, not a list of
         // lists.
         OffsetTemplate::fromJson(edited(offset, "anchor", {{"x", "1"}, {"y", 0}, {"w", 1}, {"h", 1}}));
       },
       "type"},
      {"rect without height",
       [&] {
         OffsetTemplate::fromJson(edited(offset, "anchor", {{"x", 1}, {"y", 0}, {"w", 1}}));
       },
       "type"},
      {"regions a map",
       [&] { PrintCheckTemplate::fromJson(edited(check, "regions", ordered_json::object())); },
       "invalid PrintCheckTemplate regions"},
      {"region a number",
       [&] { PrintCheckTemplate::fromJson(edited(check, "regions", ordered_json::array({1}))); },
       "invalid PrintCheckTemplate region"},
      {"threshold 1e300", [&] { PrintCheckTemplate::fromJson(edited(check, "diffThreshX10000", -1e300)); },
       "type"},
      {"threshold a text", [&] { PrintCheckTemplate::fromJson(edited(check, "diffThreshX10000", "5")); },
       "type"},
  };
  for (const Case &c : cases) {
    // Stays like this when the read succeeds, which no case expects, so a defect that goes
    // unnoticed fails the test.
    std::string got = "no error";
    try {
      c.read();
    } catch (const visual_json::JsonTypeError &) {
      got = "type";
    } catch (const std::invalid_argument &e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.want) << c.name;
  }
}

}  // namespace
