// The regions file: its JSON form, the older forms still read, the errors of files
// that cannot be read, and the worker-side encoder and reader.
#include "visual_check/bounded_file_read.h"
#include "visual_check/golden_baseline.h"
#include "visual_check/json_fields.h"
#include "visual_check/product_config_archive.h"
#include "visual_check/regions_export_codec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace {

namespace rcodec = regions_export_codec;
using nlohmann::ordered_json;

// Turns the outcome of a read into a text, so tables can list failures and successes side by side.
// Only exceptions derived from std::exception are caught; anything else ends the test through
// gtest.
std::string regionsErrorOf(const std::function<void()> &read) {
  try {
    read();
  } catch (const std::exception &e) {
    return e.what();
  }
  return "no error";
}

OcrTemplateConfig sampleOcr() {
  OcrTemplateConfig t;
  t.templateId = QStringLiteral("T1");
  t.ccImageSize = QSizeF(1280, 960);
  // The two points are opposite corners, not a position and a size: (10,20) to (110,60) gives a
  // width of 100 and a height of 40, the numbers expected in the JSON test.
  t.regions.append({1, QRectF(QPointF(10, 20), QPointF(110, 60)), OcrBoxType::text, OcrBoxRole::baseline,
                    std::nullopt, 0});
  // The compare region names region 1 as its baseline and is turned by 90, so both optional parts
  // of a region are covered by the tests that use this template.
  t.regions.append(
      {2, QRectF(QPointF(10, 80), QPointF(110, 120)), OcrBoxType::barcode, OcrBoxRole::compare, 1, 90});
  return t;
}

// The bytes need not be a real picture; the width and height are given as arguments, so any
// payload will do.
GoldenSnapshot sampleGolden(GoldenFeature feature, const QByteArray &png) {
  return GoldenSnapshot::fromPng(feature, 64, 48, png);
}

// Every feature set, goldens for all three.
RegionsEnvelope fullEnvelope() {
  RegionsEnvelope e;
  e.exportedAt = QStringLiteral("2026-12-18T08:00:00");
  e.acceptedRegions =
      RectBucket{{{1, 2, 3, 4, QStringLiteral("marked")}, {5, 6, 7, 8, QStringLiteral("drawn")}}};
  e.skipCheckRegions = RectBucket{{{9, 10, 11, 12, std::nullopt}}};
  e.ocrTemplate = sampleOcr();
  e.ocrMatchLevel = OcrMatchLevelFeature{1, 2};
  e.contentShift = OffsetTemplate{QStringLiteral("S1"), QRectF(1, 1, 20, 20), QRectF(30, 30, 100, 50), 6, 7};
  e.pixelDiff = PrintCheckTemplate{QStringLiteral("P1"), {QRectF(0, 0, 10, 10), QRectF(50, 50, 40, 30)}, 500};
  AdvancedConfig config;
  config.set(QStringLiteral("colorreverse"), QStringLiteral("true"));
  config.set(QStringLiteral("stain_ignore_area_threshold"), QStringLiteral("12"));
  e.config = config;
  GoldenBundle goldens;
  goldens.insert(sampleGolden(GoldenFeature::ocr, QByteArray("png-ocr")));
  goldens.insert(sampleGolden(GoldenFeature::contentShift, QByteArray("png-shift")));
  // 0xFF never occurs in valid UTF-8, and the JSON library refuses to dump such a string, so this
  // payload only survives if it is encoded as plain text.
  goldens.insert(sampleGolden(GoldenFeature::pixelDiff, QByteArray(3000, '\xff')));
  e.goldens = goldens;
  return e;
}

TEST(RegionsEnvelopeJson, OneTemplateWritesSevenFeatureKeysSixNullAndNoGoldens) {
  RegionsEnvelope e;
  e.ocrTemplate = sampleOcr();
  e.goldens = GoldenBundle{};  // an empty bundle is not written either
  const ordered_json j = e.toJson();
  EXPECT_FALSE(j.contains("goldens"));
  EXPECT_EQ(j["formatVersion"], 2);
  // ordered_json keeps the order of insertion, so this compares the order of the keys as well as
  // their names.
  std::vector<std::string> keys;
  for (auto it = j["features"].begin(); it != j["features"].end(); ++it)
    keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"acceptedRegions", "skipCheckRegions", "ocrTemplate",
                                            "ocrMatchLevel", "contentShift", "pixelDiff", "config"}));
  int nulls = 0;
  for (const ordered_json &v : j["features"])
    nulls += v.is_null() ? 1 : 0;
  EXPECT_EQ(nulls, 6);
  // Comparing the dumped text pins key order and number form too. A region without a baseline
  // writes -1 rather than leaving the key out, text is type 1 and barcode 0, and the roles
  // baseline and compare are 1 and 2.
  EXPECT_EQ(
      j["features"]["ocrTemplate"].dump(),
      R"({"id":"T1","ccW":1280,"ccH":960,"regions":[)"
      R"({"regionId":1,"x":10,"y":20,"w":100,"h":40,"type":1,"role":1,"baselineRegionId":-1,"rotation":0},)"
      R"({"regionId":2,"x":10,"y":80,"w":100,"h":40,"type":0,"role":2,"baselineRegionId":1,"rotation":90}]})");
}

TEST(RegionsEnvelopeJson, TemplateRectsRoundHalfAwayFromZero) {
  // The height is 12.6 - 2.4 = 10.2 and gives 10. Rounding the edges first would give 13 - 2 = 11,
  // so the expected values show that position and size are rounded each on their own.
  const QRectF rect(QPointF(10.5, 2.4), QPointF(20.5, 12.6));
  EXPECT_EQ(rcodec::_rectXywh(rect).dump(), R"({"x":11,"y":2,"w":10,"h":10})");
  OffsetTemplate shift{QStringLiteral("S"), rect, rect, 0, 0};
  const ordered_json j = rcodec::_offsetToEnvJson(shift);
  EXPECT_EQ(j["anchor"].dump(), R"({"x":11,"y":2,"w":10,"h":10})");
  EXPECT_EQ(j["flags"], 0);
}

TEST(RegionsEnvelopeJson, FullEnvelopeReadsBackEqual) {
  const RegionsEnvelope e = fullEnvelope();
  EXPECT_EQ(RegionsEnvelope::fromJson(e.toJson()), e);
  // toJson(false) leaves out just the goldens; all the other parts must still read back equal.
  RegionsEnvelope withoutGoldens = e;
  withoutGoldens.goldens.reset();
  EXPECT_EQ(RegionsEnvelope::fromJson(e.toJson(false)), withoutGoldens);
}

TEST(RegionsEnvelopeJson, WorkerEncoderGivesTheTextOfTheMapWithGoldens) {
  const RegionsEnvelope e = fullEnvelope();
  RegionsEnvelopeEncodeRequest request;
  // The request carries the envelope without goldens, and the goldens travel beside it as metadata
  // and raw bytes. The result must still be, byte for byte, what toJson(true) would dump.
  request.json = std::make_shared<const ordered_json>(e.toJson(false));
  // The two lists belong together by index, so both are filled in the same pass.
  for (const GoldenSnapshot &g : e.goldens->items()) {
    request.goldenMetas.append(std::make_shared<const ordered_json>(g.toMetaJson()));
    request.pngs.append(g.pngBytes);
  }
  EXPECT_EQ(product_config_archive::encodeRegionsEnvelopeJson(request).toStdString(), e.toJson(true).dump());
  // Both lists are emptied together. The same request then has to give a text without any goldens
  // key, not one with an empty bundle.
  request.pngs.clear();
  request.goldenMetas.clear();
  EXPECT_EQ(product_config_archive::encodeRegionsEnvelopeJson(request).toStdString(), e.toJson(false).dump());
}

TEST(RegionsFileFormat, VersionsAndLegacyMarker) {
  struct Case {
    const char *file;
    RegionsFileFormat format;
    std::string error;  // of parseRegionsJsonMap, "no error" when it reads
  };
  const std::string unknown = "unrecognized regions file format (neither formatVersion=1/2 nor grayRects)";
  // A version is truncated before it is judged, so 2.7 reads as 2. Version 0 is no envelope and
  // falls through to the look for grayRects, and a version given as text counts as none. 1e300
  // fits no int but must still be reported as newer, with its value in the message.
  const Case cases[] = {
      {R"({"formatVersion":1})", RegionsFileFormat::envelopeV1, "no error"},
      {R"({"formatVersion":2.7})", RegionsFileFormat::envelopeV2, "no error"},
      {R"({"formatVersion":3})", RegionsFileFormat::unsupportedVersion,
       "regions file formatVersion 3 is newer than supported 2 — please update the app"},
      {R"({"formatVersion":1e300})", RegionsFileFormat::unsupportedVersion,
       "regions file formatVersion 1e+300 is newer than supported 2 — please update the app"},
      {R"({"formatVersion":0,"grayRects":[]})", RegionsFileFormat::legacyV2, "no error"},
      {R"({"formatVersion":0})", RegionsFileFormat::unknown, unknown},
      {R"({"formatVersion":"2"})", RegionsFileFormat::unknown, unknown},
      {R"({})", RegionsFileFormat::unknown, unknown},
  };
  for (const Case &c : cases) {
    const ordered_json map = ordered_json::parse(c.file);
    EXPECT_EQ(rcodec::detectRegionsFileFormat(map), c.format) << c.file;
    // The format and the parse result are checked on the same map, so the detection and the parser
    // cannot drift apart unnoticed.
    EXPECT_EQ(regionsErrorOf([&] { rcodec::parseRegionsJsonMap(map); }), c.error) << c.file;
  }
}

TEST(RegionsFileFormat, LegacyFileGivesAcceptedRectsWithoutSource) {
  // The old form spells out width and height, where the envelope has w and h, and calls its time
  // exportTime. The width of 3.9 is there to show truncation to 3.
  const ordered_json map = ordered_json::parse(R"({
    "grayRects": [{"x": 1, "y": 2, "width": 3.9, "height": 4}],
    "noVerifyRects": [{"x": 5, "y": 6, "width": 7, "height": 8}],
    "ocrTemplate": {"templateId": "L", "ccImageWidth": 640, "ccImageHeight": 480, "regions": []},
    "exportTime": "2025-01-02 03:04"})");
  const RegionsEnvelope e = rcodec::parseRegionsJsonMap(map);
  // The file itself has no version; the envelope built from it carries 2, the current one, so it
  // can be handled like any other from here on.
  EXPECT_EQ(e.formatVersion, 2);
  EXPECT_EQ(e.exportedAt, QStringLiteral("2025-01-02 03:04"));
  EXPECT_EQ(e.acceptedRegions, (RectBucket{{{1, 2, 3, 4, std::nullopt}}}));
  EXPECT_EQ(e.skipCheckRegions, (RectBucket{{{5, 6, 7, 8, std::nullopt}}}));
  ASSERT_TRUE(e.ocrTemplate);
  EXPECT_EQ(e.ocrTemplate->templateId, QStringLiteral("L"));
  EXPECT_FALSE(e.ocrMatchLevel || e.contentShift || e.pixelDiff || e.config || e.goldens);
}

TEST(RegionsEnvelopeRead, BaselineIdSurvivesOnlyForCompareRegions) {
  // Region 1 is a baseline that wrongly names another one, region 2 a compare region without a
  // baseline, region 3 a correct pair, and region 4 has a type and a role that do not exist.
  const ordered_json map = ordered_json::parse(R"({"formatVersion":2,"features":{"ocrTemplate":{
    "id":"T","ccW":100,"ccH":100,"regions":[
      {"regionId":1,"x":0,"y":0,"w":5,"h":5,"type":1,"role":1,"baselineRegionId":7},
      {"regionId":2,"x":0,"y":0,"w":5,"h":5,"type":0,"role":2},
      {"regionId":3,"x":0,"y":0,"w":5,"h":5,"type":1,"role":2,"baselineRegionId":1},
      {"regionId":4,"x":0,"y":0,"w":5,"h":5,"type":9,"role":9,"baselineRegionId":1}]}}})");
  const RegionsEnvelope e = rcodec::parseRegionsJsonMap(map);
  ASSERT_TRUE(e.ocrTemplate);
  const QList<OcrRegionConfig> &r = e.ocrTemplate->regions;
  ASSERT_EQ(r.size(), 4);
  EXPECT_EQ(r[0].role, OcrBoxRole::baseline);
  EXPECT_EQ(r[0].baselineRegionId, std::nullopt);
  EXPECT_EQ(r[1].role, OcrBoxRole::compare);
  EXPECT_EQ(r[1].baselineRegionId, std::nullopt);  // -1 in the file's terms
  // Writing the missing id out again gives -1, so the key is present even though the file that was
  // read had none.
  EXPECT_EQ(rcodec::_ocrTemplateToEnvJson(*e.ocrTemplate)["regions"][1]["baselineRegionId"], -1);
  EXPECT_EQ(r[2].baselineRegionId, 1);
  // An unknown role becomes standalone and an unknown type becomes text instead of failing the
  // file. Since the region is then no compare region, its baseline id of 1 is dropped as well.
  EXPECT_EQ(r[3].role, OcrBoxRole::standalone);
  EXPECT_EQ(r[3].type, OcrBoxType::text);
  EXPECT_EQ(r[3].baselineRegionId, std::nullopt);
}

// Integers of a file are truncated toward zero; a value no int holds, a text or a
// missing required key is refused rather than converted undefinedly.
TEST(RegionsEnvelopeRead, NumbersAndTypesOfHandEditedFiles) {
  // Wraps the text of one rect in an otherwise valid file, so the rect alone decides whether the
  // file reads.
  const auto accepted = [](const std::string &rect) {
    return ordered_json::parse(R"({"formatVersion":2,"features":{"acceptedRegions":{"rects":[)" + rect +
                               "]}}}");
  };
  // -3.9 must give -3; rounding down would give -4.
  const RegionsEnvelope e =
      rcodec::parseRegionsJsonMap(accepted(R"({"x":3.9,"y":-3.9,"w":1,"h":2,"src":"drawn"})"));
  EXPECT_EQ(e.acceptedRegions, (RectBucket{{{3, -3, 1, 2, QStringLiteral("drawn")}}}));

  struct Bad {
    std::string file;
  };
  // Each file breaks one feature or field: numbers beyond int (-3e9 lies below -2147483648), a
  // text or a list where another type belongs, and keys left out, down to a legacy rect without
  // its height.
  const Bad bad[] = {
      {accepted(R"({"x":1e300,"y":0,"w":1,"h":1})").dump()},
      {accepted(R"({"x":-3e9,"y":0,"w":1,"h":1})").dump()},
      {accepted(R"({"x":"1","y":0,"w":1,"h":1})").dump()},
      {accepted(R"({"y":0,"w":1,"h":1})").dump()},
      {accepted(R"({"x":1,"y":0,"w":1,"h":1,"src":5})").dump()},
      {accepted(R"(7)").dump()},
      {R"({"formatVersion":2,"features":{"ocrTemplate":[]}})"},
      {R"({"formatVersion":2,"features":{"ocrTemplate":{"ccW":1,"ccH":1}}})"},
      {R"({"formatVersion":2,"features":{"ocrMatchLevel":{"level":1e12}}})"},
      {R"({"formatVersion":2,"features":{"contentShift":{"id":"S","anchor":{"x":0,"y":0,"w":1,"h":1}}}})"},
      {R"({"formatVersion":2,"features":{"pixelDiff":{"id":"P","diffThreshX10000":"5"}}})"},
      {R"({"formatVersion":2,"exportedAt":5})"},
      {R"({"grayRects":[{"x":1,"y":2,"width":3}]})"},
  };
  for (const Bad &b : bad)
    EXPECT_NE(regionsErrorOf([&] { rcodec::parseRegionsJsonMap(ordered_json::parse(b.file)); }), "no error")
        << b.file;
}

TEST(RegionsEnvelopeRead, ConfigValuesBecomeTextsInFileOrder) {
  // Texts come through without quotes and other values as their JSON spelling, so 12 becomes "12"
  // and true becomes "true". The version stays 1 here, unlike that of a legacy file.
  const RegionsEnvelope e = rcodec::parseRegionsJsonMap(
      ordered_json::parse(R"({"formatVersion":1,"features":{"config":{"z":"a","n":12,"b":true,"f":1.5}}})"));
  ASSERT_TRUE(e.config);
  EXPECT_EQ(e.formatVersion, 1);
  EXPECT_EQ(e.config->entries,
            (QList<std::pair<QString, QString>>{{"z", "a"}, {"n", "12"}, {"b", "true"}, {"f", "1.5"}}));
}

TEST(RegionsEnvelopeRead, GoldenWithAnotherDigestFailsTheWholeFile) {
  ordered_json j = fullEnvelope().toJson();
  // The replacement has the 64 digits of a SHA-256 in hex, so the failure comes from the
  // comparison with the payload and not from the form of the text. Goldens are not skipped one by
  // one: a single bad item rejects the file.
  j["goldens"]["items"][1]["sha256"] = std::string(64, '0');
  // rfind with position 0 can only match at the start, so this tests for a prefix and leaves the
  // rest of the message open.
  EXPECT_EQ(regionsErrorOf([&] { rcodec::parseRegionsJsonMap(j); }).rfind("golden: sha256 mismatch", 0), 0u);
}

TEST(RegionsEnvelopeFeatures, GoldensAloneAreNoFeature) {
  RegionsEnvelope e = fullEnvelope();
  RegionsEnvelope goldensOnly;
  goldensOnly.goldens = e.goldens;
  // Buckets that are present but empty do not count as features; a single rect in one is enough.
  goldensOnly.acceptedRegions = RectBucket{};
  goldensOnly.skipCheckRegions = RectBucket{};
  EXPECT_FALSE(goldensOnly.hasAnyFeature());
  RegionsEnvelope one = goldensOnly;
  one.skipCheckRegions = RectBucket{{{1, 1, 1, 1, std::nullopt}}};
  EXPECT_TRUE(one.hasAnyFeature());
  one = goldensOnly;
  // A config counts by its presence alone, even with no entries, unlike the buckets above.
  one.config = AdvancedConfig{};
  EXPECT_TRUE(one.hasAnyFeature());
  EXPECT_TRUE(e.hasAnyFeature());
}

class RegionsFileOnDisk : public ::testing::Test {
 protected:
  // Returns the path so the call can stand inside the read under test. The file is closed by its
  // destructor on return, which also flushes the bytes before anyone opens them.
  QString write(const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(RegionsFileOnDisk, ReaderRefusesWhatIsNoJsonObject) {
  const std::string list =
      regionsErrorOf([&] { product_config_archive::readJsonFileAsMap(write("l.zntv", "[1,2]")); });
  EXPECT_EQ(list, "regions file root is not a JSON object");
  // Text cut off in the middle and a file that does not exist both have to throw; neither may come
  // back as an empty map.
  EXPECT_NE(regionsErrorOf([&] { product_config_archive::readJsonFileAsMap(write("b.zntv", "{\"a\":")); }),
            "no error");
  EXPECT_NE(regionsErrorOf([&] { product_config_archive::readJsonFileAsMap(dir.filePath("none.zntv")); }),
            "no error");
  // The QByteArray copies the characters while the temporary string of dump() is still alive. It
  // stops at the first zero byte, which cannot occur here because JSON text escapes control
  // characters.
  const QByteArray text = fullEnvelope().toJson().dump().data();
  EXPECT_EQ(rcodec::parseRegionsJsonMap(product_config_archive::readJsonFileAsMap(write("ok.zntv", text))),
            fullEnvelope());
}

// An import file nested hundreds of thousands of levels deep, under 1 MiB: refused with
// the reader's error before anything walks it.
TEST_F(RegionsFileOnDisk, DeeplyNestedFilesAreRefused) {
  const QByteArray deep = QByteArray(300000, '[') + QByteArray(300000, ']');
  // The nesting sits once in a config value and once in a legacy field, so both forms are covered.
  // Each must be stopped at reading, since a recursive walk such as dump() could exhaust the
  // stack.
  const QByteArray files[] = {
      R"({"formatVersion":2,"features":{"config":{"k":)" + deep + "}}}",
      R"({"grayRects":[],"exportTime":)" + deep + "}",
  };
  for (const QByteArray &bytes : files) {
    const QString path = write("deep.zntv", bytes);
    const std::string error =
        regionsErrorOf([&] { rcodec::parseRegionsJsonMap(product_config_archive::readJsonFileAsMap(path)); });
    EXPECT_EQ(error, "regions file is not JSON: nested deeper than 512 levels");
  }
}

TEST_F(RegionsFileOnDisk, AFileBeyondTheLargestExportIsRefusedUnread) {
  const QString path = dir.filePath("huge.zntv");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // One byte over the limit is the smallest size that must fail. The file has no content, yet the
  // error speaks of its size and not of bad JSON, so the size is checked first.
  ASSERT_TRUE(file.resize(product_config_archive::kMaxRegionsFileBytes + 1));  // sparse
  file.close();
  EXPECT_EQ(regionsErrorOf([&] { product_config_archive::readJsonFileAsMap(path); }),
            "cannot read " + path.toStdString() + ": larger than " +
                std::to_string(product_config_archive::kMaxRegionsFileBytes) + " bytes");
}

TEST_F(RegionsFileOnDisk, FailedWriteLeavesTheOldFileWhole) {
  const QString path = write("config.zntv", "old");
  product_config_archive::writeFileReplacing(path, "new");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "new");
  // A file inside a missing folder cannot be written: an error, nothing created.
  const QString missing = dir.filePath("no/such/dir/x.zntv");
  EXPECT_NE(regionsErrorOf([&] { product_config_archive::writeFileReplacing(missing, "x"); }), "no error");
  EXPECT_FALSE(QFile::exists(missing));
  // A read-only folder: the old file stays as it was.
  QDir(dir.path()).mkdir("ro");
  const QString kept = write("ro/kept.zntv", "old");
  // Without write permission on the folder no new file can be created in it or renamed over the
  // old one, which is how the replacement is made to fail.
  QFile::setPermissions(dir.filePath("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const std::string error = regionsErrorOf([&] { product_config_archive::writeFileReplacing(kept, "new"); });
  // The permissions are given back before any check runs. A failed ASSERT would leave the test at
  // once, and the temporary folder could then not be removed with its content.
  QFile::setPermissions(dir.filePath("ro"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (error != "no error") {  // root may write anyway
    QFile k(kept);
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    EXPECT_EQ(k.readAll(), "old");
  }
}

}  // namespace
