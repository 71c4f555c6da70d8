// What the 2D panels' controls do: each pick, typed value and box reaches its setter
// with the value of the kind's mapping, in one undo step and one encoding, and the
// typed entries' filters keep out what their field cannot take.
#include "barcode2d_panels_fixture.h"
#include "label_editor/elements/two_dimensional/data_matrix.h"
#include "label_editor/elements/two_dimensional/hanxin_code.h"
#include "label_editor/elements/two_dimensional/pdf417_code.h"
#include "label_editor/elements/two_dimensional/qr_code.h"

namespace {

// The element's value that a control sets.
using Read = std::function<double(Barcode2DController &)>;

template <class Element, class Value>
Read reading(Value (Element::*getter)() const) {
  return [getter](Barcode2DController &code) { return double((static_cast<Element &>(code).*getter)()); };
}

}  // namespace

using Barcode2DPanelActionsTest = Barcode2DPanelsTest;

TEST_F(Barcode2DPanelActionsTest, APickedEntryReachesItsSetterThroughTheKindsMapping) {
  struct Row {
    LabelWidgetType kind;
    const char *key;
    int entry;
    Read read;
    double stored;
  };
  const Row rows[] = {
      {LabelWidgetType::qrCode, "qrVersion", 5, reading(&QRCodeController::versionNumber), 5},
      {LabelWidgetType::qrCode, "dimension", 6, reading(&Barcode2DController::xDimension), 7},
      {LabelWidgetType::qrCode, "correctionLevel", 3, reading(&QRCodeController::correctLevel), 3},
      // The QR mask is stored as its entry: "2" is entry 3.
      {LabelWidgetType::qrCode, "maskPattern", 3, reading(&QRCodeController::maskPattern), 3},
      {LabelWidgetType::qrCode, "maskPattern", 0, reading(&QRCodeController::maskPattern), 0},
      {LabelWidgetType::dataMatrix, "dataMatrixSymbolSize", 30, reading(&DataMatrixController::versionNumber),
       30},
      {LabelWidgetType::dataMatrix, "dimension", 0, reading(&Barcode2DController::xDimension), 1},
      {LabelWidgetType::pdf417, "correctionLevel", 1, reading(&PDF417Controller::secureLevel), 1},
      {LabelWidgetType::pdf417, "column", 30, reading(&PDF417Controller::cols), 30},
      // Row entries past "Auto" start at 3 rows.
      {LabelWidgetType::pdf417, "row", 1, reading(&PDF417Controller::rows), 3},
      {LabelWidgetType::pdf417, "row", 88, reading(&PDF417Controller::rows), 90},
      {LabelWidgetType::pdf417, "row_height_ratio", 1, reading(&PDF417Controller::heightRatio), 2.0},
      {LabelWidgetType::pdf417, "dimension", 98, reading(&Barcode2DController::xDimension), 99},
      {LabelWidgetType::hanxinCode, "version", 84, reading(&HanxinCodeController::versionNumber), 84},
      {LabelWidgetType::hanxinCode, "correctionLevel", 4, reading(&HanxinCodeController::correctLevel), 4},
      // The Han Xin mask is stored as the mask: "2" (entry 3) is mask 2, "Auto" is -1.
      {LabelWidgetType::hanxinCode, "maskPattern", 3, reading(&HanxinCodeController::maskPattern), 2},
      {LabelWidgetType::hanxinCode, "maskPattern", 0, reading(&HanxinCodeController::maskPattern), -1},
  };
  int n = 0;
  for (const Row &row : rows) {
    const std::string name =
        row.kind.widgetType().toStdString() + " " + row.key + " " + std::to_string(row.entry);
    auto *element = code(row.kind, QStringLiteral("code%1").arg(n++));
    ElementPanel *panel = panelOf(element);
    // Start away from the value picked, so that the pick shows.
    if (row.entry == 0 && QString::fromLatin1(row.key) == "maskPattern")
      pick(sectionOf(panel), row.key, 2);
    const qsizetype undos = undoCount();
    pick(sectionOf(panel), row.key, row.entry);
    EXPECT_EQ(row.read(*element), row.stored) << name;
    EXPECT_EQ(undoCount(), undos + 1) << name;
    // The panel shows the entry picked; a field with a typed entry shows that entry's
    // text, which the element has refreshed.
    LabelEditorDropDown *list = sectionOf(panel)->choice(row.key);
    EXPECT_EQ(list->options().initialSelectedIndex, row.entry) << name;
    const QString shown =
        list->options().textController ? list->options().textController->text() : list->items().at(row.entry);
    EXPECT_EQ(list->shownText(), list->options().leadingText + shown) << name;
    if (list->options().textController) {
      EXPECT_EQ(shown,
                row.entry == 0 && row.stored == 0 ? QStringLiteral("Auto") : QString::number(row.stored))
          << name;
    }
    delete panel;
  }
}

TEST_F(Barcode2DPanelActionsTest, TypedEntriesPassTheirFilterAndAreClampedToTheirRange) {
  struct Row {
    LabelWidgetType kind;
    const char *key;
    const char *keys;
    const char *kept;  // what the entry holds after the keys
    Read read;
    double stored;  // -1000: unchanged
  };
  const double unchanged = -1000;
  const Row rows[] = {
      // "0" is the automatic version, which the field then names.
      {LabelWidgetType::qrCode, "qrVersion", "0", "0", reading(&QRCodeController::versionNumber), 0},
      {LabelWidgetType::qrCode, "qrVersion", "40", "40", reading(&QRCodeController::versionNumber), 40},
      // A key that breaks the pattern empties the entry, as in every code field.
      {LabelWidgetType::qrCode, "qrVersion", "41", "", reading(&QRCodeController::versionNumber), unchanged},
      {LabelWidgetType::qrCode, "qrVersion", "a", "", reading(&QRCodeController::versionNumber), unchanged},
      {LabelWidgetType::qrCode, "dimension", "99", "99", reading(&Barcode2DController::xDimension), 99},
      {LabelWidgetType::qrCode, "dimension", "100", "", reading(&Barcode2DController::xDimension), unchanged},
      {LabelWidgetType::qrCode, "dimension", "0", "", reading(&Barcode2DController::xDimension), unchanged},
      {LabelWidgetType::dataMatrix, "dataMatrixSymbolSize", "48", "48",
       reading(&DataMatrixController::versionNumber), 48},
      {LabelWidgetType::dataMatrix, "dataMatrixSymbolSize", "49", "",
       reading(&DataMatrixController::versionNumber), unchanged},
      // A leading 0 empties the entry, the 5 after it is taken.
      {LabelWidgetType::dataMatrix, "dimension", "05", "5", reading(&Barcode2DController::xDimension), 5},
      // "95" is no column count: it does not pass.
      {LabelWidgetType::pdf417, "column", "95", "", reading(&PDF417Controller::cols), unchanged},
      {LabelWidgetType::pdf417, "column", "30", "30", reading(&PDF417Controller::cols), 30},
      {LabelWidgetType::pdf417, "column", "31", "", reading(&PDF417Controller::cols), unchanged},
      {LabelWidgetType::pdf417, "row", "90", "90", reading(&PDF417Controller::rows), 90},
      {LabelWidgetType::pdf417, "row", "2", "", reading(&PDF417Controller::rows), unchanged},
      {LabelWidgetType::pdf417, "row", "91", "", reading(&PDF417Controller::rows), unchanged},
      {LabelWidgetType::pdf417, "dimension", "99", "99", reading(&Barcode2DController::xDimension), 99},
      {LabelWidgetType::pdf417, "dimension", "0", "", reading(&Barcode2DController::xDimension), unchanged},
      {LabelWidgetType::hanxinCode, "version", "84", "84", reading(&HanxinCodeController::versionNumber), 84},
      {LabelWidgetType::hanxinCode, "version", "85", "", reading(&HanxinCodeController::versionNumber),
       unchanged},
  };
  int n = 0;
  for (const Row &row : rows) {
    const std::string name = row.kind.widgetType().toStdString() + " " + row.key + " '" + row.keys + "'";
    auto *element = code(row.kind, QStringLiteral("code%1").arg(n++));
    Barcode2DPanel *section = sectionOf(element);
    const double before = row.read(*element);
    const qsizetype undos = undoCount();
    EXPECT_EQ(type(section, row.key, row.keys), QString::fromUtf8(row.kept)) << name;
    const bool changes = row.stored != unchanged;
    EXPECT_EQ(row.read(*element), changes ? row.stored : before) << name;
    EXPECT_EQ(undoCount(), undos + (changes ? 1 : 0)) << name;
  }
}

TEST_F(Barcode2DPanelActionsTest, TypingZeroShowsAutoAndAnEmptyEntryChangesNothing) {
  auto *qr = code<QRCodeController>(LabelWidgetType::qrCode);
  Barcode2DPanel *section = sectionOf(qr);
  pick(section, "qrVersion", 5);
  ASSERT_EQ(qr->versionNumber(), 5);
  type(section, "qrVersion", "0");
  EXPECT_EQ(qr->versionNumber(), 0);
  EXPECT_EQ(section->choice("qrVersion")->shownText(), "QR Version   Auto");
  EXPECT_EQ(qr->versionTextController()->text(), "Auto");
  // Typing "0" again (the value it has) still ends on "Auto", not on the "0" typed.
  type(section, "qrVersion", "0");
  EXPECT_EQ(section->choice("qrVersion")->shownText(), "QR Version   Auto");

  // "Auto" is no number: the first key that breaks it clears the entry.
  LabelEditorDropDownHelper *helper = open(section->choice("qrVersion"));
  ASSERT_NE(helper, nullptr);
  QLineEdit *field = helper->freeValueField();
  field->setFocus();
  field->end(false);
  QTest::keyClick(field, Qt::Key_Backspace);
  EXPECT_EQ(field->text(), "");
  QTest::keyClicks(field, "12");
  EXPECT_EQ(field->text(), "12");
  // A key that breaks the number empties the entry; typing starts again.
  QTest::keyClicks(field, "x");
  EXPECT_EQ(field->text(), "");
  QTest::keyClicks(field, "12");
  // Leaving the entry submits it too.
  field->clearFocus();
  settle();
  EXPECT_EQ(qr->versionNumber(), 12);
  helper->close();
  closeOut();

  // Submitting an emptied entry is ignored: nothing is recorded.
  const qsizetype undos = undoCount();
  EXPECT_EQ(type(section, "qrVersion", ""), "");
  EXPECT_EQ(qr->versionNumber(), 12);
  EXPECT_EQ(undoCount(), undos);
}

// Every setter the panels reach: one undo entry, one encoding, and notifications that
// end with the panel's text fields already refreshed.
TEST_F(Barcode2DPanelActionsTest, EverySetterRecordsOnceEncodesOnceAndNotifiesLast) {
  struct Row {
    const char *setter;
    LabelWidgetType kind;
    std::function<void(Barcode2DPanel *)> act;
    Read read;
    double stored;
  };
  const auto picking = [this](const char *key, int entry) {
    return [this, key, entry](Barcode2DPanel *s) { pick(s, key, entry); };
  };
  const auto typing = [this](const char *key, const char *keys) {
    return [this, key, keys](Barcode2DPanel *s) { type(s, key, keys); };
  };
  const auto encoding = [](int value) {
    return [value](Barcode2DPanel *s) { click(s->encodingButton(value)); };
  };
  const auto checking = [](const char *key) { return [key](Barcode2DPanel *s) { click(s->check(key)); }; };
  const Row rows[] = {
      {"QR updateEncodingMode", LabelWidgetType::qrCode, encoding(2),
       reading(&QRCodeController::encodingMode), 2},
      {"QR updateVersionNumber", LabelWidgetType::qrCode, typing("qrVersion", "3"),
       reading(&QRCodeController::versionNumber), 3},
      {"QR updateCorrectLevel", LabelWidgetType::qrCode, picking("correctionLevel", 1),
       reading(&QRCodeController::correctLevel), 1},
      {"QR updateMaskPattern", LabelWidgetType::qrCode, picking("maskPattern", 8),
       reading(&QRCodeController::maskPattern), 8},
      {"QR updateXDimension", LabelWidgetType::qrCode, typing("dimension", "9"),
       reading(&Barcode2DController::xDimension), 9},
      {"DM updateEncodingMode", LabelWidgetType::dataMatrix, encoding(2),
       reading(&DataMatrixController::encodingMode), 2},
      {"DM updateVersionNumber", LabelWidgetType::dataMatrix, picking("dataMatrixSymbolSize", 10),
       reading(&DataMatrixController::versionNumber), 10},
      {"DM updateForceSquare", LabelWidgetType::dataMatrix, checking("squareOnly"),
       reading(&DataMatrixController::forceSquare), 0},
      {"DM updateXDimension", LabelWidgetType::dataMatrix, picking("dimension", 4),
       reading(&Barcode2DController::xDimension), 5},
      {"PDF417 updateEncodingMode", LabelWidgetType::pdf417, encoding(2),
       reading(&PDF417Controller::encodingMode), 2},
      {"PDF417 updateSecure", LabelWidgetType::pdf417, picking("correctionLevel", 5),
       reading(&PDF417Controller::secureLevel), 5},
      {"PDF417 updateCols", LabelWidgetType::pdf417, typing("column", "4"), reading(&PDF417Controller::cols),
       4},
      {"PDF417 updateRows", LabelWidgetType::pdf417, picking("row", 5), reading(&PDF417Controller::rows), 7},
      {"PDF417 updateHeightRatio", LabelWidgetType::pdf417, picking("row_height_ratio", 4),
       reading(&PDF417Controller::heightRatio), 5.0},
      {"Han Xin updateVersionNumber", LabelWidgetType::hanxinCode, picking("version", 6),
       reading(&HanxinCodeController::versionNumber), 6},
      {"Han Xin updateCorrectLevel", LabelWidgetType::hanxinCode, picking("correctionLevel", 2),
       reading(&HanxinCodeController::correctLevel), 2},
      {"Han Xin updateMaskPattern", LabelWidgetType::hanxinCode, picking("maskPattern", 1),
       reading(&HanxinCodeController::maskPattern), 0},
  };
  int n = 0;
  for (const Row &row : rows) {
    auto *element = code(row.kind, QStringLiteral("code%1").arg(n++));
    Barcode2DPanel *section = sectionOf(element);
    const qsizetype undos = undoCount();
    Code2DActivity activity(element);
    // What the text fields say at the last notification.
    QString xDimensionAtLastNotify;
    activity.onNotify = [&] { xDimensionAtLastNotify = element->xDimensionTextController()->text(); };
    row.act(section);
    EXPECT_EQ(row.read(*element), row.stored) << row.setter;
    EXPECT_EQ(undoCount(), undos + 1) << row.setter;
    EXPECT_EQ(activity.encodes, 1) << row.setter;
    // The encoding's, the size's from the new symbol, and the setter's own at the end.
    EXPECT_EQ(activity.notifies, 3) << row.setter;
    EXPECT_EQ(xDimensionAtLastNotify, QString::number(element->xDimension())) << row.setter;
    EXPECT_EQ(element->cachedError().value_or(QString()), QString()) << row.setter;
  }
}

TEST_F(Barcode2DPanelActionsTest, AnEncodingButtonCallsItsSetterAlsoWhenChosen) {
  auto *pdf = code<PDF417Controller>(LabelWidgetType::pdf417);
  Barcode2DPanel *section = sectionOf(pdf);
  EXPECT_TRUE(section->encodingButton(0)->chosen());
  click(section->encodingButton(1));
  EXPECT_EQ(pdf->encodingMode(), 1);
  settle();
  EXPECT_TRUE(section->encodingButton(1)->chosen());
  EXPECT_FALSE(section->encodingButton(0)->chosen());
  // Again on the chosen one: one more undo entry and one more encoding.
  const qsizetype undos = undoCount();
  Code2DActivity activity(pdf);
  click(section->encodingButton(1));
  EXPECT_EQ(undoCount(), undos + 1);
  EXPECT_EQ(activity.encodes, 1);
}

// The panel follows its element: an undo, and a change made while one of its lists is
// open, which shows once that list has gone.
TEST_F(Barcode2DPanelActionsTest, ThePanelFollowsTheElementButLeavesAnOpenListAlone) {
  auto *hanxin = code<HanxinCodeController>(LabelWidgetType::hanxinCode);
  Barcode2DPanel *section = sectionOf(hanxin);
  pick(section, "correctionLevel", 2);
  ASSERT_EQ(section->choice("correctionLevel")->shownText(), "Correction Level   M (15%)");

  LabelEditorDropDown *mask = section->choice("maskPattern");
  ASSERT_NE(open(mask), nullptr);
  hanxin->updateCorrectLevel(4);
  settle();
  // The list is still the one open, over the field it came from.
  EXPECT_EQ(section->choice("maskPattern"), mask);
  EXPECT_NE(mask->state().helper(), nullptr);
  mask->state().helper()->close();
  closeOut();
  EXPECT_EQ(section->choice("correctionLevel")->shownText(), "Correction Level   H (30%)");

  editor.undoRedoController()->undo();
  settle();
  auto *restored = qobject_cast<HanxinCodeController *>(editor.widgetManager()->element("code"));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->correctLevel(), 2);
}
