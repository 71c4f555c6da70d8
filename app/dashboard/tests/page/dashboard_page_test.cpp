// The dashboard page and its printer rows without a printer: what the columns, the
// footer and the action menu show for an entry, the search and its scroll.
#include "dashboard/dashboard_page.h"
#include "dashboard/machine_info.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/printers_controller.h"
#include "shell/dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/tests/support/chosen_files_dialog.h"
#include "shell/widgets/ui_style.h"
#include "support/dashboard_fixture.h"
#include "testing/task_wait.h"
#include "transport/report_listener.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

using Json = nlohmann::ordered_json;

// One reading as two sources report it: the listener's number, where 0 or less means none, and the
// entry's number, which may be absent. An empty fraction means that no ring value is expected.
struct RemainingCase {
  const char *what;
  int listener;
  std::optional<int> entry;
  QString text;
  std::optional<qreal> fraction;
};

TEST(DashboardRemaining, TheListenerWinsWhenAboveZeroAndTheCodesHaveTheirTexts) {
  // A listener above zero decides the text, and otherwise the entry does. Readings such as 30 or
  // 100 are percentages; 102 reads N/A and 103 reads low; 101, 0 and 250 give "--". In the second
  // case the two sources mix: 102 sets the text while the ring still takes the entry's 40, that is
  // 0.40.
  const RemainingCase cases[] = {
      {"listener 0, entry 75", 0, 75, QStringLiteral("75%"), 0.75},
      {"listener 102 over entry 40: text N/A, ring from the entry", 102, 40, QStringLiteral("N/A"), 0.40},
      {"listener 30 over entry 80", 30, 80, QStringLiteral("30%"), 0.30},
      {"low", 0, 103, i18n::tr(QStringLiteral("DEF_LANG_LOW")), std::nullopt},
      {"101 carries no reading", 0, 101, QStringLiteral("--"), std::nullopt},
      {"absent and 0", 0, std::nullopt, QStringLiteral("--"), std::nullopt},
      {"negative listener falls back to the entry", -5, 100, QStringLiteral("100%"), 1.0},
      {"above 103", 0, 250, QStringLiteral("--"), std::nullopt},
  };
  for (const RemainingCase &c : cases) {
    SCOPED_TRACE(c.what);
    const machine_info::Remaining shown = machine_info::remaining(c.listener, c.entry);
    EXPECT_EQ(shown.text, c.text);
    EXPECT_EQ(shown.fraction.has_value(), c.fraction.has_value());
    if (shown.fraction && c.fraction) {
      EXPECT_DOUBLE_EQ(*shown.fraction, *c.fraction);
    }
    EXPECT_EQ(machine_info::formatRemainingText(c.listener, c.entry), c.text);
  }
}

QStringList menuValues(const Json &entry) {
  QStringList values;
  for (const machine_info::MenuItem &item : machine_info::menuItems(PrinterEntry(entry))) {
    values << item.value;
  }
  return values;
}

TEST(DashboardMenu, ItemsFollowTheFirmwareTheConnectionAndThePrimaryMark) {
  struct Case {
    const char *version;
    bool sensor;
    bool maintenance;
  };
  const Case cases[] = {{"1.7.0.25", true, false},
                        {"1.7.3.5", true, true},
                        {"V1.7.3.5", true, true},
                        {"1.7.0.24", false, false},
                        {"", false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.version);
    const QStringList values = menuValues(Json{{"appQvVersion", c.version}, {"connectType", 1}});
    EXPECT_EQ(values.contains(QStringLiteral("sensorProfile")), c.sensor);
    EXPECT_EQ(values.contains(QStringLiteral("maintenance")), c.maintenance);
  }
  EXPECT_EQ(menuValues(Json{{"appQvVersion", "1.7.3.5"}, {"connectType", 1}}),
            (QStringList{"primary", "overview", "send", "delete", "sensorProfile", "upgradeFirmware",
                         "maintenance", "disConnect"}))
      << "all eight in order";
  EXPECT_FALSE(menuValues(Json{{"connectType", 0}}).contains(QStringLiteral("disConnect"))) << "USB";
  // isPrimary is the text "true" here and not a boolean; a printer that is primary already is not
  // offered that item.
  EXPECT_FALSE(
      menuValues(Json{{"isPrimary", "true"}, {"connectType", 1}}).contains(QStringLiteral("primary")));
}

TEST(DashboardFooter, TheCountAndLabelFollowTheConnection) {
  using dashboard_page::Footer;
  // Without a connection the count is 0 whatever the list holds. The key ending in 1 serves both 0
  // and 1 printers, and the other one starts at 2.
  EXPECT_EQ(dashboard_page::footer(false, 0), (Footer{"0", "PrintersConnected1"}));
  EXPECT_EQ(dashboard_page::footer(false, 3), (Footer{"0", "PrintersConnected1"}))
      << "entries while disconnected";
  EXPECT_EQ(dashboard_page::footer(true, 1), (Footer{"1", "PrintersConnected1"}));
  EXPECT_EQ(dashboard_page::footer(true, 2), (Footer{"2", "PrintersConnected"}));
}

TEST(DashboardLayout, WidthsFollowTheWindow) {
  // At 1280 this is 966. At 1200 the smaller 53 is taken off, giving 1073, so the table is wider
  // in the narrower window. At 600 the same sum would be 473, and the minimum of 550 applies
  // instead.
  EXPECT_EQ(dashboard_page::tableWidth(1280), 1280 - 240 - 74);
  EXPECT_EQ(dashboard_page::tableWidth(1200), 1200 - 53 - 74) << "exactly 1200 counts as narrow";
  EXPECT_EQ(dashboard_page::tableWidth(600), 550);
  EXPECT_EQ(dashboard_page::resultsLeft(1280), 1280 - 545);
  EXPECT_EQ(dashboard_page::resultsLeft(1000), 1000 - 365);
  // The card's columns share the header's weights 13/10/13/13/15/13/16/13.
  const QList<QRectF> columns = machine_info::columnRects(1060, 55);
  ASSERT_EQ(columns.size(), 8);
  // The weights add up to 106, so at a width of 1060 each unit is 10: the first column gets 130
  // and the seventh 160. The last one ends exactly at 1060, leaving no rest at the right.
  EXPECT_DOUBLE_EQ(columns[0].width(), 1060.0 * 13 / 106);
  EXPECT_DOUBLE_EQ(columns[6].width(), 1060.0 * 16 / 106);
  EXPECT_DOUBLE_EQ(columns[7].right(), 1060);
}

class DashboardPageTest : public DashboardFixture {
 protected:
  // The locator owns the controller and pc only borrows it. DashboardPage gets just a parent
  // widget, so the controller has to be registered before showPage() builds a page.
  DashboardPageTest() {
    pc = &core::ServiceLocator::instance().put<PrintersController>(std::make_unique<PrintersController>(),
                                                                   QStringLiteral("pc"));
  }

  // Builds an entry whose uid comes from the whole name and whose message ends in the name's last
  // character, so "Printer 2" and "Printer 12" share a message but not a uid.
  static PrinterEntry entry(const QString &name, Json extra = Json::object()) {
    Json values{{"name", name.toStdString()},
                {"uid", ("UID-" + name).toStdString()},
                {"model", "QV-420"},
                {"connectType", 1},
                {"message", ("IP : 127.0.0." + name.right(1)).toStdString()},
                {"currentStatus", "Ready"}};
    // Applied last, so extra wins over the defaults. A null in extra replaces the value and does
    // not remove the key, which is how a test gets a null currentStatus.
    values.update(extra);
    return PrinterEntry(values);
  }

  void fill(int count) {
    QList<PrinterEntry> entries;
    for (int i = 0; i < count; ++i) {
      entries << entry(QStringLiteral("Printer %1").arg(i));
    }
    pc->update_connectedPrinterList(entries);
  }

  // The window is the page's parent and owns it. The page member keeps only the latest one, so a
  // test that calls this again deletes the earlier page first. The 240 left free is the amount
  // tableWidth() takes off at 1280.
  DashboardPage &showPage() {
    page = new DashboardPage(window.get());
    page->resize(window->width() - 240, window->height());
    page->move(240, 0);
    page->show();
    settle();
    return *page;
  }

  PrintersController *pc = nullptr;
  DashboardPage *page = nullptr;
};

// The header's titles stand whole in each of the four languages at either window size:
// the Spanish "Papel restante" and "Cinta restante" are wider than the design's boxes.
TEST_F(DashboardPageTest, TheHeaderTitlesStandWholeInEveryLanguage) {
  auto &localization = static_cast<i18n::AppLocalization &>(
      core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>()));
  const QFont font = ui_widgets::uiFont(12, 500);
  for (int language = 0; language < 4; ++language) {
    RunningTask<void> switching(localization.setLanguage(language));
    settle();
    // Without a finished switch the titles below would be measured in the previous language.
    ASSERT_TRUE(switching.done());
    for (int window : {1280, 1590}) {
      const QList<QRectF> columns =
          machine_info::columnRects(dashboard_page::tableWidth(window), DashboardPage::HeaderHeight);
      for (int i = 0; i < columns.size(); ++i) {
        const machine_info::Column &c = machine_info::kColumns[size_t(i)];
        if (*c.titleKey == 0) {
          continue;
        }
        const QString title = i18n::tr(QString::fromLatin1(c.titleKey));
        const QRectF box = machine_info::headerTitleBox(columns[i], c, title, font);
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(title), box.width())
            << title.toStdString() << " at " << window;
        // The width check alone would accept a box that reaches into the next column.
        EXPECT_TRUE(columns[i].contains(box)) << title.toStdString() << " at " << window;
      }
    }
  }
}

TEST_F(DashboardPageTest, RowsAndCountOnlyWhileConnected) {
  // The list is filled before the page opens without a connection, so the empty table comes from
  // the flag and not from a lack of entries.
  fill(3);
  globals::isConnected = false;
  DashboardPage &p = showPage();
  EXPECT_TRUE(p.rows().empty());
  EXPECT_EQ(p.footerCount(), "0");
  EXPECT_EQ(p.footerLabel(), i18n::tr(QStringLiteral("PrintersConnected1")));
  EXPECT_FALSE(p.batchButton()->isUsable()) << "batch send needs a connected printer";

  globals::isConnected = true;
  pc->notify();
  settle();
  ASSERT_EQ(p.rows().size(), 3u);
  EXPECT_EQ(p.footerCount(), "3");
  EXPECT_EQ(p.footerLabel(), i18n::tr(QStringLiteral("PrintersConnected")));
  EXPECT_TRUE(p.batchButton()->isUsable());
  EXPECT_EQ(p.table()->width(), 1280 - 240 - 74);

  // A notification updates the rows in place.
  MachineInfo *first = p.rows()[0];
  // Changing an entry in the list needs notify() to follow; update_connectedPrinterList() below is
  // called without it.
  pc->connectedPrinterList[0].set("currentStatus", "Printing");
  pc->notify();
  settle();
  // The same pointer shows that the row widget was kept and only its content changed.
  EXPECT_EQ(p.rows()[0], first);
  EXPECT_EQ(first->statusText(), "Printing");

  pc->update_connectedPrinterList({pc->connectedPrinterList[0]});
  settle();
  EXPECT_EQ(p.rows().size(), 1u);
  EXPECT_EQ(p.footerCount(), "1");
  EXPECT_EQ(p.footerLabel(), i18n::tr(QStringLiteral("PrintersConnected1")));
}

TEST_F(DashboardPageTest, TheColumnsShowTheEntryAndTheSeriesWithoutSupplies) {
  globals::isConnected = true;
  pc->update_connectedPrinterList(
      {entry(QStringLiteral("A"), {{"mediaLeft", 75}, {"ribbonLeft", 103}}),
       entry(QStringLiteral("B"), {{"model", "Kelmar Series"}, {"mediaLeft", 50}}),
       entry(QStringLiteral("C"), {{"currentStatus", nullptr}})});
  DashboardPage &p = showPage();
  ASSERT_EQ(p.rows().size(), 3u);
  EXPECT_EQ(p.rows()[0]->mediaShown(), (machine_info::Remaining{"75%", 0.75}));
  EXPECT_EQ(p.rows()[0]->ribbonShown().text, i18n::tr(QStringLiteral("DEF_LANG_LOW")));
  EXPECT_EQ(p.rows()[1]->mediaShown(), (machine_info::Remaining{"N/A", std::nullopt}))
      << "whatever it reports";
  EXPECT_EQ(p.rows()[2]->statusText(), "--");
  // mediaShown() is right at once, while mediaRing() is the animated value and needs time to reach
  // it.
  advance(1300);
  EXPECT_DOUBLE_EQ(p.rows()[0]->mediaRing(), 0.75) << "the ring has run to its value";
  EXPECT_EQ(machine_info::statusDotColor(QStringLiteral("Ready")), QColor(Qt::white));
  EXPECT_EQ(machine_info::statusDotColor(QStringLiteral("Printing")),
            QColor::fromRgba(MachineInfo::PrintingDot));
  EXPECT_EQ(machine_info::statusDotColor(QStringLiteral("Paper out")),
            QColor::fromRgba(MachineInfo::ErrorDot));
}

// A name longer than its column is elided, and its whole text is the hover text over it;
// a name that fits has none.
TEST_F(DashboardPageTest, AnElidedNameShowsWholeOnHover) {
  globals::isConnected = true;
  const QString longName = QStringLiteral("QV420-Maintenance-Line-3-West");
  pc->update_connectedPrinterList({entry(longName), entry(QStringLiteral("Desk"))});
  DashboardPage &p = showPage();
  ASSERT_EQ(p.rows().size(), 2u);
  const MachineInfo *elided = p.rows()[0];
  const MachineInfo *fits = p.rows()[1];
  // The points are in the row's own coordinates: the middle of the first column here and of the
  // sixth below. overName is used for the second row as well.
  const QPoint overName =
      machine_info::columnRects(elided->width(), MachineInfo::Height)[0].center().toPoint();
  const QPoint overModel =
      machine_info::columnRects(elided->width(), MachineInfo::Height)[5].center().toPoint();
  EXPECT_NE(elided->shownName(), longName);
  EXPECT_EQ(elided->toolTipAt(overName), longName);
  EXPECT_EQ(elided->toolTipAt(overModel), QString());
  EXPECT_EQ(fits->shownName(), QStringLiteral("Desk"));
  EXPECT_EQ(fits->toolTipAt(overName), QString());
}

TEST_F(DashboardPageTest, SearchListsMatchingNamesAndAnEmptyTextListsAll) {
  globals::isConnected = true;
  pc->update_connectedPrinterList({entry(QStringLiteral("Front desk")), entry(QStringLiteral("Back office")),
                                   entry(QStringLiteral("Dock"))});
  DashboardPage &p = showPage();
  p.searchField()->setText(QStringLiteral("CK"));
  settle();
  // Case is ignored and the text may stand anywhere in the name: "CK" is in "Back office" and
  // "Dock" but not in "Front desk". The results keep the order of the printer list.
  EXPECT_EQ(p.state().searchResults, (QStringList{"Back office", "Dock"}));
  EXPECT_TRUE(p.resultsPopup()->isVisible());
  EXPECT_EQ(p.resultsPopup()->x(), 1280 - 545);
  EXPECT_EQ(p.resultsPopup()->width(), 295);
  p.searchField()->setText(QString());
  settle();
  EXPECT_EQ(p.state().searchResults, (QStringList{"Front desk", "Back office", "Dock"}));

  // Choosing a result clears the field, highlights its row and hides the results.
  p.searchField()->setText(QStringLiteral("dock"));
  settle();
  QTest::mouseClick(p.resultsPopup()->resultButton(0), Qt::LeftButton);
  settle();
  // The index is the row in the whole list, not the place among the results: "Dock" is the only
  // result but the third printer.
  EXPECT_EQ(pc->pressIndex, 2);
  EXPECT_TRUE(p.searchField()->text().isEmpty());
  EXPECT_FALSE(p.resultsPopup()->isVisible());
  // 2500 ms is the midpoint; with the 2600 ms below the clock stands at 5100, just past the end.
  advance(2500);
  EXPECT_EQ(p.rows()[2]->backgroundColor().alpha(), 255) << "grey at the middle of the highlight";
  EXPECT_EQ(p.rows()[0]->backgroundColor().alpha(), 0);
  advance(2600);
  EXPECT_EQ(p.rows()[2]->backgroundColor().alpha(), 0) << "back to transparent after 5 s";
}

TEST_F(DashboardPageTest, AChosenRowScrollsTheListOnlyBeyondThirteenRows) {
  globals::isConnected = true;
  fill(20);
  DashboardPage &p = showPage();
  p.state().chooseResult(QStringLiteral("Printer 15"));
  advance(600);
  EXPECT_EQ(p.rowsArea()->verticalScrollBar()->value(), 385);

  fill(13);
  // Back to the top, so that a value of 0 at the end shows that choosing the last of 13 rows did
  // not scroll.
  p.rowsArea()->verticalScrollBar()->setValue(0);
  p.state().chooseResult(QStringLiteral("Printer 12"));
  advance(600);
  EXPECT_EQ(p.rowsArea()->verticalScrollBar()->value(), 0);
}

TEST_F(DashboardPageTest, AnUploadNeedsAConnectionAndACancelEndsItSilently) {
  // No files chosen: the user cancels.
  auto dialog = std::make_shared<ui_widgets_test::ChosenFilesDialog>();
  // This replaces the dialog through a static call, so it would last beyond this test; the nullptr
  // call at the end takes it out again.
  ui_widgets::DesktopFileDialog::setNativeFileDialog(dialog);
  DashboardPage &p = showPage();
  // Drives a task to its end and gives its result. After 50 turns without one it gives up with an
  // empty optional, which is unequal to optional(false), so a stuck task fails the check and does
  // not hang the test.
  const auto result = [&](QCoro::Task<bool> task) {
    std::optional<bool> done;
    auto runner = [](QCoro::Task<bool> t, std::optional<bool> &out) -> QCoro::Task<> {
      out = co_await std::move(t);
    };
    auto running = runner(std::move(task), done);
    for (int i = 0; i < 50 && !done; ++i) {
      settle(1);
    }
    return done;
  };
  globals::isConnected = false;
  EXPECT_EQ(result(p.state().uploadFile()), std::optional<bool>(false));
  EXPECT_EQ(dialog->asks, 0) << "no dialog while not connected";
  auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->shownCode(), "0x001");
  shell::ShowDialogTips::overlayControllers().hideOverlay();

  globals::isConnected = true;
  // Read after the first tip has been hidden, so an equal number later means that no new tip came
  // up.
  const auto tipsBefore = shell::ShowDialogTips::overlayControllers().generation();
  EXPECT_EQ(result(p.state().uploadFile()), std::optional<bool>(false));
  EXPECT_EQ(dialog->asks, 1);
  EXPECT_EQ(shell::ShowDialogTips::overlayControllers().generation(), tipsBefore) << "a cancel shows no tip";
  ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);
}

TEST_F(DashboardPageTest, ScreenWithThreePrintersAndTheCardMenu) {
  globals::isConnected = true;
  pc->update_connectedPrinterList(
      {entry(QStringLiteral("Line 1"), {{"isPrimary", "true"}, {"mediaLeft", 75}, {"ribbonLeft", 40}}),
       entry(QStringLiteral("Line 2"),
             {{"model", "Kelmar Series"}, {"currentStatus", "Printing"}, {"appQvVersion", "1.7.3.5"}}),
       entry(QStringLiteral("Line 3"),
             {{"mediaLeft", 103}, {"currentStatus", "Print head open"}, {"connectType", 0}})});
  DashboardPage &p = showPage();
  // Long enough for the ring's run to end, so the picture and the 0.40 from ribbonLeft 40 do not
  // depend on a frame in between.
  advance(6000);
  EXPECT_DOUBLE_EQ(p.rows()[0]->ribbonRing(), 0.40);
  grab(QStringLiteral("page_three_printers"));
  p.rows()[1]->openMenu();
  advance(400);
  ASSERT_NE(p.rows()[1]->menu(), nullptr);
  EXPECT_EQ(p.rows()[1]->menu()->items().size(), 8);
  grab(QStringLiteral("page_card_menu"));
  QTest::mouseClick(p.rows()[1]->menu(), Qt::LeftButton, {}, QPoint(5, 5));  // beside the menu: no pick
  advance(400);
  EXPECT_EQ(p.rows()[1]->menu(), nullptr);
  p.searchField()->setText(QStringLiteral("line"));
  settle();
  grab(QStringLiteral("page_search_popup"));
}

// The menu with its border stays inside the window, for every card and width.
TEST_F(DashboardPageTest, TheCardMenuOpensInsideTheWindow) {
  globals::isConnected = true;
  pc->update_connectedPrinterList({entry(QStringLiteral("Line 1"), {{"isPrimary", "true"}}),
                                   entry(QStringLiteral("Line 2"), {{"appQvVersion", "1.7.3.5"}}),
                                   entry(QStringLiteral("Line 3"), {{"connectType", 0}})});
  for (const int width : {1280, 1440, 1920}) {
    SCOPED_TRACE(width);
    window->resize(width, 720);
    // The page of the previous width goes before a new one is made; in the first turn page is null
    // and delete does nothing.
    delete page;
    DashboardPage &p = showPage();
    advance(600);
    for (int row = 0; row < 3; ++row) {
      SCOPED_TRACE(row);
      p.rows()[row]->openMenu();
      advance(400);
      machine_info::ActionMenu *menu = p.rows()[row]->menu();
      ASSERT_NE(menu, nullptr);
      // menuRect() is in the menu's own coordinates, so it is moved to the window's; the extra
      // pixel on each side takes in the border.
      const QPoint origin = menu->mapTo(window.get(), QPoint(0, 0));
      const QRectF drawn = menu->menuRect().translated(origin).adjusted(-1, -1, 1, 1);
      EXPECT_TRUE(QRectF(window->rect()).contains(drawn))
          << drawn.left() << "," << drawn.top() << " " << drawn.width() << "x" << drawn.height();
      QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(2, 2));
      advance(400);
      ASSERT_EQ(p.rows()[row]->menu(), nullptr);
    }
  }
}

}  // namespace
