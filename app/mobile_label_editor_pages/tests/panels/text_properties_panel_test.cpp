/*
 * Drives the text panel against a document with one text and one rectangle, and checks which layer
 * a tap reaches: the selected text, the current style for the next text, or the style saved in the
 * document. Taps go through the panel's own methods; the shape, the current style and the undo
 * stack are then read from the shared controller. The panel rebuilds its rows when the event loop
 * turns, so a flush or an explicit rebuild() comes before rows are looked up after a change. The
 * font list belongs to one editor instance shared by the tests, so the fixture swaps it and puts
 * it back.
 */
#include "mobile_label_editor_pages/panels/text_properties_panel.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/repositories/font_repository.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/mobile_font_import_button.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/text_data_config_panel.h"
#include "panels/panel_gallery.h"
#include "testing/event_pump.h"

#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The factor between typed points and stored millimetres, about 7.115: a typed 16 is stored as 16
// / 7.115 = 2.249 mm.
constexpr double kPointsPerMm = 185.0 / 26.0;

// The editor with one text and one rectangle, a font list of the test's own and the
// text panel on its Fonts tab.
class TextPanel : public PanelGallery {
 protected:
  TextPanel() : controller(editor()) {
    // The editors load their font list in the background on first use: the list of the
    // test's own must not be overwritten by a load still running.
    startsFontLoad = LabelSettingsManager::startsFontLoad();
    // Switched off before the first fonts() call, since that call may create the editor that would
    // start a load.
    LabelSettingsManager::setStartsFontLoad(false);
    fonts();
    // A load begun earlier may still be running; it has to end before the list is saved and
    // replaced.
    QTRY_VERIFY_WITH_TIMEOUT(LabelSettingsManager::pendingFontLoadCount() == 0, 30000);
    savedFamilies = fonts().fontFamilies;
    fonts().fontFamilies = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    MobileShapeFields fields;
    fields.textContent = QStringLiteral("Hello");
    fields.textFontFamily = QStringLiteral("Beta");
    // The order matters: text() and the selection index 0 used in the tests rely on the text being
    // first.
    controller.document().setShapes(
        {std::make_shared<MobileShape>(MobileShapeType::text, 20, 10, 12, 4, fields),
         std::make_shared<MobileShape>(MobileShapeType::rect, 40, 20, 10, 10)});
    controller.editing().setSelectedShapeIndex(-1);
  }
  // Puts back the list and the load switch, which outlive this fixture and would otherwise change
  // later tests.
  ~TextPanel() override {
    fonts().fontFamilies = savedFamilies;
    LabelSettingsManager::setStartsFontLoad(startsFontLoad);
  }

  static FontRepository &fonts() {
    return LabelEditorController::instance().settingsManager()->fontRepository();
  }
  // Tab 0 holds the data editor and tab 1 the font rows. The second flush lets the rows of the
  // chosen tab be built before a test looks for them.
  TextPropertiesPanel *build(int tab = 1) {
    panel = new TextPropertiesPanel;
    column->addWidget(panel, 1);
    flush();
    panel->selectTab(tab);
    flush();
    return panel;
  }
  // Looks the shape up on each call, so after setShapes or an undo it gives the one now in the
  // document.
  MobileShape &text() { return *writableShapesOf(controller.document())[0]; }
  // Null when the row is not shown in the panel's present state.
  LabelEditorDropdown *dropdownOf(const QString &rowKey) {
    QWidget *row = panel->row(rowKey);
    return row ? row->findChild<LabelEditorDropdown *>() : nullptr;
  }

  MobileLabelContentEditorController &controller;
  TextPropertiesPanel *panel = nullptr;
  QStringList savedFamilies;
  bool startsFontLoad = true;
};

}  // namespace

TEST_F(TextPanel, WithNothingSelectedTheStyleRowsChangeTheCurrentStyleAndTheNextTextUsesIt) {
  build();
  // Entry 2 of the fixture's list is Gamma, which the added text must carry further down.
  panel->chooseFont(2);
  panel->chooseColorScheme(1);
  panel->enterFontSize(20);
  panel->tapAlign(0);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);  // the alignment only
  // The rows of a selected text only do nothing and record nothing.
  panel->chooseLetterSpacing(3);
  panel->chooseLineSpacing(2);
  panel->chooseAspectRatio(0);
  panel->tapMultiLine();
  panel->tapSideways();
  panel->tapArc();
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  // The existing text is not selected, so the new font and colour scheme must pass it by.
  EXPECT_EQ(text().textFontFamily, QStringLiteral("Beta"));
  EXPECT_EQ(text().textColorSchemeIndex, 0);

  panel->addText();
  ASSERT_EQ(controller.document().shapes().size(), 3u);
  const MobileShape &added = *writableShapesOf(controller.document())[2];
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 2);
  EXPECT_EQ(added.textContent, QStringLiteral("12345678"));
  EXPECT_EQ(added.textFontFamily, QStringLiteral("Gamma"));
  EXPECT_EQ(added.textColorSchemeIndex, 1);
  EXPECT_EQ(added.textAlign, MobileTextAlign::left);
  // The typed 20 points are stored as 20 / 7.115 = 2.811 mm.
  EXPECT_NEAR(added.textFontSize, 20 / kPointsPerMm, 1e-9);
  EXPECT_GT(added.width, 0.5);
}

TEST_F(TextPanel, AStyleButtonWithoutASelectionIsOneUndoStep) {
  build();
  ASSERT_FALSE(controller.document().isTextBold());
  // With no text to change, the style goes into the document's own saved layer, and that is where
  // the undo has to take it back.
  panel->tapStyle(0);
  EXPECT_TRUE(controller.document().isTextBold());
  EXPECT_TRUE(panel->state().isBold);
  ASSERT_EQ(controller.document().undoStack().size(), 1u);
  controller.document().undo();
  EXPECT_FALSE(controller.document().isTextBold());
}

TEST_F(TextPanel, TheValueInUseAgainRecordsNothingAndMirrorNeverRecords) {
  controller.editing().setSelectedShapeIndex(0);
  build();
  panel->tapAlign(1);  // centre is in use
  panel->chooseLetterSpacing(0);
  panel->chooseLineSpacing(0);
  // Entry 5 is the ratio "1.0", the one the text starts with.
  panel->chooseAspectRatio(5);
  panel->enterFontSize(16);
  panel->chooseFont(1);
  panel->chooseColorScheme(0);
  EXPECT_TRUE(controller.document().undoStack().empty());
  // True mirrors horizontally and false vertically; the two flags are independent, so both stay
  // set.
  panel->tapMirror(true);
  panel->tapMirror(false);
  EXPECT_TRUE(text().isTextMirrorHorizontal);
  EXPECT_TRUE(text().isTextMirrorVertical);
  // The current style takes the mirror; the saved legacy layer keeps its own.
  EXPECT_TRUE(controller.editing().currentTextStyle().isTextMirrorHorizontal);
  EXPECT_FALSE(controller.document().isTextMirrorHorizontal());
  EXPECT_TRUE(controller.document().undoStack().empty());
  controller.editing().setSelectedShapeIndex(-1);
  flush();
  // Without a selection the tap must not fall through to the document's saved style, unlike the
  // bold button.
  panel->tapMirror(true);
  EXPECT_FALSE(controller.document().isTextMirrorHorizontal());
  EXPECT_TRUE(controller.document().undoStack().empty());

  controller.editing().setSelectedShapeIndex(0);
  flush();
  // The counterpart to the calls above: entry 4, a spacing of 2.0, differs from the value in use
  // and so records one step.
  panel->chooseLetterSpacing(4);
  EXPECT_DOUBLE_EQ(text().textLetterSpacing, 2.0);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
}

TEST_F(TextPanel, ValuesOutsideTheListsShowTheirFallbackEntry) {
  // The pointer to member lets one loop set different spacing and ratio fields on the text.
  struct Case {
    const char *rowKey;
    double MobileShapeFields::*field;
    double value;
    QString shown;
  };
  // 0.7 and 1.7 are not in their lists, so the row shows its default: 0.0 for letter spacing, 1.0
  // for line spacing and ratio. A ratio of 0 falls back to 1.0 as well, while 2.5 and 0.5 are
  // listed and show as they are.
  const Case cases[] = {
      {"letterSpacing", &MobileShapeFields::textLetterSpacing, 0.7, QStringLiteral("0.0")},
      {"letterSpacing", &MobileShapeFields::textLetterSpacing, 2.5, QStringLiteral("2.5")},
      {"lineSpacing", &MobileShapeFields::textLineSpacing, 1.7, QStringLiteral("1.0")},
      {"mobileLabelEditorAspectRatio", &MobileShapeFields::textAspectRatio, 1.7, QStringLiteral("1.0")},
      {"mobileLabelEditorAspectRatio", &MobileShapeFields::textAspectRatio, 0.0, QStringLiteral("1.0")},
      {"mobileLabelEditorAspectRatio", &MobileShapeFields::textAspectRatio, 0.5, QStringLiteral("0.5")},
  };
  controller.editing().setSelectedShapeIndex(0);
  build();
  for (const Case &c : cases) {
    text().*c.field = c.value;
    // The field was set past the editing calls, so the panel has to be told to read it again.
    panel->rebuild();
    LabelEditorDropdown *dropdown = dropdownOf(QString::fromLatin1(c.rowKey));
    ASSERT_NE(dropdown, nullptr) << c.rowKey;
    EXPECT_EQ(dropdown->shownText(), c.shown) << c.rowKey << " " << c.value;
  }
  EXPECT_EQ(TextPropertiesPanel::aspectRatioOptions().indexOf(QStringLiteral("1.0")), 5);
}

// A text in the phone's default family ("思源黑体", no installed family of its own)
// shows the family it is drawn with, not the first of the list.
TEST_F(TextPanel, TheDefaultFamilyShowsTheFamilyItIsDrawnWith) {
  // The first two families are not in their lists, so the Noto Sans entry is shown and not C059,
  // which comes first; the lower-case "noto sans" shows that case does not matter. Z003 is listed,
  // so it shows as itself even with a Noto font beside it.
  const struct {
    const char *family;
    QStringList list;
    const char *shown;
  } cases[] = {
      {"思源黑体", {"C059", "Noto Sans CJK SC", "Z003"}, "Noto Sans CJK SC"},
      {"系统字体", {"C059", "noto sans", "Z003"}, "noto sans"},
      {"Z003", {"C059", "Noto Sans CJK SC", "Z003"}, "Z003"},
  };
  controller.editing().setSelectedShapeIndex(0);
  build();
  for (const auto &c : cases) {
    fonts().fontFamilies = c.list;
    text().textFontFamily = QString::fromUtf8(c.family);
    panel->rebuild();
    LabelEditorDropdown *dropdown = dropdownOf(QStringLiteral("font"));
    ASSERT_NE(dropdown, nullptr);
    EXPECT_EQ(dropdown->shownText().toStdString(), c.shown) << c.family;
  }
}

TEST_F(TextPanel, TheSizeFieldClampsTypedPointsIntoMillimetres) {
  controller.editing().setSelectedShapeIndex(0);
  build();
  auto *sizeField = panel->content()->findChild<NumberInputWidget *>(QStringLiteral("txtFontSz"));
  ASSERT_NE(sizeField, nullptr);
  EXPECT_EQ(sizeField->text(), QStringLiteral("16.0"));
  // 500 is cut to 300 points, or 42.16 mm, and 0 is raised to 0.1 points, or about 0.014 mm; 24
  // lies inside the range and is just converted to 3.373 mm.
  const struct {
    double typed;
    double mm;
  } cases[] = {{500, 300 / kPointsPerMm}, {0, 0.1 / kPointsPerMm}, {24, 24 / kPointsPerMm}};
  const double legacy = controller.document().textFontSize();
  for (const auto &c : cases) {
    panel->enterFontSize(c.typed);
    // The selected text and the current style take the size; the saved legacy layer keeps its own.
    EXPECT_NEAR(controller.editing().currentTextFontSize(), c.mm, 1e-9) << c.typed;
    EXPECT_NEAR(text().textFontSize, c.mm, 1e-9) << c.typed;
    EXPECT_EQ(controller.document().textFontSize(), legacy) << c.typed;
  }
  // Each entry changed the stored size, so each made its own step.
  EXPECT_EQ(controller.document().undoStack().size(), 3u);
  EXPECT_NEAR(300 / kPointsPerMm, 42.16, 0.01);
}

TEST_F(TextPanel, MultiLineAndSidewaysAndArcExcludeEachOther) {
  controller.editing().setSelectedShapeIndex(0);
  build();
  panel->tapArc();
  ASSERT_TRUE(controller.editing().selectedTextArcEnabled());
  EXPECT_NE(panel->row(QStringLiteral("arcTextRadius")), nullptr);
  panel->tapMultiLine();
  EXPECT_TRUE(text().isMultiLine);
  // A radius of 0 is how a text without an arc is stored, so no separate flag has to be cleared.
  EXPECT_EQ(text().textArcRadius, 0);
  for (const char *hidden :
       {"sidewaysText", "mobileLabelEditorAspectRatio", "arcTextLayout", "arcTextRadius"}) {
    EXPECT_EQ(panel->row(QString::fromLatin1(hidden)), nullptr) << hidden;
  }
  saveScreen(QStringLiteral("text_panel_fonts_multiline"));
  // This tap turns multi-line off again, so that sideways is next tried against an arc and not
  // against multi-line.
  panel->tapMultiLine();
  panel->tapArc();
  panel->tapSideways();
  EXPECT_TRUE(text().isTextSideways);
  EXPECT_FALSE(text().isMultiLine);
  EXPECT_EQ(text().textArcRadius, 0);
  EXPECT_EQ(panel->row(QStringLiteral("mobileLabelEditorAspectRatio")), nullptr);
}

TEST_F(TextPanel, ArcSettingsAreBoundedAndARadiusOfZeroTurnsTheArcOff) {
  controller.editing().setSelectedShapeIndex(0);
  build();
  panel->tapArc();
  const double straight = controller.editing().textStraightWidthMm(text());
  // The radius is chosen so that the straight width covers a quarter circle: width = radius x pi /
  // 2. A width of 12 mm would give 12 / 1.571 = 7.64 mm.
  EXPECT_NEAR(text().textArcRadius, straight / (M_PI / 2), 1e-9);
  EXPECT_EQ(text().textArcSweep, 90);
  for (const char *shown :
       {"arcTextRadius", "arcTextAngle", "arcTextSweep", "arcTextClockwise", "arcTextFacingInward"}) {
    EXPECT_NE(panel->row(QString::fromLatin1(shown)), nullptr) << shown;
  }
  // The five arc rows at the foot of the column.
  flush();
  auto *fontPanel = panel->content()->findChild<QScrollArea *>(QStringLiteral("textFontPanel"));
  ASSERT_NE(fontPanel, nullptr);
  // The maximum is known only after the rows are laid out, hence the flush above.
  fontPanel->verticalScrollBar()->setValue(fontPanel->verticalScrollBar()->maximum());
  saveScreen(QStringLiteral("text_panel_fonts_arc"));
  // The angle wraps around the circle: 360 becomes 0 and -90 becomes 270.
  controller.editing().updateSelectedTextArcAngle(360);
  EXPECT_EQ(text().textArcAngle, 0);
  controller.editing().updateSelectedTextArcAngle(-90);
  EXPECT_EQ(text().textArcAngle, 270);
  // The sweep is limited instead of wrapped: 400 becomes 360, a full circle, and not 40.
  controller.editing().updateSelectedTextArcSweep(400);
  EXPECT_EQ(text().textArcSweep, 360);
  const std::size_t steps = controller.document().undoStack().size();
  // 360 is in use already, so the step count must stay the same.
  controller.editing().updateSelectedTextArcSweep(360);
  EXPECT_EQ(controller.document().undoStack().size(), steps);
  controller.editing().updateSelectedTextArcRadius(0);
  EXPECT_FALSE(controller.editing().selectedTextArcEnabled());
  flush();
  EXPECT_EQ(panel->row(QStringLiteral("arcTextRadius")), nullptr);
  // The row that switches the arc stays when its settings go, or the arc could not be turned on
  // again.
  EXPECT_NE(panel->row(QStringLiteral("arcTextLayout")), nullptr);
}

TEST_F(TextPanel, AnEmptyStraightWidthBendsWithTheDefaultRadius) {
  // A width of nothing cannot be bent into a quarter circle: the default radius.
  text().textFontSize = 0;
  text().textContent = QStringLiteral(" ");
  controller.editing().setSelectedShapeIndex(0);
  const double straight = controller.editing().textStraightWidthMm(text());
  controller.editing().updateSelectedTextArcEnabled(true);
  // The measured width depends on the font in use, so both outcomes are covered: the
  // quarter-circle radius for a positive width, 20 otherwise.
  EXPECT_NEAR(text().textArcRadius, straight > 0 ? straight / (M_PI / 2) : 20, 1e-9);
  EXPECT_EQ(text().textArcSweep, 90);
}

TEST_F(TextPanel, TheFontEntryFollowsTheListAndImportsAppearInPlace) {
  build();
  controller.document().setTextFontFamily(QStringLiteral("Gamma"));
  panel->rebuild();
  EXPECT_EQ(panel->state().selectedFontIndex, 2);
  // A family no longer installed: the remembered index, clamped into a shorter list.
  controller.document().setTextFontFamily(QStringLiteral("Gone"));
  // The remembered index 2 lies past the end of two entries; the result is the first entry, 0, and
  // not the last one.
  fonts().fontFamilies = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
  panel->rebuild();
  EXPECT_EQ(panel->state().selectedFontIndex, 0);
  EXPECT_EQ(panel->shownFontIndex(), 0);
  // With no fonts at all the index stays 0 although there is no entry 0, so it must not be used to
  // read the list unchecked.
  fonts().fontFamilies.clear();
  panel->rebuild();
  EXPECT_EQ(panel->shownFontIndex(), 0);
  EXPECT_EQ(dropdownOf(QStringLiteral("font"))->items().size(), 0);

  fonts().fontFamilies = {QStringLiteral("Alpha"), QStringLiteral("Gone")};
  // No rebuild() call from here on: the panel has to react to the signal by itself. "Gone" is
  // listed again, so the family still stored in the document selects entry 1.
  emit LabelEditorController::instance().settingsManager()->changed();
  flush();
  EXPECT_EQ(dropdownOf(QStringLiteral("font"))->items(), (QStringList{"Alpha", "Gone"}));
  EXPECT_EQ(dropdownOf(QStringLiteral("font"))->selectedIndex(), 1);
  // A font list grown elsewhere (another panel's import) shows here too.
  fonts().fontFamilies.append(QStringLiteral("Omega"));
  emit LabelEditorController::instance().settingsManager()->fontsChanged();
  flush();
  EXPECT_EQ(dropdownOf(QStringLiteral("font"))->items(), (QStringList{"Alpha", "Gone", "Omega"}));
}

// Answers the font picker with a copy of an installed font, named Delta.
class OneFontPicker final : public MobileFilePicker {
 public:
  // The single-file question is answered as if nothing had been picked; the import in this test
  // gets its font from pickFiles.
  QCoro::Task<std::optional<QString>> pickFile(QStringList) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QList<MobilePickedFile>>> pickFiles(QStringList, qint64) override {
    // The path is left empty and the bytes are passed along. The font is later listed as Delta,
    // after the file name, although its data is Noto Sans.
    co_return QList<MobilePickedFile>{{QStringLiteral("Delta.ttf"), QString(), notoBytes()}};
  }
  // Empty when the font is not installed at this path; the import then has no font data to add.
  static QByteArray notoBytes() {
    QFile file(QStringLiteral("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

TEST_F(TextPanel, FontsImportedFromThePanelAreListedInIt) {
  QTemporaryDir home;
  const QByteArray previousHome = qgetenv("XDG_DATA_HOME");
  // Set before the panel and the import run, so that files written below the user's data directory
  // land in the temporary one.
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  MobileFilePicker::setCurrent(std::make_shared<OneFontPicker>());
  build();
  MobileFontImportButton *import = panel->importButton();
  ASSERT_NE(import, nullptr);
  EXPECT_TRUE(import->isVisible());
  import->click();
  // The import runs on through the event loop, so events are processed until the button reports it
  // is done, for up to 20 seconds.
  EXPECT_TRUE(testing_support::processEventsUntil([import] { return !import->importing(); }, 20000));
  flush();
  EXPECT_EQ(dropdownOf(QStringLiteral("font"))->items(), (QStringList{"Alpha", "Beta", "Gamma", "Delta"}));
  EXPECT_EQ(panel->importButton(), import);  // the same button across the rebuilds
  // The picker and the environment are shared by the whole process, so both are set back for the
  // tests that follow.
  MobileFilePicker::setCurrent(nullptr);
  qputenv("XDG_DATA_HOME", previousHome);
}

TEST_F(TextPanel, TheDataTabKeepsItsEditorWhileTheDocumentChanges) {
  controller.editing().setSelectedShapeIndex(0);
  build(0);
  // A QPointer turns null when its widget is destroyed, so it can tell a kept editor from one that
  // was built anew.
  QPointer<TextDataConfigPanel> data = panel->dataPanel();
  ASSERT_FALSE(data.isNull());
  // Announces the shapes without changing them. Replacing the editor at this point would take the
  // field away from someone typing in it.
  controller.document().refreshShapes();
  flush();
  EXPECT_EQ(panel->dataPanel(), data.data());
  panel->selectTab(1);
  flush();
  // Leaving the tab destroys its editor; it is not merely hidden.
  EXPECT_TRUE(data.isNull());
  EXPECT_NE(panel->row(QStringLiteral("font")), nullptr);
}

TEST_F(TextPanel, SidewaysLeavesATextThatIsNoLongerInTheDocumentAlone) {
  controller.editing().setSelectedShapeIndex(0);
  build();
  // This share keeps the old text alive after the list is replaced, so it can still be checked
  // below.
  const MobileShapePtr built = writableShapesOf(controller.document())[0];
  // Replaced under the panel before it rebuilt (an undo puts copies in place).
  controller.document().setShapes(
      {std::make_shared<MobileShape>(*built), writableShapesOf(controller.document())[1]});
  // No flush comes before this tap, so the panel still holds the old text. It must change neither
  // that one nor its copy, and record no step.
  panel->tapSideways();
  EXPECT_FALSE(built->isTextSideways);
  EXPECT_FALSE(controller.document().shapes()[0]->isTextSideways);
  EXPECT_TRUE(controller.document().undoStack().empty());
  flush();  // the rebuild picks up the new text
  panel->tapSideways();
  // The same tap now works, which shows that the first one was refused because of the stale text
  // and not for another reason.
  EXPECT_TRUE(controller.document().shapes()[0]->isTextSideways);
}

TEST_F(TextPanel, Screens) {
  controller.editing().setSelectedShapeIndex(0);
  build(0);
  // The body is looked up by name so that the screen is not saved from a tab that failed to build.
  EXPECT_NE(panel->content()->findChild<QWidget *>(QStringLiteral("textDataTabBody")), nullptr);
  saveScreen(QStringLiteral("text_panel_data"));
  panel->selectTab(1);
  flush();
  EXPECT_NE(panel->row(QStringLiteral("expandFromCenter")), nullptr);
  saveScreen(QStringLiteral("text_panel_fonts"));
}
