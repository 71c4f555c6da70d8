// The stored entry of the linear barcodes, its restore and the duplicate.
#include "label_editor/elements/one_dimensional/codabar.h"
#include "label_editor/elements/one_dimensional/code39.h"
#include "label_editor/elements/one_dimensional/ean_upc.h"
#include "label_editor/elements/one_dimensional/itf14.h"
#include "support/linear_barcode_fixture.h"
#include "testing/log_capture.h"
#include "testing/source_dir.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace linear_values_test {

using Json = nlohmann::ordered_json;

class LinearValuesTest : public LinearBarcodeFixture {};

// The whole entry of a new element, key order included, against a golden file
// (ZANTOR_UPDATE_GOLDEN=1 writes it anew).
void expectGoldenEntry(Json entry, const QString &name) {
  // The link's stable id is random.
  Json &link = entry["values"]["dataLinkers"][0];
  // Checked first because get<std::string>() throws on a value of another type.
  ASSERT_TRUE(link["stableId"].is_string());
  EXPECT_FALSE(link["stableId"].get<std::string>().empty());
  // The golden files therefore hold "any" at this place, while the checks above still demand a
  // real, non-empty id.
  link["stableId"] = "any";
  const QString path =
      testing_support::sourceDir() + "/app/label_editor/tests/linear_barcodes/golden/" + name;
  // Comparing the dumped text rather than parsed values also catches a changed key order, which
  // ordered_json preserves, and a number that turns from 5 into 5.0. dump() ends without a
  // newline, so one is added for the file.
  const std::string text = entry.dump(2) + "\n";
  // Any value of the variable counts, even 0. The comparison below then reads what was just
  // written, so such a run only records the entry; the difference shows in the golden file itself.
  if (qEnvironmentVariableIsSet("ZANTOR_UPDATE_GOLDEN")) {
    // The inner scope closes and flushes this file before it is opened again for reading.
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.data(), qint64(text.size()));
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  EXPECT_EQ(text, file.readAll().toStdString()) << name.toStdString();
}

// Fixed ids are passed in so that the entries come out the same on every run.
TEST_F(LinearValuesTest, NewEntriesAsStored) {
  expectGoldenEntry(make(LabelWidgetType::code128, "code128-1")->returnCopyValues(), "code128_entry.json");
  expectGoldenEntry(make(LabelWidgetType::ean13, "ean13-1")->returnCopyValues(), "ean13_entry.json");
}

// Every kind writes the common keys, the barcode keys and then its own, in order.
TEST_F(LinearValuesTest, KeysFollowTheCommonMapInOrder) {
  struct OwnKeys {
    LabelWidgetType kind;
    std::vector<std::string> keys;
  };
  // Each list is in the order of writing, since the vectors are compared element by element.
  const OwnKeys cases[] = {
      {LabelWidgetType::code128, {"encodingMode", "gs1ParensMode", "codeSetMode"}},
      {LabelWidgetType::code39, {"mod43Check", "showStartStopChar"}},
      {LabelWidgetType::code93, {"showCheckDigit"}},
      {LabelWidgetType::itf, {"mod10Check"}},
      {LabelWidgetType::matrix25, {"mod10Check"}},
      {LabelWidgetType::itf14, {"borderType", "borderWidth"}},
      {LabelWidgetType::ean8, {"addDigitSupplement", "guardBarHeight"}},
      {LabelWidgetType::ean13, {"addDigitSupplement", "guardBarHeight"}},
      {LabelWidgetType::upca, {"addDigitSupplement", "guardBarHeight"}},
      {LabelWidgetType::upce, {"addDigitSupplement", "guardBarHeight"}},
      {LabelWidgetType::isbn, {"addDigitSupplement", "guardBarHeight"}},
      {LabelWidgetType::codabar, {"mod16Check", "showStartStopChar", "startChar", "stopChar"}},
  };
  const std::vector<std::string> barcodeKeys = {"x_dimension",
                                                "hrtVerticalOffset",
                                                "showHumanReadableText",
                                                "textAboveBarcode",
                                                "autoFitWidth",
                                                "autoFitTargetWidthMM",
                                                "autoFitMinXDim",
                                                "autoFitMaxXDim",
                                                "imageScale",
                                                "ratio"};
  for (const OwnKeys &c : cases) {
    SCOPED_TRACE(c.kind.widgetType().toStdString());
    const Json entry = make(c.kind)->returnCopyValues();
    ASSERT_EQ(entry.size(), 3u);
    EXPECT_EQ(entry["type"], "update");
    std::vector<std::string> keys;
    for (const auto &item : entry["values"].items())
      keys.push_back(item.key());
    // Fatal because the iterator arithmetic below would leave the vector if keys were missing. For
    // Code 128 the total is 52 + 10 + 3 = 65: common keys at 0 to 51, barcode keys at 52 to 61,
    // its own at 62 to 64. With the exact total, the two slices leave no room for an unexpected
    // key between them.
    ASSERT_EQ(keys.size(), 52 + barcodeKeys.size() + c.keys.size());
    EXPECT_EQ(std::vector<std::string>(keys.begin() + 52, keys.begin() + 52 + long(barcodeKeys.size())),
              barcodeKeys);
    EXPECT_EQ(std::vector<std::string>(keys.end() - long(c.keys.size()), keys.end()), c.keys);
    EXPECT_EQ(entry["values"]["widgetType"], c.kind.widgetType().toStdString());
  }
  // The shared values that a kind swap hands on, asked through the element base,
  // carry the barcode keys.
  const auto element = make(LabelWidgetType::code39);
  element->updateAllValues({{"x_dimension", 7}});
  // Through a base reference the barcode keys appear only if the barcode class overrides the
  // method; one that merely hid it would give the common keys alone.
  const WidgetSpecificController &base = *element;
  const Json shared = base.buildCommonCopyValues();
  // 60 keys, two fewer than the 62 that stand before a kind's own keys in a stored entry.
  EXPECT_EQ(shared.size(), 52 + 8u);
  EXPECT_EQ(shared["x_dimension"], 7);
  auto other = make(LabelWidgetType::code128);
  WidgetSpecificController &target = *other;
  // The target is of another kind and starts at module size 3, so the 7 can only come from the
  // shared values.
  target.applyCommonValues(shared);
  EXPECT_EQ(other->xDimension(), 7);
}

// A stored entry restores onto a new element of its kind as it was written.
TEST_F(LinearValuesTest, AnEntryRestoresWhatItHolds) {
  auto first = make(LabelWidgetType::codabar, "c1");
  // Where the tests here show a new element's value, the one set differs from it (module size 3,
  // ratio 2.0, text below the bars), so a key lost in the restore can't pass unnoticed.
  first->updateAllValues({{"startChar", 2},
                          {"stopChar", 3},
                          {"mod16Check", true},
                          {"x_dimension", 5},
                          {"hrtVerticalOffset", 7.5},
                          {"textAboveBarcode", true},
                          {"ratio", 2.5},
                          {"autoFitTargetWidthMM", 40}});
  const Json entry = first->returnCopyValues();
  // It gets the same id as the first because the whole entries are compared below.
  auto second = make(LabelWidgetType::codabar, "c1");
  second->updateAllValues(entry["values"]);
  // Equality also requires the restore to take over the link's stable id, since the second element
  // was created with a random one of its own.
  EXPECT_EQ(second->returnCopyValues(), entry);
  auto *codabar = static_cast<CodebarController *>(second.get());
  EXPECT_EQ(codabar->startChar(), 2);
  EXPECT_EQ(codabar->stopChar(), 3);
  EXPECT_EQ(second->xDimension(), 5);
  EXPECT_DOUBLE_EQ(second->autoFitTargetWidthMM(), 40.0);
  // Index 2 is C and index 3 is D. The mod-16 character is absent although the check is on,
  // because it is asked for by an option of the request and not put into the data.
  EXPECT_EQ(second->buildZintRequest().data, "C12345678D");
}

// A missing key restores the kind's default for a missing key: UPC-A has no guard
// bar height then, the others 5.
TEST_F(LinearValuesTest, MissingGuardBarHeightByKind) {
  const std::pair<LabelWidgetType, double> cases[] = {{LabelWidgetType::upca, 0.0},
                                                      {LabelWidgetType::ean13, 5.0},
                                                      {LabelWidgetType::ean8, 5.0},
                                                      {LabelWidgetType::upce, 5.0},
                                                      {LabelWidgetType::isbn, 5.0}};
  for (const auto &[kind, guard] : cases) {
    SCOPED_TRACE(kind.widgetType().toStdString());
    const auto element = make(kind);
    auto *ean = static_cast<EanUpcController *>(element.get());
    EXPECT_DOUBLE_EQ(ean->guardBarHeight(), 5.0);  // a new element
    // 9 is neither of the expected defaults, so a restore that simply left the old height in place
    // would fail.
    element->updateAllValues({{"guardBarHeight", 9.0}});
    Json values = element->returnCopyValues()["values"];
    values.erase("guardBarHeight");
    element->updateAllValues(values);
    EXPECT_DOUBLE_EQ(ean->guardBarHeight(), guard);
    // The field shows a whole height without decimals, unlike the entries of the options list such
    // as "5.0".
    EXPECT_EQ(ean->guardBarDescentController()->text(), guard == 0.0 ? "0" : "5");
    EXPECT_EQ(element->buildZintRequest().guardDescent, guard);
  }
}

// Reals accept an integer of the same value; a module size outside 1..30 is brought
// back into it.
TEST_F(LinearValuesTest, IntegersForRealsAndModuleSizesInRange) {
  // The capture must exist before the first restore, as the missing message is what shows that the
  // integers were accepted.
  LogCapture log;
  const auto element = make(LabelWidgetType::ean13);
  element->updateAllValues(
      {{"imageScale", 12}, {"ratio", 3}, {"guardBarHeight", 7}, {"hrtVerticalOffset", 2}});
  EXPECT_DOUBLE_EQ(element->imageScale(), 12.0);
  EXPECT_DOUBLE_EQ(element->ratio(), 3.0);
  EXPECT_DOUBLE_EQ(static_cast<EanUpcController *>(element.get())->guardBarHeight(), 7.0);
  EXPECT_DOUBLE_EQ(element->hrtVerticalOffset(), 2.0);
  EXPECT_FALSE(log.contains("更新条码属性失败"));

  // Values below the range become 1 and those above it 30, while 12 and 1 pass unchanged. One
  // element takes them all in turn, so each restore also has to replace the size left by the one
  // before.
  const std::pair<int, int> sizes[] = {{0, 1}, {-4, 1}, {31, 30}, {1000, 30}, {12, 12}, {1, 1}};
  for (const auto &[stored, used] : sizes) {
    element->updateAllValues({{"x_dimension", stored}});
    EXPECT_EQ(element->xDimension(), used) << stored;
    EXPECT_GT(element->width(), 0);
  }
}

// A wrongly typed value is logged and ends the restore there; what came before it
// stays, and the element is re-encoded all the same.
TEST_F(LinearValuesTest, AWronglyTypedValueIsLoggedAndTheElementReencoded) {
  struct TypeCase {
    LabelWidgetType kind;
    Json values;
  };
  LogCapture log;
  // Start from a failed encoding so that the re-encoding shows.
  const auto codabar = make(LabelWidgetType::codabar);
  // 9 is outside the four letters at 0 to 3, so no symbol is left.
  codabar->updateAllValues({{"startChar", 9}});
  ASSERT_FALSE(codabar->cachedVector());
  // The start index 1 is taken, "B" stops the restore, and the module size is not reached. With
  // start B and the stop letter still at its default, the data is valid again and the encoding
  // succeeds.
  codabar->updateAllValues({{"startChar", 1}, {"stopChar", "B"}, {"x_dimension", 6}});
  EXPECT_EQ(static_cast<CodebarController *>(codabar.get())->startChar(), 1);
  EXPECT_EQ(codabar->xDimension(), 3);  // the common keys come after the own ones
  EXPECT_TRUE(codabar->cachedVector());
  EXPECT_TRUE(log.contains("更新条码属性失败"));
  EXPECT_TRUE(log.contains("\"stopChar\" is not an integer")) << log.text().toStdString();

  // Nothing is converted to fit: text is refused for a bool or a number, and 5.0 for an integer,
  // although a real accepts an integer. The imageScale row shows that this key is read before
  // "x_dimension", though a stored entry has them the other way round.
  const TypeCase cases[] = {
      {LabelWidgetType::code39, {{"mod43Check", "yes"}, {"x_dimension", 6}}},
      {LabelWidgetType::ean13, {{"guardBarHeight", "5"}, {"x_dimension", 6}}},
      {LabelWidgetType::itf14, {{"borderWidth", 5.0}, {"x_dimension", 6}}},
      {LabelWidgetType::code128, {{"imageScale", "1.6"}, {"x_dimension", 6}}},
      {LabelWidgetType::code93, {{"x_dimension", 6}, {"showHumanReadableText", "no"}}},
  };
  for (const TypeCase &c : cases) {
    SCOPED_TRACE(c.kind.widgetType().toStdString());
    const auto element = make(c.kind);
    const double width = element->width();
    element->updateAllValues(c.values);
    EXPECT_TRUE(element->cachedVector());
    // Only the last case reaches "x_dimension" before its broken key.
    const bool reached = c.kind == LabelWidgetType::code93;
    EXPECT_EQ(element->xDimension(), reached ? 6 : 3);
    // The box is the symbol's one-dot width times the module size, so going from 3 to 6 doubles
    // it.
    EXPECT_DOUBLE_EQ(element->width(), reached ? width * 2 : width);
  }
  // One message for the Codabar restore and one for each of the five rows. The start index 9 adds
  // none, because it has the right type and fails only at the encoding.
  EXPECT_EQ(log.text().count("更新条码属性失败"), 6);
}

// A duplicate is a new element of the class under a new id, with the options copied
// and the description numbered after the highest of its class.
TEST_F(LinearValuesTest, DuplicateCopiesOptionsUnderANewId) {
  auto *first = add(LabelWidgetType::codabar, "c1");
  auto *other = add(LabelWidgetType::codabar, "c2");
  // The 12 is the highest number on the label but belongs to another class, so it must not
  // influence the copy's number.
  add(LabelWidgetType::code39, "k1")->updateDescription("Code39 Widget 12", false);
  // With 1 and 7 in use the copy must become 8; counting the Codabar elements would give 3.
  other->updateDescription("Codabar Widget 7", false);
  first->updateAllValues({{"startChar", 2}, {"mod16Check", true}, {"x_dimension", 4}});
  ASSERT_EQ(first->description(), "Codabar Widget 1");
  const auto before = editor.widgetManager()->labelItemsDisplay.size();
  // The member is itself a callable that may be unset, so it is tested before the call.
  ASSERT_TRUE(first->copyCurrentWidget);
  first->copyCurrentWidget();
  // Fatal because back() would otherwise return an element that was there before.
  ASSERT_EQ(editor.widgetManager()->labelItemsDisplay.size(), before + 1);
  // The dynamic cast checks the class as well: it yields null if the copy is of another kind.
  auto *copy = dynamic_cast<CodebarController *>(editor.widgetManager()->labelItemsDisplay.back().get());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->uuid(), first->uuid());
  EXPECT_FALSE(copy->uuid().isEmpty());
  EXPECT_EQ(copy->startChar(), 2);
  EXPECT_TRUE(copy->mod16Check());
  EXPECT_EQ(copy->xDimension(), 4);
  EXPECT_DOUBLE_EQ(copy->width(), first->width());
  EXPECT_EQ(copy->description(), "Codabar Widget 8");
  // Equal requests cover the data and every option sent to zint in one comparison, beyond the
  // fields checked singly above.
  EXPECT_EQ(copy->buildZintRequest(), first->buildZintRequest());
  EXPECT_EQ(editor.undoRedoController()->undoList().back().type(), "addition");
}

// New elements: the kind, the name by the interface language, the first constant link
// with the kind's default data, the numbered description.
TEST_F(LinearValuesTest, NewElementsOfEveryKind) {
  struct KindCase {
    LabelWidgetType kind;
    const char *data;
  };
  const KindCase cases[] = {
      {LabelWidgetType::code128, "12345678"},    {LabelWidgetType::code39, "12345678"},
      {LabelWidgetType::code93, "12345678"},     {LabelWidgetType::itf, "12345678"},
      {LabelWidgetType::itf14, "1234567890128"}, {LabelWidgetType::ean8, "12345670"},
      {LabelWidgetType::ean13, "12345678"},      {LabelWidgetType::upca, "12345678"},
      {LabelWidgetType::upce, "12345670"},       {LabelWidgetType::codabar, "12345678"},
      {LabelWidgetType::matrix25, "12345678"},   {LabelWidgetType::isbn, "9780306406157"}};
  // A kind added to linearCodes() fails here until it has a row of its own.
  ASSERT_EQ(std::size(cases), LabelWidgetType::linearCodes().size());
  for (const KindCase &c : cases) {
    SCOPED_TRACE(c.kind.widgetType().toStdString());
    ASSERT_TRUE(ElementFactory::hasClass(c.kind));
    auto *element = add(c.kind, QStringLiteral("id-%1").arg(c.kind.index()));
    ASSERT_TRUE(element);
    EXPECT_EQ(element->labelWidgetType(), c.kind);
    EXPECT_EQ(element->name(), c.kind.widgetType());
    // The number is 1 for each kind, although the label fills up during the loop, because
    // numbering runs per class.
    EXPECT_EQ(element->description(), c.kind.englishDescription() + " 1");
    EXPECT_EQ(element->displayData(), c.data);
    EXPECT_EQ(element->icon(), "assets/label_editor/barcode_widget.svg");
    EXPECT_EQ(element->xDimension(), 3);
    EXPECT_DOUBLE_EQ(element->ratio(), 2.0);
    EXPECT_TRUE(element->showHumanReadableText());
    EXPECT_FALSE(element->textAboveBarcode());
    EXPECT_EQ(element->xDimensionController()->text(), "3");
    EXPECT_EQ(element->hrtVerticalOffsetController()->text(), "0.0");
  }
  // Declared after the loop, whose names are expected in the default language. It acts on elements
  // created while it is in scope.
  ScopedInterfaceLanguage chinese(true);
  EXPECT_EQ(make(LabelWidgetType::itf14)->name(), "ITF-14码");
  EXPECT_EQ(make(LabelWidgetType::code128)->name(), "Code128码");
  EXPECT_EQ(Barcode1DController::xDimensionOptions().size(), 30);
  EXPECT_EQ(Barcode1DController::xDimensionOptions().front(), "1");
  EXPECT_EQ(Barcode1DController::xDimensionOptions().back(), "30");
  // The heights run from 0.0 to 20.0 in steps of 1, which makes 21 entries with each index equal
  // to its height.
  EXPECT_EQ(EanUpcController::guardBarHeightOptions().size(), 21);
  EXPECT_EQ(EanUpcController::guardBarHeightOptions().at(5), "5.0");
  EXPECT_EQ(EanUpcController::guardBarHeightOptions().back(), "20.0");
  // The order matters: the stored start and stop values are indices into A to D, so moving a
  // letter would change the meaning of saved labels.
  EXPECT_EQ(CodebarController::stopCharOptions(), QStringList({"A", "B", "C", "D"}));
  auto itf14 = make(LabelWidgetType::itf14);
  // The restore has to refresh the input field along with the stored width, or the field would go
  // on showing the old number.
  itf14->updateAllValues({{"borderWidth", 12}});
  EXPECT_EQ(static_cast<CodeItf14Controller *>(itf14.get())->borderWidthController()->text(), "12");
}

}  // namespace linear_values_test
