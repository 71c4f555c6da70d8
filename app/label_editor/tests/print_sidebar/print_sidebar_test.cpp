// The print sidebar's printer list, its typed speed and darkness, and how it reads the
// printer's settings, offscreen on the test clock without a printer.
#include "effects_above.h"
#include "sidebar_sim_fixture.h"

#include "label_editor/editor/data_linker.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/printing/print_progress_row.h"
#include "label_editor/views/printing/printer_choices.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using nlohmann::ordered_json;

// Checks the printer list, the reading of darkness and speed, and the sidebar itself, mostly by
// tables of cases. The first two tests call plain functions on hand-made entries and JSON values.
// The fixture tests first prepare shared state (the connected list, the primary index, sometimes
// the global compatibility mode), then call open(), which shows the preview and moves the test
// clock on before returning its sidebar. Connected indexes and shown positions are different
// numbers here, because printers with equal texts share one entry.
PrinterEntry printer(const char *name, const char *ip, int usbport = 0) {
  return PrinterEntry(ordered_json{{"name", name}, {"IP", ip}, {"usbport", usbport}});
}

// texts and connectedIndex run in parallel: the entry at a position in one belongs to the same
// position in the other. Alpha, Alpha, Bravo gives two texts with the indexes 0 and 2, so choosing
// the second entry must reach connected printer 2.
TEST(PrinterChoices, TextsAreWholeAddressedAndListedOnceWithTheirOwnIndex) {
  struct Case {
    const char *name;
    QList<PrinterEntry> connected;
    QStringList texts;
    // For each shown text, the connected index of the first printer that has it.
    QList<int> indexes;
  };
  const Case cases[] = {
      {"a long name stays whole",
       {printer("ZT410-Warehouse-3", "10.0.0.5")},
       {"ZT410-Warehouse-3 (10.0.0.5)"},
       {0}},
      {"two printers alike in their first 10 characters stay apart",
       {printer("QV420-Printer-A", "10.0.0.9"), printer("QV420-Printer-B", "10.0.0.9")},
       {"QV420-Printer-A (10.0.0.9)", "QV420-Printer-B (10.0.0.9)"},
       {0, 1}},
      {"exactly 10 characters stay", {printer("ABCDEFGHIJ", "10.0.0.6")}, {"ABCDEFGHIJ (10.0.0.6)"}, {0}},
      {"a USB printer shows its port in three digits",
       {printer("Desk", "nothing", 7), printer("Desk", "nothing", 123)},
       {"Desk (USB007)", "Desk (USB123)"},
       {0, 1}},
      {"equal texts once, the next printer keeps its connected index",
       {printer("Alpha", "10.0.0.1"), printer("Alpha", "10.0.0.1"), printer("Bravo", "10.0.0.2")},
       {"Alpha (10.0.0.1)", "Bravo (10.0.0.2)"},
       {0, 2}},
      {"no printer", {}, {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const PrinterChoices choices = listPrinterChoices(c.connected);
    EXPECT_EQ(choices.texts, c.texts);
    EXPECT_EQ(choices.connectedIndex, c.indexes);
  }
  // Taken by its place in the table, the case with the two equal Alphas, so a case added or moved
  // above it changes what is looked up here.
  const PrinterChoices choices = listPrinterChoices(cases[4].connected);
  EXPECT_EQ(choices.positionOf(2), 1);
  EXPECT_EQ(choices.positionOf(1), -1);  // a dropped duplicate is not shown
  EXPECT_EQ(choices.positionOf(-1), -1);
  EXPECT_EQ(choices.connectedAt(1), 2);
  // Only positions 0 and 1 exist, so a position past the end answers -1, as an unknown index does
  // in positionOf.
  EXPECT_EQ(choices.connectedAt(2), -1);
}

TEST(PrintSidebarReading, DarknessAndSpeedFromThePrinter) {
  struct Case {
    ordered_json value;
    // Empty when the value cannot be read. Zero is a real darkness, so it could not stand for
    // that.
    std::optional<double> darkness;
    double speed;  // with the current speed 4
  };
  const Case cases[] = {
      {12, 12, 6},
      {"12", 12, 6},
      {" 7.5 ", 7.5, 6},
      {"2.3", 2.3, 3},
      {0, 0, 0.5},
      {"nan", std::nullopt, 4},
      {"inf", std::nullopt, 4},
      {"-inf", std::nullopt, 4},
      {"1e1", std::nullopt, 4},
      {"0x3", std::nullopt, 4},
      {"", std::nullopt, 4},
      {true, std::nullopt, 4},
      {nullptr, std::nullopt, 4},
  };
  for (const Case &c : cases) {
    // dump() keeps the quotes of a JSON string, so a failure tells the number 12 from the text
    // "12".
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(PrintSidebar::darknessFromPrinter(c.value), c.darkness);
    // The 4 passed in is the current speed, and it comes back unchanged when the value is
    // unreadable.
    EXPECT_EQ(PrintSidebar::speedFromPrinter(c.value, 4), c.speed);
  }
  // A NaN held as a number, which does not pass through text parsing as "nan" in the table does.
  // It stands apart because dump() would print it as null, like the last case.
  EXPECT_EQ(PrintSidebar::darknessFromPrinter(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

// The sidebar in its overlay with printers listed but none to talk to.
class PrintSidebarTest : public SidebarSimFixture {};

TEST_F(PrintSidebarTest, TheInitialEntryIsThePrimaryPrintersPositionInTheShortenedList) {
  pc->connectedPrinterList = {printer("Alpha", "10.0.0.1"), printer("Alpha", "10.0.0.1"),
                              printer("Bravo", "10.0.0.2")};
  // Connected index 2 is Bravo. The second Alpha is dropped from the list, so the field has to
  // select position 1.
  pc->addPrimary2ConnectedList(2);
  globals::compatibilityMode = true;  // nothing to read back from
  PrintSidebar &bar = open();
  EXPECT_EQ(bar.printerDropDown()->items(), QStringList({"Alpha (10.0.0.1)", "Bravo (10.0.0.2)"}));
  EXPECT_EQ(bar.printerDropDown()->options().initialSelectedIndex, 1);
  EXPECT_EQ(bar.printerDropDown()->shownText(), "Bravo (10.0.0.2)");

  // A primary that is a dropped duplicate is shown as no entry.
  closePreview();
  pc->addPrimary2ConnectedList(1);
  // closePreview() also runs the deferred deletes, so the earlier reference must not be used any
  // more and the new sidebar is taken from open().
  PrintSidebar &again = open();
  EXPECT_EQ(again.printerDropDown()->options().initialSelectedIndex, -1);
  EXPECT_EQ(again.printerDropDown()->shownText(), "Select Printer");
  globals::compatibilityMode = false;
}

// The connected list changes while the preview is open (a printer lost and linked again
// comes back at another place): the printer field lists what is connected now and keeps
// showing the connected printer, and its entry chooses that printer where it now stands.
TEST_F(PrintSidebarTest, ThePrinterFieldFollowsTheConnectedListAndKeepsThePrinter) {
  struct Case {
    const char *name;
    QList<PrinterEntry> atOpen;
    // An index into atOpen, not a position in the field. In the second case it names the dropped
    // Alpha, which is why the field shows no printer at first.
    int primaryAtOpen;
    QString shownAtOpen;
  };
  const Case cases[] = {
      {"the printer leaves and comes back second", {printer("Alpha", "10.0.0.1")}, 0, "Alpha (10.0.0.1)"},
      {"the printer was away when the preview opened",
       {printer("Alpha", "10.0.0.1"), printer("Alpha", "10.0.0.1")},
       1,
       "Select Printer"},
  };
  globals::compatibilityMode = true;  // nothing to read back from
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    pc->connectedPrinterList = c.atOpen;
    pc->addPrimary2ConnectedList(c.primaryAtOpen);
    PrintSidebar &bar = open();
    ASSERT_EQ(bar.printerDropDown()->shownText(), c.shownAtOpen);

    // The empty list comes first so that the printer is really gone before it returns behind
    // Bravo; going straight to the new list would only test a reordering.
    pc->update_connectedPrinterList({});
    pc->update_connectedPrinterList({printer("Bravo", "10.0.0.2"), printer("Alpha", "10.0.0.1")});
    // The index counts in the list just set, so this has to follow the update. No events are run
    // before the checks: the field must have followed by the time these calls return.
    pc->addPrimary2ConnectedList(1);
    EXPECT_EQ(bar.printerDropDown()->items(), QStringList({"Bravo (10.0.0.2)", "Alpha (10.0.0.1)"}));
    EXPECT_EQ(bar.printerDropDown()->shownText(), "Alpha (10.0.0.1)");
    EXPECT_EQ(bar.printerDropDown()->options().initialSelectedIndex, 1);
    EXPECT_EQ(bar.currentPrinterList().connectedAt(1), 1);
    closePreview();
  }
  globals::compatibilityMode = false;
}

// No primary is chosen here, so index 0 can only come from opening the preview.
TEST_F(PrintSidebarTest, WithoutAPrimaryTheFirstPrinterBecomesIt) {
  pc->connectedPrinterList = {printer("Alpha", "10.0.0.1"), printer("Bravo", "10.0.0.2")};
  globals::compatibilityMode = true;
  PrintSidebar &bar = open();
  EXPECT_EQ(pc->getMainPrinterIndex(), 0);
  EXPECT_EQ(bar.printerDropDown()->shownText(), "Alpha (10.0.0.1)");
  globals::compatibilityMode = false;
}

TEST_F(PrintSidebarTest, TypedSpeedAndDarkness) {
  PrintSidebar &bar = open();
  PrintAndPreviewController &preview = *editor.printAndPreview();
  // The starting speed matters: the first committed text below has to change it for its check to
  // mean anything.
  ASSERT_EQ(preview.printSpeedController->text(), "4");

  // The speed field's filter refuses what is no speed in the making.
  const auto &speedFilters = *bar.speedDropDown()->options().inputFormatters;
  const auto &darknessFilters = *bar.darknessDropDown()->options().inputFormatters;
  struct Filtered {
    const std::vector<ui_widgets::TextFilter> *filters;
    const char *next;
    // The filter's answer when the field was empty before. An empty text therefore means that the
    // edit was refused.
    const char *kept;
  };
  for (const Filtered &f : {Filtered{&speedFilters, "7", ""}, Filtered{&speedFilters, "0.5", "0.5"},
                            Filtered{&speedFilters, "6", "6"}, Filtered{&speedFilters, "0.55", ""},
                            Filtered{&darknessFilters, "12.5", "12.5"}, Filtered{&darknessFilters, "31", ""},
                            Filtered{&darknessFilters, "12.55", ""}}) {
    SCOPED_TRACE(f.next);
    // Only the first filter of each list is run, with the old text and then the new one. Speed
    // takes 6 but not 7, darkness takes 12.5 but not 31, and both refuse a second decimal.
    EXPECT_EQ(f.filters->front()(QString(), QString::fromLatin1(f.next)), f.kept);
  }

  // Committed texts: a number goes through the setter, anything else restores the
  // current value; the closed field shows the result after the frame.
  struct Commit {
    LabelEditorDropDown *dropDown;
    ui_widgets::TextModel *field;
    const char *typed;
    const char *shown;
  };
  // The rows build on one another. 2.5 is committed as speed 3, so the empty text after it must
  // bring back 3 and not the 4 from the start; darkness does the same with 12.5.
  for (const Commit &c : {Commit{bar.speedDropDown(), preview.printSpeedController, "2.5", "3"},
                          Commit{bar.speedDropDown(), preview.printSpeedController, "", "3"},
                          Commit{bar.darknessDropDown(), preview.printDensityController, "12.5", "12.5"},
                          Commit{bar.darknessDropDown(), preview.printDensityController, "", "12.5"}}) {
    SCOPED_TRACE(c.typed);
    c.field->setText(QString::fromLatin1(c.typed));
    // Called by hand because setText only places the text and no key is pressed. The field has to
    // hold the corrected text as soon as this returns.
    c.dropDown->options().onTextControllerChange(QString::fromLatin1(c.typed));
    EXPECT_EQ(c.field->text(), c.shown);
    settle(5);
    // Only the start is compared, since the closed field may add a unit, as in "4 ips".
    EXPECT_TRUE(c.dropDown->shownText().startsWith(QString::fromLatin1(c.shown)));
  }
  EXPECT_EQ(preview.printSpeed(), 3);
  EXPECT_EQ(preview.printDensity(), 12.5);
}

TEST_F(PrintSidebarTest, TheRecordNavigatorOnlyForSpreadsheetData) {
  struct Case {
    const char *name;
    // A function rather than a link, so that each round builds a fresh one that no earlier round
    // has attached to a text.
    std::function<std::shared_ptr<LinkInformation>()> link;
    bool shown;
  };
  const Case cases[] = {
      {"a spreadsheet link", [] { return std::make_shared<ExcelLinkInformation>(); }, true},
      {"a shared variable wrapping one",
       [] {
         auto shared = std::make_shared<SharedVariableLinkInformation>();
         shared->updateSharedVariableName(QStringLiteral("rows"));
         shared->setInternalLinkerInformation(std::make_shared<ExcelLinkInformation>());
         return std::static_pointer_cast<LinkInformation>(shared);
       },
       true},
      {"a spreadsheet link switched off",
       [] {
         auto link = std::make_shared<ExcelLinkInformation>();
         link->setIsLinked(false);
         return std::static_pointer_cast<LinkInformation>(link);
       },
       false},
      {"a shared variable wrapping a constant",
       [] {
         auto shared = std::make_shared<SharedVariableLinkInformation>();
         shared->updateSharedVariableName(QStringLiteral("fixed"));
         return std::static_pointer_cast<LinkInformation>(shared);
       },
       false},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto text = std::make_shared<TextWidgetController>(&editor, QStringLiteral("t%1").arg(++n));
    editor.addLabelItem(text, text->returnCopyValues());
    // The new text already carries a link. It is taken out so that the case's own link decides
    // whether the navigator appears.
    text->removeLinkFromList(text->dataLinkers().front().get());
    std::shared_ptr<LinkInformation> link = c.link();
    link->setDataLinker(editor.dataLinker());
    editor.dataLinker()->addLinker(text.get(), link);
    PrintSidebar &bar = open();
    EXPECT_EQ(bar.recordNavigator() != nullptr, c.shown);
    closePreview();
    // Without this the spreadsheet links of the first two rounds would still be in the editor, and
    // the navigator would also show in the rounds that expect none.
    editor.removeAWidget(text.get());
  }
}

TEST_F(PrintSidebarTest, TheRowsAndTheirTexts) {
  PrintSidebar &bar = open();
  EXPECT_EQ(PrintSidebar::getPrintModeList(), QStringList({"Direct thermal", "Thermal transfer"}));
  EXPECT_EQ(PrintSidebar::getLabelTypeList(), QStringList({"Non-continuous", "Continuous"}));
  EXPECT_EQ(bar.speedDropDown()->items(), QStringList({"0.5", "1", "2", "3", "4", "5", "6"}));
  // Stops the test on a wrong size, because first() and last() must not be called on an empty
  // list.
  ASSERT_EQ(bar.darknessDropDown()->items().size(), 21);
  EXPECT_EQ(bar.darknessDropDown()->items().first(), "0");
  EXPECT_EQ(bar.darknessDropDown()->items().last(), "20");
  // The list holds the bare "4"; the unit appears only in the closed field.
  EXPECT_EQ(bar.speedDropDown()->shownText(), "4 ips");
  EXPECT_EQ(bar.printButton()->label(), "Print");
  EXPECT_EQ(bar.cancelButton()->label(), "Cancel");
  EXPECT_TRUE(bar.title()->closeEnabled());
  // No spreadsheet data: no record navigator.
  EXPECT_EQ(bar.recordNavigator(), nullptr);
  EXPECT_EQ(PrintSidebar::sendFailureText(3, 9), "Sending failed, please check the connection (3 / 9)");
}

TEST_F(PrintSidebarTest, TheProgressCountFollowsTheRowsFontFromItsGlyphs) {
  PrintSidebar &bar = open();
  PrintProgressRow *row = bar.progressRow();
  ASSERT_NE(row, nullptr);
  // The row's font as the sidebar's style leaves it, at the count's own size: counts
  // are drawn from the looked-up glyphs, not laid out per label.
  QFont expected = row->font();
  expected.setPixelSize(12);
  EXPECT_EQ(row->countText().font(), expected);
  EXPECT_TRUE(row->countText().drawsFromGlyphs());
  // A new font for the row is the one its count is drawn in.
  QFont serif(QStringLiteral("DejaVu Serif"));
  // This font carries no pixel size, so the 12 checked below must come from the row applying the
  // count's own size again.
  row->setFont(serif);
  serif.setPixelSize(12);
  // Family and size are compared instead of the whole font, because Qt fills in a widget's unset
  // font attributes from its parent.
  EXPECT_EQ(row->countText().font().family(), serif.family());
  EXPECT_EQ(row->countText().font().pixelSize(), 12);
}

TEST_F(PrintSidebarTest, TheProgressBarIsCopiedFromItsTracksOverTheSidebar) {
  PrintSidebar &bar = open();
  PrintProgressRow *row = bar.progressRow();
  ASSERT_NE(row, nullptr);
  // The sidebar's opaque background under the row: the bar need not be drawn per label.
  row->grab();
  // Tells of the latest draw only, so the grab, which paints the row at once, has to come before
  // it.
  EXPECT_TRUE(row->barTrack().lastDrawCopied());
}

TEST_F(PrintSidebarTest, OnceShownNothingAboveTheProgressRowHoldsAnEffect) {
  PrintSidebar &bar = open();
  // open() has moved the clock by more than 600 ms by now, so what is checked is the settled
  // sidebar and not its opening.
  expectNoEffectAbove(bar.progressRow());
}

}  // namespace
