// Which ticked printers reach the upgrade queue, the confirmation text the user
// reads before it starts, and opening the firmware folder.
#include "list/list_fixture.h"

#include "firmware/firmware_confirm_text.h"
#include "firmware/upgrade_task_selection.h"
#include "testing/console_capture.h"

namespace {

PrinterRowRef selectionRow(const QString &uid, const QString &ip, std::optional<int> status = 0,
                           int usbport = 0) {
  auto row = std::make_shared<FirmwarePrinterRow>();
  row->uid = uid;
  row->IP = ip;
  row->usbport = usbport;
  row->upgradeStatus = status;
  return row;
}

UpgradePlan selectionPlan(std::initializer_list<UpgradeItem> items) {
  UpgradePlan plan;
  plan.items = items;
  return plan;
}

QStringList targetTexts(const QList<UpgradeTarget> &targets) {
  QStringList texts;
  for (const UpgradeTarget &t : targets) {
    texts << t.uid + QLatin1Char('|') + t.ip + QLatin1Char('|') +
                 (t.usbPort ? QString::number(*t.usbPort) : QStringLiteral("-"));
  }
  return texts;
}

struct SelectionCase {
  const char *name;
  QList<PrinterRowRef> rows;
  QList<bool> ticks;
  QStringList expected;
};

TEST(UpgradeTaskSelection, TickedUpdatableRowsBecomeTargetsInOrder) {
  const std::vector<SelectionCase> cases{
      {"only ticked rows, in row order",
       {selectionRow("A", "10.0.0.1"), selectionRow("B", "10.0.0.2"), selectionRow("C", "10.0.0.3")},
       {true, false, true},
       {"A|10.0.0.1|-", "C|10.0.0.3|-"}},
      {"a repeated uid: the first row wins",
       {selectionRow("A", "10.0.0.1"), selectionRow("A", "nothing", 0, 4)},
       {true, true},
       {"A|10.0.0.1|-"}},
      {"uids compare exactly",
       {selectionRow("A", "10.0.0.1"), selectionRow("a", "10.0.0.9")},
       {true, true},
       {"A|10.0.0.1|-", "a|10.0.0.9|-"}},
      {"empty uids are never merged",
       {selectionRow("", "10.0.0.1"), selectionRow("", "10.0.0.2")},
       {true, true},
       {"|10.0.0.1|-", "|10.0.0.2|-"}},
      {"a ticked row no longer updatable is left out",
       {selectionRow("A", "10.0.0.1", 2), selectionRow("B", "10.0.0.2", std::nullopt),
        selectionRow("C", "x", 0)},
       {true, true, true},
       {"C|x|-"}},
      {"ticks beyond the rows and rows beyond the ticks are ignored",
       {selectionRow("A", "1"), selectionRow("B", "2")},
       {true},
       {"A|1|-"}},
      {"more ticks than rows", {selectionRow("A", "1")}, {true, true, true}, {"A|1|-"}},
      {"a USB port is taken, port 0 is none",
       {selectionRow("U", "nothing", 0, 3), selectionRow("Z", "nothing", 0, 0)},
       {true, true},
       {"U|nothing|3", "Z|nothing|-"}},
  };
  for (const SelectionCase &c : cases) {
    EXPECT_EQ(targetTexts(upgrade_task_selection::selectedUpgradeTasks(c.rows, c.ticks)), c.expected)
        << c.name;
  }
}

TEST(UpgradeTaskSelection, TargetCarriesThePlanOfItsRow) {
  PrinterRowRef row = selectionRow("A", "10.0.0.1");
  row->upgradePlan = selectionPlan({{"Bsp", "2.0", "1.0", "QvSeriesBsp.tar.bz2"}});
  const auto targets =
      upgrade_task_selection::selectedUpgradeTasks({row, selectionRow("B", "2")}, {true, true});
  ASSERT_EQ(targets.size(), 2);
  ASSERT_TRUE(targets[0].plan);
  EXPECT_EQ(targets[0].plan->items.value(0).component, QStringLiteral("Bsp"));
  EXPECT_FALSE(targets[1].plan);
}

TEST(UpgradeTaskSelection, UsbPortValues) {
  const std::vector<std::pair<QVariant, std::optional<int>>> cases{
      {QVariant(3), 3},
      {QVariant(QStringLiteral("3")), 3},
      {QVariant(QStringLiteral(" 12 ")), 12},
      {QVariant(0), std::nullopt},
      {QVariant(QStringLiteral("0")), std::nullopt},
      {QVariant(QStringLiteral("abc")), std::nullopt},
      {QVariant(), std::nullopt},
      {QVariant(QStringLiteral("3.5")), std::nullopt},
  };
  for (const auto &[value, expected] : cases) {
    EXPECT_EQ(upgrade_task_selection::usbPortOf(value), expected) << value.toString().toStdString();
  }
}

QString confirmTextFor(const QList<UpgradeTarget> &targets) {
  return firmware_confirm_text::buildUpgradeConfirmMessage(
      targets,
      [](const UpgradeTarget &t) { return t.uid.isEmpty() ? t.ip : QStringLiteral("QV420 ") + t.uid; },
      [](const QString &key) { return UpgradeFWController::tr_(key); });
}

TEST(FirmwareConfirmText, IntroWarningEmptyLineThenOneLinePerTarget) {
  const QList<UpgradeTarget> targets{
      {"A", "10.0.0.1", std::nullopt,
       selectionPlan(
           {{"Bsp", "2.0", "1.2.3", "QvSeriesBsp.tar.bz2"}, {"Os", "3.0", "2.0", "QvSeriesOs.tar.bz2"}})},
      {"B", "10.0.0.2", std::nullopt, selectionPlan({{"QvApp", "5.1", "5.0", "QvApp.tar.bz2"}})},
  };
  EXPECT_EQ(confirmTextFor(targets),
            QStringLiteral("Firmware will be upgraded on the following printers:\n"
                           "Please do not disconnect the power supply\nduring firmware upgrade.\n"
                           "\n"
                           "QV420 A (10.0.0.1): Bsp 1.2.3→2.0、Os 2.0→3.0\n"
                           "QV420 B (10.0.0.2): QvApp 5.0→5.1"));
}

TEST(FirmwareConfirmText, TargetWithoutPlanEndsWithColonAndOnlyTheWholeEndIsTrimmed) {
  const QList<UpgradeTarget> targets{
      {"", "10.0.0.7", std::nullopt, std::nullopt},
      {"B", "10.0.0.2", std::nullopt, selectionPlan({{"Bsp", "2.0", "1.0", "QvSeriesBsp.tar.bz2"}})},
  };
  const QString text = confirmTextFor(targets);
  EXPECT_TRUE(text.contains(QStringLiteral("\n10.0.0.7 (10.0.0.7): \nQV420 B (10.0.0.2): Bsp 1.0→2.0")))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("Bsp 1.0→2.0")));
  // The last target without a plan: the trailing ": " goes with the end of the text.
  EXPECT_TRUE(confirmTextFor({targets[0]}).endsWith(QStringLiteral("\n10.0.0.7 (10.0.0.7):")));
}

// A USB printer's line names its port, not the "nothing" that stands for its address.
TEST(FirmwareConfirmText, AUsbPrinterIsNamedByItsPort) {
  const QString text = confirmTextFor(
      {{"A", "nothing", 1, selectionPlan({{"Qv", "2.5.0", "2.4.1", "QvSeriesAppQvPackage.tar.bz2"}})}});
  EXPECT_TRUE(text.endsWith(QStringLiteral("QV420 A (USB : 001): Qv 2.4.1→2.5.0"))) << text.toStdString();
}

// A printer seen on USB and then on the network: its row, the upgrade and the
// confirmation all take one route, the USB port the upgrade goes over.
class FirmwareRoute : public FirmwareListFixture {};

TEST_F(FirmwareRoute, APrinterOnUsbAndNetworkNamesTheRouteTheUpgradeTakes) {
  UpgradeFWController &c = makeController();
  c.addPrinterToList({firmwareTestPrinter("QV-BOTH", "nothing", 7, "QV420-BOTH")},
                     FirmwareListSource::usbWindows);
  c.addPrinterToList({firmwareTestPrinter("QV-BOTH", "10.0.0.5", 0, "QV420-BOTH")});
  ASSERT_EQ(c.printersList.size(), 1);
  const PrinterRowRef row = c.printersList.first();
  EXPECT_EQ(row->message, QStringLiteral("IP : 10.0.0.5 ; USB : 007"));
  row->upgradeStatus = upgrade_status::kUpdatable;
  row->upgradePlan = selectionPlan({{"Qv", "2.5.0", "2.4.1", "QvSeriesAppQvPackage.tar.bz2"}});
  const QList<UpgradeTarget> targets = upgrade_task_selection::selectedUpgradeTasks({row}, {true});
  ASSERT_EQ(targets.size(), 1);
  EXPECT_EQ(targets[0].usbPort, std::optional<int>(7));
  const QString text = confirmTextFor(targets);
  EXPECT_TRUE(text.endsWith(QStringLiteral("(USB : 007): Qv 2.4.1→2.5.0"))) << text.toStdString();
}

TEST(FirmwareConfirmText, NameIsFilledBeforeTheAddress) {
  const QString text = firmware_confirm_text::buildUpgradeConfirmMessage(
      {{"A", "10.0.0.1", std::nullopt, std::nullopt}},
      [](const UpgradeTarget &) { return QStringLiteral("P{ip}"); },
      [](const QString &key) { return UpgradeFWController::tr_(key); });
  EXPECT_TRUE(text.endsWith(QStringLiteral("P10.0.0.1 (10.0.0.1):"))) << text.toStdString();
}

class FirmwareFolderOpening : public FirmwareListFixture {};

TEST_F(FirmwareFolderOpening, DesktopOpenerFirstThenTheFolderProgram) {
  UpgradeFWController &c = makeController();
  QList<QUrl> urls;
  QList<QPair<QString, QStringList>> programs;
  c.startFolderProgram = [&](const QString &program, const QStringList &arguments, QString *) {
    programs.append({program, arguments});
    return true;
  };
  const QString folder = c.ensureDefaultFwPath();
  ASSERT_FALSE(folder.isEmpty());

  // The desktop opener succeeds: nothing else is started.
  c.launchFolderUrl = [&](const QUrl &url) {
    urls << url;
    return true;
  };
  c.openFirmwareDirectory();
  EXPECT_EQ(urls, QList<QUrl>{QUrl::fromLocalFile(folder)});
  EXPECT_TRUE(programs.isEmpty());

  // It fails, or throws: the folder goes to the desktop's folder program.
  ConsoleCapture console;
  c.launchFolderUrl = [](const QUrl &) { return false; };
  c.openFirmwareDirectory();
  c.launchFolderUrl = [](const QUrl &) -> bool { throw std::runtime_error("no desktop"); };
  c.openFirmwareDirectory();
  ASSERT_EQ(programs.size(), 2);
  EXPECT_EQ(programs[0].first, QStringLiteral("xdg-open"));
  EXPECT_EQ(programs[0].second, QStringList{folder});
  EXPECT_TRUE(console.text().contains(QStringLiteral("打开固件目录失败(launchUrl): ")));
  EXPECT_TRUE(console.text().contains(QStringLiteral("no desktop")));

  // The folder program fails too: only the console hears of it.
  c.startFolderProgram = [](const QString &, const QStringList &, QString *error) {
    *error = QStringLiteral("not found");
    return false;
  };
  c.launchFolderUrl = {};
  c.openFirmwareDirectory();
  EXPECT_TRUE(console.text().contains(QStringLiteral("打开固件目录失败(Process): not found")));
  EXPECT_TRUE(tips.empty());
}

}  // namespace
