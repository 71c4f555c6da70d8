// A document with every barcode kind and an element of a kind this version does not
// know: opened through the files controller and saved again, it is the same file.
#include "restore_fixture.h"

#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "support/document_config.h"
#include "testing/clock_steps.h"

#include "core/memory_preferences.h"

#include <QFile>
#include <QTemporaryDir>

namespace barcode_round_trip_test {

using Json = nlohmann::ordered_json;

// A row's position is its identity in the test: row k gets the id "code-k" and is looked up again
// at index k of the saved list and of both editors' element lists.
struct KindValues {
  LabelWidgetType kind;
  // The kind's own options, each off its default.
  Json values;
};

// Built once, on the first call, and returned by reference, so indexing it repeatedly in the loops
// is cheap. The test expects exactly 16 rows; adding a kind means changing the literal 16 and 17
// there as well.
const std::vector<KindValues> &kindValues() {
  static const std::vector<KindValues> rows = {
      {LabelWidgetType::code128, {{"encodingMode", 2}, {"gs1ParensMode", true}, {"codeSetMode", 2}}},
      {LabelWidgetType::code39, {{"mod43Check", true}, {"showStartStopChar", true}}},
      {LabelWidgetType::code93, {{"showCheckDigit", true}}},
      {LabelWidgetType::itf, {{"mod10Check", true}}},
      {LabelWidgetType::itf14, {{"borderType", 1}, {"borderWidth", 3}}},
      {LabelWidgetType::ean8, {{"addDigitSupplement", 1}, {"guardBarHeight", 7.5}}},
      {LabelWidgetType::ean13, {{"addDigitSupplement", 2}, {"guardBarHeight", 2.0}}},
      {LabelWidgetType::upca, {{"addDigitSupplement", 1}, {"guardBarHeight", 6.0}}},
      {LabelWidgetType::upce, {{"addDigitSupplement", 2}, {"guardBarHeight", 3.5}}},
      {LabelWidgetType::codabar,
       {{"mod16Check", true}, {"showStartStopChar", true}, {"startChar", 2}, {"stopChar", 3}}},
      {LabelWidgetType::matrix25, {{"mod10Check", true}}},
      {LabelWidgetType::isbn, {{"addDigitSupplement", 1}, {"guardBarHeight", 8.0}}},
      {LabelWidgetType::qrCode,
       {{"encodingMode", 2}, {"versionNumber", 5}, {"correctLevel", 2}, {"maskPattern", 3}}},
      {LabelWidgetType::pdf417,
       {{"encodingMode", 2}, {"secureLevel", 3}, {"cols", 4}, {"rows", 10}, {"height_ratio", 4.0}}},
      {LabelWidgetType::dataMatrix,
       {{"encodingMode", 2}, {"versionNumber", 3}, {"forceSquare", true}, {"enableDmre", true}}},
      {LabelWidgetType::hanxinCode, {{"versionNumber", 4}, {"correctLevel", 2}, {"maskPattern", 1}}},
  };
  return rows;
}

// An element of a later version's kind, with what a parser must keep as it is:
// unsorted keys, nested lists and maps, text beyond Latin-1, large and real numbers.
const Json &unknownEntry() {
  // Parsed from text so that the entry starts as file content would. The ordered JSON type keeps
  // "zeta" ahead of "alpha", and 18446744073709551615 is the largest unsigned 64-bit value, which
  // a signed integer or a double could not hold exactly.
  static const Json entry =
      Json::parse(R"({"uuid":"future-7","values":{"zeta":1,"widgetType":"Hologram",)"
                  R"("alpha":{"list":[3,[],{},null,"ü汉\t"],"big":18446744073709551615},)"
                  R"("uuid":"future-7","ratio":0.1,"tiny":-2.5e-300,"flag":false},)"
                  R"("type":"update","laterKey":[-1]})");
  return entry;
}

// A file that cannot be opened gives the same empty array as an empty file, so callers have to
// check for emptiness before using the bytes.
QByteArray readBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// std::nullopt means a barcode without an error. An element of neither barcode class gives a text
// instead, so it cannot pass for a valid symbol.
std::optional<QString> cachedErrorOf(WidgetSpecificController *element) {
  if (auto *linear = dynamic_cast<Barcode1DController *>(element))
    return linear->cachedError();
  if (auto *code = dynamic_cast<Barcode2DController *>(element))
    return code->cachedError();
  return QStringLiteral("not a barcode");
}

class BarcodeRoundTripTest : public RestoreFixture {
 protected:
  // The handler is installed outside the fixture and captures this, so the destructor must replace
  // it; otherwise a later notice would write into a destroyed list.
  BarcodeRoundTripTest() {
    label_editor_notices::setTipHandler(
        [this](const QString &, bool, const QString &message) { notices.push_back(message); });
  }
  ~BarcodeRoundTripTest() override { label_editor_notices::setTipHandler({}); }

  // Runs a file operation to its end on the test clock.
  template <class T>
  T run(QCoro::Task<T> operation) {
    RunningTask<T> task(std::move(operation));
    // The limit of 200 rounds makes an operation that never finishes fail the test instead of
    // hanging it.
    for (int round = 0; round < 200 && !task.done(); ++round)
      testing_support::stepClock(clock, 10);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void and this one returns the task's result.
    EXPECT_TRUE(task.done());
    return task.take();
  }

  ScopedPassphraseConfig passphrase;
  core::MemoryPreferences store;
  // Must stay below store: members are built in declaration order and destroyed in reverse, so the
  // scope begins after the store exists and ends before it goes.
  core::ScopedPreferences scopedStore{store};
  QTemporaryDir dir;
  // Gathers the messages of both editors and is not cleared between the steps of the test.
  QStringList notices;
};

TEST_F(BarcodeRoundTripTest, EveryBarcodeKindAndAnUnknownEntrySurviveOpenAndSave) {
  // The document: the 16 kinds, common options off their defaults too, each at a place
  // of its own; then the unknown entry.
  int i = 0;
  for (const KindValues &row : kindValues()) {
    const QString id = QStringLiteral("code-%1").arg(i);
    Json values = row.values;
    // update() overwrites equal keys, but no row uses one of these common names, so the row's own
    // options survive the merge. Positions differ per row: row 0 lies at 4600, 4700 and row 15 at
    // 4900, 4850, so swapped elements would show up in the file.
    values.update(Json{{"xPos", 4600.0 + 20 * i},
                       {"yPos", 4700.0 + 10 * i},
                       {"rotation", 90.0},
                       {"isLocked", true},
                       {"isMirrorVertical", true},
                       {"x_dimension", 4},
                       {"hrtVerticalOffset", 2.5},
                       {"showHumanReadableText", false},
                       {"textAboveBarcode", true},
                       {"textAlign", 0}});
    auto element = ElementFactory::create(row.kind, &editor, id);
    ASSERT_NE(element, nullptr) << row.kind.widgetType().toStdString();
    editor.addLabelItem(element, Json{{"uuid", id.toStdString()}, {"values", values}});
    ++i;
  }
  // The unknown entry has no element; it is handed over as raw JSON, and the save is expected to
  // write it after the 16 real ones.
  editor.rememberUnsupportedWidget(unknownEntry());
  const QString path = dir.filePath(QStringLiteral("barcodes.znte"));
  editor.computerFiles()->currentFilePath = path;
  run(editor.computerFiles()->saveFile());
  const QByteArray input = readBytes(path);
  // Fatal, because parsing empty text would throw and hide the real cause, a save that wrote
  // nothing.
  ASSERT_FALSE(input.isEmpty());
  const Json document = Json::parse(input.toStdString());
  // 16 barcodes plus the unknown entry. Fatal too, since the checks below index into this list.
  ASSERT_EQ(document.at("widgetobjects").size(), 17u);
  EXPECT_EQ(document.at("widgetobjects").back(), unknownEntry());
  // Every option of the table is in the file as set.
  for (size_t k = 0; k < kindValues().size(); ++k)
    for (const auto &[key, value] : kindValues()[k].values.items())
      EXPECT_EQ(document.at("widgetobjects")[k].at("values").at(key), value) << k << " " << key;

  // A second controller, so that the first keeps its elements for the comparison below.
  LabelEditorController reopened;
  ASSERT_TRUE(run(reopened.computerFiles()->openFile(path)));
  // Comparing the whole list also proves that the first save and the opening raised no other
  // notice.
  EXPECT_EQ(notices, QStringList{"1 element(s) in this file cannot be displayed by this version. They are "
                                 "kept in the file unchanged."});
  EXPECT_TRUE(logged(QStringLiteral(" 有 1 个组件当前版本无法渲染，已按原样透传保留")))
      << log.text().toStdString();
  EXPECT_FALSE(logged(QStringLiteral("组件还原失败"))) << log.text().toStdString();
  EXPECT_FALSE(logged(QStringLiteral("无法还原且无法透传"))) << log.text().toStdString();

  const auto &before = editor.widgetManager()->labelItemsDisplay;
  const auto &after = reopened.widgetManager()->labelItemsDisplay;
  // Counts displayed elements only; the unknown entry is checked separately through
  // preservedEntries().
  ASSERT_EQ(after.size(), 16);
  for (int k = 0; k < 16; ++k) {
    SCOPED_TRACE(kindValues()[k].kind.widgetType().toStdString());
    EXPECT_EQ(after[k]->labelWidgetType().index(), kindValues()[k].kind.index());
    EXPECT_EQ(after[k]->uuid(), before[k]->uuid());
    EXPECT_EQ(cachedErrorOf(after[k].get()), cachedErrorOf(before[k].get()));
    // Each is a real symbol, not a kept error.
    EXPECT_EQ(cachedErrorOf(after[k].get()), std::nullopt);
  }
  ASSERT_EQ(reopened.preservedEntries().size(), 1u);
  // Compares the text and not just the values: JSON equality treats 1 and 1.0 as the same number,
  // while dump() tells them apart.
  EXPECT_EQ(reopened.preservedEntries()[0].dump(), unknownEntry().dump());

  // Overwrites the file that was opened. The comparison still holds because the first save's bytes
  // were read into input beforehand.
  run(reopened.computerFiles()->saveFile());
  const QByteArray saved = readBytes(path);
  EXPECT_EQ(saved.toStdString(), input.toStdString());
  // dump() without an indent is compact, so the entry has to stand in the file as one unbroken run
  // of bytes with its key order kept.
  EXPECT_TRUE(saved.contains(QByteArray::fromStdString(unknownEntry().dump())));
}

}  // namespace barcode_round_trip_test
