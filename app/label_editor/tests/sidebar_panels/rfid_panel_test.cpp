// The RFID element's panel: the section that opens with the element's flag, the tag
// settings and their undo entries, the password rows with their conditions, filters,
// Generate and warnings, the start block, and the Hex data warning.
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/views/rfid/rfid_password_row.h"
#include "label_editor/views/rfid/rfid_widget_sidebar.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/widget_detail_tree.h"
#include "sidebar_panels_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

using Group = RfidWidgetController::LockGroup;
using Kind = RfidPasswordKind;

// Types at the cursor without clearing the field or leaving it, so repeated calls add to the text
// that is there. The keys go through the field's own filtering, which is what the tests rely on
// when they send characters that must be dropped.
void typeInto(QLineEdit *field, const QString &text) {
  field->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(field, text);
  QApplication::processEvents();
}

}  // namespace

class RfidPanelTest : public SidebarPanelsTest {
 protected:
  // Not owning. The shared pointer made in SetUp ends with that method, so this one is valid for
  // as long as the editor keeps the element.
  RfidWidgetController *rfid = nullptr;
  RfidWidgetSidebar *sidebar = nullptr;

  void SetUp() override {
    SidebarPanelsTest::SetUp();
    auto made = std::make_shared<RfidWidgetController>(&editor, QStringLiteral("rfid"));
    editor.addLabelItem(made, made->returnCopyValues());
    rfid = made.get();
    sidebar = mount(qobject_cast<RfidWidgetSidebar *>(SidebarPanelFactory::build(*rfid)));
    // A null here means the factory chose another kind of panel for the element. A fatal failure
    // in SetUp keeps the test body from running on the null pointer.
    ASSERT_NE(sidebar, nullptr);
  }

  // Clicks the title, which toggles the section, so a second call would close it again. The clock
  // is moved on so that the opening movement is over before anything inside is clicked.
  void open() {
    click(sidebar->section()->titleRow());
    step(200);
    settle();
  }
  // Writes the text into the element's first data link, then has the element take it over and lets
  // the panel follow. It relies on that link being one with constant data, as it is for a new
  // element.
  void setData(const QString &data) {
    qobject_cast<ConstDataLinkInformation *>(rfid->dataLinkers().front().get())->updateConstData(data);
    rfid->updateData(false);
    settle();
  }
  RfidPasswordRow *row(Kind kind) const { return sidebar->passwordRow(kind); }
  // Asks about visibility relative to the row, so the answer is about the warning itself and stays
  // the same if the section around the row is closed.
  bool warns(Kind kind) const { return row(kind)->warning()->isVisibleTo(row(kind)); }
};

TEST_F(RfidPanelTest, ANewElementShowsTheClosedSectionAndOpensWithItsDefaults) {
  ElementPanel *panel = sidebar->panel();
  // Compares kinds and order together, so a piece that is added, missing or moved fails here.
  EXPECT_EQ(panel->pieces(),
            (std::vector<PanelPiece>{PanelPiece::space, PanelPiece::header, PanelPiece::rule,
                                     PanelPiece::sectionTitle, PanelPiece::rule, PanelPiece::dataArea,
                                     PanelPiece::hexDataError, PanelPiece::rule, PanelPiece::labelSettings}));
  EXPECT_EQ(panel->piece<SideBarHeader>(PanelPiece::header)->icon(), "assets/label_editor/rfid_active.svg");
  ASSERT_TRUE(sidebar->section()->collapsible());
  EXPECT_FALSE(sidebar->section()->expanded());
  EXPECT_DOUBLE_EQ(sidebar->section()->arrowAngle(), -90);
  EXPECT_FALSE(sidebar->section()->content()->isVisibleTo(sidebar));
  saveScreen(QStringLiteral("rfid_panel_closed"));

  open();
  // The click reached the element and not just the widget, which is what lets another panel pick
  // the state up.
  EXPECT_TRUE(rfid->isAdvancedExpanded());
  EXPECT_TRUE(sidebar->section()->content()->isVisibleTo(sidebar));
  EXPECT_EQ(sidebar->memoryBankList()->shownText(), "EPC");
  EXPECT_EQ(sidebar->dataFormatList()->shownText(), "Hex");
  EXPECT_EQ(sidebar->startBlockField()->text(), "0");
  for (Group g : {Group::epc, Group::tid, Group::user, Group::accessPassword, Group::killPassword})
    EXPECT_EQ(sidebar->accessList(g)->shownText(), "Enabled");
  // No area is locked or unlocked and changing the kill password is off, so none of the three
  // passwords is needed. Such a row hides its field, fades its box and does not warn, although its
  // password is empty.
  for (Kind k : {Kind::newAccess, Kind::oldAccess, Kind::kill}) {
    EXPECT_FALSE(row(k)->rowEnabled());
    EXPECT_FALSE(row(k)->field()->isVisibleTo(row(k)));
    EXPECT_DOUBLE_EQ(row(k)->boxOpacity(), 0.3);
    EXPECT_FALSE(warns(k));
  }
  EXPECT_FALSE(sidebar->modifyKillRow()->value());
  EXPECT_EQ(row(Kind::oldAccess)->generateButton(), nullptr);
  EXPECT_NE(row(Kind::newAccess)->generateButton(), nullptr);
  // The open state lives in the element: a rebuilt panel shows it open too.
  std::unique_ptr<QWidget> again(SidebarPanelFactory::build(*rfid));
  // This panel is never mounted, so the unique pointer deletes it. It is open without any click on
  // its own title.
  EXPECT_TRUE(qobject_cast<RfidWidgetSidebar *>(again.get())->section()->expanded());
}

TEST_F(RfidPanelTest, ALockedAreaEnablesTheNewPasswordWithItsWarningUntilEightHexDigits) {
  open();
  // Calls the list's change handler directly, without opening the popup. Index 0 is Enabled, 1 is
  // Lock.
  sidebar->accessList(Group::tid)->state().onChange(1);
  settle();
  EXPECT_EQ(sidebar->accessList(Group::tid)->shownText(), "Lock");
  ASSERT_TRUE(row(Kind::newAccess)->rowEnabled());
  EXPECT_DOUBLE_EQ(row(Kind::newAccess)->boxOpacity(), 1.0);
  // The warning shows at once, since the empty password is not eight digits long.
  EXPECT_TRUE(warns(Kind::newAccess));
  EXPECT_EQ(row(Kind::newAccess)->warning()->text().contains("Password input error"), true);
  EXPECT_FALSE(row(Kind::oldAccess)->rowEnabled());
  saveScreen(QStringLiteral("rfid_panel_tid_lock_warning"));

  QLineEdit *field = row(Kind::newAccess)->field();
  // The g is dropped and the other keys are kept, so one bad character does not reject the rest.
  typeInto(field, QStringLiteral("g12"));
  EXPECT_EQ(field->text(), "12");
  typeInto(field, QStringLiteral("34abCD"));
  // "12" and "34abCD" make exactly eight digits. Letter case is kept as typed.
  EXPECT_EQ(rfid->getNewAccessPwd(), "1234abCD");
  EXPECT_FALSE(warns(Kind::newAccess));
  // A ninth digit is refused, although it is valid hex; the first eight stay.
  typeInto(field, QStringLiteral("9"));
  EXPECT_EQ(field->text(), "1234abCD");
}

TEST_F(RfidPanelTest, GenerateWritesEightHexCharactersWithALetterOnlyWhileTheRowIsEnabled) {
  open();
  click(row(Kind::newAccess)->generateButton());
  // No area is locked yet, so the row is disabled and the click must not write anything.
  EXPECT_TRUE(rfid->getNewAccessPwd().isEmpty());
  sidebar->accessList(Group::user)->state().onChange(1);
  settle();
  const QRegularExpression hex(QStringLiteral("^[0-9A-F]{8}$"));
  const QRegularExpression letter(QStringLiteral("[A-F]"));
  // Repeated because the result is random. Eight uniformly drawn hex digits contain no letter with
  // a chance of (10/16)^8, about 2.3%, so a generator without the letter rule would pass a single
  // round nearly every time, while twenty rounds would catch it in about 38% of runs.
  for (int i = 0; i < 20; ++i) {
    click(row(Kind::newAccess)->generateButton());
    const QString password = rfid->getNewAccessPwd();
    EXPECT_TRUE(hex.match(password).hasMatch()) << password.toStdString();
    EXPECT_TRUE(letter.match(password).hasMatch()) << password.toStdString();
    EXPECT_EQ(row(Kind::newAccess)->field()->text(), password);
  }
  EXPECT_FALSE(warns(Kind::newAccess));
}

TEST_F(RfidPanelTest, UnlockEnablesThePreviousPasswordAndModifyKillTheNewKillPassword) {
  open();
  // Index 2 unlocks. That needs the previous access password and not a new one, the reverse of a
  // lock.
  sidebar->accessList(Group::killPassword)->state().onChange(2);
  settle();
  EXPECT_TRUE(row(Kind::oldAccess)->rowEnabled());
  EXPECT_EQ(row(Kind::oldAccess)->generateButton(), nullptr);
  EXPECT_TRUE(warns(Kind::oldAccess));
  EXPECT_FALSE(row(Kind::newAccess)->rowEnabled());

  // The kill row depends on this checkbox and not on the access list of the kill password, which
  // was changed above.
  click(sidebar->modifyKillRow());
  settle();
  EXPECT_TRUE(rfid->isModifyKillPassword());
  EXPECT_TRUE(row(Kind::kill)->rowEnabled());
  EXPECT_TRUE(warns(Kind::kill));
  click(sidebar->modifyKillRow());
  settle();
  EXPECT_FALSE(row(Kind::kill)->rowEnabled());
  EXPECT_DOUBLE_EQ(row(Kind::kill)->boxOpacity(), 0.3);
  // The kill password is still empty, so the warning went because the row is disabled and not
  // because the input became valid.
  EXPECT_FALSE(warns(Kind::kill));
}

TEST_F(RfidPanelTest, TheStartBlockTakesDigitsOnlyAndAnEmptyFieldStoresZero) {
  open();
  QLineEdit *field = sidebar->startBlockField();
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  settle();
  EXPECT_EQ(rfid->startBlock(), "0");
  // The element holds "0" while the field stays empty. Writing the zero back into the field would
  // put it in the way of the digits typed next.
  EXPECT_EQ(field->text(), "");
  typeInto(field, QStringLiteral("a4b2"));
  EXPECT_EQ(field->text(), "42");
  EXPECT_EQ(rfid->startBlock(), "42");
}

TEST_F(RfidPanelTest, TheHexWarningFollowsTheDataAndTheFormat) {
  struct Case {
    const char *data;
    const char *format;
    // Null means that the warning must be hidden.
    const char *warning;  // a piece of the shown text, or none
  };
  // "ABC" has three digits, and "G1" has an even length but a character outside hex, so each
  // triggers one rule. As ASCII both are fine. Empty data has length 0, which is even, and does
  // not warn.
  const Case cases[] = {
      {"ABC", "Hex", "RFID data length must be even."},
      {"G1", "Hex", "non-hexadecimal characters"},
      {"G1", "ASCII", nullptr},
      {"ABC", "ASCII", nullptr},
      {"ABCD", "Hex", nullptr},
      {"", "Hex", nullptr},
  };
  for (const Case &c : cases) {
    sidebar->dataFormatList()->state().onChange(QString::fromLatin1(c.format) == "Hex" ? 0 : 1);
    setData(QString::fromLatin1(c.data));
    // The section is never opened in this test: the warning sits outside it and shows while it is
    // closed.
    EXPECT_EQ(sidebar->hexDataError()->isVisibleTo(sidebar), c.warning != nullptr) << c.data << c.format;
    if (c.warning) {
      EXPECT_TRUE(sidebar->hexDataError()->text().contains(QString::fromLatin1(c.warning))) << c.data;
    }
    // Wrapped in QByteArray to compare the characters, because == on two char pointers would
    // compare addresses.
    if (QByteArray(c.data) == "ABC" && QByteArray(c.format) == "Hex")
      saveScreen(QStringLiteral("rfid_panel_hex_warning"));
  }
}

TEST_F(RfidPanelTest, ListChoicesRecordUndoEntriesAsTheElementSays) {
  open();
  struct Case {
    const char *what;
    std::function<void()> act;
    int entries;
  };
  // The order matters, as each case starts from the state the one before left. The password field
  // is enabled by the EPC lock, and closing comes last because the fields are inside the section.
  // Choosing the same memory bank again adds no entry, but choosing the same access again does.
  // Index -1 with free text is ignored.
  const Case cases[] = {
      {"memory bank USER", [&] { sidebar->memoryBankList()->state().onChange(1); }, 1},
      {"memory bank USER again", [&] { sidebar->memoryBankList()->state().onChange(1); }, 0},
      {"EPC Lock", [&] { sidebar->accessList(Group::epc)->state().onChange(1); }, 1},
      {"EPC Lock again", [&] { sidebar->accessList(Group::epc)->state().onChange(1); }, 1},
      {"free text", [&] { sidebar->accessList(Group::epc)->state().onChange(-1, QStringLiteral("x")); }, 0},
      {"typing a password", [&] { typeInto(row(Kind::newAccess)->field(), QStringLiteral("AB")); }, 0},
      {"start block", [&] { typeInto(sidebar->startBlockField(), QStringLiteral("3")); }, 0},
      {"closing the section", [&] { click(sidebar->section()->titleRow()); }, 0},
  };
  for (const Case &c : cases) {
    // Taken anew for each case, so the expected number is that case's own and not a running total.
    const qsizetype before = undoCount();
    c.act();
    settle();
    EXPECT_EQ(undoCount(), before + c.entries) << c.what;
  }
  EXPECT_EQ(rfid->memoryBank(), "USER");
  EXPECT_EQ(sidebar->memoryBankList()->shownText(), "USER");
  EXPECT_FALSE(sidebar->section()->expanded());
}

TEST_F(RfidPanelTest, TheHostShowsThisPanelAndFieldsSurviveRefreshes) {
  auto *host = mount(new WidgetDetailTree(&editor));
  rfid->onFocusChange();
  settle();
  auto *shown = qobject_cast<RfidWidgetSidebar *>(host->content());
  ASSERT_NE(shown, nullptr);
  // A QPointer turns null when its widget is destroyed, so it shows whether the refreshes below
  // rebuilt the field.
  QPointer<QLineEdit> field = shown->startBlockField();
  // Both changes go through the element and not through the panel. The host must update the panel
  // in place, since a rebuilt one would lose the focus and cursor of a field being edited.
  rfid->setAccessControl(Group::tid, 1);
  rfid->toggleAdvancedExpanded();
  settle();
  EXPECT_EQ(host->content(), shown);
  EXPECT_FALSE(field.isNull());
  EXPECT_TRUE(shown->section()->expanded());
  EXPECT_TRUE(shown->passwordRow(Kind::newAccess)->rowEnabled());
}
