// The toolbar's barcode insert operations, the barcode controllers made for a kind
// swap, and the editor-wide lists.
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/utils/barcode_editor.h"
#include "label_editor/utils/const/const_editor.h"
#include "support/test_elements.h"

#include "core/manual_clock.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"

#include <gtest/gtest.h>

#include <QObject>

#include <optional>

namespace barcode_menus_test {

// Gives each test a fresh editor that runs on a clock moved by hand. The order of the members
// matters: the clock exists before it is put in force, and both it and the interface language are
// set before the editor is created. Destruction runs the other way, so the editor goes while they
// are still in place.
class BarcodeMenusTest : public ::testing::Test {
 protected:
  WidgetManager *registry() { return scoped.editor().widgetManager(); }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  ScopedInterfaceLanguage english{false};
  ScopedLabelEditor scoped;
};

// One menu index and what inserting it must add. An index outside the menu has no kind and must
// leave the label empty.
struct MenuCase {
  int index;
  // The kind inserted; none: nothing.
  std::optional<LabelWidgetType> kind;
};

// Runs one insert function through its cases and checks the element on the label, its registration
// and its undo step. It returns void because the ASSERT macros need that; a failed one ends the
// helper, so the cases after it do not run.
void expectInsertions(void (*insert)(int), const std::vector<MenuCase> &cases, core::ManualClock &clock,
                      LabelEditorController &editor) {
  for (const MenuCase &c : cases) {
    SCOPED_TRACE(c.index);
    // Each case starts from an empty label and, as the undo check below relies on, an empty undo
    // list. Without this the counts would add up from case to case.
    editor.clearLabelItems();
    insert(c.index);
    const auto &items = editor.widgetManager()->labelItemsDisplay;
    if (!c.kind) {
      EXPECT_TRUE(items.empty());
      continue;
    }
    ASSERT_EQ(items.size(), 1);
    WidgetSpecificController *element = items[0].get();
    EXPECT_EQ(element->labelWidgetType().index(), c.kind->index());
    // A uuid in plain text has 32 hex digits and 4 hyphens, so 36 characters without braces.
    EXPECT_EQ(element->uuid().size(), 36);
    // The registry must find the very object that the display list holds, not an equal one.
    EXPECT_EQ(editor.widgetManager()->element(element->uuid()), element);
    // The insertion is recorded once the new element has taken the focus.
    EXPECT_EQ(editor.undoRedoController()->undoList().size(), 0);
    // Time stands still until this call, which is why the undo list can be seen empty just before
    // and holding one step just after.
    clock.advance(50);
    ASSERT_EQ(editor.undoRedoController()->undoList().size(), 1);
    EXPECT_EQ(editor.undoRedoController()->undoList()[0].data.at("type"), "addition");
  }
}

// The menu's texts and the insert function are tied together by index alone, so both orders are
// pinned here. Entry 9, "Codebar", must give codabar and entry 10, "Code 25", matrix25; 11 and -1
// lie just outside the list and insert nothing.
TEST_F(BarcodeMenusTest, TheLinearMenuInsertsItsKindByIndex) {
  EXPECT_EQ(const_editor::linearBarcodeMenu(),
            QStringList({"Code 128", "Code 39", "Code 93", "Interleaved 2 of 5", "ITF-14", "EAN8", "EAN13",
                         "UPCA", "UPCE", "Codebar", "Code 25"}));
  expectInsertions(const_editor::generateBarcode,
                   {{0, LabelWidgetType::code128},
                    {1, LabelWidgetType::code39},
                    {2, LabelWidgetType::code93},
                    {3, LabelWidgetType::itf},
                    {4, LabelWidgetType::itf14},
                    {5, LabelWidgetType::ean8},
                    {6, LabelWidgetType::ean13},
                    {7, LabelWidgetType::upca},
                    {8, LabelWidgetType::upce},
                    {9, LabelWidgetType::codabar},
                    {10, LabelWidgetType::matrix25},
                    {11, std::nullopt},
                    {-1, std::nullopt}},
                   clock, scoped.editor());
}

// The same check for the four 2D kinds, with 4 and -1 as the indexes just outside the menu.
TEST_F(BarcodeMenusTest, TheTwoDimensionalMenuInsertsItsKindByIndex) {
  EXPECT_EQ(const_editor::twoDBarcodeMenu(),
            QStringList({"QR Code", "PDF 417", "Data Matrix", "Hanxin Code"}));
  expectInsertions(const_editor::generate2DBarcode,
                   {{0, LabelWidgetType::qrCode},
                    {1, LabelWidgetType::pdf417},
                    {2, LabelWidgetType::dataMatrix},
                    {3, LabelWidgetType::hanxinCode},
                    {4, std::nullopt},
                    {-1, std::nullopt}},
                   clock, scoped.editor());
}

// Names must match exactly: a missing blank ("Code128") or a small letter ("code 128") gives no
// controller, and neither does the name of a 2D kind. "ISBN" is accepted although the linear menu
// does not list it.
TEST_F(BarcodeMenusTest, LinearControllersByNameAreNotAdded) {
  const std::pair<const char *, std::optional<LabelWidgetType>> cases[] = {
      {"ISBN", LabelWidgetType::isbn},
      {"Codebar", LabelWidgetType::codabar},
      {"Code 25", LabelWidgetType::matrix25},
      {"Code128", std::nullopt},
      {"code 128", std::nullopt},
      {"", std::nullopt},
      {"QR Code", std::nullopt},
  };
  for (const auto &[name, kind] : cases) {
    SCOPED_TRACE(name);
    const auto made = const_editor::_create1DController(QString::fromUtf8(name));
    ASSERT_EQ(bool(made), kind.has_value());
    if (made) {
      EXPECT_EQ(made->labelWidgetType().index(), kind->index());
      EXPECT_EQ(made->uuid().size(), 36);
    }
  }
  // The controllers made above were held by the loop alone; none may have reached the label.
  EXPECT_TRUE(registry()->labelItemsDisplay.empty());
}

// A kind swap gets a controller for the 16 barcode kinds only.
TEST_F(BarcodeMenusTest, BarcodeControllersOnlyForBarcodeKinds) {
  // Walks through all kinds, so a kind added later is covered by its own linear and 2D flags
  // without a change here.
  for (LabelWidgetType kind : LabelWidgetType::values()) {
    SCOPED_TRACE(kind.widgetType().toStdString());
    const auto made =
        BarcodeManager::createBarcodeController(kind, &scoped.editor(), QStringLiteral("swap-1"));
    if (!kind.isLinearCode() && !kind.isTwoDCode()) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->labelWidgetType().index(), kind.index());
    // The uuid is taken over as given, where the creation by name above makes its own.
    EXPECT_EQ(made->uuid(), "swap-1");
  }
  EXPECT_TRUE(registry()->labelItemsDisplay.empty());
}

// Reads the target through a new call each time, so it also shows that the function hands out one
// lasting key.
TEST(ConstEditorTest, AnchorsFollowTheirButton) {
  auto button = std::make_unique<QObject>();
  const_editor::barcodeKey().attach(button.get());
  EXPECT_EQ(const_editor::barcodeKey().target(), button.get());
  // Attaching one key must not touch the other.
  EXPECT_EQ(const_editor::qrCodeKey().target(), nullptr);
  // The key outlives the button, so its target has to turn null when the button is destroyed and
  // not be left dangling.
  button.reset();
  EXPECT_EQ(const_editor::barcodeKey().target(), nullptr);
  const auto &frame = const_editor::textBoxDecoration();
  EXPECT_EQ(frame.borderWidth, 1);
  EXPECT_EQ(frame.cornerRadius, 2);
  EXPECT_EQ(frame.borderColor, QColor(0x9E, 0x9E, 0x9E));
}

// Earlier tests (the data-link panels) have built the translated lists already: start
// from none, and leave none built in this test's language for the tests after.
struct FreshTranslatedLists {
  FreshTranslatedLists() { const_editor::resetTranslatedListsForTest(); }
  ~FreshTranslatedLists() { const_editor::resetTranslatedListsForTest(); }
};

// The translated lists keep the language of their first use.
TEST(ConstEditorTest, TranslatedListsKeepTheLanguageOfTheirFirstUse) {
  // Declared first, so its destructor runs last and clears the lists after everything else in the
  // test is done.
  FreshTranslatedLists fresh;
  struct ListCase {
    const QStringList &(*list)();
    QStringList keys;
  };
  const ListCase cases[] = {
      {const_editor::textAlignment, {"textAlignLeft", "textAlignCenter", "textAlignRight"}},
      {const_editor::dataLinkerType,
       {"pleaseSelectADataType", "excel", "serial", "dataTime", "inputVariable", "constData",
        "sharedVariable"}},
      {const_editor::serialType, {"number", "letter", "numberAndLetter", "hex", "userDefinedSequence"}},
      {const_editor::stepMode, {"increment", "decrement"}},
      {const_editor::serialAction, {"printANewLabel"}},
  };
  ScopedInterfaceLanguage restoreFlag(false);
  // A translator of its own for the expected texts. It does not go through the service locator, so
  // it still gives Chinese after the registered one is removed.
  const i18n::AppLocalization chinese{QLocale(QStringLiteral("zh"))};
  auto texts = [](const QStringList &keys, auto translate) {
    QStringList out;
    for (const QString &key : keys)
      out << translate(key);
    return out;
  };
  // Must be registered before the first call of a list, since that call fixes the language.
  core::ServiceLocator::instance().put<Localization>(
      std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("zh"))));
  // Holds copies, so a list that is rebuilt later cannot change what was first returned.
  std::vector<QStringList> first;
  for (const ListCase &c : cases)
    first.push_back(c.list());
  // From here on i18n::tr gives English, which sets the stage for the second reading of the lists.
  core::ServiceLocator::instance().remove<Localization>();

  for (size_t i = 0; i < std::size(cases); ++i) {
    const ListCase &c = cases[i];
    SCOPED_TRACE(c.keys.first().toStdString());
    const QStringList zh = texts(c.keys, [&](const QString &key) { return chinese.translate(key); });
    const QStringList en = texts(c.keys, [](const QString &key) { return i18n::tr(key); });
    EXPECT_EQ(first[i], zh);
    // Guards the check that follows: if both languages gave equal texts, an unchanged list would
    // prove nothing.
    EXPECT_NE(zh, en);
    // English is in force now; the list stays as first built.
    EXPECT_EQ(c.list(), zh);
  }
  EXPECT_EQ(i18n::tr(QStringLiteral("increment")), "Increments");
  // Index 3 is the step mode list, whose first key is "increment". The literals here tie the test
  // to real texts, apart from the translator that supplied the expected ones.
  EXPECT_EQ(first[3].first(), QStringLiteral("递增"));
}

}  // namespace barcode_menus_test
