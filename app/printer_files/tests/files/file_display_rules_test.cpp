/*
 * Checks the functions that turn one listing entry into what the files page shows of it, and the
 * one that works out the ticks after a click. They are called directly with made-up entries,
 * without a printer or a controller, and answer from their arguments. An entry goes through
 * kindText first; the resulting text picks the panel's icon and heads the general text, while the
 * list's icon is taken from the entry itself.
 */
#include "printer_files/file_display_rules.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::ordered_json;
namespace rules = file_display_rules;

ordered_json displayEntry(const std::string &name, int type, bool folder = false, qint64 size = 0) {
  return ordered_json{{"name", name},
                      {"size", size},
                      {"isfolder", folder},
                      {"lastChangeTime", "Fri Jan  5 12:34:56 2024"},
                      {"type", type}};
}

TEST(FileDisplayRules, KindIconsFollowTheNameTheCategoryAndTheFolderFlag) {
  struct Case {
    std::string name;
    int type;
    bool folder;
    QString kind;
    QString listIcon;
    QString panelIcon;
  };
  const QString dir = QStringLiteral("assets/pages/file_manage/directory.svg");
  const QString ttf = QStringLiteral("assets/pages/file_manage/ttf.svg");
  const QString txt = QStringLiteral("assets/pages/file_manage/txt.svg");
  const QString generic = QStringLiteral("assets/pages/qv_script/fileIcon.svg");
  // Where no friendly name applies, the kind is the text after the last ".", so "system.log.1"
  // gives "1", but in category 4 it gives "log". The friendly names match lower case: "FONT.TTF"
  // keeps "TTF" and so gets the generic icon on the panel, though the list still shows the font
  // icon.
  const Case cases[] = {
      {"system.log.1", 4, false, "log", txt, txt},
      {"system.log.1", 3, false, "1", generic, generic},
      {"printer.log", 4, false, "log", txt, txt},
      {"printer.log.2", 2, false, "2", generic, generic},
      {"FONT.TTF", 1, false, "TTF", ttf, generic},
      {"font.ttf", 1, false, "Font File", ttf, ttf},
      {"sans.otf", 3, false, "Font File", generic, ttf},
      {"notes.txt", 3, false, "Text File", generic, txt},
      {"run.py", 3, false, "QV Script", generic, generic},
      {"README", 3, false, "README", generic, generic},
      {"fonts", 1, true, "Folder", dir, dir},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name + " type " + std::to_string(c.type));
    const ordered_json e = displayEntry(c.name, c.type, c.folder);
    EXPECT_EQ(rules::kindText(e), c.kind);
    EXPECT_EQ(rules::listIcon(e), c.listIcon);
    EXPECT_EQ(rules::kindIcon(rules::kindText(e)), c.panelIcon);
  }
}

TEST(FileDisplayRules, TheChineseDateIsReadAsThePrintersLayout) {
  struct Case {
    QString printer;
    bool chinese;
    QString shown;
  };
  // The day loses its padding, so "Jan  5" becomes 1月5日, while the time keeps its zeros, as in
  // 09:05:03.
  const Case cases[] = {
      {"Fri Jan  5 12:34:56 2024", true, QString::fromUtf8("2024年1月5日 星期五 12:34:56")},
      {"Thu Jan  4 09:05:03 2024", true, QString::fromUtf8("2024年1月4日 星期四 09:05:03")},
      {"Fri Jan  5 12:34:56 2024", false, "Fri Jan  5 12:34:56 2024"},
      // Not the printer's layout: shown as it came.
      {"2024-01-05 12:34:56", true, "2024-01-05 12:34:56"},
      {"", true, ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(rules::dateFormat(c.printer, c.chinese), c.shown) << c.printer.toStdString();
  }
}

TEST(FileDisplayRules, TheGeneralTextGroupsTheSizeAndGivesMegabytes) {
  // A megabyte is 1,048,576 bytes here: 1536 / 1048576 = 0.00146, shown to four places as 0.0015.
  // In the same way 12,345,678 bytes give 11.7738.
  const ordered_json font = displayEntry("dir/sub/font.ttf", 1, false, 1536);
  EXPECT_EQ(
      rules::generalText(&font, rules::kindText(font), false),
      QStringLiteral("Kind: Font File\nSize: 1,536 bytes \t(0.0015 MB) \nLast modified: Fri Jan  5 12:34:56 "
                     "2024\n"));
  const ordered_json big = displayEntry("big.bin", 2, false, 12345678);
  EXPECT_TRUE(rules::generalText(&big, QStringLiteral("bin"), false)
                  .contains(QStringLiteral("12,345,678 bytes \t(11.7738 MB) ")));
  // A null entry is a valid input: the labels stay and the values are empty.
  EXPECT_EQ(rules::generalText(nullptr, QString(), false), QStringLiteral("Kind:\nSize: \nLast modified:\n"));
  EXPECT_EQ(rules::displayName(font), QStringLiteral("font.ttf"));
}

TEST(FileDisplayRules, TheFirstTickedEntryIsTheOneDescribed) {
  EXPECT_EQ(rules::firstSelected({false, true, false, true}), 1);
  EXPECT_EQ(rules::firstSelected({false, false}), -1);
  EXPECT_EQ(rules::firstSelected({}), -1);
}

TEST(FileDisplayRules, ClicksTickByTheHeldModifier) {
  using M = rules::Modifier;
  // Row 8 is ticked as well, away from the first three, so that the cases show whether a distant
  // tick survives.
  const QList<bool> first3{true, true, true, false, false, false, false, false, true, false};
  struct Case {
    const char *what;
    QList<bool> before;
    int index;
    M held;
    int anchor;
    QList<bool> after;
  };
  // A plain click leaves the clicked row as the sole tick. Control adds a row and does not untick
  // one that is ticked. Shift ticks from the anchor to the clicked row, both included and in
  // either direction, and keeps ticks outside that: anchor 5 and row 2 give rows 2 to 5, with row
  // 8 still ticked.
  const Case cases[] = {
      {"plain click",
       first3,
       3,
       M::None,
       0,
       {false, false, false, true, false, false, false, false, false, false}},
      {"control on a ticked row",
       first3,
       1,
       M::ControlOrMeta,
       0,
       {true, true, true, false, false, false, false, false, true, false}},
      {"control adds",
       first3,
       6,
       M::ControlOrMeta,
       0,
       {true, true, true, false, false, false, true, false, true, false}},
      {"shift from anchor 5 to 2",
       {false, false, false, false, false, false, false, false, true, false},
       2,
       M::Shift,
       5,
       {false, false, true, true, true, true, false, false, true, false}},
      {"shift downwards",
       QList<bool>(10, false),
       7,
       M::Shift,
       5,
       {false, false, false, false, false, true, true, true, false, false}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(rules::pressRow(c.before, c.index, c.held, c.anchor), c.after) << c.what;
  }
}

}  // namespace
