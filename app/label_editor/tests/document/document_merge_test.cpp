// The document map as saved: what the merge keeps of the loaded file, how values are
// encoded, the shape checks of a loaded map and the phone snapshot's fingerprint.
#include "label_editor/services/serialization_manager.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {

using MergeJson = nlohmann::ordered_json;

// Parses into the ordered type, because the expected texts depend on key order.
MergeJson mergeParse(const char *text) {
  return MergeJson::parse(text);
}

// The preserved entries are passed as a vector, not as a JSON array, so the parsed array is
// unpacked here.
std::vector<MergeJson> mergeEntries(const char *text) {
  std::vector<MergeJson> list;
  for (const auto &entry : MergeJson::parse(text))
    list.push_back(entry);
  return list;
}

// One save: the loaded file, the new sections and the exact text that should come out. The JSON is
// kept as text, so the table stays readable and every case parses its own copy.
struct SaveCase {
  // Becomes part of the test's name, so only letters, digits and underscores are possible and it
  // must be unique.
  const char *name;
  const char *base;  // "" for no merge base
  const char *preserved;
  const char *labelsetting;
  const char *widgetobjects;
  // Not passed differs from an empty section: the key is then left out of the result, even if the
  // base has it.
  const char *dataLinking;  // "" when not passed
  const char *rfid;         // "" when not passed
  // Compared character by character, so key order and number form count: 2.0 is not 2.
  const char *expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const SaveCase &c, std::ostream *os) {
  *os << c.name;
}

// In the first case zFuture and mobileSnapshot are taken from the base and lead the result, while
// globalCommand, computerFiles and printAndPreview are not passed and disappear. Inside
// labelsetting, labelWidth changes from 50.0 to 60.0 and the unknown legacyKey stays. Array values
// are replaced, so links [1,2] becomes [3]. excelDataCache is replaced whole too: merging it would
// leave the old sheetNames beside a sheetCount of 1.
const SaveCase kSaveCases[] = {
    {"UnknownKeyFirstThenTheEightInOrder",
     R"({"zFuture":{"k":[1,2]},"name":"Old","version":"1.0","schemaVersion":2,"tag":".znte",)"
     R"("labelsetting":{"labelWidth":50.0,"legacyKey":7},"widgetobjects":[],"globalCommand":"SIZE 1",)"
     R"("computerFiles":{"a":1},"printAndPreview":{"b":2},"mobileSnapshot":{"s":1}})",
     "[]", R"({"labelWidth":60.0})", "[]", R"({"sharedLinkers":[]})", R"({"killPassword":""})",
     R"({"zFuture":{"k":[1,2]},"mobileSnapshot":{"s":1},"name":"Label Editor File","version":"1.0",)"
     R"("schemaVersion":2,"tag":".znte","labelsetting":{"labelWidth":60.0,"legacyKey":7},"widgetobjects":[],)"
     R"("dataLinking":{"sharedLinkers":[]},"rfid":{"killPassword":""}})"},
    {"AnUnknownValuesKeyStaysTheRestTakeTheNewValues",
     R"({"widgetobjects":[{"uuid":"a","values":{"uuid":"a","xPos":1.0,"future":"f","links":[1,2]},"type":"update"}]})",
     "[]", "{}", R"([{"uuid":"a","values":{"uuid":"a","xPos":2.0,"links":[3]},"type":"update"}])", "", "",
     R"({"name":"Label Editor File","version":"1.0","schemaVersion":2,"tag":".znte","labelsetting":{},)"
     R"("widgetobjects":[{"uuid":"a","values":{"uuid":"a","xPos":2.0,"future":"f","links":[3]},"type":"update"}]})"},
    {"ADeletedElementGoesAPreservedOneFollowsTheCurrentOnes",
     R"({"widgetobjects":[{"uuid":"q","values":{"widgetType":"futureKind"}},{"uuid":"b","values":{"x":1}},)"
     R"({"uuid":"a","values":{"x":1}}]})",
     R"([{"uuid":"q","values":{"widgetType":"futureKind"}}])", "{}",
     R"([{"uuid":"c","values":{"x":3}},{"uuid":"a","values":{"x":2}}])", "", "",
     R"({"name":"Label Editor File","version":"1.0","schemaVersion":2,"tag":".znte","labelsetting":{},)"
     R"("widgetobjects":[{"uuid":"c","values":{"x":3}},{"uuid":"a","values":{"x":2}},)"
     R"({"uuid":"q","values":{"widgetType":"futureKind"}}]})"},
    {"WithoutABaseEveryPreservedEntryIsAppended", "",
     R"([{"uuid":"p","values":{"old":1}},{"values":{"noUuid":true}}])", "{}",
     R"([{"uuid":"a","values":{"x":2}}])", "", "",
     R"({"name":"Label Editor File","version":"1.0","schemaVersion":2,"tag":".znte","labelsetting":{},)"
     R"("widgetobjects":[{"uuid":"a","values":{"x":2}},{"uuid":"p","values":{"old":1}},{"values":{"noUuid":true}}]})"},
    {"TheCacheOfAWorkbookNoLongerSharedIsGone",
     R"({"dataLinking":{"sharedLinkers":[{"n":1}],"excelDataCache":{"old":{"sheetCount":1}},)"
     R"("sharedExcelFilePath":"/x/old.xlsx","extra":true}})",
     "[]", "{}", "[]", R"({"sharedLinkers":[],"excelDataCache":{},"sharedExcelFilePath":""})", "",
     R"({"name":"Label Editor File","version":"1.0","schemaVersion":2,"tag":".znte","labelsetting":{},)"
     R"("widgetobjects":[],"dataLinking":{"sharedLinkers":[],"excelDataCache":{},"sharedExcelFilePath":"","extra":true}})"},
    {"ANewWorkbookCacheReplacesTheOldOneWhole",
     R"({"dataLinking":{"excelDataCache":{"book":{"sheetNames":["A","B"],"sheetCount":2}}}})", "[]", "{}",
     "[]", R"({"excelDataCache":{"book":{"sheetCount":1}}})", "",
     R"({"name":"Label Editor File","version":"1.0","schemaVersion":2,"tag":".znte","labelsetting":{},)"
     R"("widgetobjects":[],"dataLinking":{"excelDataCache":{"book":{"sheetCount":1}}}})"},
    {"AReservedKeyTheNewMapLacksIsGone", R"({"rfid":{"killPassword":"x"},"dataLinking":{"a":1}})", "[]", "{}",
     "[]", "", "",
     R"({"name":"Label Editor File","version":"1.0","schemaVersion":2,"tag":".znte","labelsetting":{},)"
     R"("widgetobjects":[]})"},
};

class DocumentSaveMerge : public ::testing::TestWithParam<SaveCase> {};

}  // namespace

TEST_P(DocumentSaveMerge, WritesTheExpectedText) {
  const SaveCase &c = GetParam();
  std::optional<MergeJson> base;
  // Tests the first character, so an empty string leaves the optional without a value.
  if (*c.base)
    base = mergeParse(c.base);
  // A deep copy taken before the call, to compare with afterwards; without a base it is a null
  // value that is not used.
  const MergeJson baseBefore = base.value_or(MergeJson());
  std::optional<MergeJson> linking;
  if (*c.dataLinking)
    linking = mergeParse(c.dataLinking);
  std::optional<MergeJson> rfid;
  if (*c.rfid)
    rfid = mergeParse(c.rfid);
  const MergeJson saved = SerializationManager::serializeLabelEditor(linking, mergeParse(c.labelsetting),
                                                                     base, mergeEntries(c.preserved),
                                                                     mergeParse(c.widgetobjects), rfid);
  // Goes through the encoder and compares text, so a key in the wrong place fails as well.
  EXPECT_EQ(SerializationManager::encodeLabelJson(saved), c.expected);
  // The merge base is never changed by a save.
  if (base) {
    EXPECT_EQ(SerializationManager::encodeLabelJson(*base),
              SerializationManager::encodeLabelJson(baseBefore));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentSaveMerge, ::testing::ValuesIn(kSaveCases),
                         [](const ::testing::TestParamInfo<SaveCase> &info) {
                           // Names each instance after its case, so that a failure shows the case
                           // and not just an index.
                           return std::string(info.param.name);
                         });

// Objects merge level by level: "a" keeps x, its y gains q beside p, and z is appended. The list
// in "b" is replaced, and the string in "c" gives way to an object. "d" comes first in the new map
// but last in the result, because keys of the base keep their places.
TEST(DocumentMerge, DeepMergeKeepsBaseOrderAppendsNewKeysAndReplacesArrays) {
  const MergeJson merged = SerializationManager::_deepMergeMaps(
      mergeParse(R"({"a":{"x":1,"y":{"p":1}},"b":[1,2],"c":"old"})"),
      mergeParse(R"({"d":4,"b":[9],"a":{"y":{"q":2},"z":3},"c":{"now":"object"}})"));
  EXPECT_EQ(merged.dump(), R"({"a":{"x":1,"y":{"p":1,"q":2},"z":3},"b":[9],"c":{"now":"object"},"d":4})");
}

// The new "a" merges with the first loaded "a", giving first and n; the second loaded "a" is
// ignored. An empty uuid matches nothing, so the loaded "empty" value does not appear in the new
// entry without an id. "stray" is not an object and passes through unchanged.
TEST(DocumentMerge, LoadedEntriesAreIndexedByTheirFirstNonEmptyUuid) {
  const MergeJson merged = SerializationManager::_mergeWidgetObjects(
      mergeParse(R"([{"uuid":"a","values":{"n":2}},"stray",{"uuid":"","values":{"n":3}}])"),
      mergeParse(
          R"([{"uuid":"","values":{"empty":1}},{"uuid":"a","values":{"first":1}},{"uuid":"a","values":{"second":1}}])"),
      {});
  EXPECT_EQ(merged.dump(),
            R"([{"uuid":"a","values":{"first":1,"n":2}},"stray",{"uuid":"","values":{"n":3}}])");
}

TEST(DocumentEncoding, NonFiniteNumbersAreWrittenAsNullAnywhere) {
  MergeJson doc = mergeParse(R"({"a":1,"list":[1.5],"deep":{"x":0}})");
  // JSON text cannot express NaN or infinity, but a double in memory can, so these are set after
  // parsing: at the top, in a list and in a nested object.
  doc["a"] = std::numeric_limits<double>::quiet_NaN();
  doc["list"].push_back(std::numeric_limits<double>::infinity());
  doc["deep"]["x"] = -std::numeric_limits<double>::infinity();
  EXPECT_EQ(SerializationManager::encodeLabelJson(doc), R"({"a":null,"list":[1.5,null],"deep":{"x":null}})");
  // The copy a merge base is made of carries null too.
  EXPECT_TRUE(SerializationManager::deepCopyJsonMap(doc)["a"].is_null());
  // A whole number held as a double keeps its ".0", which tells it apart from the integer 2.
  EXPECT_EQ(SerializationManager::encodeLabelJson(mergeParse(R"({"n":100.0,"i":2})")),
            R"({"n":100.0,"i":2})");
}

TEST(DocumentEncoding, BrokenTextIsWrittenAsReplacementCharacters) {
  // A lone surrogate reaches the map as its three bytes, which are not UTF-8.
  MergeJson doc = MergeJson::object();
  // The letter after the last escape must not be a hex digit, as a hex escape takes in every hex
  // digit that follows.
  doc["t"] = std::string("a\xED\xA0\x80z");
  std::string text;
  // With its default error handler the library's dump throws on text that is not UTF-8, which
  // would make such a document impossible to save.
  ASSERT_NO_THROW(text = SerializationManager::encodeLabelJson(doc));
  // These three bytes are U+FFFD, the replacement character.
  EXPECT_NE(text.find("\xEF\xBF\xBD"), std::string::npos) << text;
  EXPECT_EQ(text.find("\xED\xA0\x80"), std::string::npos);
  // The parser refuses text that is not UTF-8, so reading it back shows that the output is well
  // formed.
  EXPECT_NO_THROW((void)MergeJson::parse(text));
}

TEST(DocumentDecoding, NestingDeeperThanTheLimitIsRefused) {
  // Gives exactly depth levels: nested(2) is "[[]]".
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_NO_THROW(SerializationManager::decodeLabelJson(nested(512)));
  // 512 levels pass and 513 do not. The much deeper text has to end in the same exception, not in
  // an exhausted stack.
  EXPECT_THROW(SerializationManager::decodeLabelJson(nested(513)), LabelDocumentFormatError);
  EXPECT_THROW(SerializationManager::decodeLabelJson(nested(100000)), LabelDocumentFormatError);
  // Brackets inside strings (escaped quotes included) are text, not nesting.
  const std::string inString = "{\"t\":\"\\\"" + std::string(2000, '[') + "\"}";
  EXPECT_NO_THROW(SerializationManager::decodeLabelJson(inString));
  // Plain syntax errors arrive as the same exception type, so a caller needs only one handler.
  EXPECT_THROW(SerializationManager::decodeLabelJson("{\"a\":"), LabelDocumentFormatError);
}

// 400 000 keys (4.4 MB): the library's ordered parse compared each key with every key
// before it, and opening such a document froze the program for minutes.
TEST(DocumentDecoding, ADocumentOfVeryManyKeysIsReadInOnePass) {
  std::string text = "{\"name\":\"n\",\"extra\":{";
  for (int i = 0; i < 400000; ++i) {
    // Counting up from 1000000 gives distinct keys of seven digits, so none collapses into another
    // and the size below is exact.
    text += "\"" + std::to_string(1000000 + i) + "\":0,";
  }
  // The closing entry also takes up the comma left by the loop; it is the one beyond 400000.
  text += "\"end\":1}}";
  const SerializationManager::Json map = SerializationManager::decodeLabelJson(text);
  EXPECT_EQ(map.at("extra").size(), 400001u);
  EXPECT_EQ(map.at("name"), "n");
}

namespace {

// One loaded map and whether its shape is accepted. BODY in the document stands for the required
// keys in kValidBody, so a case spells out only what it is about.
struct ValidationCase {
  const char *name;
  const char *document;
  bool valid;
  // An empty text means that no warning is checked, not that none may be logged.
  const char *warning;  // "" for none
};

void PrintTo(const ValidationCase &c, std::ostream *os) {
  *os << c.name;
}

const char *const kValidBody = R"("name":"n","tag":"t","labelsetting":{},"widgetobjects":[])";

// Optional sections may be missing, but when present they need the right type: no rfid key is
// accepted, a null one is not. schemaVersion has to be an integer, so 2.0 is refused although it
// equals 2.
const ValidationCase kValidationCases[] = {
    {"Plain", R"({"version":"1.0",BODY})", true, ""},
    {"NoSchemaVersion", R"({"version":"1.0",BODY,"dataLinking":{},"rfid":{},"globalCommand":"x"})", true, ""},
    {"SchemaVersionInteger", R"({"version":"1.0","schemaVersion":2,BODY})", true, ""},
    {"OtherVersion", R"({"version":"1.1",BODY})", false, "Unsupported version: 1.1"},
    {"SchemaVersionReal", R"({"version":"1.0","schemaVersion":2.0,BODY})", false, ""},
    {"RfidNull", R"({"version":"1.0",BODY,"rfid":null})", false, ""},
    {"ComputerFilesNotObject", R"({"version":"1.0",BODY,"computerFiles":[]})", false, ""},
    {"GlobalCommandNumber", R"({"version":"1.0",BODY,"globalCommand":5})", false, ""},
    {"WidgetObjectsNotArray",
     R"({"version":"1.0","name":"n","tag":"t","labelsetting":{},"widgetobjects":{}})", false, ""},
    {"MissingTag", R"({"version":"1.0","name":"n","labelsetting":{},"widgetobjects":[]})", false, ""},
};

class DocumentValidation : public ::testing::TestWithParam<ValidationCase> {};

}  // namespace

TEST_P(DocumentValidation, ChecksTheShape) {
  const ValidationCase &c = GetParam();
  std::string text = c.document;
  // The cases for a wrong widgetobjects and a missing tag write out all their keys and have no
  // placeholder, so not finding it is normal.
  if (const size_t body = text.find("BODY"); body != std::string::npos)
    text.replace(body, 4, kValidBody);
  LogCapture log;
  // A wrong shape is reported through the return value, not as an exception.
  EXPECT_EQ(SerializationManager::validateSerializedData(mergeParse(text.c_str())), c.valid) << text;
  if (*c.warning) {
    EXPECT_TRUE(log.has("WARNING", QString::fromUtf8(c.warning))) << log.text().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentValidation, ::testing::ValuesIn(kValidationCases),
                         [](const ::testing::TestParamInfo<ValidationCase> &info) {
                           return std::string(info.param.name);
                         });

// Whole numbers keep a ".0", so 2.0 and the integer 2 stay different. Values from 0.000001 to
// below 1e21 are written out in plain digits; outside that range an exponent is used, with a sign
// in both directions: 1e+21 and 1e-7. The digits are the shortest that give the same double again,
// as with 0.1, and negative zero keeps its sign.
TEST(DocumentFingerprint, CanonicalNumbersFollowOneRule) {
  const std::pair<double, const char *> cases[] = {
      {2.0, "2.0"},       {32.5, "32.5"},       {100.0, "100.0"},
      {0.1, "0.1"},       {-1.5, "-1.5"},       {1e20, "100000000000000000000.0"},
      {1e21, "1e+21"},    {1.5e21, "1.5e+21"},  {1e-6, "0.000001"},
      {1e-7, "1e-7"},     {1.25e-7, "1.25e-7"}, {123456.789, "123456.789"},
      {5e-324, "5e-324"}, {-0.0, "-0.0"},       {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const auto &[value, text] : cases)
    EXPECT_EQ(SerializationManager::_canonicalNumber(value), text) << value;
}

TEST(DocumentFingerprint, CanonicalTextSortsKeysByUtf16AndEscapesOnlyWhatJsonNeeds) {
  // U+1F600 (a surrogate pair, D83D...) sorts before U+FF21 in UTF-16, after it in UTF-8.
  const MergeJson value = mergeParse(
      "{\"\\uFF21\":1,\"\\uD83D\\uDE00\":2,\"b\":\"q\\\"b\\\\\\b\\t\\n\\f\\r\\u0001/"
      "\\u00e9\",\"a\":[{\"z\":1,\"y\":2.0}]}");
  EXPECT_EQ(SerializationManager::_canonicalText(SerializationManager::_canonicalize(value)),
            "{\"a\":[{\"y\":2.0,\"z\":1}],\"b\":\"q\\\"b\\\\\\b\\t\\n\\f\\r\\u0001/\xC3\xA9\","
            "\"\xF0\x9F\x98\x80\":2,\"\xEF\xBC\xA1\":1}");
}

// A fixed digest ties down the whole chain of key sorting, number form and leaving out the
// snapshot. Stamps stored in documents are compared with this value, so a change to any of these
// steps would make existing stamps stop matching.
TEST(DocumentFingerprint, IsTheSha256OfTheCanonicalText) {
  EXPECT_EQ(SerializationManager::standardContentFingerprint(
                mergeParse(R"({"b":1,"a":[2.0],"mobileSnapshot":{}})")),
            "4066b37374c1ee096acbf7bb21a171f66c051ee24fd5fbcfa15a70e7fc9638bf");
}

TEST(DocumentFingerprint, FollowsContentNotKeyOrderOrTheSnapshot) {
  const MergeJson doc = mergeParse(
      R"({"name":"Label Editor File","labelsetting":{"labelWidth":50.0,"labelHeight":30.0},)"
      R"("widgetobjects":[{"uuid":"a","values":{"xPos":10.0,"yPos":20.0}}],"mobileSnapshot":{"shapes":[1]}})");
  // The same content with the keys swapped on every level and a different snapshot.
  const MergeJson reordered = mergeParse(
      R"({"mobileSnapshot":{"shapes":[2,3]},"widgetobjects":[{"values":{"yPos":20.0,"xPos":10.0},"uuid":"a"}],)"
      R"("labelsetting":{"labelHeight":30.0,"labelWidth":50.0},"name":"Label Editor File"})");
  MergeJson moved = doc;
  // One coordinate goes from 10.0 to 11.0 in a copy, which is enough to change the fingerprint.
  moved["widgetobjects"][0]["values"]["xPos"] = 11.0;
  const QString print = SerializationManager::standardContentFingerprint(doc);
  // A SHA-256 digest has 32 bytes, written as two hex digits each.
  EXPECT_EQ(print.size(), 64);
  EXPECT_EQ(SerializationManager::standardContentFingerprint(reordered), print);
  EXPECT_NE(SerializationManager::standardContentFingerprint(moved), print);
}

TEST(DocumentFingerprint, ASnapshotIsTrustedOnlyWhileItsStampMatches) {
  MergeJson doc = mergeParse(R"({"name":"Label Editor File","widgetobjects":[{"uuid":"a"}]})");
  const MergeJson snapshot = mergeParse(R"({"shapes":[{"id":1}]})");
  SerializationManager::attachMobileSnapshot(doc, snapshot);
  // The stamp goes into the copy inside the document; the snapshot passed in stays without it.
  EXPECT_FALSE(snapshot.contains("_znteStandardContentFingerprint"));
  EXPECT_EQ(doc["mobileSnapshot"]["shapes"], snapshot["shapes"]);
  EXPECT_TRUE(SerializationManager::canUseMobileSnapshot(doc));

  MergeJson changed = doc;
  // Changes the content but leaves the stamp as it was, as an editor that knows nothing of the
  // snapshot would.
  changed["widgetobjects"][0]["uuid"] = "b";
  EXPECT_FALSE(SerializationManager::canUseMobileSnapshot(changed));

  // The content is unchanged here and only the stamp is wrong: a string that is no digest, a
  // number and null. Each is answered with false, not with a type error.
  for (const MergeJson &stamp : {MergeJson(""), MergeJson(5), MergeJson()}) {
    MergeJson untrusted = doc;
    untrusted["mobileSnapshot"]["_znteStandardContentFingerprint"] = stamp;
    EXPECT_FALSE(SerializationManager::canUseMobileSnapshot(untrusted)) << stamp.dump();
  }
  // A snapshot that is not an object cannot carry a stamp; it counts as unusable and does not
  // throw.
  EXPECT_FALSE(SerializationManager::canUseMobileSnapshot(mergeParse(R"({"mobileSnapshot":[]})")));
}
