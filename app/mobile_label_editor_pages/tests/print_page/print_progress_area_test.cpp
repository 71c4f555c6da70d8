// The progress area of a running print: byte sizes at their unit edges, the Bluetooth
// transfer text, an empty bar for a job of no labels, and a Cancel that can be pressed
// once. The screen shows the area with the Bluetooth bar and the cancelled state.
#include "mobile_label_editor_pages/print/mobile_print_progress_area.h"

#include "panels/panel_gallery.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(PrintProgressArea, BytesAtTheUnitEdges) {
  const std::vector<std::pair<qint64, const char *>> cases{
      {0, "0 B"},          {1023, "1023 B"},
      {1024, "1.0 KB"},    {1048575, "1024.0 KB"},
      {1048576, "1.0 MB"}, {5 * 1048576 + 524288, "5.5 MB"}};
  for (const auto &[bytes, text] : cases)
    EXPECT_EQ(MobilePrintProgressArea::_formatBytes(bytes), QString::fromLatin1(text)) << bytes;
}

TEST(PrintProgressArea, BluetoothTransferText) {
  EXPECT_EQ(MobilePrintProgressArea::bleText(1024, 2048), QStringLiteral("Sending: 50% (1.0 KB / 2.0 KB)"));
  EXPECT_EQ(MobilePrintProgressArea::bleText(2048, 2048), QStringLiteral("Sending: 100% (2.0 KB / 2.0 KB)"));
  EXPECT_TRUE(MobilePrintProgressArea::bleText(5, 0).isEmpty());
}

TEST(PrintProgressArea, BarsFollowTheCountsAndCancelGoesOnce) {
  int cancels = 0;
  MobilePrintProgressAreaParams params{0, 0, 0, 0, false, [&] { ++cancels; }};
  MobilePrintProgressArea area(params);
  area.show();
  EXPECT_EQ(area.labelBar()->value(), 0) << "a job of no labels leaves the bar empty";
  EXPECT_TRUE(area.bleBar()->isHidden());
  EXPECT_EQ(area.countLabel()->text(), QStringLiteral("0 / 0"));

  params.sentLabels = 1;
  params.totalLabels = 4;
  params.bleSentBytes = 1024;
  params.bleTotalBytes = 2048;
  area.setParams(params);
  EXPECT_EQ(area.labelBar()->value(), area.labelBar()->maximum() / 4);
  EXPECT_FALSE(area.bleBar()->isHidden());
  EXPECT_EQ(area.bleBar()->value(), area.bleBar()->maximum() / 2);
  EXPECT_EQ(area.bleLabel()->text(), QStringLiteral("Sending: 50% (1.0 KB / 2.0 KB)"));
  EXPECT_EQ(area.countLabel()->text(), QStringLiteral("1 / 4"));

  QTest::mouseClick(area.cancelButton(), Qt::LeftButton);
  EXPECT_EQ(cancels, 1);
  // The page answers the cancel with the flag set: the second press finds it disabled.
  params.cancelRequested = true;
  area.setParams(params);
  EXPECT_FALSE(area.cancelButton()->isEnabled());
  QTest::mouseClick(area.cancelButton(), Qt::LeftButton);
  EXPECT_EQ(cancels, 1);
}

namespace {
class PrintProgressAreaScreen : public PanelGallery {};
}  // namespace

TEST_F(PrintProgressAreaScreen, BluetoothBarAndCancelled) {
  addRow(QStringLiteral("Printing over Bluetooth LE"),
         new MobilePrintProgressArea({1, 3, 1024, 2048, false, [] {}}));
  auto *cancelled =
      addRow(QStringLiteral("Cancel requested"), new MobilePrintProgressArea({2, 3, 0, 0, true, [] {}}));
  endColumn();
  EXPECT_FALSE(cancelled->cancelButton()->isEnabled());
  saveScreen(QStringLiteral("print_progress_area"));
}
