// The printer rows of the printers page's lists appear one after another and grow to
// their size; the batch picker's rows stop when hidden first, the printer list's grow on.
#include "printers_page/overlay_batch_send.h"
#include "printers_page/overlays_popup_window.h"

#include "support/page_fixture.h"

#include <QVBoxLayout>

#include <memory>

namespace {

// Puts rows of both lists into one plain widget, so that their shared timing can be compared
// without opening either window.
class GrowingPrinterRowTest : public PageFixture {
 protected:
  std::unique_ptr<QWidget> list = std::make_unique<QWidget>();

  // The list is created by its member initializer, so it exists when the layout is attached. The
  // widget owns the layout.
  GrowingPrinterRowTest() { new QVBoxLayout(list.get()); }

  // Both windows name their row class SinglePrinter, so the caller picks one by namespace. Adding
  // the row to the layout makes the list its parent and owner. Index 0 gets the address 127.0.0.2.
  template <typename Row>
  Row *addRow(int index) {
    auto *row = new Row({.index = index, .onPressed = {}, .tickFlags = {false, false, false}},
                        discovered(QStringLiteral("P%1").arg(index), QStringLiteral("UID-%1").arg(index),
                                   QStringLiteral("127.0.0.%1").arg(index + 2)));
    list->layout()->addWidget(row);
    return row;
  }
};

TEST_F(GrowingPrinterRowTest, RowsAppearStaggeredAndShowTheirMarkerOnceGrown) {
  std::vector<printers_page::GrowingPrinterRow *> rows{addRow<overlays_batch_send::SinglePrinter>(0),
                                                       addRow<overlays_popup_window::SinglePrinter>(1),
                                                       addRow<overlays_batch_send::SinglePrinter>(2)};
  list->show();
  // Row 0 has no delay. Row n is due n times StaggerMs after showing, so each further advance
  // brings in one more row.
  advance(1);
  EXPECT_TRUE(rows[0]->appeared());
  EXPECT_FALSE(rows[1]->appeared());
  advance(printers_page::GrowingPrinterRow::StaggerMs);
  EXPECT_TRUE(rows[1]->appeared());
  EXPECT_FALSE(rows[2]->appeared());
  advance(printers_page::GrowingPrinterRow::StaggerMs);
  EXPECT_TRUE(rows[2]->appeared());
  EXPECT_FALSE(rows[0]->marker()->isVisible()) << "the marker waits for the row to grow";
  // The last row has only just appeared, so a full ScaleMs is needed for it to grow; 20 ms are
  // spare.
  advance(printers_page::GrowingPrinterRow::ScaleMs + 20);
  for (printers_page::GrowingPrinterRow *row : rows) {
    EXPECT_DOUBLE_EQ(row->scale(), 1.0);
    EXPECT_TRUE(row->marker()->isVisible());
  }
}

TEST_F(GrowingPrinterRowTest, ARowHiddenBeforeItAppears) {
  struct Case {
    const char *name;
    // A function and not a finished row, so that each row is built inside the loop, after the one
    // before it is deleted.
    std::function<printers_page::GrowingPrinterRow *()> make;
    bool appears;
  };
  const std::vector<Case> cases{
      {"batch picker row stays unshown", [this] { return addRow<overlays_batch_send::SinglePrinter>(2); },
       false},
      {"printer list row appears all the same",
       [this] { return addRow<overlays_popup_window::SinglePrinter>(2); }, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    printers_page::GrowingPrinterRow *row = c.make();
    list->show();
    // Handles the show without passing time. Row 2 is due after two staggers, so hiding it now
    // comes before it appears.
    settle();
    row->hide();
    // Three staggers and a full growth are longer than the row needs, so a row still at its
    // starting scale of 0.1 was really stopped.
    advance(3 * printers_page::GrowingPrinterRow::StaggerMs + printers_page::GrowingPrinterRow::ScaleMs);
    EXPECT_EQ(row->appeared(), c.appears);
    EXPECT_DOUBLE_EQ(row->scale(), c.appears ? 1.0 : 0.1);
    list->hide();
    // Deleting the row also takes it out of the layout, leaving the list empty for the next case.
    delete row;
  }
}

}  // namespace
