// The tag lines the command builder writes for the RFID element: their fields, order
// and place in the label, the byte count, and the data, start blocks and passwords
// that are refused before anything is returned, sent or exported.
#include "support/editor_fixture.h"
#include "support/print_support.h"

#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/services/print_command_service.h"
#include "support/scripted_command_file_ui.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QTemporaryDir>

namespace {

using LockGroup = RfidWidgetController::LockGroup;

// Checks the tag commands that PrintCommandService writes for an RFID element, from single lines
// up to whole labels, the print step and the export to a file. Tests set data, locks and passwords
// on the element the constructor adds, then ask for the lines or run a command on the test clock.
// The same checks stand behind all these paths: bad input throws while the lines are built, and
// the print step and the export turn that into a log entry, a message or a false result. Tests
// that replace the global tip handler put an empty one back at the end.
class RfidLinesTest : public EditorFixture {
 protected:
  RfidLinesTest() {
    editor.setPrinterProfile(&profile);
    auto made = std::make_shared<RfidWidgetController>(&editor, QStringLiteral("rfid"));
    editor.addLabelItem(made, made->returnCopyValues());
    rfid = made.get();
  }
  void setData(const QString &data) {
    qobject_cast<ConstDataLinkInformation *>(rfid->dataLinkers().front().get())->updateConstData(data);
    rfid->updateData(false);
  }
  QByteArray lines() { return PrintCommandService::rfidLines(*rfid); }
  // Builds label n, counted from 1, for a job of two labels without other elements, so what
  // remains is the header, the tag lines and the print command.
  QByteArray label(int n, int columns = 1) {
    PrintJobContext context{.columns = columns, .amount = 2, .copies = 1};
    return finishOnClock(clock, PrintCommandService::buildLabelCommand(203, {}, context, n, rfid));
  }
  // Sets up one use of each password, with three different texts, so that the output shows which
  // password went into which line. TID at 2 needs the old one, EPC at 1 needs the new one, and the
  // flag needs the kill password.
  void lockAll() {
    rfid->setAccessControl(LockGroup::tid, 2);
    rfid->accessOldPasswordController()->setText("AAAA1111");
    rfid->setAccessControl(LockGroup::epc, 1);
    rfid->accessNewPasswordController()->setText("BBBB2222");
    rfid->setIsModifyKillPassword(true);
    rfid->killPasswordController()->setText("CCCC3333");
  }

  FixedPrinterProfile profile{0};
  RfidWidgetController *rfid = nullptr;
};

struct RfidLineCase {
  const char *name;
  QString data;
  QString format;
  QString bank;
  QString startBlock;
  QByteArray line;
};

// GoogleTest finds this overload by its name and uses it to show a case in messages, instead of
// dumping the bytes of the struct.
void PrintTo(const RfidLineCase &c, std::ostream *os) {
  *os << c.name;
}

class RfidWriteLine : public RfidLinesTest, public ::testing::WithParamInterface<RfidLineCase> {};

// The fields after RF1 are format, start block, byte count and memory bank. Hex is 0, ASCII 1 and
// another format 2; EPC is 1 and USER 3.
TEST_P(RfidWriteLine, FieldsAndByteCount) {
  const RfidLineCase &c = GetParam();
  setData(c.data);
  rfid->setDataFormat(c.format);
  rfid->setMemoryBank(c.bank);
  rfid->setStartBlock(c.startBlock);
  EXPECT_EQ(lines(), c.line + "\r\n");
}

// The count depends on the format: eight hex digits make 4 bytes, while three ASCII letters make
// 3. The two Chinese characters count as 4, two bytes each in GBK, although the line returned here
// holds them in UTF-8, where they take 6.
INSTANTIATE_TEST_SUITE_P(
    Table, RfidWriteLine,
    ::testing::Values(RfidLineCase{"HexEightDigits", "A1B2C3D4", "Hex", "EPC", "0",
                                   "RF1,0,0,4,1,\"A1B2C3D4\""},
                      RfidLineCase{"AsciiThreeLetters", "abc", "ASCII", "USER", "2", "RF1,1,2,3,3,\"abc\""},
                      RfidLineCase{"AsciiChineseIsGbk", QStringLiteral("汉字"), "ASCII", "EPC", "0",
                                   QStringLiteral("RF1,1,0,4,1,\"汉字\"").toUtf8()},
                      RfidLineCase{"OtherFormat", "xyz", "EPC96", "USER", "12", "RF1,2,12,3,3,\"xyz\""}),
    [](const ::testing::TestParamInfo<RfidLineCase> &info) { return std::string(info.param.name); });

// The unlock line must come before the write and the lock line after it. The digits name the
// group: 00010 is TID and 00100 is EPC. The kill line carries 10000 because of the flag alone, as
// lockAll() leaves the kill lock at position 0.
TEST_F(RfidLinesTest, UnlockWriteLockKillInThatOrder) {
  setData("A1B2C3D4");
  lockAll();
  EXPECT_EQ(lines(),
            "RZ0,00010,\"AAAA1111\"\r\n"
            "RF1,0,0,4,1,\"A1B2C3D4\"\r\n"
            "RZ1,00100,\"BBBB2222\"\r\n"
            "RZ4,10000,\"CCCC3333\"\r\n");
}

// The tag lines stand right before the print command, or last in the cell if the row is not
// finished. With two columns, label 1 opens the row and carries the tag, and label 2 just
// completes it with W1,1.
TEST_F(RfidLinesTest, AtEveryRowStartAfterTheHeaderOrN) {
  setData("A1B2");
  const QByteArray tag = "RF1,0,0,2,1,\"A1B2\"\r\n";
  const QByteArray first = label(1);
  EXPECT_TRUE(first.startsWith("N\r\nI8,U,001\r\n"));
  EXPECT_TRUE(first.endsWith("R0,0\r\n" + tag + "W1,1\r\n")) << first.toStdString();
  EXPECT_EQ(label(2), "N\r\n" + tag + "W1,1\r\n");
  // Two columns: the second cell of a row has no tag lines.
  EXPECT_TRUE(label(1, 2).endsWith(tag));
  EXPECT_EQ(label(2, 2), "W1,1\r\n");
}

TEST_F(RfidLinesTest, NoTagLinesWithoutDataEvenWithLocks) {
  lockAll();
  rfid->killPasswordController()->setText("");  // would be refused if it were checked
  // Empty data ends the work before any password is looked at, so the empty kill password does not
  // throw.
  setData("");
  EXPECT_EQ(label(2), "N\r\nW1,1\r\n");
}

TEST_F(RfidLinesTest, PasswordsAreCheckedJustBeforeTheirLine) {
  setData("A1B2");
  // Eight characters with a Z in them are accepted, so a password need not be hex.
  EXPECT_NO_THROW(PrintCommandService::_checkPassword(RfidPasswordKind::kill, "1234567Z"));
  struct {
    LockGroup group;
    int index;
    ui_widgets::TextModel *field;
    const char *text;
    RfidPasswordKind kind;
    RfidPasswordIssue issue;
  } const cases[] = {
      {LockGroup::user, 2, rfid->accessOldPasswordController(), "", RfidPasswordKind::oldAccess,
       RfidPasswordIssue::empty},
      {LockGroup::user, 1, rfid->accessNewPasswordController(), "1234567", RfidPasswordKind::newAccess,
       RfidPasswordIssue::wrongLength},
      {LockGroup::user, 1, rfid->accessNewPasswordController(), "12\"\r\nW1,99", RfidPasswordKind::newAccess,
       RfidPasswordIssue::wrongLength},
      {LockGroup::user, 1, rfid->accessNewPasswordController(), "1\"\r\nW1,9", RfidPasswordKind::newAccess,
       RfidPasswordIssue::invalidCharacter},
  };
  // The cases share one lock group, so choosing 1 after 2 ends the check of the old password. The
  // length is checked before the characters: the text ending in W1,99 has 10 characters and fails
  // on length, while the one ending in W1,9 has exactly 8 and fails on its quotation mark.
  for (const auto &c : cases) {
    rfid->setAccessControl(c.group, c.index);
    c.field->setText(QString::fromUtf8(c.text));
    try {
      lines();
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const RfidPasswordFormatException &error) {
      EXPECT_EQ(error.kind(), c.kind) << c.text;
      EXPECT_EQ(error.issue(), c.issue) << c.text;
      EXPECT_EQ(error.length(), QString::fromUtf8(c.text).size());
      // The exception reports the kind, the issue and the length, but its text must not repeat
      // what was entered.
      EXPECT_FALSE(error.toString().contains("W1"));
    }
  }
  // Back to position 0, so that no access password is asked for and the exception can come from
  // the kill password alone.
  rfid->setAccessControl(LockGroup::user, 0);
  rfid->setIsModifyKillPassword(true);
  rfid->killPasswordController()->setText("abc");
  EXPECT_THROW(lines(), RfidPasswordFormatException);
}

TEST_F(RfidLinesTest, UnsafeDataAndStartBlocksAreRefused) {
  struct {
    const char *data;
    const char *format;
    const char *startBlock;
    RfidHexDataIssue issue;
  } const cases[] = {
      {"abc\"\r\nW1,999", "ASCII", "0", RfidHexDataIssue::unsafeCharacter},
      {"abc\r\nW1,999", "ASCII", "0", RfidHexDataIssue::unsafeCharacter},
      {"A1\"\r\nW1,999", "Hex", "0", RfidHexDataIssue::nonHexCharacter},
      {"ABCDE", "Hex", "0", RfidHexDataIssue::oddLength},
      {"abc", "ASCII", "0,1,1,\"x\"\r\nW1,999\r\nRF1", RfidHexDataIssue::unsafeCharacter},
      {"abc", "ASCII", "-1", RfidHexDataIssue::unsafeCharacter},
      {"abc", "ASCII", "1 ", RfidHexDataIssue::unsafeCharacter},
  };
  // The data and the start block go into the same command line, so both are checked. In the last
  // three cases the data is good and the start block is at fault: it has to be digits alone, and
  // even a trailing space is refused.
  for (const auto &c : cases) {
    setData(QString::fromUtf8(c.data));
    rfid->setDataFormat(c.format);
    rfid->setStartBlock(c.startBlock);
    try {
      lines();
      ADD_FAILURE() << "accepted " << c.data << " / " << c.startBlock;
    } catch (const RfidPasswordFormatException &) {
      ADD_FAILURE() << "password exception for " << c.data;
    } catch (const RfidDataFormatException &error) {
      EXPECT_EQ(error.hexIssue(), c.issue) << c.data << " / " << c.startBlock;
    }
  }
  // A start block restored empty from a document is no number either.
  setData("abc");
  // setStartBlock("") would turn the empty text into "0". A restore keeps it empty, which is how
  // the builder can meet such a value.
  rfid->updateAllValues({{"startBlock", ""}});
  EXPECT_THROW(lines(), RfidDataFormatException);
}

TEST_F(RfidLinesTest, ThePrintStepLogsShowsAndRethrows) {
  setData("ABCDE");
  QString shown;
  // The handler writes to a local variable, so it has to be replaced before this test returns. The
  // checks in between do not end the test early, so the reset at the end is reached.
  label_editor_notices::setTipHandler(
      [&](const QString &code, bool, const QString &message) { shown = code + QLatin1Char('|') + message; });
  LogCapture log;
  EXPECT_THROW(finishOnClock(clock, editor.generateGlobalCommand(1)), RfidDataFormatException);
  // Refused data is logged in full, whereas for a password further down the log gives just its
  // kind and length.
  EXPECT_EQ(log.count("WARNING", "print blocked: RfidDataFormatException(oddLength, data=\"ABCDE\")"), 1)
      << log.text().toStdString();
  EXPECT_EQ(shown,
            "0x000|RFID data length must be even.\nWhen Data Format is Hex, every 2 digits form 1 byte.");

  setData("A1B2");
  rfid->setIsModifyKillPassword(true);
  rfid->killPasswordController()->setText("SECRET7");
  EXPECT_THROW(finishOnClock(clock, editor.generateGlobalCommand(1)), RfidPasswordFormatException);
  EXPECT_EQ(log.count("WARNING", "print blocked: RfidPasswordFormatException(wrongLength, kill(len=7))"), 1);
  EXPECT_FALSE(log.text().contains("SECRET7"));
  EXPECT_EQ(shown, "0x000|Password input error\nAccept Eight bits Hexadecimal data!");

  // Unsafe data has its own message.
  rfid->setIsModifyKillPassword(false);
  rfid->setDataFormat("ASCII");
  setData("a\"b");
  EXPECT_THROW(finishOnClock(clock, editor.generateGlobalCommand(1)), RfidDataFormatException);
  EXPECT_EQ(shown, "0x000|RFID data must not contain quotation marks, line breaks or control characters.");
  label_editor_notices::setTipHandler({});
}

TEST_F(RfidLinesTest, TheExportRefusesAndWritesNothing) {
  label_editor_notices::setTipHandler([](const QString &, bool, const QString &) {});
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("job.txt"));
  auto ui = std::make_shared<ScriptedCommandFileUi>();
  ui->location = path;
  editor.commandFileUi = ui;
  setData("A1B2");
  // A good export comes first, so that there is a file whose content a refused one could damage.
  EXPECT_TRUE(finishOnClock(clock, editor.exportCommands()));
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray before = written.readAll();
  written.close();
  EXPECT_TRUE(before.contains("RF1,0,0,2,1,\"A1B2\"\r\n"));

  // Refused: the file from before stays as it was.
  rfid->setAccessControl(LockGroup::epc, 1);
  EXPECT_FALSE(finishOnClock(clock, editor.exportCommands()));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // The comparison covers the whole content, so a file that was emptied or partly rewritten would
  // be noticed as well.
  EXPECT_EQ(written.readAll(), before);
  editor.commandFileUi = nullptr;
  label_editor_notices::setTipHandler({});
}

}  // namespace
