// Golden records, their JSON forms, the golden sub-commands and the two gates.
#include "visual_check/golden_baseline.h"
#include "visual_check/json_fields.h"
#include "visual_check/visual_passthrough_golden.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace {

namespace codec = visual_passthrough_codec;
using golden_baseline::GoldenFormatError;
using nlohmann::ordered_json;
using O = GoldenPushOutcome;

// Checks golden images from record to decision. A snapshot is made from PNG bytes and their
// digest, written to JSON either inside a bundle or as an entry naming a separate file, and cut
// into chunks for the wire. Replies are decoded and classified into one outcome, and the two gates
// turn that outcome into leave or refusal for a set. Many cases break several fields at once,
// because the order of the checks decides which error a user sees; errorOf() returns that error's
// text for an exact comparison.
template <typename E>
std::string errorOf(const std::function<void()> &f) {
  try {
    f();
  } catch (const E &e) {
    return e.what();
  }
  // A call that does not throw yields this text, so the comparison fails with a readable message.
  // An exception of another type is not caught here and fails the test by itself.
  return "no error";
}

// Has the PNG signature but no picture. Records take the width and height from their caller and
// the digest from the bytes, so nothing here needs a real image.
const QByteArray kPng = QByteArrayLiteral("\x89PNG\r\n\x1a\nfake-golden");

// The bad pairs are padded to two characters because "é" is a single one after decoding. Unpadded,
// it would be refused for its odd length and not for its digits.
TEST(GoldenHex, DigestAndStrictPairs) {
  // The SHA-256 of no bytes at all, as lower-case hex.
  EXPECT_EQ(golden_baseline::goldenSha256Hex(QByteArray()),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // The length 3 is given because the first byte is zero, which would otherwise end the C string
  // at once. Upper and lower case mix within one pair.
  EXPECT_EQ(golden_baseline::hexToBytes(QStringLiteral("00fFa1")), QByteArray("\x00\xff\xa1", 3));
  EXPECT_TRUE(golden_baseline::hexToBytes(QString()).isEmpty());
  EXPECT_EQ(errorOf<GoldenFormatError>([] { golden_baseline::hexToBytes(QStringLiteral("abc")); }),
            "hex length must be even: 3");
  // A general integer parser takes a sign or a blank as part of a pair.
  for (const char *bad : {"+f", "-1", " f", "0x", "g0", "\xc3\xa9"})
    EXPECT_THROW(golden_baseline::hexToBytes(QString::fromUtf8(bad).leftJustified(2, u'0')),
                 GoldenFormatError)
        << bad;
  const GoldenSnapshot s = GoldenSnapshot::fromPng(GoldenFeature::ocr, 3, 4, kPng);
  // The text form has 64 hex digits and the byte form 32 bytes; the wire carries the byte form.
  EXPECT_EQ(s.sha256Bytes().toHex(), s.sha256.toLatin1());
  EXPECT_EQ(s.sha256Bytes().size(), 32);
}

TEST(GoldenSnapshotJson, RoundTripAndKeyOrder) {
  const GoldenSnapshot s = GoldenSnapshot::fromPng(GoldenFeature::pixelDiff, 640, 480, kPng);
  const ordered_json j = s.toJson();
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it)
    keys.push_back(it.key());
  // ordered_json keeps the order of insertion, so this fixes the order of the keys in the written
  // text.
  EXPECT_EQ(keys, (std::vector<std::string>{"feature", "w", "h", "sha256", "pngBase64"}));
  EXPECT_EQ(j["feature"], 3);
  EXPECT_EQ(GoldenSnapshot::fromJson(j), s);
  EXPECT_FALSE(s.toMetaJson().contains("pngBase64"));

  ordered_json upper = j;
  // The declared digest is compared without regard to case and kept in lower case, so records that
  // differ only in this compare equal.
  upper["sha256"] = s.sha256.toUpper().toStdString();
  EXPECT_EQ(GoldenSnapshot::fromJson(upper).sha256, s.sha256);

  ordered_json noSize = j;
  // The digest covers the PNG bytes and not the sizes, so a record without sizes still reads, with
  // a width of 0.
  noSize.erase("w");
  noSize.erase("h");
  noSize["feature"] = 1.9;  // the fraction is dropped
  const GoldenSnapshot read = GoldenSnapshot::fromJson(noSize);
  EXPECT_EQ(read.width, 0);
  EXPECT_EQ(read.feature, GoldenFeature::ocr);
}

TEST(GoldenSnapshotJson, ChecksInOrder) {
  const ordered_json good = GoldenSnapshot::fromPng(GoldenFeature::ocr, 1, 1, kPng).toJson();
  // The edits below leave the image bytes alone wherever the digest is reached, so one computed
  // value serves both mismatch messages.
  const std::string actual = golden_baseline::goldenSha256Hex(kPng).toStdString();
  struct Case {
    const char *name;
    std::function<void(ordered_json &)> edit;
    std::string error;
  };
  // The order is feature, presence of the image, its Base64 form, digest. An absent digest is
  // reported as an empty declared value, and one of 64 "A" appears in lower case in the message.
  const Case cases[] = {
      // Every later field is broken too: the first check must win.
      {"feature absent",
       [](ordered_json &j) {
         j.erase("feature");
         j["pngBase64"] = "";
       },
       "golden: unknown feature null"},
      {"feature 4",
       [](ordered_json &j) {
         j["feature"] = 4;
         j.erase("pngBase64");
       },
       "golden: unknown feature 4"},
      {"feature 0", [](ordered_json &j) { j["feature"] = 0; }, "golden: unknown feature 0"},
      {"png empty",
       [](ordered_json &j) {
         j["pngBase64"] = "";
         j["sha256"] = "x";
       },
       "golden: pngBase64 missing/empty"},
      {"png absent", [](ordered_json &j) { j.erase("pngBase64"); }, "golden: pngBase64 missing/empty"},
      {"png not base64",
       [](ordered_json &j) {
         j["pngBase64"] = "ab$d";
         j["sha256"] = "x";
       },
       "golden: pngBase64 not decodable (invalid Base64 text)"},
      {"sha absent", [](ordered_json &j) { j.erase("sha256"); },
       "golden: sha256 mismatch (declared= actual=" + actual + ")"},
      {"sha other", [](ordered_json &j) { j["sha256"] = std::string(64, 'A'); },
       "golden: sha256 mismatch (declared=" + std::string(64, 'a') + " actual=" + actual + ")"},
  };
  for (const Case &c : cases) {
    ordered_json j = good;
    c.edit(j);
    EXPECT_EQ(errorOf<GoldenFormatError>([&] { GoldenSnapshot::fromJson(j); }), c.error) << c.name;
  }
  // A value of the wrong JSON type is a different error from a bad value: the string "1" is not
  // converted to feature 1, and JsonTypeError is thrown in place of GoldenFormatError.
  for (auto edit : std::initializer_list<std::function<void(ordered_json &)>>{
           [](ordered_json &j) { j["feature"] = "1"; }, [](ordered_json &j) { j["w"] = "640"; },
           [](ordered_json &j) { j["pngBase64"] = 5; }}) {
    ordered_json j = good;
    edit(j);
    EXPECT_THROW(GoldenSnapshot::fromJson(j), visual_json::JsonTypeError);
  }
}

TEST(GoldenBundleJson, ReadsVersionsItemsAndReplacesLaterFeature) {
  GoldenBundle bundle;
  // Inserted against the numeric order, contentShift (2) before ocr (1), so that items() can be
  // seen to keep the order of insertion.
  bundle.insert(GoldenSnapshot::fromPng(GoldenFeature::contentShift, 1, 2, kPng));
  bundle.insert(GoldenSnapshot::fromPng(GoldenFeature::ocr, 3, 4, kPng + "x"));
  const ordered_json j = bundle.toJson();
  EXPECT_EQ(j["formatVersion"], 1);
  EXPECT_EQ(GoldenBundle::tryFromJson(j), bundle);
  EXPECT_EQ(bundle.items().first().feature, GoldenFeature::contentShift);

  ordered_json twice = j;
  // A third item for a feature already read. The later one wins but keeps the earlier one's
  // position, so the bundle still has two items and the first is now 9 wide.
  twice["items"].push_back(GoldenSnapshot::fromPng(GoldenFeature::contentShift, 9, 9, kPng).toJson());
  const auto read = GoldenBundle::tryFromJson(twice);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->items().size(), 2);
  EXPECT_EQ(read->items().first().width, 9);  // in place of the earlier one
  EXPECT_FALSE((*read)[GoldenFeature::pixelDiff]);
  // A null value means that there is no bundle and is not an error, unlike the array in the first
  // case below.
  EXPECT_FALSE(GoldenBundle::tryFromJson(ordered_json()));

  struct Case {
    ordered_json value;
    std::string error;
  };
  // The version is compared only when it is a number: the string "9" is not refused as newer, and
  // reading goes on to the missing items. One bad item rejects the whole bundle, even after a good
  // one.
  const Case cases[] = {
      {ordered_json::array(), "golden bundle: not a JSON object"},
      {{{"formatVersion", 2}, {"items", ordered_json::array()}},
       "golden bundle: formatVersion 2 is newer than supported 1"},
      {{{"formatVersion", "9"}}, "golden bundle: items missing"},
      {{{"items", ordered_json::object()}}, "golden bundle: items missing"},
      {{{"items", {1}}}, "golden bundle: item is not an object"},
      {{{"items", {GoldenSnapshot::fromPng(GoldenFeature::ocr, 1, 1, kPng).toJson(), {{"feature", 7}}}}},
       "golden: unknown feature 7"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(errorOf<GoldenFormatError>([&] { GoldenBundle::tryFromJson(c.value); }), c.error)
        << c.value.dump();
}

TEST(GoldenSidecar, EntryChecksAndManifest) {
  // The digest is 64 times "a" and belongs to no image. An entry can check no more than its
  // length, since the image bytes are in another file.
  const GoldenSidecarEntry e{GoldenFeature::pixelDiff,         5,   6, QString(64, u'a'),
                             QStringLiteral("pixel_diff.png"), 1234};
  const ordered_json j = e.toJson();
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it)
    keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"feature", "w", "h", "sha256", "file", "bytes"}));
  EXPECT_EQ(GoldenSidecarEntry::fromJson(j), e);

  struct Case {
    const char *name;
    std::function<void(ordered_json &)> edit;
    std::string error;
  };
  // The order is feature, file present, bare file name, digest length. The first two cases also
  // break the field checked next, to show which error wins. Both kinds of slash are refused on
  // every platform, so a name cannot lead out of its directory.
  const Case cases[] = {
      {"feature",
       [](ordered_json &j) {
         j["feature"] = 9;
         j["file"] = "";
       },
       "golden sidecar: unknown feature 9"},
      {"file empty",
       [](ordered_json &j) {
         j["file"] = "";
         j["sha256"] = "1";
       },
       "golden sidecar: file missing/empty"},
      {"slash", [](ordered_json &j) { j["file"] = "a/b.png"; },
       "golden sidecar: file must be a bare name (a/b.png)"},
      {"backslash", [](ordered_json &j) { j["file"] = "a\\b.png"; },
       "golden sidecar: file must be a bare name (a\\b.png)"},
      {"short sha", [](ordered_json &j) { j["sha256"] = "abc"; }, "golden sidecar: bad sha256 (len=3)"},
      {"no sha", [](ordered_json &j) { j.erase("sha256"); }, "golden sidecar: bad sha256 (len=0)"},
  };
  for (const Case &c : cases) {
    ordered_json v = j;
    c.edit(v);
    EXPECT_EQ(errorOf<GoldenFormatError>([&] { GoldenSidecarEntry::fromJson(v); }), c.error) << c.name;
  }
  ordered_json upper = j;
  upper["sha256"] = std::string(64, 'B');
  // Lower-cased on reading, as in the inline form.
  EXPECT_EQ(GoldenSidecarEntry::fromJson(upper).sha256, QString(64, u'b'));

  GoldenSidecarManifest m;
  m.insert(e);
  const ordered_json mj = m.toJson();
  // Version 2 marks the side-file form, while a bundle writes 1; the section reader chooses
  // between the two by this number.
  EXPECT_EQ(mj["formatVersion"], 2);
  EXPECT_EQ(mj["storage"], "sidecar");
  EXPECT_EQ(GoldenSidecarManifest::fromJson(mj), m);
  EXPECT_EQ(errorOf<GoldenFormatError>([] {
              GoldenSidecarManifest::fromJson({{"items", {"x"}}});
            }),
            "golden sidecar: item is not an object");
}

TEST(GoldenArchiveSectionRead, PicksFormByVersion) {
  // A null section gives neither form and no error, so callers must test both members.
  EXPECT_FALSE(golden_baseline::parseGoldenArchiveSection(ordered_json()).bundle);
  EXPECT_FALSE(golden_baseline::parseGoldenArchiveSection(ordered_json()).manifest);
  struct Case {
    ordered_json value;
    std::string error;
  };
  // The prefix of each message shows which reader was chosen: version 2 goes to the side-file
  // reader, and an object without a version is read as a bundle. Version 3 is refused before its
  // items are looked at.
  const Case cases[] = {
      {{{"formatVersion", 3}}, "golden section: formatVersion 3 is newer than supported 2"},
      {{{"formatVersion", 2}}, "golden sidecar: items missing"},
      {ordered_json::object(), "golden bundle: items missing"},
      {"text", "golden section: not a JSON object"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(errorOf<GoldenFormatError>([&] { golden_baseline::parseGoldenArchiveSection(c.value); }),
              c.error)
        << c.value.dump();
  const auto sidecar = golden_baseline::parseGoldenArchiveSection(GoldenSidecarManifest().toJson());
  EXPECT_TRUE(sidecar.manifest && !sidecar.bundle);
  const auto inline_ = golden_baseline::parseGoldenArchiveSection(GoldenBundle().toJson());
  EXPECT_TRUE(inline_.bundle && !inline_.manifest);
}

TEST(GoldenWire, ChunkCountsAndLimits) {
  // Not the digest of the PNGs below. The encoder passes the 32 bytes on as given, and the reader
  // finds them again in the header.
  const QByteArray sha(32, 'S');
  struct Case {
    qsizetype size;
    int chunks;
    qsizetype lastChunk;
  };
  // A chunk holds up to 262144 bytes. One byte more makes a second chunk of 1 byte, and the upper
  // limit, 67108864, fills exactly 256 chunks.
  for (const Case &c :
       {Case{1, 1, 1}, Case{262144, 1, 262144}, Case{262145, 2, 1}, Case{67108864, 256, 262144}}) {
    const QByteArray png(c.size, 'p');
    const QList<QByteArray> chunks =
        codec::encodeSetGoldenChunks(GoldenFeature::ocr, 2, 3, png, sha, QStringLiteral("T1"));
    ASSERT_EQ(chunks.size(), c.chunks) << c.size;
    // The last chunk is read because its index and length differ from the full ones. The fields
    // must be read in the order written, as the payload has no names in it.
    codec::PayloadReader r(chunks.last());
    EXPECT_EQ(r.int32(), 0x701);
    EXPECT_EQ(r.int32(), 1);
    EXPECT_EQ(r.str(), "T1");
    EXPECT_EQ(r.int32(), c.chunks - 1);
    EXPECT_EQ(r.int32(), c.chunks);
    EXPECT_EQ(r.int32(), 2);
    EXPECT_EQ(r.int32(), 3);
    EXPECT_EQ(r.readBytes(32), sha);
    EXPECT_EQ(r.int32(), c.lastChunk);
    // The data length equals what is left, so nothing follows the data.
    EXPECT_EQ(r.remaining(), c.lastChunk);
  }
  EXPECT_EQ(errorOf<std::invalid_argument>([&] {
              codec::encodeSetGoldenChunks(GoldenFeature::ocr, 1, 1, QByteArray(67108865, 'p'), sha, {});
            }),
            "golden PNG 超过上限: 67108865B > 67108864 B");
  EXPECT_EQ(errorOf<std::invalid_argument>(
                [&] { codec::encodeSetGoldenChunks(GoldenFeature::ocr, 1, 1, {}, sha, {}); }),
            "golden PNG 为空，拒绝推送");
  EXPECT_EQ(errorOf<std::invalid_argument>([&] {
              codec::encodeSetGoldenChunk("x", 1, 0, GoldenFeature::ocr, 1, 1, QByteArray(31, 's'), {});
            }),
            "golden sha256 必须为 32 字节，实际 31");
  // The index must lie in [0, count). Index 1 of 1 is just past the end, -1 just before the start,
  // and with a count of 0 not even index 0 is valid. The lambda copies both values because C++17
  // does not let a lambda capture structured bindings by name.
  for (auto [count, index] : {std::pair{1, 1}, {1, -1}, {0, 0}})
    EXPECT_EQ(errorOf<std::invalid_argument>([&, count = count, index = index] {
                codec::encodeSetGoldenChunk("x", count, index, GoldenFeature::ocr, 1, 1, sha, {});
              }),
              "golden chunkIndex=" + std::to_string(index) + " 不在 [0," + std::to_string(count) + ") 内");
}

// A push makes each chunk alone, just before it leaves: one made alone is the one the
// whole list holds, and their data put together is the PNG, byte for byte.
TEST(GoldenWire, ChunksMadeAloneAreTheListsAndJoinToThePng) {
  const QByteArray sha(32, 'S');
  // Two full chunks and a last one of 1000 bytes.
  QByteArray png(2 * 262144 + 1000, '\0');
  // i * 131 alone repeats every 256 bytes, and a chunk is 1024 such periods, so all chunks would
  // start alike and a swap would go unseen. The term i / 251 breaks this: at i = 262144 it is
  // 1044, which makes the second chunk start with 20 and the first with 0.
  for (qsizetype i = 0; i < png.size(); ++i)
    png[i] = char((i * 131 + i / 251) & 0xff);
  const QList<QByteArray> list =
      codec::encodeSetGoldenChunks(GoldenFeature::pixelDiff, 5, 6, png, sha, QStringLiteral("模板"));
  ASSERT_EQ(codec::goldenChunkCount(png), 3);
  ASSERT_EQ(list.size(), 3);
  QByteArray joined;
  for (int i = 0; i < 3; ++i) {
    const QByteArray alone =
        codec::encodeSetGoldenChunkOf(png, i, GoldenFeature::pixelDiff, 5, 6, sha, QStringLiteral("模板"));
    EXPECT_EQ(alone, list[i]) << i;
    codec::PayloadReader r(alone);
    // Skips the header: sub-command and feature, the name, then index, count, width and height,
    // then the digest.
    for (int field = 0; field < 2; ++field)
      r.int32();
    r.str();
    for (int field = 0; field < 4; ++field)
      r.int32();
    r.readBytes(32);
    // The inner call reads the length first, and then that many bytes are taken.
    joined += r.readBytes(r.int32());
  }
  EXPECT_EQ(joined, png);
  for (int index : {-1, 3})
    EXPECT_EQ(errorOf<std::invalid_argument>(
                  [&] { codec::encodeSetGoldenChunkOf(png, index, GoldenFeature::ocr, 1, 1, sha, {}); }),
              "golden chunkIndex=" + std::to_string(index) + " 不在 [0,3) 内");
  // An empty PNG is reported as empty, not as an index out of range, although it has no chunk 0.
  EXPECT_EQ(errorOf<std::invalid_argument>(
                [&] { codec::encodeSetGoldenChunkOf({}, 0, GoldenFeature::ocr, 1, 1, sha, {}); }),
            "golden PNG 为空，拒绝推送");
}

TEST(GoldenWire, ReadRequestsAndReplies) {
  // Integers travel with the low byte first, so sub-command 0x703 appears as 03 07 00 00, followed
  // by the feature as another four bytes.
  EXPECT_EQ(codec::encodeGetGoldenInfo(GoldenFeature::pixelDiff).toHex(' '), "03 07 00 00 03 00 00 00");
  EXPECT_EQ(codec::encodeGetGolden(GoldenFeature::contentShift).toHex(' '), "02 07 00 00 02 00 00 00");

  const QByteArray sha(32, '\x5a');
  // Builds a reply of 48 bytes: three integers, the 32-byte digest and the present flag.
  const auto info = [&](int feature, int present) {
    return codec::PayloadWriter().int32(feature).int32(7).int32(8).raw(sha).int32(present).takeBytes();
  };
  const auto read = codec::decodeGoldenInfo(info(3, 1), GoldenFeature::pixelDiff);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->rawFeature, 3);
  EXPECT_EQ(read->width, 7);
  EXPECT_EQ(read->sha256, sha);
  EXPECT_TRUE(read->present);
  EXPECT_FALSE(codec::decodeGoldenInfo(info(3, 0), GoldenFeature::pixelDiff)->present);
  // An empty payload means that there is no information and gives no value; a payload that is cut
  // short throws.
  EXPECT_FALSE(codec::decodeGoldenInfo({}, GoldenFeature::ocr));
  EXPECT_EQ(errorOf<codec::FormatError>([&] { codec::decodeGoldenInfo(info(2, 1), GoldenFeature::ocr); }),
            "golden feature echo mismatch: got 2 (contentShift), expected ocr");
  // A number that names no feature is reported as unknown before it is compared with the requested
  // feature.
  EXPECT_EQ(errorOf<codec::FormatError>([&] { codec::decodeGoldenInfo(info(4, 1), GoldenFeature::ocr); }),
            "unknown golden feature 4");
  // 40 bytes end four short of the digest's end at byte 44.
  EXPECT_THROW(codec::decodeGoldenInfo(info(1, 1).left(40), GoldenFeature::ocr), codec::FormatError);

  // The image has no length field: everything after the 44 bytes of integers and digest is the
  // PNG.
  const QByteArray image = codec::PayloadWriter().int32(1).int32(5).int32(6).raw(sha).raw(kPng).takeBytes();
  const auto golden = codec::decodeGoldenImage(image);
  ASSERT_TRUE(golden);
  EXPECT_EQ(golden->pngBytes, kPng);
  EXPECT_EQ(golden->sha256, sha);
  EXPECT_EQ(golden->height, 6);
  EXPECT_FALSE(codec::decodeGoldenImage({}));
  // 20 bytes end inside the digest, 8 bytes into it.
  EXPECT_THROW(codec::decodeGoldenImage(image.left(20)), codec::FormatError);
  QByteArray badFeature = image;
  // Byte 0 is the low byte of the feature, so this turns feature 1 into 0.
  badFeature[0] = 0;
  EXPECT_EQ(errorOf<codec::FormatError>([&] { codec::decodeGoldenImage(badFeature); }),
            "unknown golden feature 0");
}

TEST(GoldenClassify, RulesInOrder) {
  const QByteArray sha(32, 'a');
  const GoldenInfo same{1, GoldenFeature::ocr, 1, 1, sha, true};
  GoldenInfo absent = same;
  absent.present = false;
  GoldenInfo other = same;
  // Only the last byte differs, so a comparison of a leading part would miss it. Writing through
  // [] detaches the shared buffer and leaves the digests of the other records alone.
  other.sha256[31] = 'b';
  GoldenInfo shorter = same;
  // 31 equal bytes: a matching start must not count as a match.
  shorter.sha256.chop(1);
  struct Case {
    const char *name;
    bool pushOk;
    std::optional<GoldenInfo> info;
    int infoStatus, pushStatus, streak;
    O want;
  };
  // A failed push is judged by its status and streak: with the same status -2, a streak of 2 is
  // still pushFailed and 3 becomes persistFailed. After a good push the info status comes first,
  // so -15 wins over a matching digest. Then the info must exist, be present and have the same
  // digest. A status without a rule, such as -5, does not change the result.
  const Case cases[] = {
      {"streak 2 with -2", false, same, 0, -2, 2, O::pushFailed},
      {"streak 3", false, same, 0, -2, 3, O::persistFailed},
      {"refused -12", false, std::nullopt, 0, -12, 0, O::rejected},
      {"refused -10", false, std::nullopt, 0, -10, 1, O::unsupported},
      {"no reply", false, std::nullopt, 0, -1000, 0, O::pushFailed},
      {"info -15 beats a good info", true, same, -15, 0, 0, O::noGolden},
      {"info -13", true, same, -13, 0, 0, O::rejected},
      {"no info", true, std::nullopt, 0, 0, 0, O::unsupported},
      {"not present", true, absent, 0, 0, 0, O::hashMismatch},
      {"other digest", true, other, 0, 0, 0, O::hashMismatch},
      {"shorter digest", true, shorter, 0, 0, 0, O::hashMismatch},
      {"same digest", true, same, 0, 0, 0, O::verified},
      {"unknown info status", true, same, -5, 0, 0, O::verified},
  };
  for (const Case &c : cases)
    EXPECT_EQ(
        golden_baseline::classifyGoldenPush(c.pushOk, sha, c.info, c.infoStatus, {c.pushStatus, c.streak}),
        c.want)
        << c.name;
}

TEST(GoldenGates, BeforeAndAfterTheSet) {
  struct Case {
    bool postSet;
    bool hasGolden;
    std::optional<O> outcome;
    bool allowSet, blocked;
    const char *reason;
  };
  // Before the set, having no golden is allowed with a warning, while a golden without an outcome
  // counts as a failed push. After the set the same outcome can carry another reason: hashMismatch
  // becomes "overwritten", and unsupported and pushFailed both become "verify failed". Only
  // verified passes without a reason.
  const Case cases[] = {
      {false, false, std::nullopt, true, false, "visualCheckGoldenMissingWarn"},
      {false, true, O::verified, true, false, nullptr},
      {false, true, O::unsupported, false, true, "visualCheckGoldenUnsupported"},
      {false, true, O::hashMismatch, false, true, "visualCheckGoldenVerifyFailed"},
      {false, true, O::rejected, false, true, "visualCheckGoldenRejected"},
      {false, true, O::noGolden, false, true, "visualCheckGoldenNoGolden"},
      {false, true, O::persistFailed, false, true, "visualCheckGoldenPersistFailed"},
      {false, true, O::pushFailed, false, true, "visualCheckGoldenPushFailed"},
      {false, true, std::nullopt, false, true, "visualCheckGoldenPushFailed"},
      {true, true, O::verified, true, false, nullptr},
      {true, true, O::hashMismatch, false, true, "visualCheckGoldenOverwritten"},
      {true, true, O::noGolden, false, true, "visualCheckGoldenNoGolden"},
      {true, true, O::rejected, false, true, "visualCheckGoldenRejected"},
      {true, true, O::persistFailed, false, true, "visualCheckGoldenPersistFailed"},
      {true, true, O::unsupported, false, true, "visualCheckGoldenVerifyFailed"},
      {true, true, O::pushFailed, false, true, "visualCheckGoldenVerifyFailed"},
  };
  for (const Case &c : cases) {
    const GoldenGateResult want{
        c.allowSet, c.blocked,
        c.reason ? std::optional<QString>(QString::fromLatin1(c.reason)) : std::nullopt};
    // The gate after the set takes just the outcome and returns an optional, so the result of the
    // first gate is wrapped to give both branches one type.
    const std::optional<GoldenGateResult> got =
        c.postSet ? golden_baseline::decideGoldenPostSetGate(c.outcome)
                  : std::optional(golden_baseline::decideGoldenGate(c.hasGolden, c.outcome));
    ASSERT_TRUE(got) << c.reason;
    EXPECT_EQ(*got, want) << (c.reason ? c.reason : "none") << " post=" << c.postSet;
  }
  // Without an outcome the second gate gives no decision, whereas the first one blocks when there
  // is a golden.
  EXPECT_FALSE(golden_baseline::decideGoldenPostSetGate(std::nullopt));
}

}  // namespace
