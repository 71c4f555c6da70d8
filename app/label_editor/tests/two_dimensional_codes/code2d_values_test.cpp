// The stored keys of the 2D elements, their restore rules, names and choice lists.
#include "two_dimensional_codes/code2d_fixture.h"

#include "zint/barcode_generation_service.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace code2d_values_test {

using Json = nlohmann::ordered_json;

// Each test builds fresh elements of the four 2D kinds with the fixture's make, feeds them JSON
// through updateAllValues and reads the outcome back through returnCopyValues, the getters, the
// text fields or the zint request. The tables of cases run the same steps for several kinds, with
// SCOPED_TRACE telling a failure's case apart. Two tests go further: one encodes Data Matrix
// symbols to check the size texts, and one adds an element to the fixture's editor so that it can
// be duplicated there.
class Code2DValuesTest : public Code2DFixture {};

// Keys come out in insertion order because Json is ordered_json; the plain nlohmann::json would
// sort them by name and hide a changed order.
std::vector<std::string> code2dKeys(const Json &values) {
  std::vector<std::string> keys;
  for (auto it = values.begin(); it != values.end(); ++it)
    keys.push_back(it.key());
  return keys;
}

// Common keys, then "x_dimension", the auto-fit keys, then the kind's own.
TEST_F(Code2DValuesTest, KeysFollowTheCommonMapInOrder) {
  struct KeyCase {
    LabelWidgetType kind;
    std::vector<std::string> own;
  };
  const KeyCase cases[] = {
      {LabelWidgetType::qrCode, {"encodingMode", "versionNumber", "correctLevel", "maskPattern"}},
      {LabelWidgetType::dataMatrix, {"encodingMode", "versionNumber", "forceSquare", "enableDmre"}},
      {LabelWidgetType::pdf417, {"encodingMode", "secureLevel", "cols", "rows", "height_ratio"}},
      {LabelWidgetType::hanxinCode, {"versionNumber", "correctLevel", "maskPattern"}},
  };
  const std::vector<std::string> shared{"x_dimension", "autoFitWidth", "autoFitTargetWidthMM",
                                        "autoFitMinXDim", "autoFitMaxXDim"};
  for (const KeyCase &c : cases) {
    SCOPED_TRACE(c.kind.widgetType().toStdString());
    auto element = make(c.kind);
    const Json entry = element->returnCopyValues();
    EXPECT_EQ(entry.at("uuid"), "u1");
    EXPECT_EQ(entry.at("type"), "update");
    // The qualified call bypasses virtual dispatch, so this is the base class's map even where a
    // kind overrides it. The common keys are taken from the element and not listed here, so a new
    // common key needs no change in this test, while a new auto-fit or kind key does.
    const std::vector<std::string> common =
        code2dKeys(element->WidgetSpecificController::buildCommonCopyValues());
    std::vector<std::string> expected = common;
    expected.insert(expected.end(), shared.begin(), shared.end());
    expected.insert(expected.end(), c.own.begin(), c.own.end());
    // Comparing whole vectors fails on an extra, missing or moved key alike.
    EXPECT_EQ(code2dKeys(entry.at("values")), expected);
    EXPECT_TRUE(entry.at("values").at("x_dimension").is_number_integer());
  }
}

TEST_F(Code2DValuesTest, SettingsRoundTrip) {
  struct RoundTripCase {
    LabelWidgetType kind;
    // The module sizes differ from those of a new element (9 against 6 for a QR Code, 3 against 12
    // for a Data Matrix), as do both Data Matrix flags, so a restore that ignored them would fail.
    Json values;
  };
  const RoundTripCase cases[] = {
      {LabelWidgetType::qrCode,
       {{"x_dimension", 9},
        {"encodingMode", 2},
        {"versionNumber", 7},
        {"correctLevel", 2},
        {"maskPattern", 5}}},
      {LabelWidgetType::dataMatrix,
       {{"x_dimension", 3},
        {"encodingMode", 1},
        {"versionNumber", 33},
        {"forceSquare", false},
        {"enableDmre", true}}},
      {LabelWidgetType::pdf417,
       {{"x_dimension", 2},
        {"encodingMode", 2},
        {"secureLevel", 4},
        {"cols", 6},
        {"rows", 12},
        {"height_ratio", 2.5}}},
      {LabelWidgetType::hanxinCode,
       {{"x_dimension", 5}, {"versionNumber", 3}, {"correctLevel", 2}, {"maskPattern", 1}}},
  };
  for (const RoundTripCase &c : cases) {
    SCOPED_TRACE(c.kind.widgetType().toStdString());
    auto first = make(c.kind);
    first->updateAllValues(c.values);
    const Json stored = first->returnCopyValues().at("values");
    // Only the keys given in the case are compared here, and by numeric value: nlohmann counts 2
    // and 2.0 as equal, so a changed number type is not noticed by this loop.
    for (auto it = c.values.begin(); it != c.values.end(); ++it)
      EXPECT_EQ(stored.at(it.key()), it.value()) << it.key();
    auto second = make(c.kind, QStringLiteral("u2"));
    second->updateAllValues(stored);
    Json restored = second->returnCopyValues().at("values");
    // The uuid is the one difference allowed between the two elements. Overwriting an existing key
    // keeps its position, which matters because ordered_json objects are equal only with their
    // keys in the same order.
    restored["uuid"] = stored.at("uuid");
    EXPECT_EQ(restored, stored);
    // Equal stored values do not prove that the settings reach the encoder, so the requests are
    // compared as well.
    EXPECT_EQ(second->buildZintRequest(), first->buildZintRequest());
  }
}

TEST_F(Code2DValuesTest, MissingKeysRestoreByTheKindsRules) {
  // QR Code and Han Xin: 0 each, Han Xin's mask -1.
  auto qr = make(LabelWidgetType::qrCode);
  auto *qrCode = static_cast<QRCodeController *>(qr.get());
  // Non-zero settings go in first; otherwise a reset to 0 could not be told from a value left
  // untouched.
  qr->updateAllValues({{"encodingMode", 2}, {"versionNumber", 3}, {"correctLevel", 1}, {"maskPattern", 4}});
  // The nested braces make the object {"encodingMode": null}. One key is null and three are
  // absent, and all four must end at 0.
  qr->updateAllValues({{"encodingMode", nullptr}});
  EXPECT_EQ(qrCode->encodingMode(), 0);
  EXPECT_EQ(qrCode->versionNumber(), 0);
  EXPECT_EQ(qrCode->correctLevel(), 0);
  EXPECT_EQ(qrCode->maskPattern(), 0);
  auto hx = make(LabelWidgetType::hanxinCode);
  auto *hanxin = static_cast<HanxinCodeController *>(hx.get());
  hx->updateAllValues({{"versionNumber", 3}, {"correctLevel", 1}, {"maskPattern", 2}});
  hx->updateAllValues(Json::object());
  EXPECT_EQ(hanxin->versionNumber(), 0);
  EXPECT_EQ(hanxin->correctLevel(), 0);
  EXPECT_EQ(hanxin->maskPattern(), -1);
  // Data Matrix: a new one is square only, a stored one without the key is not.
  auto dm = make(LabelWidgetType::dataMatrix);
  auto *matrix = static_cast<DataMatrixController *>(dm.get());
  EXPECT_TRUE(matrix->forceSquare());
  EXPECT_FALSE(matrix->enableDmre());
  // This map lacks forceSquare, so the flag goes from the constructor's true to false: the default
  // for a new element and the default on restore are different rules.
  dm->updateAllValues({{"enableDmre", true}});
  EXPECT_FALSE(matrix->forceSquare());
  EXPECT_TRUE(matrix->enableDmre());
  dm->updateAllValues(Json::object());
  EXPECT_FALSE(matrix->enableDmre());
  // PDF417: a missing key keeps the present value.
  auto pdf = make(LabelWidgetType::pdf417);
  auto *pdf417 = static_cast<PDF417Controller *>(pdf.get());
  pdf->updateAllValues(
      {{"encodingMode", 1}, {"secureLevel", 3}, {"cols", 4}, {"rows", 5}, {"height_ratio", 2.0}});
  // Neither the null cols nor the four absent keys may touch what the previous call set, so cols
  // stays 4 and rows stays 5.
  pdf->updateAllValues({{"cols", nullptr}});
  EXPECT_EQ(pdf417->encodingMode(), 1);
  EXPECT_EQ(pdf417->secureLevel(), 3);
  EXPECT_EQ(pdf417->cols(), 4);
  EXPECT_EQ(pdf417->rows(), 5);
  EXPECT_EQ(pdf417->heightRatio(), 2.0);
}

TEST_F(Code2DValuesTest, ModuleSizeOnRestore) {
  struct ModuleCase {
    LabelWidgetType kind;
    Json values;
    int expected;
  };
  const ModuleCase cases[] = {
      // Without the key: the constructor's value.
      {LabelWidgetType::qrCode, Json::object(), 6},
      {LabelWidgetType::dataMatrix, Json::object(), 12},
      {LabelWidgetType::pdf417, Json::object(), 4},
      {LabelWidgetType::hanxinCode, Json::object(), 6},
      {LabelWidgetType::qrCode, {{"x_dimension", nullptr}}, 6},
      // A stored size no box can have is kept in 1..99.
      {LabelWidgetType::qrCode, {{"x_dimension", 0}}, 1},
      {LabelWidgetType::dataMatrix, {{"x_dimension", -4}}, 1},
      {LabelWidgetType::pdf417, {{"x_dimension", 150}}, 99},
  };
  for (const ModuleCase &c : cases) {
    SCOPED_TRACE(c.values.dump());
    auto element = make(c.kind);
    element->updateAllValues(c.values);
    EXPECT_EQ(element->xDimension(), c.expected);
    // The restored module size must also leave the element with a real width, even when it was
    // raised to 1.
    EXPECT_GT(element->width(), 2.5);
  }
}

TEST_F(Code2DValuesTest, TypesOnRestore) {
  // A whole number restores as a row height ratio.
  auto pdf = make(LabelWidgetType::pdf417);
  pdf->updateAllValues({{"height_ratio", 2}});
  EXPECT_EQ(static_cast<PDF417Controller *>(pdf.get())->heightRatio(), 2.0);
  // The whole number 2 is saved again as 2.0, so the key has a floating-point type after one
  // restore.
  EXPECT_TRUE(pdf->returnCopyValues().at("values").at("height_ratio").is_number_float());
  // Other types fail the restore.
  struct TypeCase {
    LabelWidgetType kind;
    Json values;
  };
  const TypeCase cases[] = {
      {LabelWidgetType::pdf417, {{"height_ratio", "2"}}},
      {LabelWidgetType::qrCode, {{"versionNumber", 2.5}}},
      {LabelWidgetType::dataMatrix, {{"forceSquare", 1}}},
      {LabelWidgetType::hanxinCode, {{"maskPattern", "auto"}}},
      {LabelWidgetType::qrCode, {{"x_dimension", "6"}}},
  };
  for (const TypeCase &c : cases) {
    SCOPED_TRACE(c.values.dump());
    // A type error thrown by nlohmann itself is not a std::invalid_argument and would fail here.
    // Nothing is converted on the way: 2.5 is not cut to 2, 1 is not taken as true and "6" is not
    // parsed.
    EXPECT_THROW(make(c.kind)->updateAllValues(c.values), std::invalid_argument);
  }
}

TEST_F(Code2DValuesTest, NamesIconAndDefaultData) {
  struct NameCase {
    LabelWidgetType kind;
    const char *english;
    const char *chinese;
  };
  const NameCase cases[] = {
      {LabelWidgetType::qrCode, "QR Code", "QR Code"},
      {LabelWidgetType::dataMatrix, "DataMatrix", "DataMatrix码"},
      {LabelWidgetType::pdf417, "PDF417", "PDF417码"},
      {LabelWidgetType::hanxinCode, "Hanxin Code", "汉信码"},
  };
  for (const NameCase &c : cases) {
    SCOPED_TRACE(c.english);
    auto element = make(c.kind);
    EXPECT_EQ(element->name(), QString::fromUtf8(c.english));
    EXPECT_EQ(element->icon(), "assets/label_editor/qrcode_widget.svg");
    EXPECT_EQ(element->labelWidgetType(), c.kind);
    EXPECT_EQ(element->displayData(), "12345678");
    EXPECT_EQ(element->dataLinkers().size(), 1u);
    {
      // The second element is made while Chinese is active. The next pass expects an English name
      // again, so the language must not outlast this block.
      ScopedInterfaceLanguage chinese{true};
      EXPECT_EQ(make(c.kind, QStringLiteral("u2"))->name(), QString::fromUtf8(c.chinese));
    }
  }
}

TEST_F(Code2DValuesTest, ChoiceListsOfPdf417) {
  auto pdf = make(LabelWidgetType::pdf417);
  const auto &element = static_cast<const PDF417Controller &>(*pdf);
  EXPECT_EQ(element.heightRatioOptions(), QStringList({"1", "2", "3", "4", "5"}));
  // 31 entries are "Auto" and 1 to 30, so here an entry's index equals its number.
  ASSERT_EQ(element.colsOptions().size(), 31);
  EXPECT_EQ(element.colsOptions().front(), "Auto");
  EXPECT_EQ(element.colsOptions().back(), "30");
  // 89 entries are one leading entry and the 88 numbers from 3 to 90. Index 1 shows "3", so an
  // index is not the row count. The size is asserted first because the indexing below needs the
  // entries to exist.
  ASSERT_EQ(element.rowsOptions().size(), 89);
  EXPECT_EQ(element.rowsOptions()[1], "3");
  EXPECT_EQ(element.rowsOptions().back(), "90");
  // One leading entry comes before the nine levels 0 to 8, which puts level 0 at index 1.
  ASSERT_EQ(element.secureLevelOptions().size(), 10);
  EXPECT_EQ(element.secureLevelOptions()[1], "0");
  EXPECT_EQ(element.secureLevelOptions().back(), "8");
  // 99 entries ending in "99" leave no room for an "Auto" entry: a module size is always a number.
  ASSERT_EQ(element.xDimensionOptions().size(), 99);
  EXPECT_EQ(element.xDimensionOptions().back(), "99");
}

TEST_F(Code2DValuesTest, TextFieldsShowAutoForZero) {
  auto qr = make(LabelWidgetType::qrCode);
  auto *qrCode = static_cast<QRCodeController *>(qr.get());
  EXPECT_EQ(qr->xDimensionTextController()->text(), "6");
  // Setting 4 first proves that the later "Auto" comes from the update to 0 and is not just the
  // field's initial text.
  qrCode->updateVersionNumber(4);
  EXPECT_EQ(qrCode->versionTextController()->text(), "4");
  qrCode->updateVersionNumber(0);
  EXPECT_EQ(qrCode->versionTextController()->text(), "Auto");
  auto pdf = make(LabelWidgetType::pdf417);
  auto *pdf417 = static_cast<PDF417Controller *>(pdf.get());
  EXPECT_EQ(pdf417->colsController()->text(), "Auto");
  pdf417->updateRows(7);
  EXPECT_EQ(pdf417->rowsController()->text(), "7");
}

// The size texts name the sizes zint makes for each size number: rows * columns.
TEST_F(Code2DValuesTest, DataMatrixSizeTextsNameTheEncodedSizes) {
  auto dm = make(LabelWidgetType::dataMatrix);
  const QStringList &options = static_cast<DataMatrixController &>(*dm).versionOptions();
  // "Auto" at index 0 and 48 sizes after it, so the index is the size number and the loop below
  // may go up to 48.
  ASSERT_EQ(options.size(), 49);
  EXPECT_EQ(options[0], "Auto");
  EXPECT_EQ(options[1], "10 * 10(1)");
  // The numbers do not rise with the area: 24 is the largest square, and 25 starts again with a
  // small rectangle.
  EXPECT_EQ(options[24], "144 * 144(24)");
  EXPECT_EQ(options[25], "8 * 18(25)");
  EXPECT_EQ(options[31], "8 * 48 DMRE(31)");
  EXPECT_EQ(options[38], "12 * 88 DMRE(38)");
  EXPECT_EQ(options[48], "26 * 64 DMRE(48)");
  for (int size = 1; size <= 48; ++size) {
    // The size number goes to zint as option2. A single digit fits even the 10 * 10 symbol, so the
    // data rules out none of the sizes.
    const zint::BarcodeResult result = BarcodeGenerationService::instance().generate(
        {.symbology = 71, .data = "1", .option2 = size, .scale = 1});
    ASSERT_TRUE(result.success) << size;
    // The suffix starts at 31: size 25 reads "8 * 18(25)", while size 31, with 8 rows and 48
    // columns, reads "8 * 48 DMRE(31)".
    const QString dmre = size > 30 ? QStringLiteral(" DMRE") : QString();
    EXPECT_EQ(options[size],
              QStringLiteral("%1 * %2%3(%4)").arg(result.rows).arg(result.width).arg(dmre).arg(size));
  }
}

TEST_F(Code2DValuesTest, ADuplicateIsANewElementWithTheSameSettings) {
  // The element is added to the editor and not merely made, because the duplicate is looked for in
  // the editor's own list of items.
  auto *qr = static_cast<QRCodeController *>(
      editor.addLabelItem(encoded(LabelWidgetType::qrCode, QStringLiteral("q1"))));
  qr->updateCorrectLevel(2);
  // 8 differs from the 6 of a new QR Code, so the copy can only have it from the original.
  qr->updateXDimension(8);
  const auto before = editor.widgetManager()->labelItemsDisplay.size();
  // The copy action is checked for being set before it is called.
  ASSERT_TRUE(qr->copyCurrentWidget);
  qr->copyCurrentWidget();
  ASSERT_EQ(editor.widgetManager()->labelItemsDisplay.size(), before + 1);
  // The duplicate is expected at the end of the list. qobject_cast gives null for an element of
  // another class, which the assertion below catches before the pointer is used.
  auto *copy = qobject_cast<QRCodeController *>(editor.widgetManager()->labelItemsDisplay.back().get());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->uuid(), qr->uuid());
  EXPECT_EQ(copy->correctLevel(), 2);
  EXPECT_EQ(copy->xDimension(), 8);
  // The copy must already hold its encoded symbol, not just the settings to make one.
  EXPECT_TRUE(copy->cachedVector());
  EXPECT_DOUBLE_EQ(copy->width(), qr->width());
  // The newest entry comes first.
  EXPECT_EQ(editor.undoRedoController()->undoList().front().type(), "addition");
}

}  // namespace code2d_values_test
