// The number fields of the phone panels keep a value typed key by key into their
// keyboard sheet. The first key already changes the value, so the panel rebuilds under
// the typing; the field built in its place must take the sheet over, or every later
// key is lost (14 typed as the font size would print as 1).
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/codes/mobile_barcode_hrt_font_policy.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor/text/mobile_text_font_size_policy.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/chrome/mobile_keyboard_editing_sheet.h"
#include "mobile_label_editor_pages/panels/barcode_properties_panel.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/shape_properties_panel.h"
#include "mobile_label_editor_pages/panels/text_properties_panel.h"
#include "support/editor_page_fixture.h"
#include "support/keyboard_sheet_typing.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Opens the editor page, puts a prepared element on the label, shows the panel that edits it and
// types into a field through the keyboard sheet or taps a choice, then reads the result back from
// the document. typeInto() goes from the shown field to its sheet and commits it; showAlone()
// prepares a label with an empty undo stack, so that a test can count the steps an edit made. The
// readers look at the stored element and not at the field, so a value that was merely displayed
// does not pass.
class EditorNumberFields : public EditorPageFixture {
 public:
  // The shown number field called name, or the one inside the shown row called name.
  // A field once named after the value it showed is found under that name too.
  NumberInputWidget *shownNumberField(const QString &name) const {
    // The suffix is an underscore and a number: "serial_step" finds "serial_step" and
    // "serial_step_25", but not "serial_step_x". escape() keeps special characters in the name
    // literal.
    const QRegularExpression named(QStringLiteral("^%1(_-?[0-9.]+)?$").arg(QRegularExpression::escape(name)));
    for (QWidget *found : page->findChildren<QWidget *>(named)) {
      // Hidden widgets are passed over, since a panel not on show may hold a field of the same
      // name.
      if (!found->isVisible()) {
        continue;
      }
      if (auto *field = qobject_cast<NumberInputWidget *>(found)) {
        return field;
      }
      // The name may belong to the row around the field, as with "textRow_fontSize".
      if (auto *inner = found->findChild<NumberInputWidget *>()) {
        return inner;
      }
    }
    return nullptr;
  }
  // Taps the field, clears the sheet and types text one key at a time, the event loop
  // running between keys as on a phone; the sheet is then confirmed.
  void typeInto(const QString &name, const QString &text) {
    // Used only until the sheet is open. The first key may rebuild the panel and delete this
    // field, so nothing below touches it again.
    NumberInputWidget *field = shownNumberField(name);
    ASSERT_NE(field, nullptr) << name.toStdString();
    ASSERT_TRUE(field->isSheetMode()) << name.toStdString();
    QTest::mouseClick(field->sheetValue(), Qt::LeftButton);
    frame();
    // Checked before typing, because without an open sheet the keys would go nowhere and the
    // failure would look like a lost value.
    ASSERT_TRUE(controller->editing().isTextSheetOpen()) << name.toStdString();
    // The callback runs after the keys, which gives the panel its chance to rebuild in the middle
    // of the typing; typed in one go, the value would not test the handover.
    typeIntoSheetKeyByKey(*page->keyboardSheet(), text, [this] { frame(); });
    // Ends the edit. The tests count the keys and this commit together as one undo step.
    controller->editing().commitTextSheet();
    frame();
  }
  // The label holds made alone, with no undo step yet, selected and shown in its panel on
  // the tab (none below 0).
  void showAlone(const MobileShapePtr &made, int tab) {
    controller->document().setShapes({made});
    // Comes after setShapes(), so whatever canUndo() reports later was made by the edit under
    // test.
    controller->document().clearUndoStack();
    controller->editing().selectShapeAndNavigate(0);
    // Mode 0 is the element's own properties panel, mode 1 the position panel.
    controller->editing().setPanelMode(0);
    frame();
    if (tab >= 0) {
      if (auto *text = page->bottomToolbar()->findChild<TextPropertiesPanel *>()) {
        // A text or a linear barcode has tabs to choose from here; for the 2D code the callers
        // pass -1 and no tab is touched.
        text->selectTab(tab);
      } else if (auto *code = page->bottomToolbar()->findChild<BarcodePropertiesPanel *>()) {
        code->selectTab(tab);
      }
    }
    frame();
    frame();
  }
  // The position panel counts from the left edge, while a shape's x is its centre: x 51 at a width
  // of 20 shows as 41.
  double positionX() const { return controller->editing().positionPanelX(); }
  // The first shape, for tests that put a single element on the label; the list must not be empty.
  MobileShape &element() const { return *writableShapesOf(controller->document()).front(); }
  template <class Linker>
  std::shared_ptr<const Linker> stored() const {
    // Gives null both when the element has no source and when its first source is of another kind.
    // The readers turn that into -1, which no case expects.
    const MobileShape &shown = *controller->document().shapes().front();
    return shown.dataLinkers.empty() ? nullptr
                                     : std::dynamic_pointer_cast<const Linker>(shown.dataLinkers.front());
  }
};

using Prepare = std::function<void(MobileShape &)>;
using Read = std::function<double(EditorNumberFields &)>;

}  // namespace

// Runs one table of cases on one open page. Each case puts a new element on the label, opens the
// panel and tab with the field, types the value key by key and reads it back from the element.
TEST_F(EditorNumberFields, EveryNumberFieldKeepsAValueTypedKeyByKey) {
  open(80, 50);
  const Prepare none = [](MobileShape &) {};
  // The arc starts with values other than the typed 25 and 12, so an edit that never arrived shows
  // up as 40 or 90.
  const Prepare arc = [](MobileShape &s) {
    s.textArcRadius = 40;
    s.textArcSweep = 90;
  };
  const Prepare serial = [](MobileShape &s) {
    auto linker = std::make_shared<MobileSerialLinker>();
    linker->serialData = QStringLiteral("1");
    s.dataLinkers = {linker};
  };
  const Prepare date = [](MobileShape &s) { s.dataLinkers = {std::make_shared<MobileDateTimeLinker>(1, 1)}; };
  const Prepare time = [](MobileShape &s) {
    auto linker = std::make_shared<MobileDateTimeLinker>(1, 0);
    // Kind 1 is time and 0 is date; the hour and minute offsets belong to the time kind.
    linker->dateType = 1;
    s.dataLinkers = {linker};
  };
  const Read fontSize = [](EditorNumberFields &t) {
    // The size is stored in millimetres. Converted back to points it may be off by a fraction,
    // which normalizeDisplay() removes, so 14 can be compared closely.
    return MobileTextFontSizePolicy::normalizeDisplay(
        MobileTextFontSizePolicy::displayFromMm(t.element().textFontSize));
  };
  const Read arcRadius = [](EditorNumberFields &t) { return t.element().textArcRadius; };
  const Read arcSweep = [](EditorNumberFields &t) { return t.element().textArcSweep; };
  const Read step = [](EditorNumberFields &t) {
    const auto linker = t.stored<MobileSerialLinker>();
    // -1 says that the serial source has gone, which a typed step of 25 cannot be mistaken for.
    return linker ? double(linker->step) : -1.0;
  };
  const Read days = [](EditorNumberFields &t) {
    const auto linker = t.stored<MobileDateTimeLinker>();
    return linker ? double(linker->dateOffsetDays) : -1.0;
  };
  const Read hours = [](EditorNumberFields &t) {
    const auto linker = t.stored<MobileDateTimeLinker>();
    return linker ? double(linker->timeOffsetHours) : -1.0;
  };
  const Read minutes = [](EditorNumberFields &t) {
    const auto linker = t.stored<MobileDateTimeLinker>();
    return linker ? double(linker->timeOffsetMinutes) : -1.0;
  };
  const Read left = [](EditorNumberFields &t) { return t.positionX(); };
  const Read width = [](EditorNumberFields &t) { return t.element().width; };
  const Read thickness = [](EditorNumberFields &t) { return t.element().thickness; };
  const Read code128Size = [](EditorNumberFields &t) { return double(t.element().code128Size); };
  const Read codeTextSize = [](EditorNumberFields &t) {
    // Stored in millimetres but typed in logical units, so it is multiplied back and rounded to
    // the whole number that was typed.
    return std::round(t.element().barcodeFontSize * MobileBarcodeHrtFontPolicy::kLogicalUnitsPerMm);
  };
  enum Panel { properties, position };
  const struct {
    const char *host;
    MobileShapeType type;
    Prepare prepare;
    Panel panel;
    int tab;  // the panel's tab, -1 where it has none to choose
    const char *field;
    // At least two keys in each case, since a field that loses the typing after the first key
    // still gets that one right: "25" would leave 2.
    const char *typed;
    Read read;
    // What the typed keys amount to. Of "2,6.5" the comma is taken and the point refused, which
    // leaves 2,65 and so 2.65.
    double expected;
  } cases[] = {
      {"text panel, font tab", MobileShapeType::text, none, properties, 1, "textRow_fontSize", "14", fontSize,
       14},
      {"text panel, arc", MobileShapeType::text, arc, properties, 1, "textRow_arcTextRadius", "25", arcRadius,
       25},
      {"text panel, arc", MobileShapeType::text, arc, properties, 1, "textRow_arcTextSweep", "12", arcSweep,
       12},
      {"text panel, serial", MobileShapeType::text, serial, properties, 0, "serial_step", "25", step, 25},
      {"text panel, date", MobileShapeType::text, date, properties, 0, "date_offset", "12", days, 12},
      {"text panel, time", MobileShapeType::text, time, properties, 0, "time_offset_h", "12", hours, 12},
      {"text panel, time", MobileShapeType::text, time, properties, 0, "time_offset_m", "34", minutes, 34},
      {"linear barcode panel, serial", MobileShapeType::barcode, serial, properties, 0, "barcode_serial_step",
       "25", step, 25},
      {"linear barcode panel, date", MobileShapeType::barcode, date, properties, 0, "barcode_date_off", "12",
       days, 12},
      {"linear barcode panel, size", MobileShapeType::barcode, none, properties, 1,
       "barcodeRow_mobileQrSizeX", "12", code128Size, 12},
      {"linear barcode panel, text size", MobileShapeType::barcode, none, properties, 2,
       "barcodeTextRow_fontSize", "24", codeTextSize, 24},
      {"2D code panel, serial", MobileShapeType::qrCode, serial, properties, -1, "2d_serial_step", "25", step,
       25},
      {"2D code panel, date", MobileShapeType::qrCode, date, properties, -1, "2d_date_off", "12", days, 12},
      {"shape panel", MobileShapeType::rect, none, properties, 1, "shapeRow_mobileLabelEditorWidthMm", "26",
       width, 26},
      {"table panel", MobileShapeType::sheet, none, properties, -1, "tableLineWidth", "12", thickness, 12},
      {"position panel", MobileShapeType::rect, none, position, -1, "positionField_0", "26", left, 26},
      // Either decimal mark, one to a value: a second one typed is refused.
      {"text panel, decimal comma", MobileShapeType::text, none, properties, 1, "textRow_fontSize", "12,5",
       fontSize, 12.5},
      {"text panel, decimal point", MobileShapeType::text, none, properties, 1, "textRow_fontSize", "12.5",
       fontSize, 12.5},
      {"shape panel, decimal comma", MobileShapeType::rect, none, properties, 1,
       "shapeRow_mobileLabelEditorWidthMm", "26,5", width, 26.5},
      {"position panel, two marks", MobileShapeType::rect, none, position, -1, "positionField_0", "2,6.5",
       left, 2.65},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.host) + ", " + c.field);
    // Centred at 40 and 14 wide, the rectangle starts with its left edge at 33, so the 26 typed
    // into the position field is a real move.
    auto made = shape(c.type, 40, 25, c.type == MobileShapeType::barcode ? 30 : 14, 12);
    // Unlike the 12 typed for the table's line width, so the case cannot pass on the starting
    // value.
    made->thickness = 0.3;
    // Code data and text are set whatever the type, so one builder serves the whole table.
    made->qrData = QStringLiteral("QR");
    made->textContent = QStringLiteral("T");
    c.prepare(*made);
    controller->document().setShapes({made});
    controller->editing().selectShapeAndNavigate(0);
    controller->editing().setPanelMode(c.panel == position ? 1 : 0);
    frame();
    if (c.tab >= 0) {
      // The panel depends on the element's type, so the three kinds are tried in turn. The tab has
      // to be shown before typing, because shownNumberField() passes over hidden fields.
      if (auto *text = page->bottomToolbar()->findChild<TextPropertiesPanel *>()) {
        text->selectTab(c.tab);
      } else if (auto *code = page->bottomToolbar()->findChild<BarcodePropertiesPanel *>()) {
        code->selectTab(c.tab);
      } else if (auto *figure = page->bottomToolbar()->findChild<ShapePropertiesPanel *>()) {
        figure->selectTab(c.tab);
      }
    }
    frame();
    frame();
    typeInto(QString::fromLatin1(c.field), QString::fromLatin1(c.typed));
    EXPECT_NEAR(c.read(*this), c.expected, 1e-6);
  }
}

// Typing 26 passes through 2. At X 2 the table covers 2 to 22 and with it the barcode, which
// reaches from 7 to 17. What moves along must therefore be settled before the first key, not
// looked up again at each one.
TEST_F(EditorNumberFields, ATableTypedToANewPlaceCarriesWhatLayInsideItBeforeTheTyping) {
  open(80, 50);
  auto table = shape(MobileShapeType::sheet, 51, 25, 20, 12);  // X 41
  // Same centre as the table and smaller, so it lies wholly inside.
  auto inside = shape(MobileShapeType::text, 51, 25, 8, 4);
  inside->textContent = QStringLiteral("T");
  auto code = shape(MobileShapeType::barcode, 12, 25, 10, 8);  // where the first key, X 2, puts the table
  code->barcodeType = QStringLiteral("EAN8");
  code->barcodeData = QStringLiteral("1234567");
  controller->document().setShapes({table, inside, code});
  controller->editing().selectShapeAndNavigate(0);
  controller->editing().setPanelMode(1);
  frame();
  frame();
  // The stack is not cleared here, so the step is counted as a difference.
  const std::size_t undoBefore = controller->document().undoStack().size();
  typeInto(QStringLiteral("positionField_0"), QStringLiteral("26"));
  EXPECT_NEAR(controller->editing().positionPanelX(), 26, 1e-6);
  // The table's left edge goes from 41 to 26, a move of -15, and the text's centre follows from 51
  // to 36.
  EXPECT_NEAR(inside->x, 36, 1e-6) << "what lay inside the table moves with it";
  EXPECT_NEAR(code->x, 12, 1e-6) << "the code the first key passed over stays where it was";
  // Two keys were typed, yet they and the commit leave a single step.
  EXPECT_EQ(controller->document().undoStack().size(), undoBefore + 1);
  controller->document().undo();
  frame();
  // Read from the document's list and not through the pointers above, since an undo may put other
  // shape objects in place.
  const auto &restored = controller->document().shapes();
  ASSERT_EQ(restored.size(), 3u);
  // The one undo takes back the table and the text that moved with it.
  EXPECT_NEAR(restored[0]->x, 51, 1e-6);
  EXPECT_NEAR(restored[1]->x, 51, 1e-6);
  EXPECT_NEAR(restored[2]->x, 12, 1e-6);
}

// Under Czech, whose decimal mark is a comma, "12,5" typed as a font size is 12.5.
TEST_F(EditorNumberFields, ACommaTypedInCzechIsTheDecimalMark) {
  // Installed before open(), so the page is built under the Czech locale.
  auto &localization = core::ServiceLocator::instance().put<Localization>(
      std::make_unique<i18n::AppLocalization>(QLocale(QLocale::Czech)));
  // setLanguage() is a coroutine; waiting here makes sure that it has finished before the page is
  // opened.
  QCoro::waitFor(static_cast<i18n::AppLocalization &>(localization).setLanguage(2));
  open(80, 50);
  controller->document().setShapes({shape(MobileShapeType::text, 40, 25, 14, 12)});
  controller->editing().selectShapeAndNavigate(0);
  frame();
  page->bottomToolbar()->findChild<TextPropertiesPanel *>()->selectTab(1);
  frame();
  frame();
  typeInto(QStringLiteral("textRow_fontSize"), QStringLiteral("12,5"));
  EXPECT_NEAR(MobileTextFontSizePolicy::normalizeDisplay(
                  MobileTextFontSizePolicy::displayFromMm(element().textFontSize)),
              12.5, 1e-6);
  // The locator is shared by the whole process, so the localization is taken out again or later
  // tests would run under it. This line is reached even after a failed ASSERT in typeInto(), which
  // ends just that helper.
  core::ServiceLocator::instance().remove<Localization>({}, /*force=*/true);
}

// A source's setting changed in a panel is one undo step: the undo gives the setting back
// and keeps the source, the redo sets it again. Each host edits the source of its own kind
// of element, which the undo state holds as a copy.
TEST_F(EditorNumberFields, ASourceSettingChangedInAPanelIsOneUndoStep) {
  open(80, 50);
  const Prepare serial = [](MobileShape &s) {
    auto linker = std::make_shared<MobileSerialLinker>();
    linker->serialData = QStringLiteral("1");
    s.dataLinkers = {linker};
  };
  const Prepare date = [](MobileShape &s) { s.dataLinkers = {std::make_shared<MobileDateTimeLinker>(1, 1)}; };
  const Read step = [](EditorNumberFields &t) {
    const auto linker = t.stored<MobileSerialLinker>();
    return linker ? double(linker->step) : -1.0;
  };
  const Read days = [](EditorNumberFields &t) {
    const auto linker = t.stored<MobileDateTimeLinker>();
    return linker ? double(linker->dateOffsetDays) : -1.0;
  };
  const struct {
    const char *host;
    MobileShapeType type;
    Prepare prepare;
    int tab;
    const char *field;
    Read read;
    // What a newly made source holds: a step of 1, an offset of 0 days. The undo has to bring back
    // exactly this.
    double before;
  } cases[] = {
      {"text panel, serial", MobileShapeType::text, serial, 0, "serial_step", step, 1},
      {"text panel, date", MobileShapeType::text, date, 0, "date_offset", days, 0},
      {"linear barcode panel, serial", MobileShapeType::barcode, serial, 0, "barcode_serial_step", step, 1},
      {"linear barcode panel, date", MobileShapeType::barcode, date, 0, "barcode_date_off", days, 0},
      {"2D code panel, serial", MobileShapeType::qrCode, serial, -1, "2d_serial_step", step, 1},
      {"2D code panel, date", MobileShapeType::qrCode, date, -1, "2d_date_off", days, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.host) + ", " + c.field);
    auto made = shape(c.type, 40, 25, c.type == MobileShapeType::barcode ? 30 : 14, 12);
    made->qrData = QStringLiteral("QR");
    made->textContent = QStringLiteral("T");
    c.prepare(*made);
    // Clears the undo stack, which the checks for one step below depend on.
    showAlone(made, c.tab);
    // A single key is enough here: the key and the commit both touch the value and must still make
    // one step.
    typeInto(QString::fromLatin1(c.field), QStringLiteral("7"));
    ASSERT_DOUBLE_EQ(c.read(*this), 7);
    ASSERT_TRUE(controller->document().canUndo()) << "the change made an undo step";

    controller->document().undo();
    frame();
    // Also shows that the source itself survived the undo, since the reader gives -1 without it.
    EXPECT_DOUBLE_EQ(c.read(*this), c.before) << "the undo gives the setting back";
    // The stack was empty before the typing, so nothing may be left after one undo.
    EXPECT_FALSE(controller->document().canUndo()) << "one step";
    controller->document().redo();
    frame();
    EXPECT_DOUBLE_EQ(c.read(*this), 7);
  }
}

// The same for a source's setting chosen by a tap, which opens no sheet: the date source's
// kind (date or time) in each host.
TEST_F(EditorNumberFields, ASourceChoiceTappedInAPanelIsOneUndoStep) {
  open(80, 50);
  const Read kind = [](EditorNumberFields &t) {
    const auto linker = t.stored<MobileDateTimeLinker>();
    // The kind as a number, 0 for date and 1 for time, or -1 when the date source has gone.
    return linker ? double(linker->dateType) : -1.0;
  };
  const struct {
    const char *host;
    MobileShapeType type;
    int tab;
  } cases[] = {
      {"text panel", MobileShapeType::text, 0},
      {"linear barcode panel", MobileShapeType::barcode, 0},
      {"2D code panel", MobileShapeType::qrCode, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.host);
    auto made = shape(c.type, 40, 25, c.type == MobileShapeType::barcode ? 30 : 14, 12);
    made->qrData = QStringLiteral("QR");
    made->textContent = QStringLiteral("T");
    made->dataLinkers = {std::make_shared<MobileDateTimeLinker>(1, 1)};
    showAlone(made, c.tab);
    // Makes sure that the source starts as a date, or the tap on time would change nothing.
    ASSERT_DOUBLE_EQ(kind(*this), 0);
    QPushButton *time = nullptr;
    for (auto *button : page->findChildren<QPushButton *>(QStringLiteral("dateSourceTypeTime"))) {
      // Hosts may share the button's name, so the visible one is taken.
      if (button->isVisible()) {
        time = button;
      }
    }
    ASSERT_NE(time, nullptr);
    QTest::mouseClick(time, Qt::LeftButton);
    frame();
    ASSERT_DOUBLE_EQ(kind(*this), 1);
    EXPECT_TRUE(controller->document().canUndo()) << "the choice made an undo step";
    // Without a step there is nothing to undo, and the checks below would just repeat the failure.
    // The remaining hosts are still tried.
    if (!controller->document().canUndo()) {
      continue;
    }

    controller->document().undo();
    frame();
    EXPECT_DOUBLE_EQ(kind(*this), 0) << "the undo gives the choice back";
    EXPECT_FALSE(controller->document().canUndo()) << "one step";
    controller->document().redo();
    frame();
    EXPECT_DOUBLE_EQ(kind(*this), 1);
  }
}

// The same for an edit inside a shared variable, which every user of the variable sees:
// its value typed in the value field, or its date source's kind tapped, in each host.
TEST_F(EditorNumberFields, AnEditInsideASharedVariableInAPanelIsOneUndoStep) {
  open(80, 50);
  const auto held = [this]() -> MobileConstDataLinkerPtr {
    // Looked up by name at each call and not kept as a pointer, because undo and redo may replace
    // the variable or the source inside it.
    const auto variable = controller->codes().findSharedLinker(QStringLiteral("Lot"));
    return variable ? MobileConstDataLinkerPtr(variable->internalLinker) : nullptr;
  };
  const std::function<QString()> value = [&] {
    const auto constant = std::dynamic_pointer_cast<const MobileConstLinker>(held());
    return constant ? constant->constData : QStringLiteral("<none>");
  };
  const std::function<QString()> kind = [&] {
    const auto date = std::dynamic_pointer_cast<const MobileDateTimeLinker>(held());
    return date ? QString::number(date->dateType) : QStringLiteral("<none>");
  };
  const auto shown = [this](const QString &name) -> QWidget * {
    for (auto *widget : page->findChildren<QWidget *>(name)) {
      if (widget->isVisible()) {
        return widget;
      }
    }
    return nullptr;
  };
  // Returns nothing because ASSERT needs a void function. A failure ends this lambda alone, and
  // the check of the value after the edit then stops the test.
  const std::function<void()> typeValue = [&] {
    QWidget *field = shown(QStringLiteral("sharedValueField"));
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    frame();
    ASSERT_TRUE(controller->editing().isTextSheetOpen());
    // Replaces the old value: the result expected is "B2" and not "A1B2".
    typeIntoSheetKeyByKey(*page->keyboardSheet(), QStringLiteral("B2"), [this] { frame(); });
    controller->editing().commitTextSheet();
    frame();
  };
  const std::function<void()> tapTime = [&] {
    // The cast gives null for a missing widget as well as for one that is no button, so one check
    // covers both.
    auto *time = qobject_cast<QPushButton *>(shown(QStringLiteral("dateSourceTypeTime")));
    ASSERT_NE(time, nullptr);
    QTest::mouseClick(time, Qt::LeftButton);
    frame();
  };
  const struct {
    const char *edit;
    // Chooses the source inside the variable: a date source for the tapped kind, a constant for
    // the typed value.
    bool date;
    std::function<void()> change;
    std::function<QString()> read;
    // Both kept as text, so the typed value and the numeric kind share one table and one
    // comparison.
    QString before, after;
  } edits[] = {
      {"value typed", false, typeValue, value, QStringLiteral("A1"), QStringLiteral("B2")},
      {"date kind tapped", true, tapTime, kind, QStringLiteral("0"), QStringLiteral("1")},
  };
  const struct {
    const char *host;
    MobileShapeType type;
    int tab;
  } hosts[] = {
      {"text panel", MobileShapeType::text, 0},
      {"linear barcode panel", MobileShapeType::barcode, 0},
      {"2D code panel", MobileShapeType::qrCode, -1},
  };
  for (const auto &e : edits) {
    for (const auto &h : hosts) {
      SCOPED_TRACE(std::string(h.host) + ", " + e.edit);
      // Each round uses the name "Lot" again, so the variable of the round before has to go first.
      controller->codes().setSharedLinkers({});
      // The two branches make pointers of unrelated types, so one is converted to the common base
      // pointer for the conditional to compile.
      MobileDataLinkerPtr source = e.date ? MobileDataLinkerPtr(std::make_shared<MobileDateTimeLinker>(1, 1))
                                          : std::make_shared<MobileConstLinker>(QStringLiteral("A1"));
      auto variable = std::make_shared<MobileSharedVariableLinker>(QStringLiteral("Lot"), source);
      controller->codes().addSharedLinker(variable);
      auto made = shape(h.type, 40, 25, h.type == MobileShapeType::barcode ? 30 : 14, 12);
      made->qrData = QStringLiteral("QR");
      made->textContent = QStringLiteral("T");
      // The element refers to the same variable object that was registered, as a user of it would.
      made->dataLinkers = {variable};
      // Comes after the variable is registered and clears the undo stack, so the registration
      // cannot count as the edit's step.
      showAlone(made, h.tab);
      ASSERT_EQ(e.read(), e.before);
      e.change();
      ASSERT_EQ(e.read(), e.after);
      EXPECT_TRUE(controller->document().canUndo()) << "the edit made an undo step";
      // As above, a missing step ends this round but not the other combinations.
      if (!controller->document().canUndo()) {
        continue;
      }

      controller->document().undo();
      frame();
      // The edit changed the shared variable and not the element's own fields, so the undo state
      // has to cover the variables as well as the shapes.
      EXPECT_EQ(e.read(), e.before) << "the undo gives the variable's source back";
      EXPECT_FALSE(controller->document().canUndo()) << "one step";
      controller->document().redo();
      frame();
      // The redo has to reach into the variable in the same way and set the new value again.
      EXPECT_EQ(e.read(), e.after);
    }
  }
}
