// The RFID element: its initial state, setters and their undo snapshots, operation
// modes, panel checks, restore, copies and the badge's place under the label.
#include "support/editor_fixture.h"

#include "label_editor/editor/rfid_data_linking_controller.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using RfidJson = nlohmann::ordered_json;
using Group = RfidWidgetController::LockGroup;

// Drives the RFID element directly in an editor, without a printer, and checks its state, its
// notifications and the undo list. Tests add an element through the fixture, change it with
// setters, links or a restore, and compare what it reports. The lock groups and the kill flag
// decide which passwords are checked, while the data and its format decide which data error is
// reported. Undo counts are taken after the element is added, so adding it does not disturb the
// comparison.
class RfidElementTest : public EditorFixture {
 protected:
  // The editor shares ownership of the element, so the returned raw pointer is good for as long as
  // the editor keeps it. A second element in one test needs another uuid.
  RfidWidgetController *addRfid(const QString &uuid = QStringLiteral("rfid")) {
    auto rfid = std::make_shared<RfidWidgetController>(&editor, uuid);
    editor.addLabelItem(rfid, rfid->returnCopyValues());
    return rfid.get();
  }
  int undoCount() { return int(editor.undoRedoController()->undoList().size()); }
  // Changing the link alone is not enough: updateData() makes the element take over the new text.
  // The first link must be the constant one, since the cast is not checked for null.
  static void setData(RfidWidgetController *rfid, const QString &data) {
    qobject_cast<ConstDataLinkInformation *>(rfid->dataLinkers().front().get())->updateConstData(data);
    rfid->updateData(false);
  }
};

TEST_F(RfidElementTest, StartsWithItsFieldsAndTheConstantLink) {
  RfidWidgetController *rfid = addRfid();
  EXPECT_EQ(rfid->name(), "RFID");
  EXPECT_EQ(rfid->icon(), "assets/label_editor/rfid_active.svg");
  EXPECT_EQ(rfid->labelWidgetType(), LabelWidgetType::rfid);
  EXPECT_EQ(rfid->displayCharTemplateData(), "123ABC");
  EXPECT_TRUE(rfid->rfidActive());
  EXPECT_EQ(rfid->memoryBank(), "EPC");
  EXPECT_EQ(rfid->dataFormat(), "Hex");
  EXPECT_EQ(rfid->startBlock(), "0");
  EXPECT_EQ(rfid->startBlockTextController()->text(), "0");
  // A lock list has one true entry, and its position is the chosen setting. Position 0 is the
  // initial choice and asks for no password.
  const RfidLockList initial{true, false, false};
  for (const RfidLockList *list : {&rfid->epcBlockBtn(), &rfid->tidBlockBtn(), &rfid->userBlockBtn(),
                                   &rfid->accessPwdBtn(), &rfid->killPwdBtn()})
    EXPECT_EQ(*list, initial);
  EXPECT_FALSE(rfid->isModifyKillPassword());
  EXPECT_FALSE(rfid->isAdvancedExpanded());
  EXPECT_EQ(rfid->getNewAccessPwd(), "");
  EXPECT_EQ(rfid->getOldAccessPwd(), "");
  EXPECT_EQ(rfid->getKillPwd(), "");
  EXPECT_EQ(rfid->width(), 180);
  EXPECT_EQ(rfid->height(), 40);
  EXPECT_EQ(editor.rfidWidget(), rfid);

  const RfidJson values = rfid->returnCopyValues().at("values");
  const char *ownKeys[] = {"memoryBank",        "dataFormat",        "startBlock",   "epcBlockBtn",
                           "tidBlockBtn",       "userBlockBtn",      "accessPwdBtn", "killPwdBtn",
                           "accessNewPassword", "accessOldPassword", "killPassword", "isModifyKillPassword"};
  auto it = values.begin();
  // The JSON type keeps insertion order, so this also fixes the order of the keys. The element's
  // own twelve come last, after whatever the values hold before them, and the iterator jumps to
  // the first of the twelve.
  std::advance(it, values.size() - std::size(ownKeys));
  for (const char *key : ownKeys) {
    ASSERT_NE(it, values.end());
    EXPECT_EQ(it.key(), key);
    ++it;
  }
  EXPECT_EQ(values.at("epcBlockBtn"), RfidJson::array({true, false, false}));
}

TEST_F(RfidElementTest, SettersStoreSnapshotsOnlyOnChange) {
  RfidWidgetController *rfid = addRfid();
  int notified = 0;
  QObject::connect(rfid, &WidgetSpecificController::changed, [&] { ++notified; });
  const int before = undoCount();

  // These are the values the element starts with, so the calls must leave neither an undo step nor
  // a notification.
  rfid->setMemoryBank("EPC");
  rfid->setDataFormat("Hex");
  rfid->setIsModifyKillPassword(false);
  EXPECT_EQ(undoCount(), before);
  EXPECT_EQ(notified, 0);

  rfid->setMemoryBank("USER");
  rfid->setDataFormat("ASCII");
  rfid->setIsModifyKillPassword(true);
  EXPECT_EQ(undoCount(), before + 3);
  EXPECT_EQ(notified, 3);
  // The snapshot holds the value before the change.
  EXPECT_EQ(editor.undoRedoController()->undoList().first().data.at("values").at("isModifyKillPassword"),
            false);
  EXPECT_EQ(rfid->memoryBank(), "USER");
  EXPECT_EQ(rfid->dataFormat(), "ASCII");
  EXPECT_TRUE(rfid->isModifyKillPassword());

  // Opening the advanced section notifies as well, which makes the fourth notification after the
  // three setters.
  rfid->toggleAdvancedExpanded();
  EXPECT_TRUE(rfid->isAdvancedExpanded());
  EXPECT_EQ(notified, 4);
}

TEST_F(RfidElementTest, StartBlockEmptyMeansZeroWithoutSnapshot) {
  RfidWidgetController *rfid = addRfid();
  int notified = 0;
  QObject::connect(rfid, &WidgetSpecificController::changed, [&] { ++notified; });
  const int before = undoCount();
  // Empty is read as "0", which is already the value, so nothing is notified. The same call
  // further down follows a "2" and therefore counts as a change.
  rfid->setStartBlock("");
  EXPECT_EQ(rfid->startBlock(), "0");
  EXPECT_EQ(notified, 0);
  rfid->setStartBlock("0");
  EXPECT_EQ(notified, 0);

  rfid->setStartBlock("2");
  EXPECT_EQ(rfid->startBlock(), "2");
  EXPECT_EQ(rfid->startBlockTextController()->text(), "2");
  EXPECT_EQ(notified, 1);
  // Clearing the field keeps it empty while the value is "0".
  rfid->setStartBlock("");
  EXPECT_EQ(rfid->startBlock(), "0");
  EXPECT_EQ(rfid->startBlockTextController()->text(), "");
  EXPECT_EQ(notified, 2);
  // The start block changed twice, yet the undo list did not grow, unlike with the memory bank or
  // the data format.
  EXPECT_EQ(undoCount(), before);
}

TEST_F(RfidElementTest, AccessControlIndexRangeAndSnapshots) {
  RfidWidgetController *rfid = addRfid();
  const int before = undoCount();
  // A list has positions 0 to 2. An index outside that range is dropped before the snapshot, so
  // neither the list nor the undo count moves.
  rfid->setAccessControl(Group::accessPassword, 3);
  rfid->setAccessControl(Group::accessPassword, -1);
  EXPECT_EQ(undoCount(), before);
  EXPECT_EQ(rfid->accessPwdBtn(), (RfidLockList{true, false, false}));

  // A snapshot even when nothing changes.
  rfid->setAccessControl(Group::accessPassword, 0);
  EXPECT_EQ(undoCount(), before + 1);
  // Choosing position 1 also clears position 0, so the setter replaces the choice and does not add
  // to it.
  rfid->setAccessControl(Group::accessPassword, 1);
  EXPECT_EQ(rfid->accessPwdBtn(), (RfidLockList{false, true, false}));
  EXPECT_EQ(undoCount(), before + 2);
}

// Each mode string has one digit per group, in the order kill, access, EPC, TID, user. Position 1
// of a group sets its digit in the new password's string, position 2 sets it in the old password's
// string, and position 0 sets neither. Kill at 1 gives new 10000, and EPC at 2 gives old 00100.
TEST_F(RfidElementTest, OperationModesInKillAccessEpcTidUserOrder) {
  RfidWidgetController *rfid = addRfid();
  EXPECT_EQ(rfid->getOperationModeNewPassword(), "00000");
  EXPECT_EQ(rfid->getOperationModeOldPassword(), "00000");
  rfid->setAccessControl(Group::killPassword, 1);
  rfid->setAccessControl(Group::epc, 2);
  EXPECT_EQ(rfid->getOperationModeNewPassword(), "10000");
  EXPECT_EQ(rfid->getOperationModeOldPassword(), "00100");
  rfid->setAccessControl(Group::user, 1);
  rfid->setAccessControl(Group::tid, 2);
  // TID and access at 2 add their digits to the old string: 00100 becomes 01110. User at 1 turns
  // the new string from 10000 into 10001.
  rfid->setAccessControl(Group::accessPassword, 2);
  EXPECT_EQ(rfid->getOperationModeNewPassword(), "10001");
  EXPECT_EQ(rfid->getOperationModeOldPassword(), "01110");
}

TEST_F(RfidElementTest, PasswordChecksFollowTheLocksAndTheKillFlag) {
  RfidWidgetController *rfid = addRfid();
  // Nothing locked, unlocked or killed: no password is checked, even empty ones.
  for (RfidPasswordKind kind :
       {RfidPasswordKind::oldAccess, RfidPasswordKind::newAccess, RfidPasswordKind::kill}) {
    EXPECT_EQ(rfid->passwordIssueFor(kind), std::nullopt);
    EXPECT_EQ(rfid->passwordErrorKeyFor(kind), std::nullopt);
  }

  // Position 1 needs the new access password and leaves the old one unchecked. Position 2, used
  // for the TID further down, brings in the old one.
  rfid->setAccessControl(Group::accessPassword, 1);
  EXPECT_EQ(rfid->passwordIssueFor(RfidPasswordKind::newAccess), RfidPasswordIssue::empty);
  EXPECT_EQ(rfid->passwordErrorKeyFor(RfidPasswordKind::newAccess), "rfidPasswordInputError");
  EXPECT_EQ(rfid->passwordIssueFor(RfidPasswordKind::oldAccess), std::nullopt);
  rfid->accessNewPasswordController()->setText("1234567");
  EXPECT_EQ(rfid->passwordIssueFor(RfidPasswordKind::newAccess), RfidPasswordIssue::wrongLength);
  // Eight characters are enough. Letters beyond F and punctuation pass, so the check is not one
  // for hex digits.
  rfid->accessNewPasswordController()->setText("zyxw!@#1");
  EXPECT_EQ(rfid->passwordIssueFor(RfidPasswordKind::newAccess), std::nullopt);

  rfid->setAccessControl(Group::tid, 2);
  EXPECT_EQ(rfid->passwordIssueFor(RfidPasswordKind::oldAccess), RfidPasswordIssue::empty);
  rfid->setIsModifyKillPassword(true);
  // The text has exactly eight characters, so the length is right and the quotation mark is what
  // gets reported.
  rfid->killPasswordController()->setText("AB\"D1234");
  EXPECT_EQ(rfid->passwordIssueFor(RfidPasswordKind::kill), RfidPasswordIssue::invalidCharacter);
  EXPECT_EQ(rfid->passwordErrorKeyFor(RfidPasswordKind::kill), "rfidPasswordInputError");
}

TEST_F(RfidElementTest, DataIssuesFollowTheFormatAndTemplate) {
  RfidWidgetController *rfid = addRfid();
  setData(rfid, "ABCDE");
  EXPECT_EQ(rfid->hexDataIssue(), RfidHexDataIssue::oddLength);
  EXPECT_EQ(rfid->hexDataErrorKey(), "rfidHexDataOddLength");
  // "ABG" is both odd in length and not hex. The character error wins over the length error, so
  // the order of the two checks matters.
  setData(rfid, "ABG");
  EXPECT_EQ(rfid->hexDataErrorKey(), "rfidHexDataInvalidChar");
  // The same "ABG" is accepted once the format is ASCII, where neither the hex digits nor an even
  // length are asked for.
  rfid->setDataFormat("ASCII");
  EXPECT_EQ(rfid->hexDataErrorKey(), std::nullopt);
  setData(rfid, "a\"b");
  EXPECT_EQ(rfid->hexDataErrorKey(), "rfidDataInvalidChar");
  // Without data the element is inactive, and there is nothing left to complain about.
  setData(rfid, "");
  EXPECT_FALSE(rfid->rfidActive());
  EXPECT_EQ(rfid->hexDataIssue(), std::nullopt);
}

TEST_F(RfidElementTest, RestoreTakesItsKeysAndPartialLockLists) {
  RfidWidgetController *rfid = addRfid();
  // A choice other than the initial one is set first, so that a position missing from the stored
  // list can be told apart from a reset.
  rfid->setAccessControl(Group::epc, 2);  // false, false, true
  RfidJson values = {{"memoryBank", "USER"},
                     {"dataFormat", "ASCII"},
                     {"startBlock", 3},
                     {"epcBlockBtn", {false, true}},
                     {"tidBlockBtn", {false, false, true, true}},
                     {"userBlockBtn", "not a list"},
                     {"accessNewPassword", "11112222"},
                     {"accessOldPassword", nullptr},
                     {"killPassword", "33334444"},
                     {"isModifyKillPassword", true}};
  LogCapture log;
  // The stored values are deliberately uneven: a number for the start block, a list too short, one
  // too long, a string in place of a list, and a null password. None of them counts as an error,
  // so the log stays empty.
  rfid->updateAllValues(values);
  EXPECT_TRUE(log.empty()) << log.text().toStdString();
  EXPECT_EQ(rfid->memoryBank(), "USER");
  EXPECT_EQ(rfid->dataFormat(), "ASCII");
  EXPECT_EQ(rfid->startBlock(), "3");
  EXPECT_EQ(rfid->startBlockTextController()->text(), "3");
  // Positions 0 and 1 from the stored pair, position 2 as it was.
  EXPECT_EQ(rfid->epcBlockBtn(), (RfidLockList{false, true, true}));
  // The stored list has four entries. The first three are taken and the fourth is dropped.
  EXPECT_EQ(rfid->tidBlockBtn(), (RfidLockList{false, false, true}));
  // A string in place of a list leaves the lock as it was, and a null password in the next checks
  // reads as empty.
  EXPECT_EQ(rfid->userBlockBtn(), (RfidLockList{true, false, false}));
  EXPECT_EQ(rfid->getNewAccessPwd(), "11112222");
  EXPECT_EQ(rfid->getOldAccessPwd(), "");
  EXPECT_EQ(rfid->getKillPwd(), "33334444");
  EXPECT_TRUE(rfid->isModifyKillPassword());
}

TEST_F(RfidElementTest, ARestoreErrorStopsTheRestAndIsLogged) {
  RfidWidgetController *rfid = addRfid();
  int notified = 0;
  QObject::connect(rfid, &WidgetSpecificController::changed, [&] { ++notified; });
  LogCapture log;
  // The number 7 is no string, so reading the data format fails. The memory bank was restored
  // before that and keeps its new value, while the kill password comes later and is not reached.
  rfid->updateAllValues({{"memoryBank", "USER"}, {"dataFormat", 7}, {"killPassword", "33334444"}});
  EXPECT_EQ(rfid->memoryBank(), "USER");
  EXPECT_EQ(rfid->dataFormat(), "Hex");
  EXPECT_EQ(rfid->getKillPwd(), "");
  EXPECT_TRUE(log.text().contains("RfidWidgetController.updateAllValues error: "))
      << log.text().toStdString();
  // Listeners are told once even though the restore broke off, since the memory bank has already
  // changed.
  EXPECT_EQ(notified, 1);
}

TEST_F(RfidElementTest, CannotBeMovedAndSitsCentredUnderTheLabel) {
  LabelSettingsManager *settings = editor.settingsManager();
  settings->labelWidth = 100;
  settings->labelHeight = 30;
  settings->laidOutLabelPosition = QPointF(0, 0);
  RfidWidgetController *rfid = addRfid();
  EXPECT_NEAR(rfid->xPos(), 265.77, 0.01);
  // Half the label's width minus half the badge's 180: 355.77 - 90 = 265.77. The top edge of the
  // badge sits on the label's lower edge.
  EXPECT_NEAR(rfid->xPos(), 100 * canvas_units::perMm / 2 - 90, 1e-9);
  EXPECT_DOUBLE_EQ(rfid->yPos(), 30 * canvas_units::perMm);

  // Both ways of moving an element are tried, to a place and by a distance, and the position must
  // not change.
  rfid->updatePosition(10, 10);
  rfid->addToPosition(5, 5);
  EXPECT_NEAR(rfid->xPos(), 265.77, 0.01);
  // The badge follows the label.
  settings->laidOutLabelPosition = QPointF(1000, 2000);
  // The label moved by 1000 and 2000, and the badge moves by the same amounts once it is
  // synchronised.
  rfid->syncPositionToLabel();
  EXPECT_NEAR(rfid->xPos(), 1265.77, 0.01);
  EXPECT_DOUBLE_EQ(rfid->yPos(), 2000 + 30 * canvas_units::perMm);
}

TEST_F(RfidElementTest, CopiesFactoryAndSelectionDuplicates) {
  RfidWidgetController *rfid = addRfid();
  rfid->setMemoryBank("USER");
  auto made = ElementFactory::create(LabelWidgetType::rfid, &editor, "made");
  ASSERT_TRUE(qobject_cast<RfidWidgetController *>(made.get()));

  // The selection's duplicate leaves the RFID element out.
  auto line = std::make_shared<LineWidgetController>(&editor, "line");
  editor.addLabelItem(line, line->returnCopyValues());
  // The selection is a list of uuids. Both elements are in it, but just the line is duplicated, so
  // two items become three. The factory's element was not added to the editor and does not count.
  editor.widgetManager()->collidingWidgets = {"rfid", "line"};
  editor.copySelectedWidgets(line.get());
  ASSERT_EQ(editor.widgetManager()->labelItemsDisplay.size(), 3);
  EXPECT_TRUE(qobject_cast<LineWidgetController *>(editor.widgetManager()->labelItemsDisplay.last().get()));

  // Its own copy function makes a new RFID element with its values.
  rfid->copyCurrentWidget();
  ASSERT_EQ(editor.widgetManager()->labelItemsDisplay.size(), 4);
  auto *copy = qobject_cast<RfidWidgetController *>(editor.widgetManager()->labelItemsDisplay.last().get());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->uuid(), rfid->uuid());
  EXPECT_EQ(copy->memoryBank(), "USER");
  // With two RFID elements on the label, the editor still answers with the first one.
  EXPECT_EQ(editor.rfidWidget(), rfid);
}

}  // namespace
