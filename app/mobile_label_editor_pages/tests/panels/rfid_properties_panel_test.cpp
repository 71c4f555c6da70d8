// The RFID tool's panel on the editing screen: locks and passwords, the keyboard
// filters, Clear and the header badge.

#include "mobile_label_editor_pages/panels/rfid_properties_panel.h"
#include "data_panels/data_panels_support.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/chrome/mobile_keyboard_editing_sheet.h"
#include "mobile_label_editor_pages/panels/data_source_config.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/linker_chips_row.h"
#include "mobile_label_editor_pages/panels/mobile_input_validation_editor.h"
#include "support/editor_page_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

using Password = RfidPropertiesPanel::Password;

// The panel and the sheet are looked up afresh by each helper instead of being kept in a member,
// so a test still reads the hosted widget after a tool change or a rebuild.
class RfidPanel : public EditorPageFixture {
 protected:
  // Tool 5 is tapped only when it is not yet active, so repeated calls in one test send a single
  // tap. The cast gives null when the toolbar hosts no panel or one of another type.
  RfidPropertiesPanel *panel() {
    if (controller->editing().activeToolIndex() != 5) {
      page->bottomToolbar()->tapTool(5);
      frame();
    }
    return qobject_cast<RfidPropertiesPanel *>(page->bottomToolbar()->hostedPanel());
  }
  RfidPropertiesPanel *advancedPanel() {
    RfidPropertiesPanel *p = panel();
    // The advanced section can only be toggled, so the check on its state is what makes a second
    // call leave it open instead of closing it. A null panel is passed on to the caller.
    if (p && !p->advancedOpen()) {
      p->toggleAdvanced();
      frame();
    }
    return p;
  }
  // A choice in a lock row, as a tap on its list row makes it.
  void chooseAccess(int row, int choice) {
    LabelEditorDropdown *dropdown = panel()->accessDropdown(row);
    ASSERT_NE(dropdown, nullptr);
    // The callback is run directly, without opening the list. The choice is an index into the
    // three options: 0 the default, 1 Lock, 2 Unlock.
    dropdown->params().onChanged(choice);
    frame();
  }
  // The sheet is searched for below the page, so the result is null while no sheet exists there;
  // typeInto opens one before it uses this.
  MobileKeyboardEditingSheet *sheet() const { return page->findChild<MobileKeyboardEditingSheet *>(); }
  // Opens the sheet with a real click and types at the end of the text already there. The sheet
  // stays open, so the caller has to commit it. With empty keys the call only opens the sheet.
  void typeInto(LauncherField *field, const QString &keys) {
    ASSERT_NE(field, nullptr);
    // A click on a disabled field would open nothing, so a password row must be enabled by its
    // lock or check box before this is called.
    ASSERT_TRUE(field->isEnabled());
    QTest::mouseClick(field, Qt::LeftButton);
    frame();
    ASSERT_TRUE(controller->editing().isTextSheetOpen());
    QTest::keyClicks(sheet()->field(), keys);
    frame();
  }
  const MobileRfidOptionChoice &locks(int row) {
    // The order of this table ties a row number to its setting and must match the rows of
    // accessDropdown(): 0 EPC, 1 TID, 2 USER, 3 access password, 4 kill password. A swapped entry
    // would make the tests compare the wrong lock.
    static constexpr MobileRfidOptionChoice MobileRfidSettings::*all[] = {
        &MobileRfidSettings::epcBlockBtn, &MobileRfidSettings::tidBlockBtn, &MobileRfidSettings::userBlockBtn,
        &MobileRfidSettings::accessPwdBtn, &MobileRfidSettings::killPwdBtn};
    return controller->codes().rfidSettings().*all[row];
  }
};

TEST_F(RfidPanel, LockChoicesEnableTheAccessPasswordRows) {
  open(60, 40);
  RfidPropertiesPanel *p = advancedPanel();
  ASSERT_NE(p, nullptr);
  // With every lock at its default there is nothing to authorise, so both access password rows
  // start disabled, along with their field and button.
  EXPECT_FALSE(p->passwordRowEnabled(Password::accessNew));
  EXPECT_FALSE(p->passwordRowEnabled(Password::accessOld));
  EXPECT_FALSE(p->passwordField(Password::accessNew)->isEnabled());
  EXPECT_FALSE(p->generateButton(Password::accessNew)->isEnabled());
  QAbstractScrollArea *scroll = page->bottomToolbar()->hostedAffordance()->child();
  // Scrolled to the end for the screenshot only, then back to the top before the rows are
  // exercised.
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  frame();
  saveScreen(QStringLiteral("rfid_panel_advanced_open"));
  scroll->verticalScrollBar()->setValue(0);
  // Each of the five rows must be able to enable the passwords by itself, so a row is set back to
  // its default before the next one is tried.
  for (int row = 0; row < 5; ++row) {
    SCOPED_TRACE(row);
    chooseAccess(row, 1);  // Lock
    // A lock is stored as three flags with one of them set, so index 1 reads {false, true, false}.
    EXPECT_EQ(locks(row), (MobileRfidOptionChoice{false, true, false}));
    EXPECT_TRUE(panel()->passwordRowEnabled(Password::accessNew));
    // Locking asks for a new password and unlocking for the old one. With only one row changed,
    // exactly one of the two password rows is enabled.
    EXPECT_FALSE(panel()->passwordRowEnabled(Password::accessOld));
    EXPECT_TRUE(panel()->passwordField(Password::accessNew)->isEnabled());
    chooseAccess(row, 2);  // Unlock
    EXPECT_FALSE(panel()->passwordRowEnabled(Password::accessNew));
    EXPECT_TRUE(panel()->passwordRowEnabled(Password::accessOld));
    // Without this reset the Unlock of row 0 would keep the old password row enabled during row 1,
    // and the check after that row's Lock would fail.
    chooseAccess(row, 0);
    EXPECT_FALSE(panel()->passwordRowEnabled(Password::accessOld));
  }
  // The kill password follows its check box.
  EXPECT_FALSE(panel()->passwordRowEnabled(Password::kill));
  // Setting an unchecked box to checked emits its toggled signal, so the model can follow without
  // a mouse click.
  panel()->modifyKillPasswordBox()->setChecked(true);
  frame();
  EXPECT_TRUE(controller->codes().rfidSettings().isModifyKillPassword);
  EXPECT_TRUE(panel()->passwordField(Password::kill)->isEnabled());
}

TEST_F(RfidPanel, GenerateStoresEightUpperCaseHexDigitsAtOnceOnlyOnAnEnabledRow) {
  open(60, 40);
  RfidPropertiesPanel *p = advancedPanel();
  // The method is called directly, past the disabled button, so this shows that the method itself
  // checks whether the row is enabled.
  p->generate(Password::kill);  // disabled: nothing
  EXPECT_TRUE(controller->codes().rfidSettings().killPassword.isEmpty());
  // Lock on the EPC row enables the new access password, which the click on its button needs.
  chooseAccess(0, 1);
  QTest::mouseClick(panel()->generateButton(Password::accessNew), Qt::LeftButton);
  frame();
  // Anchored at both ends, so a shorter or longer password fails, and so does a lower-case digit.
  // Typed passwords may hold lower case; generated ones do not.
  const QRegularExpression hex(QStringLiteral("^[0-9A-F]{8}$"));
  EXPECT_TRUE(hex.match(controller->codes().rfidSettings().accessNewPassword).hasMatch())
      << controller->codes().rfidSettings().accessNewPassword.toStdString();
  EXPECT_EQ(panel()->passwordField(Password::accessNew)->shownText(),
            controller->codes().rfidSettings().accessNewPassword);
  EXPECT_TRUE(controller->codes().hasRfidPasswords());

  // The characters come from the generator it is given (the system one by default).
  QRandomGenerator a(42);
  // Two generators with the same seed give the same sequence, so equal passwords show that nothing
  // but the argument feeds the result. Seed 43 then shows that the argument is really used.
  QRandomGenerator b(42);
  const QString first = RfidPropertiesPanel::_generatePassword(a);
  EXPECT_EQ(first, RfidPropertiesPanel::_generatePassword(b));
  EXPECT_TRUE(hex.match(first).hasMatch());
  QRandomGenerator c(43);
  EXPECT_NE(first, RfidPropertiesPanel::_generatePassword(c));
}

TEST_F(RfidPanel, ThePasswordSheetDropsNonHexAndRefusesANinthDigit) {
  open(60, 40);
  advancedPanel();
  // Lock on row 3, the access password's own lock, enables the field that is typed into next.
  chooseAccess(3, 1);
  // The filter drops x, Z and the hyphen, which leaves 12ab9Cd0e. The first eight digits are kept
  // as 12ab9Cd0 and the final e is refused. The case stays as typed.
  typeInto(panel()->passwordField(Password::accessNew), QStringLiteral("12xZ-ab9Cd0e"));
  EXPECT_EQ(controller->codes().rfidSettings().accessNewPassword, QStringLiteral("12ab9Cd0"));
  EXPECT_EQ(panel()->passwordText(Password::accessNew).text(), QStringLiteral("12ab9Cd0"));
  // The text has already reached the model key by key; this closes the sheet that typeInto left
  // open.
  controller->editing().commitTextSheet();
  frame();
}

TEST_F(RfidPanel, AnEmptyStartBlockStoresZero) {
  open(60, 40);
  // The field starts with "0" and typing goes to its end: the a is dropped and the 7 appended,
  // which gives "07".
  typeInto(panel()->startBlockField(), QStringLiteral("a7"));
  EXPECT_EQ(controller->codes().rfidSettings().startBlock, QStringLiteral("07")) << "digits only";
  // Two key presses are needed to empty the field, from "07" to "0" to nothing.
  QTest::keyClick(sheet()->field(), Qt::Key_Backspace);
  QTest::keyClick(sheet()->field(), Qt::Key_Backspace);
  frame();
  // The visible text and the stored value differ on purpose here: the field stays empty while the
  // user types, but the settings hold "0" so that the block is still a number.
  EXPECT_TRUE(panel()->startBlockText().text().isEmpty());
  EXPECT_EQ(controller->codes().rfidSettings().startBlock, QStringLiteral("0"));
  // The first entry of dataList repeats the start block and has to change together with the main
  // setting.
  EXPECT_EQ(controller->codes().rfidSettings().dataList[0].startBlock, QStringLiteral("0"));
  controller->editing().commitTextSheet();
}

TEST_F(RfidPanel, ClearResetsEverythingWithoutAskingAndTheBadgeGoes) {
  open(60, 40);
  RfidPropertiesPanel *p = advancedPanel();
  ASSERT_NE(p->enabledBadge(), nullptr) << "the tool gave the label its default data";
  // Lock on row 1 enables the new access password, and the check box below enables the kill
  // password. Both are needed because generate() does nothing on a disabled row, and Clear would
  // then have no passwords to remove.
  chooseAccess(1, 1);
  chooseAccess(4, 2);
  panel()->modifyKillPasswordBox()->setChecked(true);
  frame();
  panel()->generate(Password::accessNew);
  panel()->generate(Password::kill);
  // A bank other than the default, so that the later check for "EPC" proves a reset.
  controller->codes().setRfidMemoryBank(QStringLiteral("USER"));
  frame();
  // Read after all the changes and just before the click, so that the later comparison counts the
  // step made by Clear alone.
  const int revision = panel()->dataRevision();
  // A QPointer turns null when its widget is destroyed, which lets the test tell a replaced data
  // editor from one that was merely refilled.
  QPointer<QWidget> dataEditor = panel()->dataConfig();
  QTest::mouseClick(panel()->findChild<QToolButton *>(QStringLiteral("rfidClearButton")), Qt::LeftButton);
  frame();
  // No confirmation dialog may be open after the click: Clear acts at once.
  EXPECT_EQ(ShowMobileDialogTips::shownDialog(), nullptr);
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(locks(row), kRfidOptionDefault) << row;
  }
  EXPECT_FALSE(controller->codes().hasRfidPasswords());
  EXPECT_FALSE(controller->codes().rfidSettings().isModifyKillPassword);
  EXPECT_TRUE(controller->codes().rfidRawData().isEmpty());
  EXPECT_EQ(controller->codes().rfidSettings().memoryBank, QStringLiteral("EPC"));
  // The badge depends on the data being non-blank, and the raw data is now empty.
  EXPECT_EQ(panel()->enabledBadge(), nullptr);
  EXPECT_EQ(panel()->startBlockText().text(), QStringLiteral("0"));
  EXPECT_TRUE(panel()->passwordText(Password::kill).text().isEmpty());
  EXPECT_EQ(panel()->dataRevision(), revision + 1);
  EXPECT_FALSE(dataEditor) << "the data editor starts afresh";
  // The revision is part of the object name, so with a revision of 3 before Clear the new editor
  // is called rfid_data_4.
  EXPECT_EQ(panel()->dataConfig()->objectName(), QStringLiteral("rfid_data_%1").arg(revision + 1));
  EXPECT_FALSE(panel()->passwordRowEnabled(Password::kill));
  // Rebuilt twice over, the data editor still sits between the header and the bank.
  const auto top = [&](QWidget *w) { return w->mapTo(panel(), QPoint(0, 0)).y(); };
  // Heights are compared in the panel's own coordinates. The badge was found to be null above, so
  // the header is what gets measured here.
  EXPECT_LT(
      top(panel()->enabledBadge() ? panel()->enabledBadge() : panel()->findChild<QWidget *>("rfidHeader")),
      top(panel()->dataConfig()));
  EXPECT_LT(top(panel()->dataConfig()), top(panel()->memoryBankDropdown()));
}

TEST_F(RfidPanel, TheDataEditorsChoicesReachTheRfidContent) {
  open(60, 40);
  // Sources are emptied before the text is set, which leaves raw data with no source behind it.
  // The resync comes last so that the mirrored copy is made from the final state.
  controller->codes().restoreRfidDataLinkers({});
  controller->codes().restoreRfidText(QStringLiteral("RAW"));
  controller->codes().resyncRfidMirror();
  const auto choose = [&](int index) {
    // The menu choice is started as a background task, so its result is read only after the frame
    // that follows.
    runInBackground(panel()->dataConfig()->chooseMenuEntry(index));
    frame();
  };
  const auto constText = [](const MobileConstDataLinkerPtr &linker) {
    auto c = std::dynamic_pointer_cast<const MobileConstLinker>(linker);
    // The marker text makes a linker of the wrong kind fail the comparison with a readable message
    // instead of dereferencing null.
    return c ? c->constData : QStringLiteral("<not a constant>");
  };
  DataSourceConfig *config = panel()->dataConfig();
  ASSERT_NE(config, nullptr);
  EXPECT_FALSE(config->menu()->params().dividerIndex.has_value()) << "no import commands";
  EXPECT_EQ(config->menu()->items().size(), 6);
  EXPECT_EQ(config->textController().text(), QStringLiteral("RAW")) << "the raw data as fallback";

  choose(3);  // input, seeded with the raw data
  // The list was empty, so the choice has to create the first source as well as set its kind.
  ASSERT_EQ(controller->codes().rfidDataLinkers().size(), 1u);
  auto input = std::dynamic_pointer_cast<const MobileInputLinker>(controller->codes().rfidDataLinkers()[0]);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->defaultValue, QStringLiteral("RAW"));
  EXPECT_EQ(panel()->dataConfig()->currentType(), 3) << "the panel shows the new kind";
  ASSERT_NE(panel()->dataConfig()->editor(), nullptr);
  EXPECT_NE(panel()->dataConfig()->editor()->findChild<MobileInputValidationEditor *>(), nullptr)
      << "with the input editor";

  // Read before the click. The later check asks only for a greater number, so adding a source may
  // raise the revision more than once.
  const int revision = controller->codes().rfidRevision();
  panel()->dataConfig()->chipsRow()->addButton()->click();
  frame();
  ASSERT_EQ(controller->codes().rfidDataLinkers().size(), 2u);
  // The added segment becomes the selected one, so the menu choices below act on index 1 and leave
  // the input at index 0 alone.
  EXPECT_EQ(controller->codes().selectedLinkerIndex(), 1);
  EXPECT_GT(controller->codes().rfidRevision(), revision);
  EXPECT_TRUE(controller->document().hasUnsavedChanges());
  ASSERT_NE(panel()->dataConfig()->chipsRow()->chip(1), nullptr) << "the new chip is shown";

  choose(0);  // the new empty constant is a constant already: kept
  EXPECT_EQ(constText(controller->codes().rfidDataLinkers()[1]), QString());
  choose(1);  // a serial at the selected (second) segment, seeded "123ABC" with two segments
  auto serial = std::dynamic_pointer_cast<const MobileSerialLinker>(controller->codes().rfidDataLinkers()[1]);
  ASSERT_NE(serial, nullptr);
  EXPECT_EQ(serial->serialData, QStringLiteral("123ABC"));
  // The raw data is the segments joined in their order: the input's default "RAW", then what the
  // serial shows for its first label.
  EXPECT_EQ(controller->codes().rfidRawData(), QStringLiteral("RAW") + serial->getDisplayData(0));

  panel()->dataConfig()->chipsRow()->chip(0)->click();
  frame();
  EXPECT_EQ(controller->codes().selectedLinkerIndex(), 0);
  EXPECT_TRUE(panel()->dataConfig()->chipsRow()->chip(0)->isChecked());

  // Closing the serial leaves the input alone, so both the raw data and the mirrored entry fall
  // back to "RAW".
  panel()->dataConfig()->chipsRow()->closeButton(1)->click();
  frame();
  ASSERT_EQ(controller->codes().rfidDataLinkers().size(), 1u);
  EXPECT_EQ(controller->codes().rfidRawData(), QStringLiteral("RAW"));
  EXPECT_EQ(controller->codes().rfidSettings().dataList[0].data, QStringLiteral("RAW"));
  // The last remaining chip has no close button, so the row cannot be emptied through its chips.
  EXPECT_EQ(panel()->dataConfig()->chipsRow()->closeButton(0), nullptr);
}

TEST_F(RfidPanel, TheBadgeShowsForAnyNonBlankDataWhateverItsSource) {
  // Each case writes its data straight into the controller and says whether the badge should then
  // be there.
  struct Case {
    const char *name;
    std::function<void(MobileLabelContentEditorController &)> set;
    bool badge;
  };
  const Case cases[] = {
      {"constant",
       [](auto &c) {
         c.codes().restoreRfidDataLinkers({std::make_shared<MobileConstLinker>(QStringLiteral("E200"))});
       },
       true},
      {"serial number",
       [](auto &c) {
         auto serial = std::make_shared<MobileSerialLinker>();
         serial->serialData = QStringLiteral("0001");
         c.codes().restoreRfidDataLinkers({serial});
       },
       true},
      {"text without sources",
       [](auto &c) {
         // The serial of the case before is removed first, so that the plain text is the only data
         // left.
         c.codes().restoreRfidDataLinkers({});
         c.codes().restoreRfidText(QStringLiteral("ABCD"));
       },
       true},
      {"blanks only",
       [](auto &c) {
         // Three spaces are not an empty string, so this case fails if the badge tests only for
         // emptiness and does not ignore blanks.
         c.codes().restoreRfidDataLinkers({std::make_shared<MobileConstLinker>(QStringLiteral("   "))});
       },
       false},
  };
  open(60, 40);
  panel();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.set(*controller);
    // The restore calls are followed by a resync and a frame before the badge is read, so that the
    // panel has taken in the new data.
    controller->codes().resyncRfidMirror();
    frame();
    EXPECT_EQ(panel()->enabledBadge() != nullptr, c.badge);
  }
}

TEST_F(RfidPanel, AStoredBankOutsideTheListShowsTheFirstAndStaysUntilPicked) {
  open(60, 40);
  {
    // The settings are changed as a copy and restored whole. Neither "TID" as a bank nor "Base64"
    // as a format is an entry the dropdowns offer.
    MobileRfidSettings rfid = controller->codes().rfidSettings();
    rfid.memoryBank = QStringLiteral("TID");
    rfid.dataFormat = QStringLiteral("Base64");
    controller->codes().restoreRfidSettings(std::move(rfid));
  }
  // Leaving the tool makes the next panel() call tap it again, so the panel is opened on the
  // stored values.
  controller->editing().setActiveToolIndex(0);
  frame();
  RfidPropertiesPanel *p = panel();
  saveScreen(QStringLiteral("rfid_panel_closed"));
  EXPECT_EQ(p->memoryBankDropdown()->shownText(), QStringLiteral("EPC"));
  EXPECT_EQ(p->dataFormatDropdown()->shownText(), QStringLiteral("Hex"));
  EXPECT_EQ(controller->codes().rfidSettings().memoryBank, QStringLiteral("TID"));
  // Index 1 is USER. Only this pick replaces "TID", and it does so in the main setting and in the
  // first dataList entry.
  p->memoryBankDropdown()->params().onChanged(1);
  frame();
  EXPECT_EQ(controller->codes().rfidSettings().memoryBank, QStringLiteral("USER"));
  EXPECT_EQ(controller->codes().rfidSettings().dataList[0].memoryBank, QStringLiteral("USER"));
  EXPECT_EQ(panel()->memoryBankDropdown()->shownText(), QStringLiteral("USER"));
  EXPECT_EQ(RfidPropertiesPanel::_safeIndex({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("B")),
            1);
  // A lock with none of its three flags set counts as the default, index 0.
  EXPECT_EQ(RfidPropertiesPanel::_selectedIndex({false, false, false}), 0);
}

}  // namespace

namespace {
// The data field after an undo or redo shows the source the step gave back, as the chips do:
// the RFID holder stays one object, so the field cannot tell a new source by its holder.
TEST_F(RfidPanel, TheDataFieldShowsTheSourceAnUndoOrRedoGivesBack) {
  open(60, 40);
  ASSERT_NE(panel(), nullptr);
  // Goes through panel() and dataConfig() on each call, because the data editor may be replaced
  // between two reads.
  const auto field = [&] { return panel()->dataConfig()->textController().text(); };
  const auto source = [&] {
    auto constant =
        std::dynamic_pointer_cast<const MobileConstLinker>(controller->codes().rfidDataLinkers().at(0));
    return constant ? constant->constData : QStringLiteral("<not a constant>");
  };
  ASSERT_EQ(field(), QStringLiteral("123ABC"));
  // Empty keys: this only opens the sheet. The text is then selected with Ctrl+A so that the
  // typing replaces "123ABC" instead of being added to its end.
  typeInto(panel()->findChild<LauncherField *>(QStringLiteral("dataSourceConstantField")), {});
  QTest::keyClick(sheet()->field(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(sheet()->field(), QStringLiteral("E2801160"));
  // Confirming ends the edit, and the whole typed text can then be undone in one step.
  QTest::mouseClick(sheet()->confirmButton(), Qt::LeftButton);
  frame();
  ASSERT_EQ(source(), QStringLiteral("E2801160"));
  ASSERT_EQ(field(), QStringLiteral("E2801160"));
  ASSERT_TRUE(controller->document().canUndo());

  // Model and field are both checked after each step, since a field left on its old text would
  // still show E2801160 while the source already reads 123ABC.
  controller->document().undo();
  frame();
  EXPECT_EQ(source(), QStringLiteral("123ABC"));
  EXPECT_EQ(field(), QStringLiteral("123ABC"));
  controller->document().redo();
  frame();
  EXPECT_EQ(source(), QStringLiteral("E2801160"));
  EXPECT_EQ(field(), QStringLiteral("E2801160"));
}
}  // namespace

namespace {
// An undo after Clear gives back the data Clear took, not the step before the last edit: Clear
// is a step of its own, and a redo clears again.
TEST_F(RfidPanel, AnUndoAfterClearGivesBackWhatClearTook) {
  open(60, 40);
  ASSERT_NE(panel(), nullptr);
  const auto field = [&] { return panel()->dataConfig()->textController().text(); };
  typeInto(panel()->findChild<LauncherField *>(QStringLiteral("dataSourceConstantField")), {});
  QTest::keyClick(sheet()->field(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(sheet()->field(), QStringLiteral("E2801160"));
  QTest::mouseClick(sheet()->confirmButton(), Qt::LeftButton);
  frame();
  // The data differs from the default 123ABC, so the undo below can tell the two possible results
  // apart.
  ASSERT_EQ(controller->codes().rfidDisplayData(), QStringLiteral("E2801160"));

  QTest::mouseClick(panel()->findChild<QToolButton *>(QStringLiteral("rfidClearButton")), Qt::LeftButton);
  frame();
  ASSERT_FALSE(controller->codes().rfidActive());
  ASSERT_TRUE(controller->document().canUndo());

  // If Clear added no step of its own, this undo would take back the typing and give 123ABC; the
  // expected result is E2801160.
  controller->document().undo();
  frame();
  EXPECT_EQ(controller->codes().rfidDisplayData(), QStringLiteral("E2801160"));
  EXPECT_TRUE(controller->codes().rfidActive());
  EXPECT_NE(panel()->enabledBadge(), nullptr);
  EXPECT_EQ(field(), QStringLiteral("E2801160"));
  controller->document().redo();
  frame();
  EXPECT_FALSE(controller->codes().rfidActive());
  EXPECT_EQ(panel()->enabledBadge(), nullptr);
}
}  // namespace

namespace {
// Declared ahead because the case struct takes the fixture by reference while the fixture is
// itself parameterised by the case struct.
class RfidSettingsUndo;

// One setting of the RFID panel: how a user changes it, how it reads in the model and in the
// panel, and what it reads before the change (the default, which Clear also gives).
struct RfidSettingCase {
  // Used as the test's name suffix, so it has to be unique and made of letters, digits or
  // underscores, as GoogleTest demands.
  const char *name;
  std::function<void(RfidSettingsUndo &)> change;
  // The model and the panel are both turned into the same text form, so one expected string serves
  // for the two.
  std::function<QString(const MobileRfidSettings &)> stored;
  std::function<QString(RfidPropertiesPanel &)> shown;
  QString before;
  QString after;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failure would print the raw bytes of the case.
void PrintTo(const RfidSettingCase &setting, std::ostream *out) {
  *out << setting.name;
}

// One digit per flag, so {false, true, false} becomes "010".
QString choiceText(const MobileRfidOptionChoice &choice) {
  QString text;
  for (const bool each : choice) {
    text += each ? QLatin1Char('1') : QLatin1Char('0');
  }
  return text;
}

// The gestures are public because the lambdas in the case table call them from outside the class;
// the steps shared by the two tests stay protected.
class RfidSettingsUndo : public RfidPanel, public ::testing::WithParamInterface<RfidSettingCase> {
 public:
  // The user's gestures on the advanced panel, as a case names them.
  void choose(LabelEditorDropdown *(RfidPropertiesPanel::*which)() const, int index) {
    // The getter comes as a member pointer and is applied to the panel of the moment, so a case
    // can name a dropdown before any panel exists.
    LabelEditorDropdown *dropdown = (advancedPanel()->*which)();
    ASSERT_NE(dropdown, nullptr);
    dropdown->params().onChanged(index);
  }
  void lock(int row, int choice) { chooseAccess(row, choice); }
  void type(LauncherField *(RfidPropertiesPanel::*field)() const, const QString &keys) {
    typeInto((advancedPanel()->*field)(), {});
    // Selecting everything first makes the keys replace the old value: 12 over the default 0 gives
    // "12", not "012".
    QTest::keyClick(sheet()->field(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sheet()->field(), keys);
  }
  void typePassword(Password which, const QString &keys) {
    // Nothing is selected first, so the keys are added to what the field holds; this relies on the
    // password being empty.
    typeInto(advancedPanel()->passwordField(which), keys);
  }
  void tick(bool checked) { advancedPanel()->modifyKillPasswordBox()->setChecked(checked); }

 protected:
  // The RFID with data of the user's own, typed through the real sheet.
  void openWithData() {
    open(60, 40);
    ASSERT_NE(advancedPanel(), nullptr);
    typeInto(panel()->findChild<LauncherField *>(QStringLiteral("dataSourceConstantField")), {});
    QTest::keyClick(sheet()->field(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sheet()->field(), QStringLiteral("E2801160"));
    QTest::mouseClick(sheet()->confirmButton(), Qt::LeftButton);
    frame();
    // An assertion in a helper ends only the helper; the test that called it still runs on and
    // reports its own failures.
    ASSERT_EQ(controller->codes().rfidDisplayData(), QStringLiteral("E2801160"));
  }
  void changeSetting() {
    GetParam().change(*this);
    // The typing gestures leave the sheet open, while dropdowns and the check box open none.
    // Committing here closes the edit before undo or Clear is tried.
    if (controller->editing().isTextSheetOpen()) {
      controller->editing().commitTextSheet();
    }
    frame();
  }
  void expectSetting(const QString &value) {
    EXPECT_EQ(GetParam().stored(controller->codes().rfidSettings()), value);
    // Fetched through advancedPanel(), which opens the advanced section again if it is closed,
    // because some of the settings read here belong to it.
    RfidPropertiesPanel *p = advancedPanel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GetParam().shown(*p), value) << "the panel shows the model";
  }
  void expectData(const QString &data) {
    EXPECT_EQ(controller->codes().rfidDisplayData(), data);
    EXPECT_EQ(controller->codes().rfidActive(), !data.isEmpty());
  }
};

// Clear resets the settings with the data; its undo gives both back, and a redo clears both.
TEST_P(RfidSettingsUndo, AnUndoAfterClearGivesBackTheSettingsClearReset) {
  openWithData();
  changeSetting();
  // Checked before Clear, since a change that had no effect would make the reset below pass for
  // nothing.
  expectSetting(GetParam().after);

  QTest::mouseClick(panel()->findChild<QToolButton *>(QStringLiteral("rfidClearButton")), Qt::LeftButton);
  frame();
  expectSetting(GetParam().before);
  expectData({});

  // One undo has to bring back the setting and the data together, so Clear must not split them
  // into two steps.
  controller->document().undo();
  frame();
  expectSetting(GetParam().after);
  expectData(QStringLiteral("E2801160"));

  controller->document().redo();
  frame();
  expectSetting(GetParam().before);
  expectData({});
}

// A change of a setting is an undo step of its own: its undo takes back the setting and
// nothing before it, and a redo makes it again.
TEST_P(RfidSettingsUndo, AChangedSettingIsAnUndoStepOfItsOwn) {
  openWithData();
  changeSetting();
  ASSERT_TRUE(controller->document().canUndo());

  // Exactly one undo is made. In the password case the lock was chosen before the typing, so this
  // step has to empty the password only.
  controller->document().undo();
  frame();
  expectSetting(GetParam().before);
  // The data was typed before the setting changed, so its survival shows that the undo stopped at
  // the setting.
  expectData(QStringLiteral("E2801160"));

  controller->document().redo();
  frame();
  expectSetting(GetParam().after);
  expectData(QStringLiteral("E2801160"));
}

// Six cases run through both parameterised tests, which makes twelve. A new case must give the
// default as its "before" value, because Clear is expected to lead back to it.
INSTANTIATE_TEST_SUITE_P(
    EachSetting, RfidSettingsUndo,
    ::testing::Values(
        RfidSettingCase{"MemoryBank",
                        [](RfidSettingsUndo &t) { t.choose(&RfidPropertiesPanel::memoryBankDropdown, 1); },
                        [](const MobileRfidSettings &s) { return s.memoryBank; },
                        [](RfidPropertiesPanel &p) { return p.memoryBankDropdown()->shownText(); },
                        QStringLiteral("EPC"), QStringLiteral("USER")},
        RfidSettingCase{"DataFormat",
                        [](RfidSettingsUndo &t) { t.choose(&RfidPropertiesPanel::dataFormatDropdown, 1); },
                        [](const MobileRfidSettings &s) { return s.dataFormat; },
                        [](RfidPropertiesPanel &p) { return p.dataFormatDropdown()->shownText(); },
                        QStringLiteral("Hex"), QStringLiteral("ASCII")},
        RfidSettingCase{
            "StartBlock",
            [](RfidSettingsUndo &t) { t.type(&RfidPropertiesPanel::startBlockField, QStringLiteral("12")); },
            [](const MobileRfidSettings &s) { return s.startBlock; },
            [](RfidPropertiesPanel &p) {
              // The field may be empty where the model stores "0", so an empty text is read as "0"
              // before the two are compared.
              return p.startBlockText().text().isEmpty() ? QStringLiteral("0") : p.startBlockText().text();
            },
            QStringLiteral("0"), QStringLiteral("12")},
        RfidSettingCase{"EpcLock", [](RfidSettingsUndo &t) { t.lock(0, 1); },
                        [](const MobileRfidSettings &s) { return choiceText(s.epcBlockBtn); },
                        [](RfidPropertiesPanel &p) {
                          MobileRfidOptionChoice shown{};
                          // Rebuilds the flags from the selected index: 1 gives "010". The clamp
                          // turns an index of -1, no selection, into 0, so the array is not
                          // accessed out of range.
                          shown[std::size_t(std::clamp(p.accessDropdown(0)->selectedIndex(), 0, 2))] = true;
                          return choiceText(shown);
                        },
                        QStringLiteral("100"), QStringLiteral("010")},
        RfidSettingCase{"NewAccessPassword",
                        [](RfidSettingsUndo &t) {
                          // The lock comes first because the password field is disabled until a
                          // row is locked, and typeInto asserts that it is enabled.
                          t.lock(0, 1);
                          t.typePassword(Password::accessNew, QStringLiteral("ABCD1234"));
                        },
                        [](const MobileRfidSettings &s) { return s.accessNewPassword; },
                        [](RfidPropertiesPanel &p) { return p.passwordText(Password::accessNew).text(); },
                        QString(), QStringLiteral("ABCD1234")},
        RfidSettingCase{
            "ModifyKillPassword", [](RfidSettingsUndo &t) { t.tick(true); },
            [](const MobileRfidSettings &s) { return QString::number(int(s.isModifyKillPassword)); },
            [](RfidPropertiesPanel &p) {
              return QString::number(int(p.modifyKillPasswordBox()->isChecked()));
            },
            QStringLiteral("0"), QStringLiteral("1")}),
    [](const ::testing::TestParamInfo<RfidSettingCase> &info) { return std::string(info.param.name); });
}  // namespace
