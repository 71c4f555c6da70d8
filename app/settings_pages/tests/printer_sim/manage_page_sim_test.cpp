/*
 * Clicks through the label format card and the RFID page of the settings page and checks both
 * ends: what the widgets show and what the simulated printer recorded. The fixture connects the
 * printer and removes two files, and `openManagePage` then finds the card and waits for its first
 * list request. From there a click becomes a setProperty body in the simulator's log, a change
 * among its files and a fresh list on the card, so the tests wait for those effects in that order.
 * Edits not yet sent live in `globals::setProperty`, which the tests inspect to see that finished
 * label format actions leave nothing behind.
 */
#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "support/pages_support.h"

#include "settings_pages/half_switch.h"
#include "settings_pages/manage_page/manage_page.h"
#include "settings_pages/manage_page/name_input_page.h"
#include "settings_pages/rfid_page/rfid_page.h"
#include "settings_pages/utility_page.h"

#include "settings/label_format_controller.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/plain_text.h"

#include <QLineEdit>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;

// The settings page's Manage entry against a simulated printer of its own on loopback.
class ManagePageSimTest : public command_sim::CommandSimTest, protected pages_test::PagesWorld {
 protected:
  // The simulator's state is changed after the connection is made. Removing both files lets the
  // first test start from an empty card and later rename a format to Box without meeting an
  // existing one.
  void SetUp() override {
    CommandSimTest::SetUp();
    connectPrinter(printer_sim::Persona::withRfidModule(5, GetParam()));
    sim->state().removeFile(6, QStringLiteral("shipping.json"));
    sim->state().removeFile(6, QStringLiteral("Box.json"));
  }
  // Whether the condition was met is not handed back, so a wait that ran out shows up in the
  // checks that follow it. The settle afterwards lets the widgets catch up.
  void pumpSettled(const std::function<bool()> &condition, qint64 horizonMs = 1000) {
    pumpUntil(condition, horizonMs);
    settle();
  }
  // Fills `page`, `manage` and `card`, which are null before this call. The wait ends when the
  // printer has recorded the list request, which can be before the card has handled the answer.
  void openManagePage() {
    page = show(new settings_pages::UtilityPage);
    menu->update_utilityMenu(4);
    settle();
    manage = qobject_cast<settings_pages::ManagePage *>(page->subPage());
    ASSERT_NE(manage, nullptr);
    card = manage->card<settings_pages::LabelFormat>();
    ASSERT_NE(card, nullptr);
    pumpSettled([&] { return sim->state().commands().contains(QStringLiteral("fileInquire")); });
  }
  // Without the flush, `findChildren` could still return the old rows: after a rename from Shelf
  // to Box the list might read as both names.
  QStringList shownNames() const {
    // The rows of a replaced list go at the next deferred delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList names;
    for (auto *name : card->findChildren<ui_widgets::WidgetText *>(QStringLiteral("labelFormatName"))) {
      names << name->params().text;
    }
    return names;
  }
  // These names carry the extension, unlike those on the card: Shelf.json here is Shelf there.
  QStringList filesOnPrinter() const {
    QStringList names;
    for (const auto &file : sim->state().files(6)) {
      names << file.name;
    }
    return names;
  }
  // Types the name into the open window and presses its button; waits for the send.
  void answerNameWindow(const QString &name) {
    // Needs a name window that is already open, from either the save button or a row's rename
    // button.
    settings_pages::NameInputPage *window = card->nameWindow();
    ASSERT_NE(window, nullptr);
    QLineEdit *line = window->nameField()->field();
    line->setFocus();
    // A rename opens the window with the old name in it. Without clearing the field, typing Box
    // after Shelf would give ShelfBox.
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, name);
    settle();
    ASSERT_TRUE(window->actionButton()->isUsable());
    // Read just before the click, so that one more entry in the log means this send. The wait also
    // needs the window to be gone, because a failed save leaves it open.
    const std::size_t before = sim->state().setPropertyLog().size();
    pages_test::click(window->actionButton());
    pumpSettled(
        [&] { return sim->state().setPropertyLog().size() > before && card->nameWindow() == nullptr; }, 1000);
  }
  // Flushes deleted rows first so that the index counts current rows. A row beyond the list gives
  // null.
  QWidget *rowButton(int row, const char *name) const {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto rows = card->findChildren<QWidget *>(QStringLiteral("labelFormatRow"));
    return row < rows.size() ? rows[row]->findChild<QWidget *>(QString::fromLatin1(name)) : nullptr;
  }
  // Looks for the four label format keys and ignores others, so a pending edit such as
  // printDarkness does not count.
  static bool noLabelFormatKeyPending() {
    for (const char *key :
         {"labelFormatSave", "labelFormatApply", "labelFormatRemove", "labelFormatModify"}) {
      if (globals::setProperty.contains(key)) {
        return false;
      }
    }
    return true;
  }

  settings_pages::UtilityPage *page = nullptr;
  settings_pages::ManagePage *manage = nullptr;
  settings_pages::LabelFormat *card = nullptr;
};

TEST_P(ManagePageSimTest, SaveRenameApplyAndDeleteFromTheCard) {
  openManagePage();
  EXPECT_TRUE(shownNames().isEmpty());

  pages_test::click(manage->findChild<QWidget *>(QStringLiteral("saveLabelFormatButton")));
  settle();
  answerNameWindow(QStringLiteral("Shelf"));
  ASSERT_FALSE(sim->state().setPropertyLog().empty());
  EXPECT_EQ(sim->state().setPropertyLog().back(), (ordered_json{{"labelFormatSave", "Shelf.json"}}));
  EXPECT_EQ(filesOnPrinter(), QStringList{"Shelf.json"});
  // The file is on the printer before the card has read the list again, so the card's names need a
  // wait of their own.
  pumpSettled([&] { return shownNames() == QStringList{"Shelf"}; });
  EXPECT_EQ(shownNames(), QStringList{"Shelf"});

  pages_test::click(rowButton(0, "renameButton"));
  settle();
  ASSERT_NE(card->nameWindow(), nullptr);
  EXPECT_EQ(card->nameWindow()->name(), QStringLiteral("Shelf"));
  answerNameWindow(QStringLiteral("Box"));
  // The pair holds the old file name first and the new one second.
  EXPECT_EQ(sim->state().setPropertyLog().back(),
            (ordered_json{{"labelFormatModify", ordered_json::array({"Shelf.json", "Box.json"})}}));
  pumpSettled([&] { return shownNames() == QStringList{"Box"}; });
  EXPECT_EQ(filesOnPrinter(), QStringList{"Box.json"});

  // An edit of another page goes out with the apply and stays pending.
  controller->updateDarknessValue(12.5);
  // Both counts are taken before the click, since the log and the command list already hold
  // entries from the save and the rename.
  const std::size_t beforeApply = sim->state().setPropertyLog().size();
  const qsizetype inquiries = sim->state().commands().count(QStringLiteral("fileInquire"));
  pages_test::click(rowButton(0, "applyButton"));
  // The list is read again after the apply; its rows act once it is back.
  pumpSettled([&] {
    // A grown log shows that the apply went out, and the absent keys that it was cleaned up. The
    // higher request count and the single format show that the list was asked for again and came
    // back.
    return sim->state().setPropertyLog().size() > beforeApply && noLabelFormatKeyPending() &&
           sim->state().commands().count(QStringLiteral("fileInquire")) > inquiries &&
           settings::labelFormatController().labelFormats.size() == 1;
  });
  // Objects of this JSON type compare in key order, so the earlier darkness edit has to stand
  // before the apply key.
  EXPECT_EQ(sim->state().setPropertyLog().back(),
            (ordered_json{{"printDarkness", 12.5}, {"labelFormatApply", "Box.json"}}));
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printDarkness", 12.5}}));

  // Deleting needs one click and no question.
  const std::size_t beforeDelete = sim->state().setPropertyLog().size();
  pages_test::click(rowButton(0, "deleteButton"));
  pumpSettled([&] { return sim->state().setPropertyLog().size() > beforeDelete && shownNames().isEmpty(); });
  // The darkness edit is still pending, so it goes out a second time with the delete.
  EXPECT_EQ(sim->state().setPropertyLog().back(),
            (ordered_json{{"printDarkness", 12.5}, {"labelFormatRemove", "Box.json"}}));
  EXPECT_TRUE(filesOnPrinter().isEmpty());
  EXPECT_TRUE(noLabelFormatKeyPending());
  EXPECT_TRUE(ui->tips.isEmpty());
}

TEST_P(ManagePageSimTest, AFailedSaveKeepsTheWindowOpenWithTheTypedName) {
  openManagePage();
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["setProperty"] = {1, 500}; });
  sim->sync();
  pages_test::click(manage->findChild<QWidget *>(QStringLiteral("saveLabelFormatButton")));
  settle();
  settings_pages::NameInputPage *window = card->nameWindow();
  ASSERT_NE(window, nullptr);
  QTest::keyClicks(window->nameField()->field(), QStringLiteral("Shelf"));
  settle();
  pages_test::click(window->actionButton());
  // A logged request alone does not show that its failure was handled, so the wait also needs the
  // button to be usable again.
  pumpSettled([&] { return !sim->state().setPropertyLog().empty() && window->actionButton()->isUsable(); });
  // The same pointer as before: the window stayed open and was not closed and opened anew.
  ASSERT_EQ(card->nameWindow(), window);
  EXPECT_EQ(window->name(), QStringLiteral("Shelf"));
  EXPECT_TRUE(filesOnPrinter().isEmpty());
  EXPECT_TRUE(noLabelFormatKeyPending());
}

TEST_P(ManagePageSimTest, TheRfidPageOfATypeFiveModuleReadFromThePrinter) {
  page = show(new settings_pages::UtilityPage);
  menu->update_utilityMenu(2);
  settle();
  auto *rfid = qobject_cast<settings_pages::RFIDPage *>(page->subPage());
  ASSERT_NE(rfid, nullptr);
  // The read goes straight through the controller, without the top bar. It comes before the click,
  // so the switch starts from the printer's value, which is off.
  ASSERT_TRUE(run(controller->retrieveFromPrinter(), 1000));
  settle();
  EXPECT_FALSE(controller->RFIDEnable);
  pages_test::click(rfid->rfidSwitch());
  settle();
  ASSERT_NE(rfid->settingCard(), nullptr);
  EXPECT_EQ(controller->currentFrequency_RFID.size(), 26);
  pages_test::saveScreen(window.get(), QStringLiteral("settings_rfid_printer_type5"));
  ASSERT_TRUE(run(controller->sendToPrinter(), 5000));
  // One switch was changed, so the body holds that one key and not the whole set that was read.
  EXPECT_EQ(sim->state().setPropertyLog().back(), (ordered_json{{"rfidSwitch", true}}));
  EXPECT_EQ(sim->state().allProperty()["rfidSwitch"], true);
  settle();
  EXPECT_NE(rfid->settingCard(), nullptr);  // the read-back keeps it on
}

// Runs each test with false and true. The value goes into the persona in SetUp and gives the run
// its name.
INSTANTIATE_TEST_SUITE_P(Channels, ManagePageSimTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
