// The printer row's helpers and its status icon table, and the rows' entrance.
#include "support/firmware_window_fixture.h"

#include "shell/widgets/buttons_single.h"

namespace {

using upgrade_firmware_window::StatusIconKind;

// Checks how a printer row turns its status, phase and progress text into a subtitle, a tooltip
// and a status icon, and then how row widgets appear and take ticks. The helper tests need no
// window: they build a plain row with a fixed address and version text and vary only the three
// inputs. The widget tests run on the fixture's clock, so their times are exact to the
// millisecond.
FirmwarePrinterRow helperRow(std::optional<int> status, const QString &progressInfo = {},
                             const QString &failPhase = {}) {
  FirmwarePrinterRow row;
  row.upgradeStatus = status;
  row.progressInfo = progressInfo;
  row.failPhase = failPhase;
  row.message = QStringLiteral("IP : 10.0.0.5");
  row.upgradeInfo = QStringLiteral("Bsp 1.2.3→2.0");
  return row;
}

// Both type and value count. The whole numbers from -3 to 3 are known statuses, also as a 64-bit
// integer, while the text "0" and the floating-point 0.0 are pending although they convert to 0.
TEST(FirmwareRowHelpers, PendingStatusIsAnythingButAWholeNumberOfTheSevenKnown) {
  const std::vector<std::pair<QVariant, bool>> cases{
      {QVariant(0), false},  {QVariant(1), false},
      {QVariant(2), false},  {QVariant(3), false},
      {QVariant(-1), false}, {QVariant(-2), false},
      {QVariant(-3), false}, {QVariant(4), true},
      {QVariant(-4), true},  {QVariant(-99), true},
      {QVariant(), true},    {QVariant(QStringLiteral("0")), true},
      {QVariant(0.0), true}, {QVariant(qlonglong(2)), false},
  };
  for (const auto &[status, pending] : cases) {
    EXPECT_EQ(upgrade_firmware_window::isPendingUpgradeStatus(status), pending)
        << status.toString().toStdString() << " " << status.typeName();
  }
  // The overload for the row's own field: an empty optional is pending, just as an invalid
  // QVariant is.
  EXPECT_TRUE(upgrade_firmware_window::isPendingUpgradeStatus(std::optional<int>()));
  EXPECT_FALSE(upgrade_firmware_window::isPendingUpgradeStatus(std::optional<int>(-3)));
}

TEST(FirmwareRowHelpers, TooltipsAndSubtitle) {
  using namespace upgrade_firmware_window;
  EXPECT_EQ(upgradeTooltip(QStringLiteral("Rebooting"), QStringLiteral("\nphase")),
            QStringLiteral("Rebooting\nphase"));
  // Progress text made of blanks and line breaks alone counts as none, so no empty second line is
  // added.
  EXPECT_EQ(upgradeTooltip(QStringLiteral("Rebooting"), QStringLiteral("  \n ")),
            QStringLiteral("Rebooting"));
  EXPECT_EQ(upgradeTooltip(QStringLiteral("Rebooting"), QString()), QStringLiteral("Rebooting"));

  struct FailureCase {
    const char *phase;
    const char *info;
    const char *expected;
  };
  // "check" and an empty phase mean that the versions could not be fetched; the other phases
  // listed mean that the upgrade itself failed. Progress text, if not blank, follows on its own
  // line.
  const std::vector<FailureCase> failures{
      {"check", "", "Failed to fetch updates"},
      {"", "\nTimed out", "Failed to fetch updates\nTimed out"},
      {"queue", "", "Firmware upgrade failed"},
      {"send", "\nTransfer interrupted", "Firmware upgrade failed\nTransfer interrupted"},
      {"verify", "   ", "Firmware upgrade failed"},
  };
  for (const FailureCase &f : failures) {
    EXPECT_EQ(failureTooltip(helperRow(-1, QString::fromUtf8(f.info), QString::fromUtf8(f.phase))),
              QString::fromUtf8(f.expected))
        << f.phase;
  }

  // The subtitle shows trimmed progress text for an updatable row and falls back to the address
  // message when that text is blank. An upgrading row keeps the address even with progress text
  // present.
  EXPECT_EQ(rowSubtitle(helperRow(0, QStringLiteral("  Queued (1/2) "))), QStringLiteral("Queued (1/2)"));
  EXPECT_EQ(rowSubtitle(helperRow(0, QStringLiteral("   "))), QStringLiteral("IP : 10.0.0.5"));
  EXPECT_EQ(rowSubtitle(helperRow(2, QStringLiteral("\nSending"))), QStringLiteral("IP : 10.0.0.5"));
}

TEST(FirmwareRowHelpers, StatusIconTable) {
  struct LookCase {
    std::optional<int> status;
    StatusIconKind kind;
    const char *icon;
    QRgb tint;
    qreal radius;
    const char *tooltip;
  };
  // Every case gets the same progress text, so the table also shows which tooltips leave it out:
  // up to date, no package and pending. A tint of 0 means none, and a radius is given only for
  // spinners: 10 when rebooting, 7 when pending. The unknown status 42 looks exactly like no
  // status.
  const std::vector<LookCase> cases{
      {0, StatusIconKind::icon, "assets/printers/update.svg", 0, 0,
       "Updates available:\nBsp 1.2.3→2.0\nQueued (1/2)"},
      {2, StatusIconKind::ring, "assets/printers/start.svg", 0, 0, "Upgrading\nQueued (1/2)"},
      {-1, StatusIconKind::icon, "assets/printers/error_update.svg", 0, 0,
       "Failed to fetch updates\nQueued (1/2)"},
      {1, StatusIconKind::icon, "assets/printers/complete.svg", 0xFF4CAF50, 0, "No updates available"},
      {-2, StatusIconKind::icon, "assets/printers/error_update.svg", 0xFF767676, 0,
       "No firmware package available locally. Download or import a package first."},
      {-3, StatusIconKind::icon, "assets/printers/error_update.svg", 0xFF767676, 0,
       "This printer model does not support this firmware upgrade.\nQueued (1/2)"},
      {3, StatusIconKind::spinner, "", 0, 10, "Rebooting\nQueued (1/2)"},
      {std::nullopt, StatusIconKind::spinner, "", 0, 7, "Pending check"},
      {42, StatusIconKind::spinner, "", 0, 7, "Pending check"},
  };
  for (const LookCase &c : cases) {
    const auto look =
        upgrade_firmware_window::statusLook(helperRow(c.status, QStringLiteral("\nQueued (1/2)")));
    // The status is read only when there is one; the name marks the failing case in the output.
    const std::string name = c.status ? std::to_string(*c.status) : "none";
    EXPECT_EQ(look.kind, c.kind) << name;
    EXPECT_EQ(look.icon, QLatin1String(c.icon)) << name;
    EXPECT_EQ(look.tint, c.tint) << name;
    EXPECT_EQ(look.spinnerRadius, c.radius) << name;
    EXPECT_EQ(look.tooltip, QString::fromUtf8(c.tooltip)) << name;
  }
}

class FirmwareRows : public firmware_window_test::FirmwareWindowTest {};

// Row i of a group is shown 30 ms times i after the group is built, so the last of 20 comes at 19
// x 30 = 570 ms and the one before it at 540.
TEST_F(FirmwareRows, RowsOfAGroupAppearThirtyMillisecondsApartAndGrowFromTheirCorner) {
  fw->isUpgradeQueueRunning = true;  // no search
  upgrade_firmware_window::openUpgradeFirmwareWindow();
  settle(500);
  const qint64 built = log.clock().nowMs();
  fw->printersList = updatableRows(20);
  fw->sortPrinters();
  const auto rows = page()->rows();
  ASSERT_EQ(rows.size(), 20);
  EXPECT_TRUE(rows.first()->isShownFlag());  // the first at once
  EXPECT_FALSE(rows.last()->isShownFlag());
  // Subtracts the clock time already used since the rows were built, so that this step ends at
  // exactly 569 ms, one short of the last row's turn.
  settle(569 - (log.clock().nowMs() - built));
  EXPECT_FALSE(rows.last()->isShownFlag());
  EXPECT_TRUE(rows[18]->isShownFlag());
  settle(1);
  EXPECT_TRUE(rows.last()->isShownFlag());
  EXPECT_DOUBLE_EQ(rows.last()->scale(), 0.1);
  settle(1 + 16);  // 1 ms later it starts to grow
  EXPECT_GT(rows.last()->scale(), 0.1);
  EXPECT_LT(rows.last()->scale(), 1.0);
  // The curve overshoots full size before it settles.
  bool over = false;
  // Samples the scale every 8 ms for 280 ms, since the overshoot lasts only part of the way and a
  // single reading could miss it.
  for (int t = 0; t < 280; t += 8) {
    settle(8);
    over = over || rows.last()->scale() > 1.0;
  }
  EXPECT_TRUE(over);
  settle(50);
  EXPECT_DOUBLE_EQ(rows.last()->scale(), 1.0);
  // A controller update reuses the rows: none appears a second time.
  fw->notifyChanged();
  // Compares the widget pointers, so rows rebuilt with equal content would not pass.
  EXPECT_EQ(page()->rows(), rows);
  EXPECT_TRUE(rows.last()->isShownFlag());
}

// Band and box toggle the same tick, and each group keeps a tick list of its own. The failed row
// has an entry too, but clicks on either place leave it false and make no selection.
TEST_F(FirmwareRows, OnlyAnUpdatableRowCanBeTickedByItsBoxOrItsBand) {
  QList<PrinterRowRef> rows = updatableRows(1);
  PrinterRowRef failed = fixtureRow(QStringLiteral("F"), upgrade_status::kFailed);
  rows << failed;
  UpgradeFirmwarePage *shown = openWithRows(rows);
  auto all = shown->rows();
  ASSERT_EQ(all.size(), 2);
  upgrade_firmware_window::SinglePrinter *updatable = all[0];
  upgrade_firmware_window::SinglePrinter *failing = all[1];
  // Confirms that the updatable group comes first, which the two names above take for granted.
  ASSERT_EQ(failing->row(), failed);

  click(updatable, QPoint(200, 20));  // the band
  settle(10);
  EXPECT_EQ(fw->printersListBtns, QList<bool>{true});
  EXPECT_TRUE(updatable->isTicked());
  click(updatable->tickBox());  // the box
  settle(10);
  EXPECT_EQ(fw->printersListBtns, QList<bool>{false});

  click(failing, QPoint(200, 20));
  click(failing->tickBox());
  settle(10);
  EXPECT_EQ(fw->checkFailedBtns, QList<bool>{false});
  EXPECT_FALSE(fw->hasSelection);
}

}  // namespace
