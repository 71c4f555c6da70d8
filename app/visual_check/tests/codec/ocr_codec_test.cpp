// The OCR records on the wire and in JSON: the 0x101 layout, the 0x103 and 0x105
// readers with their optional tails, 0x106/0x107, the JSON forms with their errors and
// the checked numbers, and the two production-log predicates.
#include "support/codec_errors.h"

#include "visual_check/cis_flags.h"
#include "visual_check/json_fields.h"
#include "visual_check/ocr_models.h"
#include "visual_check/ocr_overlay_save.h"
#include "visual_check/production_log_predicates.h"
#include "visual_check/visual_passthrough_codec.h"

#include "link/globals.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace codec = visual_passthrough_codec;
using nlohmann::ordered_json;

// One region of 0x103: id, x, y, w, h, type, role, baseline.
void writeTemplateRegion(codec::PayloadWriter &w, std::array<int, 8> words) {
  for (int v : words)
    w.int32(v);
}

// Without a tail not even its count word is written, which differs from an empty list, written as
// count 0. tailCount replaces the written count without changing the rotations that follow.
QByteArray templateReply(const QList<std::array<int, 8>> &regions, std::optional<QList<int>> tail,
                         std::optional<int> tailCount = std::nullopt) {
  codec::PayloadWriter w;
  w.str(QStringLiteral("T1")).int32(640).int32(480).int32(regions.size());
  for (const auto &r : regions)
    writeTemplateRegion(w, r);
  if (tail) {
    w.int32(tailCount.value_or(int(tail->size())));
    for (int v : *tail)
      w.int32(v);
  }
  return w.takeBytes();
}

// The type is left at its default, which the JSON and wire tests below show to be text.
OcrRegionConfig region(int id, OcrBoxRole role, std::optional<int> baseline = std::nullopt,
                       int rotation = 0) {
  OcrRegionConfig r;
  r.regionId = id;
  // The corners are chosen so that the order of rounding shows. Width 110.4 - 10.5 = 99.9 rounds
  // to 100, while rounded edges would give 110 - 11 = 99; height 40.2 rounds to 40, while rounded
  // edges would give 61 - 20 = 41.
  r.rect = QRectF(QPointF(10.5, 20.4), QPointF(110.4, 60.6));
  r.role = role;
  r.baselineRegionId = baseline;
  r.rotation = rotation;
  return r;
}

TEST(OcrTemplateWire, SetTemplateLayoutWithRotationList) {
  OcrTemplateConfig t{
      QStringLiteral("tpl"),
      QSizeF(640.5, 479.4),
      {region(1, OcrBoxRole::baseline, std::nullopt, 90), region(2, OcrBoxRole::compare, 1, 45)}};
  // Only the first region becomes a barcode, so the type word is 0 for it and 1 for the second,
  // and a fixed type would be noticed.
  t.regions[0].type = OcrBoxType::barcode;
  codec::PayloadWriter expected;
  // The image size is rounded as well: 640.5 goes as 641 and 479.4 as 479. The last word is the
  // region count.
  expected.int32(0x101).str(QStringLiteral("tpl")).int32(641).int32(479).int32(2);
  // x 10.5 → 11, y 20.4 → 20, w 99.9 → 100, h 40.2 → 40.
  for (auto words :
       {std::array<int, 8>{1, 11, 20, 100, 40, 0, 1, -1}, std::array<int, 8>{2, 11, 20, 100, 40, 1, 2, 1}})
    writeTemplateRegion(expected, words);
  // The rotations are not part of the eight region words; they follow after all regions as a list
  // with its own count, in region order.
  expected.int32(2).int32(90).int32(0);  // 45 goes as 0
  // Comparing hex text makes a mismatch readable in the test output.
  EXPECT_EQ(ocr_models::encodeOcrSetTemplate(t).toHex(), expected.takeBytes().toHex());
  EXPECT_EQ(ocr_models::encodeOcrClearTemplate().toHex(), QByteArray("02010000"));
  EXPECT_EQ(ocr_models::encodeOcrGetTemplate().toHex(), QByteArray("03010000"));
  EXPECT_EQ(ocr_models::encodeOcrGetResult().toHex(), QByteArray("05010000"));
}

// The rotation tail is optional, so whatever is wrong with it must cost only rotations and not the
// template. Regions without a usable rotation get 0.
TEST(OcrTemplateWire, RotationTailNeverRaises) {
  const QList<std::array<int, 8>> three = {
      {1, 0, 0, 10, 10, 1, 0, -1}, {2, 0, 0, 10, 10, 1, 0, -1}, {3, 0, 0, 10, 10, 1, 0, -1}};
  struct Case {
    const char *name;
    QByteArray payload;
    QList<int> rotations;
  };
  QByteArray cutShort = templateReply(three, QList<int>{270, 180});
  cutShort.chop(2);  // the second rotation is cut short
  // A tail is read as far as whole words last: the cut one still yields 270 for the first region.
  // Two stray bytes are too few for a count word and act like no tail. Four rotations for three
  // regions fill the three and the fourth is dropped.
  const Case cases[] = {
      {"no tail", templateReply(three, std::nullopt), {0, 0, 0}},
      {"count 1 of 3", templateReply(three, QList<int>{180}, 1), {180, 0, 0}},
      {"45 and 360 become 0", templateReply(three, QList<int>{45, 270, 360}), {0, 270, 0}},
      {"tail cut short", cutShort, {270, 0, 0}},
      {"2 stray bytes", templateReply(three, std::nullopt) + QByteArray(2, '\1'), {0, 0, 0}},
      {"count beyond n", templateReply(three, QList<int>{90, 90, 90, 90}), {90, 90, 90}},
  };
  for (const Case &c : cases) {
    const auto t = ocr_models::decodeOcrTemplate(c.payload);
    ASSERT_TRUE(t.has_value()) << c.name;
    QList<int> rotations;
    for (const auto &r : t->regions)
      rotations << r.rotation;
    EXPECT_EQ(rotations, c.rotations) << c.name;
    // The header must come through unchanged whatever the tail holds.
    EXPECT_EQ(t->ccImageSize, QSizeF(640, 480)) << c.name;
  }
}

TEST(OcrTemplateWire, RolesTypesAndBaselineKeptOnlyForCompare) {
  struct Case {
    int type, role;
    OcrBoxType wantType;
    OcrBoxRole wantRole;
    std::optional<int> wantBaseline;
  };
  // Every region carries baseline word 7, yet only the compare role keeps it. Unknown numbers do
  // not raise: type 7 reads as text and role 5 as standalone.
  const Case cases[] = {
      {0, 1, OcrBoxType::barcode, OcrBoxRole::baseline, std::nullopt},
      {1, 2, OcrBoxType::text, OcrBoxRole::compare, 7},
      {7, 5, OcrBoxType::text, OcrBoxRole::standalone, std::nullopt},
      {1, 0, OcrBoxType::text, OcrBoxRole::standalone, std::nullopt},
  };
  for (const Case &c : cases) {
    const auto t = ocr_models::decodeOcrTemplate(templateReply({{4, 5, 6, 7, 8, c.type, c.role, 7}}, {{0}}));
    ASSERT_TRUE(t.has_value());
    ASSERT_EQ(t->regions.size(), 1);
    const OcrRegionConfig &r = t->regions[0];
    EXPECT_EQ(r.type, c.wantType) << c.role;
    EXPECT_EQ(r.role, c.wantRole) << c.role;
    EXPECT_EQ(r.baselineRegionId, c.wantBaseline) << c.role;
    EXPECT_EQ(r.rect, QRectF(5, 6, 7, 8));
  }
  // An empty payload means no template and gives nullopt, whereas a payload that starts and then
  // breaks off raises FormatError.
  EXPECT_FALSE(ocr_models::decodeOcrTemplate({}).has_value());
}

TEST(OcrTemplateWire, CountAndTruncationErrors) {
  using visual_check_test::formatErrorOf;
  // One region takes 8 * 4 = 32 bytes. Dropping the last word leaves 28, so the count itself is
  // refused and the error names the count, not a failed read inside the region.
  QByteArray tooMany = templateReply({{1, 0, 0, 1, 1, 1, 0, -1}}, std::nullopt);
  EXPECT_EQ(formatErrorOf([&] { ocr_models::decodeOcrTemplate(tooMany.left(tooMany.size() - 4)); }),
            "malformed/truncated frame: OCR template region count 1 invalid (remaining 28 bytes)");
  codec::PayloadWriter w;
  // The text and three words form the whole payload, so nothing remains after the count.
  w.str(QStringLiteral("x")).int32(1).int32(1).int32(257);
  EXPECT_EQ(formatErrorOf([&] { ocr_models::decodeOcrTemplate(w.takeBytes()); }),
            "malformed/truncated frame: OCR template region count 257 invalid (remaining 0 bytes)");
  codec::PayloadWriter r;
  // A result starts with the same shape, a text and three words, but here the two ones are the
  // frame id and the ok flag.
  r.str(QStringLiteral("x")).int32(1).int32(1).int32(-1);
  EXPECT_EQ(formatErrorOf([&] { ocr_models::decodeOcrResult(r.takeBytes()); }),
            "malformed/truncated frame: OCR result region count -1 invalid (remaining 0 bytes)");
}

// Each tuple is id, verdict, baseline id, text and baseline text. The 99 fills the word between id
// and verdict, which no test here compares.
QByteArray resultReply(bool ok, const QList<std::tuple<int, int, int, QString, QString>> &regions) {
  codec::PayloadWriter w;
  w.str(QStringLiteral("T1")).int32(42).int32(ok ? 1 : 0).int32(regions.size());
  for (const auto &[id, verdict, baseline, text, baseText] : regions)
    w.int32(id).int32(99).int32(verdict).int32(baseline).str(text).str(baseText);
  return w.takeBytes();
}

TEST(OcrResultWire, VerdictsBaselinesAndTheErrorPredicate) {
  struct Case {
    const char *name;
    QByteArray payload;
    bool hasError;
  };
  // The sign of the verdict decides: -1 leaves the region unjudged, 0 fails it, and a positive
  // number such as 5 passes it. An unjudged region is no error, but a false ok flag is one even
  // with no regions to blame.
  const Case cases[] = {
      {"verdict -1 is no verdict", resultReply(true, {{1, -1, -1, "A", ""}}), false},
      {"verdict 0 fails", resultReply(true, {{1, 0, 3, "A", "B"}}), true},
      {"verdict 5 passes", resultReply(true, {{1, 5, 3, "A", "A"}}), false},
      {"ok false without regions", resultReply(false, {}), true},
  };
  for (const Case &c : cases) {
    const auto result = ocr_models::decodeOcrResult(c.payload);
    ASSERT_TRUE(result.has_value()) << c.name;
    EXPECT_EQ(production_log_predicates::ocrInspectionResultHasError(*result), c.hasError) << c.name;
    // The log value has to agree with the predicate above, so both are checked against the same
    // expectation.
    EXPECT_EQ(production_log_predicates::ocrCheckLogValue(*result), c.hasError ? "NG" : "OK") << c.name;
    EXPECT_EQ(result->frameId, 42);
  }
  const auto r = ocr_models::decodeOcrResult(resultReply(true, {{1, -1, -1, "A", ""}, {2, 0, 7, "B", "C"}}));
  ASSERT_TRUE(r.has_value());
  // Region 1 has verdict -1, baseline -1 and an empty baseline text; all three must come back as
  // absent, not as false, -1 or an empty string.
  EXPECT_EQ(r->regions[0].passed, std::nullopt);
  EXPECT_EQ(r->regions[0].baselineRegionId, std::nullopt);
  EXPECT_EQ(r->regions[0].baselineText, std::nullopt);
  EXPECT_EQ(r->regions[1].passed, false);
  EXPECT_EQ(r->regions[1].baselineRegionId, 7);
  EXPECT_EQ(r->regions[1].baselineText, QStringLiteral("C"));
  // regionById returns a null pointer for an unknown id, so this must stop the test before the
  // pointer is used.
  ASSERT_NE(r->regionById(2), nullptr);
  EXPECT_EQ(r->regionById(2)->text, QStringLiteral("B"));
  EXPECT_EQ(r->regionById(3), nullptr);
  EXPECT_FALSE(ocr_models::decodeOcrResult({}).has_value());
}

TEST(OcrMatchLevelWire, MaxSubsOnlyWhenGivenOrSent) {
  // Without a maximum the third word is left out altogether, not sent as 0, so the message is 8
  // bytes instead of 12.
  EXPECT_EQ(codec::encodeOcrMatchLevelSet(1, std::nullopt).toHex(), QByteArray("0601000001000000"));
  EXPECT_EQ(codec::encodeOcrMatchLevelSet(2, 3).toHex(), QByteArray("060100000200000003000000"));
  EXPECT_EQ(codec::encodeOcrMatchLevelGet().toHex(), QByteArray("07010000"));
  struct Case {
    QByteArray payload;
    OcrMatchLevel want;
  };
  // The second value is read only if four bytes are there for it. In the middle case 05 00 is half
  // a word and is ignored, giving 0 and no error.
  const Case cases[] = {
      {QByteArray::fromHex("02000000"), {2, 0}},
      {QByteArray::fromHex("020000000500"), {2, 0}},
      {QByteArray::fromHex("0100000004000000"), {1, 4}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(codec::decodeOcrMatchLevel(c.payload), c.want) << c.payload.toHex().constData();
  // Unlike the template and result decoders, this one raises on an empty payload, because the
  // level word is required.
  EXPECT_NE(visual_check_test::formatErrorOf([] { codec::decodeOcrMatchLevel({}); }), "no error");
}

TEST(OcrModels, OffsetMmToPxRoundsHalvesAwayFromZero) {
  // The factor is slightly above 11: at exactly 11, 25.4 would give 279.4 and round to 279, not
  // 280. Negative offsets mirror positive ones, so -0.5 goes to -6 and not to -5.
  const std::pair<double, int> cases[] = {{1.0, 11}, {0.5, 6}, {-0.5, -6}, {0.0, 0}, {25.4, 280}};
  for (const auto &[mm, px] : cases)
    EXPECT_EQ(ocr_models::offsetMmToPx(mm), px) << mm;
}

TEST(OcrModels, ValidateNeedsEveryCompareToNameABaseline) {
  struct Case {
    const char *name;
    QList<OcrRegionConfig> regions;
    bool valid;
  };
  // A compare region is valid only if its baseline id names a region in the same template whose
  // role is baseline; an existing region with another role is not enough. Templates without
  // compare regions need no baseline.
  const Case cases[] = {
      {"no compare", {region(1, OcrBoxRole::standalone)}, true},
      {"compare to baseline", {region(1, OcrBoxRole::baseline), region(2, OcrBoxRole::compare, 1)}, true},
      {"compare to standalone",
       {region(1, OcrBoxRole::standalone), region(2, OcrBoxRole::compare, 1)},
       false},
      {"compare without baseline", {region(1, OcrBoxRole::baseline), region(2, OcrBoxRole::compare)}, false},
      {"compare to a missing id",
       {region(1, OcrBoxRole::baseline), region(2, OcrBoxRole::compare, 9)},
       false},
  };
  // The outer parentheses keep the commas of the braced initialiser from being taken as macro
  // argument separators.
  for (const Case &c : cases)
    EXPECT_EQ((OcrTemplateConfig{QStringLiteral("t"), QSizeF(1, 1), c.regions}.validate()), c.valid)
        << c.name;
}

TEST(OcrJson, KeyOrderAndRoundTrip) {
  OcrTemplateConfig t{QStringLiteral("tpl"),
                      QSizeF(640.5, 480),
                      {region(1, OcrBoxRole::baseline), region(2, OcrBoxRole::compare, 1, 180)}};
  // ordered_json keeps insertion order, which is what lets the dump be compared as one string. A
  // region without a baseline has no baselineRegionId key at all, not a null one.
  const ordered_json json = t.toJson();
  EXPECT_EQ(
      json.dump(),
      R"({"templateId":"tpl","ccImageWidth":641,"ccImageHeight":480,"regions":[)"
      R"({"regionId":1,"x":11,"y":20,"w":100,"h":40,"type":"text","role":"baseline","rotation":0},)"
      R"({"regionId":2,"x":11,"y":20,"w":100,"h":40,"type":"text","role":"compare","baselineRegionId":1,"rotation":180}]})");
  // Rounding happens in toJson, so the config read back holds whole numbers and differs from t.
  // From there on it is stable, which is why the JSON forms are compared and not the configs.
  const OcrTemplateConfig back = OcrTemplateConfig::fromJson(json);
  EXPECT_EQ(back.regions[0].baselineRegionId, std::nullopt);
  EXPECT_EQ(back.regions[1].baselineRegionId, 1);
  EXPECT_EQ(back.regions[1].rect, QRectF(11, 20, 100, 40));
  EXPECT_EQ(back.toJson(), json);
  // Rotation: absent is 0, a fraction is dropped.
  ordered_json r =
      ordered_json::parse(R"({"regionId":3,"x":0,"y":0,"w":1,"h":1,"type":"barcode","role":"standalone"})");
  EXPECT_EQ(OcrRegionConfig::fromJson(r).rotation, 0);
  // The fraction is cut off, not rounded: 90.9 gives 90, where rounding would give 91.
  r["rotation"] = 90.9;
  EXPECT_EQ(OcrRegionConfig::fromJson(r).rotation, 90);
}

// The prefix tells which handler caught the error, so a wrong JSON kind can be told from an
// unknown word. Other exception types pass through and fail the calling test.
std::string readerErrorOf(const ordered_json &json) {
  try {
    OcrTemplateConfig::fromJson(json);
  } catch (const visual_json::JsonTypeError &e) {
    return std::string("type: ") + e.what();
  } catch (const std::invalid_argument &e) {
    return std::string("argument: ") + e.what();
  }
  return "no error";
}

TEST(OcrJson, WrongKindsUnknownWordsAndNumbersOutOfRange) {
  const ordered_json good = ordered_json::parse(
      R"({"templateId":"t","ccImageWidth":10,"ccImageHeight":10,"regions":[{"regionId":1,"x":0,"y":0,"w":1,"h":1,"type":"text","role":"standalone"}]})");
  // The unedited document has to be accepted; otherwise the errors below could come from something
  // other than the edit.
  ASSERT_EQ(readerErrorOf(good), "no error");
  struct Case {
    const char *name;
    // Changes one value of a copy of the good document in place.
    std::function<void(ordered_json &)> edit;
    const char *errorStart;
  };
  // 4294967297 is 2^32 + 1, which would turn into region id 1 if it were narrowed to 32 bits.
  // 1e300 fits no integer and is refused before conversion, even for the rotation, where a small
  // fraction is accepted. An optional key such as baselineRegionId is still checked when it is
  // present.
  const Case cases[] = {
      {"template id a number", [](ordered_json &j) { j["templateId"] = 5; }, "type: "},
      {"width missing", [](ordered_json &j) { j.erase("ccImageWidth"); }, "type: "},
      {"regions a map", [](ordered_json &j) { j["regions"] = ordered_json::object(); }, "type: "},
      {"region item a number", [](ordered_json &j) { j["regions"][0] = 1; }, "type: "},
      {"region id a fraction", [](ordered_json &j) { j["regions"][0]["regionId"] = 1.5; }, "type: "},
      {"region id beyond int", [](ordered_json &j) { j["regions"][0]["regionId"] = 4294967297LL; }, "type: "},
      {"x 1e300", [](ordered_json &j) { j["regions"][0]["x"] = 1e300; }, "type: "},
      {"width 1e300", [](ordered_json &j) { j["ccImageWidth"] = 1e300; }, "type: "},
      {"rotation 1e300", [](ordered_json &j) { j["regions"][0]["rotation"] = 1e300; }, "type: "},
      {"rotation a text", [](ordered_json &j) { j["regions"][0]["rotation"] = "90"; }, "type: "},
      {"baseline a fraction", [](ordered_json &j) { j["regions"][0]["baselineRegionId"] = 2.5; }, "type: "},
      {"unknown type", [](ordered_json &j) { j["regions"][0]["type"] = "qr"; },
       "argument: unknown OcrBoxType: qr"},
      {"unknown role", [](ordered_json &j) { j["regions"][0]["role"] = "main"; },
       "argument: unknown OcrBoxRole: main"},
  };
  for (const Case &c : cases) {
    // Works on a fresh copy, so edits do not add up from case to case.
    ordered_json j = good;
    c.edit(j);
    // For the type errors just the prefix is compared; for unknown words the text must also name
    // the enum and the word.
    EXPECT_TRUE(readerErrorOf(j).starts_with(c.errorStart)) << c.name << ": " << readerErrorOf(j);
  }
}

TEST(OcrOverlaySave, SnapshotOnlyRealFramesWithSavingOn) {
  struct Case {
    const char *path;
    bool save;
    bool want;
  };
  // An empty path and the placeholder image are refused even with saving on, and a real frame is
  // refused with saving off.
  const Case cases[] = {
      {"", true, false},
      {"assets/pages/visualcheck/noImage.png", true, false},
      {"/docs/frame_1.png", false, false},
      {"/docs/frame_1.png", true, true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ocr_overlay_save::shouldSnapshotOcrFrameBytes(QString::fromLatin1(c.path), c.save), c.want)
        << c.path;
}

TEST(CisFlags, ConnectedPrinterIpOnlyOverEthernetWithAnAddress) {
  // These globals are shared by the whole process, so their values are kept here and put back at
  // the end. The loop uses EXPECT and not ASSERT, because a fatal failure would return before the
  // restore.
  const bool oldConnected = globals::isConnected;
  const int oldType = globals::connectType;
  const QString oldIp = globals::currentIp;
  struct Case {
    bool connected;
    int type;
    const char *ip;
    std::optional<QString> want;
  };
  // Each of the first three cases breaks one condition and keeps the other two, so dropping a
  // condition from the code fails its own case.
  const Case cases[] = {
      {true, 0, "127.0.0.9", std::nullopt},
      {true, 1, "", std::nullopt},
      {false, 1, "127.0.0.9", std::nullopt},
      {true, 1, "127.0.0.9", QStringLiteral("127.0.0.9")},
  };
  for (const Case &c : cases) {
    globals::isConnected = c.connected;
    globals::connectType = c.type;
    globals::currentIp = QString::fromLatin1(c.ip);
    EXPECT_EQ(cis_flags::connectedPrinterIp(), c.want) << c.type << c.ip;
  }
  // Checked at compile time: switching the flag on stops this test from building until the
  // expectation is changed too.
  static_assert(!cis_flags::kCisRuntimeEnabled);
  globals::isConnected = oldConnected;
  globals::connectType = oldType;
  globals::currentIp = oldIp;
}

}  // namespace
