// The typed entries of the linear sections: what each filter keeps while typing, and
// what a submitted or left entry hands the code.
#include "label_editor/elements/one_dimensional/ean_upc.h"
#include "label_editor/elements/one_dimensional/itf14.h"
#include "label_editor/views/sidebar/barcode1d_sections.h"
#include "label_editor/views/sidebar/barcode_dimension_row.h"
#include "label_editor/views/sidebar/pattern_entry_filter.h"
#include "linear_panels_fixture.h"

#include <QLineEdit>

namespace linear_panel_entries_test {

class LinearPanelEntriesTest : public linear_panels::LinearPanelsTest {
 protected:
  Barcode1DController *code = nullptr;
  Barcode1DPanel *section = nullptr;

  void showSection(LabelWidgetType kind) {
    code = addCode(kind);
    section = mount(new Barcode1DPanel(code));
  }

  LabelEditorDropDown *listOf(const QString &name) const {
    if (auto *row = section->rowAs<BarcodeDimensionRow>(name))
      return row->dropDown();
    return section->rowAs<LabelEditorDropDown>(name);
  }

  // Opens the list, empties its entry and types keys into it, one at a time; the entry's
  // text after them.
  QLineEdit *typeInto(const QString &list, const QString &keys) {
    LabelEditorDropDownHelper *helper = open(listOf(list));
    EXPECT_NE(helper, nullptr);
    if (!helper)
      return nullptr;
    QLineEdit *field = helper->freeValueField();
    EXPECT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, keys);
    return field;
  }

  // Moves the focus to another field of the window: the entry is left.
  void leaveEntry() {
    auto *elsewhere = new QLineEdit(window.get());
    elsewhere->show();
    elsewhere->setFocus();
    settle();
  }

  void submit(QLineEdit *field) {
    QTest::keyClick(field, Qt::Key_Return);
    closeLists();
  }
};

// Each entry keeps a text that matches its rule; an edit that breaks it leaves the
// entry empty.
TEST_F(LinearPanelEntriesTest, TheFiltersKeepOrEmptyTheEntry) {
  const QString dimension = BarcodeDimensionRow::kOneToThirtyFilter;
  const QString guard = QString::fromLatin1(barcode1d_sections::kGuardBarFilter);
  const QString border = QString::fromLatin1(barcode1d_sections::kBorderWidthFilter);
  struct Case {
    QString pattern;
    const char *typed;
    const char *kept;
  };
  const Case cases[] = {
      {dimension, "30", "30"}, {dimension, "301", ""},    {dimension, "31", ""},     {dimension, "a", ""},
      {dimension, "0", ""},    {dimension, "9", "9"},     {guard, "12.5", "12.5"},   {guard, "7.25", "7.25"},
      {guard, "20.5", ""},     {guard, "20.00", "20.00"}, {guard, "19.99", "19.99"}, {guard, "7.255", ""},
      {guard, "21", ""},       {guard, "-1", "1"},        {border, "17", ""},        {border, "16", "16"},
      {border, "9", "9"},      {border, "1a", ""},
  };
  for (const Case &c : cases) {
    const ui_widgets::TextFilter filter = label_editor::emptyUnlessMatches(c.pattern);
    // Key by key, as the entry sees them.
    QString text;
    for (const QChar key : QString::fromLatin1(c.typed))
      text = filter(text, text + key);
    EXPECT_EQ(text, QString::fromLatin1(c.kept)) << c.pattern.toStdString() << " " << c.typed;
  }
}

// Typed module sizes: 30 with Enter sets 30; a third digit empties the entry; an empty
// entry changes nothing; leaving the entry submits it too.
TEST_F(LinearPanelEntriesTest, ATypedModuleSizeTakesEffectWhenSubmitted) {
  showSection(LabelWidgetType::code128);
  QLineEdit *field = typeInto("dimension", "30");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "30");
  EXPECT_EQ(code->xDimension(), 3) << "typing alone changes nothing";
  QTest::keyClicks(field, "1");
  EXPECT_EQ(field->text(), "");
  QTest::keyClicks(field, "30");
  submit(field);
  EXPECT_EQ(code->xDimension(), 30);
  EXPECT_EQ(listOf("dimension")->shownText(), "Dimension(X)   30");

  const qsizetype steps = undoCount();
  field = typeInto("dimension", "");
  submit(field);
  EXPECT_EQ(code->xDimension(), 30);
  EXPECT_EQ(undoCount(), steps);

  typeInto("dimension", "4");
  leaveEntry();
  EXPECT_EQ(code->xDimension(), 4);
}

// A size that would push the code out of the design area is refused; the entry shows
// the size the code kept.
TEST_F(LinearPanelEntriesTest, ARefusedModuleSizeShowsTheKeptSizeAgain) {
  const double right = canvas_units::designAreaSize;
  code = qobject_cast<Barcode1DController *>(
      add(LabelWidgetType::code128, QStringLiteral("edge"), right - 200, 1000, 150, 80));
  ASSERT_NE(code, nullptr);
  section = mount(new Barcode1DPanel(code));
  const int kept = code->xDimension();
  QLineEdit *field = typeInto("dimension", "30");
  submit(field);
  EXPECT_EQ(code->xDimension(), kept);
  EXPECT_EQ(code->xDimensionController()->text(), QString::number(kept));
  EXPECT_EQ(listOf("dimension")->shownText(), "Dimension(X)   " + QString::number(kept));
}

// Typed guard bar descents go in as read, unclamped by the panel; a typed border width
// is clamped to 0..16.
TEST_F(LinearPanelEntriesTest, TypedGuardBarsAndBorderWidths) {
  showSection(LabelWidgetType::ean13);
  auto *ean = qobject_cast<EanUpcController *>(code);
  ASSERT_NE(ean, nullptr);
  QLineEdit *field = typeInto("guardBarHeight", "7.25");
  EXPECT_EQ(field->text(), "7.25");
  submit(field);
  EXPECT_EQ(ean->guardBarHeight(), 7.25);
  EXPECT_EQ(listOf("guardBarHeight")->shownText(), "Guard Bar Descent:   7.25");
  field = typeInto("guardBarHeight", "20.5");
  EXPECT_EQ(field->text(), "");
  submit(field);
  EXPECT_EQ(ean->guardBarHeight(), 7.25) << "the emptied entry changes nothing";

  showSection(LabelWidgetType::itf14);
  auto *itf = qobject_cast<CodeItf14Controller *>(code);
  ASSERT_NE(itf, nullptr);
  field = typeInto("borderWidth", "17");
  EXPECT_EQ(field->text(), "");
  typeInto("borderWidth", "9");
  leaveEntry();
  EXPECT_EQ(itf->borderWidth(), 9);

  // What the submit steps do with texts the filters never let through.
  struct Case {
    const char *typed;
    int width;
  };
  for (const Case c : {Case{"40", 16}, Case{" 12 ", 12}, Case{"", 12}, Case{"x", 12}, Case{"1e1", 12}}) {
    barcode1d_sections::submitBorderWidth(*itf, QString::fromLatin1(c.typed));
    EXPECT_EQ(itf->borderWidth(), c.width) << c.typed;
  }
  barcode1d_sections::submitGuardBarHeight(*ean, QStringLiteral("nan"));
  EXPECT_EQ(ean->guardBarHeight(), 7.25);
  barcode1d_sections::submitGuardBarHeight(*ean, QStringLiteral("25"));
  EXPECT_EQ(ean->guardBarHeight(), 25.0) << "the descent is not clamped";
}

}  // namespace linear_panel_entries_test
