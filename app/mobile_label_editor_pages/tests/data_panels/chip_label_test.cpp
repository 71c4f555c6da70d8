/*
 * Checks the captions shown on data segment chips: first the clipping to eight user-perceived
 * characters, then the whole caption for a range of linker kinds. Both tests are tables whose rows
 * hold a name, an input and the expected text, and the name is printed when a row fails.
 * Spreadsheet rows take their header from MobileExcelCache, which the test fills before it asks
 * for captions. The last loop puts the same captions into styled labels and saves a screen.
 */
#include "data_panels/data_panels_support.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor_pages/panels/data_linker_chip_label.h"
#include "panels/panel_gallery.h"

#include <QLabel>

using data_linker_chip_label::clip;
using data_linker_chip_label::mobileLinkerChipLabel;

namespace {

class ChipLabel : public PanelGallery {
 protected:
  // The cache is reached through static functions, so its entries outlive a fixture. Clearing on
  // both sides keeps workbooks of earlier tests out and leaves none behind for later ones.
  ChipLabel() { MobileExcelCache::clear(); }
  ~ChipLabel() override { MobileExcelCache::clear(); }

  // Names a file and a sheet without opening anything. The /imports paths need no file on disk,
  // because the header comes from the workbook cached under the same path.
  static std::shared_ptr<MobileExcelLinker> excel(const QString &path, const QString &sheet) {
    auto linker = std::make_shared<MobileExcelLinker>();
    linker->filePath = path;
    linker->sheetName = sheet;
    return linker;
  }
};

}  // namespace

// QString counts UTF-16 units, which is not what the limit means. One flag takes four units, so
// eight flags are 32 units and must still pass whole. In the last row the accent is the ninth unit
// but belongs to the eighth character, so the cut falls after it and only the x is dropped.
TEST_F(ChipLabel, ClipCountsUserPerceivedCharactersAndShowsLineFeeds) {
  const QString flag = QStringLiteral("\U0001F1E8\U0001F1FF");  // two code points, one flag
  const QString accented = QStringLiteral("e\u0301");           // e and a combining accent
  const struct {
    const char *name;
    QString text;
    QString clipped;
  } cases[] = {
      {"empty", QString(), QString()},
      {"exactly eight", QStringLiteral("ABCDEFGH"), QStringLiteral("ABCDEFGH")},
      {"a ninth adds dots", QStringLiteral("ABCDEFGHI"), QStringLiteral("ABCDEFGH...")},
      {"line feed counts as its arrow", QStringLiteral("ABCDEFGH\nXY"), QStringLiteral("ABCDEFGH...")},
      {"short with a line feed", QStringLiteral("A\nB"), QStringLiteral("A \u21B5 B")},
      {"flags count once", flag.repeated(8), flag.repeated(8)},
      {"a ninth flag", flag.repeated(9), flag.repeated(8) + QStringLiteral("...")},
      {"combining accent counts once", accented.repeated(8), accented.repeated(8)},
      {"accent as the ninth", QStringLiteral("ABCDEFG") + accented + QStringLiteral("x"),
       QStringLiteral("ABCDEFG") + accented + QStringLiteral("...")},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(clip(c.text), c.clipped) << c.name;
  }
}

TEST_F(ChipLabel, EveryKindHasItsCaption) {
  // A column starts with its header, so this one holds Name, r1, r2, r3 and the caption ends in
  // Name. The three workbooks differ in file and sheet name, and the lead of the caption differs
  // with them.
  cacheWorkbook(QStringLiteral("/imports/data.xlsx"),
                {{QStringLiteral("Sheet1"), {numberedColumn(QStringLiteral("Name"), 3)}}});
  cacheWorkbook(QStringLiteral("/imports/csv_1700000000.csv"),
                {{QStringLiteral("CSV"), {numberedColumn(QStringLiteral("Lot"), 2)}}});
  cacheWorkbook(QStringLiteral("/imports/clipboard_1700000000.csv"),
                {{QStringLiteral("Clipboard"), {numberedColumn(QStringLiteral("Pasted"), 2)}}});

  // Without a prompt the default value is shown, here exactly eight characters so that it stays
  // whole. With a prompt, the prompt wins over the value 1 and is cut after "Batch nu".
  auto input = std::make_shared<MobileInputLinker>(QString(), QStringLiteral("12345678"));
  auto prompted = std::make_shared<MobileInputLinker>(QStringLiteral("Batch number"), QStringLiteral("1"));
  auto serial = std::make_shared<MobileSerialLinker>();
  serial->serialData = QStringLiteral("000123");
  auto date = std::make_shared<MobileDateTimeLinker>(1, 1);
  auto time = std::make_shared<MobileDateTimeLinker>(1, 1);
  time->dateType = 1;
  auto odd = std::make_shared<MobileDateTimeLinker>(1, 1);
  odd->dateType = 7;  // outside 0 and 1: a date
  auto shared = std::make_shared<MobileSharedVariableLinker>(
      QStringLiteral("Lot"), std::make_shared<MobileConstLinker>(QStringLiteral("x")));
  // The first cached cell is still Name, but with the header switched off the caption names the
  // column by its position, 列1.
  auto noHeader = excel(QStringLiteral("/imports/data.xlsx"), QStringLiteral("Sheet1"));
  noHeader->useFirstRowAsHeader = false;

  // The last rows cover missing data. An empty path and one ending in a slash have no file name
  // and read as not selected. The inventory workbook was not cached, so its column falls back to
  // 列1.
  const struct {
    const char *name;
    MobileDataLinkerPtr linker;
    QString caption;
  } cases[] = {
      {"constant of two lines", std::make_shared<MobileConstLinker>(QStringLiteral("ABCDEFGH\nXY")),
       QStringLiteral("Constant Data: ABCDEFGH...")},
      {"serial", serial, QStringLiteral("Serial: 000123")},
      {"date", date, QStringLiteral("Date: ") + date->getDisplayData(0)},
      {"time", time, QStringLiteral("Time: ") + time->getDisplayData(0)},
      {"stored kind 7", odd, QStringLiteral("Date: ") + odd->getDisplayData(0)},
      {"input without a prompt", input, QStringLiteral("Input Data: 12345678")},
      {"input with a prompt", prompted, QStringLiteral("Input Data: Batch nu...")},
      {"shared variable", shared, QStringLiteral("Shared Variable: Lot")},
      {"spreadsheet file", excel(QStringLiteral("/imports/data.xlsx"), QStringLiteral("Sheet1")),
       QStringLiteral("Excel: data:Name")},
      {"spreadsheet without header", noHeader, QStringLiteral("Excel: data:列1")},
      {"CSV import", excel(QStringLiteral("/imports/csv_1700000000.csv"), QStringLiteral("CSV")),
       QStringLiteral("Import CSV data: Lot")},
      {"clipboard import",
       excel(QStringLiteral("/imports/clipboard_1700000000.csv"), QStringLiteral("Clipboard")),
       QStringLiteral("Paste multiple lines: Pasted")},
      {"no file", std::make_shared<MobileExcelLinker>(), QStringLiteral("Excel: Not selected")},
      {"folder only", excel(QStringLiteral("/imports/"), QStringLiteral("Sheet1")),
       QStringLiteral("Excel: Not selected")},
      {"long file name", excel(QStringLiteral("/imports/inventory_2026.xlsx"), QStringLiteral("Sheet1")),
       QStringLiteral("Excel: inventor...:列1")},
      {"nothing", nullptr, QStringLiteral("Unknown")},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(mobileLinkerChipLabel(c.linker), c.caption) << c.name;
  }
  // The time shown whole, never clipped.
  EXPECT_GT(mobileLinkerChipLabel(date).size(), QStringLiteral("Date: ").size() + 8);

  // Screen: the captions as the segment chips show them.
  for (const auto &c : cases) {
    auto *chip = new QLabel(mobileLinkerChipLabel(c.linker));
    chip->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: #323232; border-radius: 12px; "
                       "padding: 6px 12px; font-size: 13px; }"));
    // Maximum keeps a label from growing past its size hint, so the background hugs the caption
    // instead of filling the column's width.
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    column->addWidget(chip);
  }
  endColumn();
  saveScreen(QStringLiteral("data_linker_chip_label"));
}
