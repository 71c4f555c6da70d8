/*
 * Drives the printed-label card inside a shown general page and checks its mode list, its mode
 * check and the keys that edits leave in globals::setProperty. Tests act on the card or the
 * controller, call settle() so that pending work runs, and then read the controller, the collected
 * tips and the widgets. Widgets are looked up by object name at the moment of use, because changes
 * can rebuild the card. The mode list comes from a static function, so its test needs no fixture.
 */
#include "support/pages_support.h"

#include "settings_pages/general_page/general_page.h"
#include "settings_pages/general_page/printed_label_handling.h"

#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/plain_text.h"
#include "testing/task_wait.h"

#include <QLineEdit>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;
using settings_pages::PrintedLabelHandling;

class PrintedLabelCardTest : public pages_test::PagesTest {
 protected:
  settings_pages::GeneralPage *page = show(new settings_pages::GeneralPage);
  PrintedLabelHandling *labelCard() { return page->card<PrintedLabelHandling>(); }

  // Runs the asynchronous mode check to its end: settle() lets it finish, and take() needs it
  // finished. The check is an EXPECT because ASSERT macros work only in functions that return
  // void.
  bool check(int mode) {
    RunningTask<bool> checking(PrintedLabelHandling::checkMode(mode));
    settle();
    EXPECT_TRUE(checking.done());
    return checking.take();
  }
  // Gives null when the card has no such editor, which tests use as "not shown". Call it again
  // after a change instead of keeping the pointer, since a rebuild can replace the field.
  QLineEdit *field(const char *name) {
    auto *editor = labelCard()->findChild<ui_widgets::EditorTextNew *>(QString::fromLatin1(name));
    return editor ? editor->field() : nullptr;
  }
  QWidget *named(const char *name) { return labelCard()->findChild<QWidget *>(QString::fromLatin1(name)); }
  // Sets the mode on the controller instead of going through onChange, so a test need not describe
  // a cutter or peeler first.
  void showMode(int mode) {
    controller->update_show_PrintedLabelHandling(mode, true);
    settle();
  }
};

QStringList modeKeys(const QList<PrintedLabelHandling::ModeEntry> &entries) {
  QStringList keys;
  for (const auto &entry : entries) {
    keys << QString::fromLatin1(entry.key);
  }
  return keys;
}

TEST(PrintedLabelModes, PeelOffUnlessSeriesEightOrNineRollbackOnlyForQvModels) {
  struct Case {
    bool series8Or9;
    const char *model;
    QStringList keys;
  };
  const QStringList base{QStringLiteral("DEF_LANG_STANDARD_MODE"), QStringLiteral("DEF_LANG_TEAR_OFF_MODE"),
                         QStringLiteral("DEF_LANG_CUTTING_MODE")};
  // The two inputs act independently: the series flag takes peel-off away, and a QV model adds
  // rollback at the end. With both, QV-420 gets the three base modes plus rollback, four entries
  // in all.
  const Case cases[] = {
      {false, "ZT-200", base + QStringList{QStringLiteral("DEF_LANG_PEEL_OFF_MODE")}},
      {true, "ZT-200", base},
      {false, "QV-420",
       base +
           QStringList{QStringLiteral("DEF_LANG_PEEL_OFF_MODE"), QStringLiteral("DEF_LANG_ROLLBACK_MODE")}},
      {true, "QV-420", base + QStringList{QStringLiteral("DEF_LANG_ROLLBACK_MODE")}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.model);
    EXPECT_EQ(modeKeys(PrintedLabelHandling::modeEntries(k.series8Or9, QString::fromLatin1(k.model))),
              k.keys);
  }
  // Rollback keeps its mode number where peel-off is left out.
  EXPECT_EQ(PrintedLabelHandling::modeEntries(true, QStringLiteral("QV-1")).last().mode, 4);
}

// What the mode check says for a printer's series answer.
TEST_F(PrintedLabelCardTest, TheModeCheckFollowsThePrintersCutterAndPeeler) {
  struct Case {
    int mode;
    ordered_json series;
    bool accepted;
    const char *tip;
  };
  // A missing model counts as no unit, just like "NONE" for the cutter or "--" for the peeler.
  // Mode 2 looks only at the cutter, so a full peeler does not help it.
  const Case cases[] = {
      {2, {{"cutterModel", "NONE"}, {"peelerModel", "full"}}, false, "0x006"},
      {2, {{"peelerModel", "full"}}, false, "0x006"},
      {2, {{"cutterModel", "KX-7"}}, true, nullptr},
      {3, {{"cutterModel", "KX-7"}, {"peelerModel", "--"}}, false, "0x007"},
      {3, {{"cutterModel", "KX-7"}}, false, "0x007"},
      {3, {{"peelerModel", "std"}}, true, nullptr},
      {1, ordered_json::object(), true, nullptr},  // tear-off never asks the printer
      {0, ordered_json::object(), true, nullptr},
      {4, ordered_json::object(), true, nullptr},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.series.dump() + " mode " + std::to_string(k.mode));
    // The cases share one fixture, so tips of the previous case must go before the size is
    // compared with 1.
    ui->tips.clear();
    globals::printerSeries = k.series;
    EXPECT_EQ(check(k.mode), k.accepted);
    if (k.tip) {
      ASSERT_EQ(ui->tips.size(), 1);
      EXPECT_EQ(ui->tips[0].code, QString::fromLatin1(k.tip));
    } else {
      EXPECT_TRUE(ui->tips.empty());
    }
  }
  ui->tips.clear();
  EXPECT_EQ(ui->tips.size(), 0);
}

TEST_F(PrintedLabelCardTest, ARefusedModeLeavesTheListAndTheSectionAsTheyWere) {
  globals::printerSeries = {{"cutterModel", "NONE"}, {"peelerModel", "--"}};
  labelCard()->onChange(2, QStringLiteral("Cutting"));
  settle();
  EXPECT_EQ(controller->modeItem_PrintedLabelHandling, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  auto *list = labelCard()->findChild<ui_widgets::WidgetList *>(QStringLiteral("labelModeList"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->displayText(), QStringLiteral("Standard"));
  // Index 1 with the text "modified" is not a choice. The mode stays 0 here, although the same
  // index with its real text is accepted just below.
  labelCard()->onChange(1, QStringLiteral("modified"));  // the list opening
  settle();
  EXPECT_EQ(controller->modeItem_PrintedLabelHandling, 0);
  labelCard()->onChange(1, QStringLiteral("Tear-off"));
  settle();
  EXPECT_EQ(controller->modeItem_PrintedLabelHandling, 1);
  EXPECT_NE(field("tearOffOffset"), nullptr);
}

TEST_F(PrintedLabelCardTest, ThePrintCommandHidesCutAfterAndTheCountButKeepsTheCounters) {
  // Both counters are set before the mode is shown, so the card built for mode 2 already has them.
  controller->cutNum = 12;
  controller->allCutNum = 340;
  showMode(2);
  EXPECT_NE(named("cutAfterList"), nullptr);
  EXPECT_NE(field("printNum"), nullptr);
  labelCard()->onPressed(0);
  settle();
  EXPECT_EQ(named("cutAfterList"), nullptr);
  EXPECT_EQ(field("printNum"), nullptr);
  auto *cuts = labelCard()->findChild<ui_widgets::WidgetText *>(QStringLiteral("cutNum"));
  auto *allCuts = labelCard()->findChild<ui_widgets::WidgetText *>(QStringLiteral("allCutNum"));
  ASSERT_NE(cuts, nullptr);
  ASSERT_NE(allCuts, nullptr);
  EXPECT_EQ(cuts->params().text, QStringLiteral("12"));
  EXPECT_EQ(allCuts->params().text, QStringLiteral("340"));
  EXPECT_EQ(globals::setProperty["isCutterUsePrintCommand"], true);

  // The second press turns the print command off, which brings the cut-after list back. Choosing
  // index 1 there leaves the count field out.
  labelCard()->onPressed(0);
  labelCard()->onChange_cutterAfter(1, QStringLiteral("Whole Batch"));
  settle();
  EXPECT_NE(named("cutAfterList"), nullptr);
  EXPECT_EQ(field("printNum"), nullptr);
}

TEST_F(PrintedLabelCardTest, TheLabelCountWritesItsFallbackUntilANumberStandsThereAndKeepsTheFocus) {
  showMode(2);
  QLineEdit *count = field("printNum");
  ASSERT_NE(count, nullptr);
  // Qt reports a focus widget only for an active window, and the later key presses are sent to
  // that widget.
  QApplication::setActiveWindow(window.get());
  count->setFocus();
  count->selectAll();
  QTest::keyClick(count, Qt::Key_Backspace);
  settle();
  EXPECT_EQ(globals::setProperty["cutAfterNo"], 1);
  // The key goes to whichever field has the focus now, not to count, which the rebuild may have
  // deleted.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
  settle();
  EXPECT_EQ(globals::setProperty["cutAfterNo"], 1);
  // The card has been rebuilt; the focus went to the new field, so typing goes on.
  ASSERT_EQ(QApplication::focusWidget(), field("printNum"));
  // Reaching 12 needs the rebuilt field to keep both its text "1" and the cursor behind it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
  settle();
  EXPECT_EQ(globals::setProperty["cutAfterNo"], 12);
  EXPECT_EQ(field("printNum")->text(), QStringLiteral("12"));
}

TEST_F(PrintedLabelCardTest, ThePeelGroupShowsOnlyTheOffsetUnlessThePeelerIsFull) {
  showMode(3);
  EXPECT_NE(field("peelOffOffset"), nullptr);
  EXPECT_EQ(field("maxRepeelTimes"), nullptr);
  controller->showPeelAllSetting = true;
  // Setting showPeelAllSetting alone notifies nobody; update() makes the card show the further
  // fields.
  controller->update();
  settle();
  EXPECT_NE(field("maxRepeelTimes"), nullptr);
  EXPECT_NE(field("maxPrepeelTimes"), nullptr);
  // An index of -1 means no option was chosen, so no key may be written.
  labelCard()->autoRepeel(-1);
  EXPECT_FALSE(globals::setProperty.contains("isAutoRepeel"));
  pages_test::click(pages_test::optionButton(labelCard(), QStringLiteral("On")));
  EXPECT_EQ(globals::setProperty["isAutoRepeel"], true);
}

TEST_F(PrintedLabelCardTest, EfficiencyFirstOnlyForTheDefaultCutterModel) {
  const QString standard = settings::UtilityFunctionController::defaultCutterModel();
  // A suffix after the default model name still counts as that model and gives three results; KX-7
  // gives two.
  EXPECT_EQ(PrintedLabelHandling::cutResultKeys(standard + QStringLiteral("-2")).size(), 3);
  EXPECT_EQ(PrintedLabelHandling::cutResultKeys(QStringLiteral("KX-7")).size(), 2);
}

}  // namespace
