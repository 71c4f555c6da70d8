/*
 * Drives the barcode panel's text tab through the callbacks of its own controls and checks both
 * the shape in the document and what the tab then shows. A test adds a code, which becomes the
 * selected shape, builds the panel on that tab, then works rows by their key. The font list, the
 * printer series and the font-load switch are shared by the whole process, so the fixture saves
 * them, sets its own values and puts the old ones back. Add the code before building unless the
 * test deals with a later rebuild or a cleared selection.
 */
#include "mobile_label_editor_pages/panels/barcode_text_tab.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/repositories/font_repository.h"
#include "link/globals.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/panels/barcode_properties_panel.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "panels/panel_gallery.h"
#include "shell/widgets/switch_widget.h"

#include <QLabel>
#include <QTest>

namespace {

using ui_widgets::SwitchWidget;

// Font size is shown in points but stored in millimetres: 16 points are 16 / 7.1154 = 2.2486 mm.
constexpr double kBarcodeTextPointsPerMm = 185.0 / 26.0;

// The editor on a 100 × 60 mm label at 203 dpi, a font list of the test's own and the
// barcode panel on its text tab.
class TextTab : public PanelGallery {
 protected:
  TextTab() : controller(editor()) {
    savedSeries = globals::printerSeries;
    // With tphDpi at 0 the tab counts dots at 203 dpi; the "18.0 dots" expected for 16 points
    // depends on it.
    globals::printerSeries["tphDpi"] = 0;
    controller.document().setLabelWidth(100);
    controller.document().setLabelHeight(60);
    startsFontLoad = LabelSettingsManager::startsFontLoad();
    // Switched off before the first call of fonts(), which reaches the settings manager, so that
    // no new load starts under the test.
    LabelSettingsManager::setStartsFontLoad(false);
    fonts();
    // A load already under way has to end before the list is saved and replaced, or its result
    // could arrive later and change the families the tests count on.
    QTRY_VERIFY_WITH_TIMEOUT(LabelSettingsManager::pendingFontLoadCount() == 0, 30000);
    savedFamilies = fonts().fontFamilies;
    fonts().fontFamilies = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
  }
  ~TextTab() override {
    fonts().fontFamilies = savedFamilies;
    LabelSettingsManager::setStartsFontLoad(startsFontLoad);
    globals::printerSeries = savedSeries;
  }
  static FontRepository &fonts() {
    return LabelEditorController::instance().settingsManager()->fontRepository();
  }

  // The new code is found through the selection, so this relies on the insert selecting what it
  // adds. The reference points at the shape held by the document and is good only while the
  // document keeps that shape.
  MobileShape &add(const QString &type) {
    const MobileBarcodeInsertResult result = controller.codes().addBarcodeShape(type);
    EXPECT_NE(result.outcome, MobileBarcodeInsertOutcome::blocked) << type.toStdString();
    return *writableShapesOf(controller.document())[std::size_t(controller.editing().selectedShapeIndex())];
  }
  // Tab 2 is the text tab. The first flush lets the panel settle in the column before the tab is
  // chosen, the second lets the tab's rows appear.
  void build() {
    panel = new BarcodePropertiesPanel;
    column->addWidget(panel, 1);
    flush();
    panel->selectTab(2);
    flush();
  }
  // Null when another tab is showing. The lookups below go through it on each call instead of
  // keeping pointers, since a change can take rows away and bring them back.
  BarcodeTextTab *tab() const { return qobject_cast<BarcodeTextTab *>(panel->content()); }
  LabelEditorDropdown *menu(const QString &key) const { return tab()->control<LabelEditorDropdown>(key); }
  NumberInputWidget *field(const QString &key) const { return tab()->control<NumberInputWidget>(key); }
  SwitchWidget *toggle(const QString &key) const { return tab()->control<SwitchWidget>(key); }
  // Calls the list's callback directly, without opening the list. A failed ASSERT leaves only this
  // helper; the calling test goes on.
  void choose(const QString &key, int index) {
    ASSERT_NE(menu(key), nullptr) << key.toStdString();
    menu(key)->params().onChanged(index);
    flush();
  }
  // The value goes straight to the callback, past the widget's own input handling, so a limit seen
  // in the result was applied behind that callback.
  void enter(const QString &key, double value) {
    ASSERT_NE(field(key), nullptr) << key.toStdString();
    field(key)->params().onChanged(value);
    flush();
  }
  void tap(const QString &key) {
    ASSERT_NE(toggle(key), nullptr) << key.toStdString();
    toggle(key)->onTap();
    flush();
  }

  MobileLabelContentEditorController &controller;
  BarcodePropertiesPanel *panel = nullptr;
  nlohmann::ordered_json savedSeries;
  QStringList savedFamilies;
  bool startsFontLoad = true;
};

}  // namespace

TEST_F(TextTab, TheFixedEanUpcLayoutHasNoAlignmentOrPositionRows) {
  const struct {
    const char *type;
    bool fixed;
  } cases[] = {{"EAN8", true}, {"EAN13", true},    {"UPCA", true},     {"UPCE", true},
               {"ISBN", true}, {"CODE128", false}, {"CODABAR", false}, {"ITF14", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    add(QString::fromLatin1(c.type));
    // The panel is built once, after the first code exists. Later codes are added to the same
    // label and selected, and rebuild() makes the tab follow the new selection.
    if (!panel) {
      build();
    }
    panel->rebuild();
    flush();
    // Compares "row is missing" with the expected flag, so one line checks both directions: EAN8
    // must lack the row and CODE128 must have it.
    EXPECT_EQ(tab()->row(QStringLiteral("mobileLabelEditorTextAlign")) == nullptr, c.fixed);
    EXPECT_EQ(tab()->row(QStringLiteral("mobileBarcodeTextPosition")) == nullptr, c.fixed);
    EXPECT_NE(tab()->row(QStringLiteral("textReverse")), nullptr);
  }
}

TEST_F(TextTab, TheOffsetRowShowsOnlyWhileTheTextIsShown) {
  MobileShape &code = add(QStringLiteral("CODE128"));
  build();
  ASSERT_NE(field(QStringLiteral("hrtVerticalOffset")), nullptr);
  enter(QStringLiteral("hrtVerticalOffset"), -1.5);
  EXPECT_DOUBLE_EQ(code.barcodeTextDistance, -1.5);
  EXPECT_TRUE(field(QStringLiteral("hrtVerticalOffset"))->params().allowNegative);
  // A new code starts with its text shown, so the first tap hides it. The offset row is then taken
  // out altogether, not just disabled, and the second tap brings it back.
  tap(QStringLiteral("showReadableText"));
  EXPECT_FALSE(code.showHumanReadableText);
  EXPECT_EQ(tab()->row(QStringLiteral("hrtVerticalOffset")), nullptr);
  tap(QStringLiteral("showReadableText"));
  EXPECT_NE(tab()->row(QStringLiteral("hrtVerticalOffset")), nullptr);
}

TEST_F(TextTab, TheFontSizeIsShownAsPointsAndStoredAsMillimetres) {
  MobileShape &code = add(QStringLiteral("CODE128"));
  build();
  const struct {
    double typed;
    double shown;
  } cases[] = {{0, 1}, {300, 300}, {400, 300}, {16, 16}, {std::nan(""), 1}};
  // Sizes are held to 1 to 300 points: 0 becomes 1 and 400 becomes 300, stored as 300 / 7.1154 =
  // 42.16 mm. NaN compares false with both bounds, so it needs a case of its own; it ends at 1.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    enter(QStringLiteral("fontSize"), c.typed);
    EXPECT_NEAR(code.barcodeFontSize, c.shown / kBarcodeTextPointsPerMm, 1e-9);
    // The shown value has been through millimetres and back, hence a tolerance instead of an exact
    // match.
    EXPECT_NEAR(field(QStringLiteral("fontSize"))->params().value, c.shown, 1e-9);
  }
  EXPECT_EQ(field(QStringLiteral("fontSize"))->params().max, 300);
}

TEST_F(TextTab, TheSizeHintWarnsBelowTwoDotsAndOtherwiseShowsThePrintedHeight) {
  bool warns = false;
  // 16 points are 2.2486 mm, and 2.2486 × 203 / 25.4 = 17.97, rounded to 18.0 dots. One point is
  // 0.14 mm or about 1.1 dots, under the limit of two.
  EXPECT_EQ(BarcodeTextTab::sizeHintText(203, 16, &warns), QStringLiteral("2.25 mm · 18.0 dots"));
  EXPECT_FALSE(warns);
  BarcodeTextTab::sizeHintText(203, 1, &warns);
  EXPECT_TRUE(warns);

  add(QStringLiteral("CODE128"));
  build();
  enter(QStringLiteral("fontSize"), 1);
  EXPECT_TRUE(tab()->hintWarns());
  EXPECT_EQ(tab()->fontSizeHint()->text(),
            QStringLiteral("Below 2 printer dots; it may be unreadable (printing is still allowed)"));
  EXPECT_NE(tab()->findChild<QLabel *>(QStringLiteral("barcodeFontSizeWarningIcon")), nullptr);
  saveScreen(QStringLiteral("barcode_text_tab_warning"));
  enter(QStringLiteral("fontSize"), 16);
  EXPECT_FALSE(tab()->hintWarns());
  EXPECT_EQ(tab()->fontSizeHint()->text(), QStringLiteral("2.25 mm · 18.0 dots"));
  saveScreen(QStringLiteral("barcode_text_tab_metrics"));
  // The unit changes while the tab is open, so the row's label has to follow without a new panel.
  EditorUnitPreference::instance().setUnit(EditorUnit::inch);
  flush();
  EXPECT_TRUE(tab()
                  ->row(QStringLiteral("hrtVerticalOffset"))
                  ->findChild<QLabel *>()
                  ->text()
                  .contains(QStringLiteral("(in)")));
  saveScreen(QStringLiteral("barcode_text_tab_inch"));
}

TEST_F(TextTab, TheFontMenuFollowsTheFontStore) {
  MobileShape &code = add(QStringLiteral("CODE128"));
  build();
  const QString systemFont = QStringLiteral("System font");  // stored as "系统字体" in every language
  EXPECT_EQ(menu(QStringLiteral("font"))->items(),
            (QStringList{systemFont, QStringLiteral("Alpha"), QStringLiteral("Beta")}));
  // Entry 0 is the system font, which a new code uses; the store's families follow in their order,
  // from index 1.
  EXPECT_EQ(menu(QStringLiteral("font"))->selectedIndex(), 0);
  // A font listed later (as an import does) shows after the store tells; a name that
  // differs only in case is listed once.
  fonts().fontFamilies << QStringLiteral("Gamma") << QStringLiteral("alpha");
  // Changing the list announces nothing by itself; the menu reads it again on this signal.
  emit LabelEditorController::instance().settingsManager()->fontsChanged();
  flush();
  EXPECT_EQ(
      menu(QStringLiteral("font"))->items(),
      (QStringList{systemFont, QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
  // Index 3 is Gamma, after the system font, Alpha and Beta. The shape keeps the family's name and
  // not its index, so a list that grows doesn't change the font of a code.
  choose(QStringLiteral("font"), 3);
  EXPECT_EQ(code.barcodeFontFamily, QStringLiteral("Gamma"));
  EXPECT_EQ(menu(QStringLiteral("font"))->selectedIndex(), 3);
  choose(QStringLiteral("font"), 0);
  EXPECT_EQ(code.barcodeFontFamily, QStringLiteral("系统字体")) << "the stored name stays";
}

// Under Czech the system font's entry is Czech, not the stored Chinese name.
TEST_F(TextTab, TheSystemFontIsNamedInTheInterfaceLanguage) {
  auto &localization = core::ServiceLocator::instance().put<Localization>(
      std::make_unique<i18n::AppLocalization>(QLocale(QLocale::Czech)));
  // The language change is asynchronous and has to finish before the panel is built, because the
  // menu's texts are made then.
  QCoro::waitFor(static_cast<i18n::AppLocalization &>(localization).setLanguage(2));
  add(QStringLiteral("CODE128"));
  build();
  EXPECT_EQ(menu(QStringLiteral("font"))->items().value(0), QStringLiteral("Systémové písmo"));
  // The service locator outlives the test, so the Czech texts would stay in force for the tests
  // after it.
  core::ServiceLocator::instance().remove<Localization>({}, /*force=*/true);
}

TEST_F(TextTab, AlignmentAndPositionRecordOneUndoStepOnlyWhenTheyChange) {
  MobileShape &code = add(QStringLiteral("CODE128"));
  build();
  // Counted after the code is added and the panel built, so that only the choices below can move
  // it.
  const std::size_t undo = controller.document().undoStack().size();
  choose(QStringLiteral("mobileLabelEditorTextAlign"), 1);  // centre, as it is
  choose(QStringLiteral("mobileBarcodeTextPosition"), 0);   // below, as it is
  EXPECT_EQ(controller.document().undoStack().size(), undo);
  choose(QStringLiteral("mobileLabelEditorTextAlign"), 2);
  choose(QStringLiteral("mobileBarcodeTextPosition"), 1);
  // Two real changes give two steps, one for each row; the two choices that matched the current
  // value gave none.
  EXPECT_EQ(controller.document().undoStack().size(), undo + 2);
  EXPECT_EQ(code.barcodeTextAlign, 2);
  EXPECT_EQ(code.barcodeTextPosition, 1);
  EXPECT_EQ(menu(QStringLiteral("mobileLabelEditorTextAlign"))->selectedIndex(), 2);
  tap(QStringLiteral("textReverse"));
  EXPECT_TRUE(code.barcodeTextReverse);
  EXPECT_TRUE(toggle(QStringLiteral("textReverse"))->value());
}

TEST_F(TextTab, WithoutABarcodeTheTabShowsItsMirrorsAndChangesNothing) {
  add(QStringLiteral("CODE128"));
  // The code stays on the label but is no longer selected, so a write that went to it by mistake
  // would show in the last check.
  controller.editing().setSelectedShapeIndex(-1);
  build();
  const std::size_t undo = controller.document().undoStack().size();
  choose(QStringLiteral("mobileLabelEditorTextAlign"), 0);
  enter(QStringLiteral("fontSize"), 20);
  // With nothing to write to, the tab still keeps the chosen values itself and shows them, while
  // the code's alignment remains at its initial 1.
  EXPECT_EQ(menu(QStringLiteral("mobileLabelEditorTextAlign"))->selectedIndex(), 0);
  EXPECT_EQ(field(QStringLiteral("fontSize"))->params().value, 20);
  EXPECT_FALSE(toggle(QStringLiteral("textReverse"))->value());
  EXPECT_EQ(controller.document().undoStack().size(), undo);
  EXPECT_EQ(controller.document().shapes()[0]->barcodeTextAlign, 1);
}
