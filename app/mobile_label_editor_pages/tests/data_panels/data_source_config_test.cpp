/*
 * Tests the data source panel of a 2D code at three levels: the panel with recording callbacks,
 * the chip strip alone, and the panel wired to the real code host parameters. The first fixture
 * only notes what the panel reports, so a menu choice there leaves the document as it was, while
 * the last one lets choices edit the selected shape. A test puts one shape into the document and
 * selects it before it builds the panel, then changes something, flushes and reads the panel
 * again. The strip tests drive frames and time by hand, which makes scroll offsets exact.
 */
#include "mobile_label_editor_pages/panels/data_source_config.h"
#include "data_panels/data_panels_support.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/panels/data_source_hosts.h"
#include "mobile_label_editor_pages/panels/excel_source_config.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/linker_chip_strip.h"
#include "mobile_label_editor_pages/panels/linker_chips_row.h"
#include "mobile_label_editor_pages/panels/phone_scroll_column.h"
#include "panels/panel_gallery.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {

// A 2D code host: the selected QR code's segments, every callback recorded.
class CodeDataSource : public PanelGallery {
 protected:
  // Cached workbooks outlive a fixture, so the cache is emptied before and after the test.
  CodeDataSource() : controller(editor()) { MobileExcelCache::clear(); }
  ~CodeDataSource() override { MobileExcelCache::clear(); }

  // Replaces all shapes of the document with this one and selects it. The returned pointer lets a
  // test watch the element while the controller edits it. The text QR-OWN is what the panel falls
  // back to when there are no segments.
  MobileShapePtr qrWith(MobileDataLinkerList segments) {
    auto shape = std::make_shared<MobileShape>(MobileShapeType::qrCode, 10, 10, 20, 20);
    shape->qrData = QStringLiteral("QR-OWN");
    shape->dataLinkers = std::move(segments);
    controller.document().setShapes({shape});
    controller.editing().setSelectedShapeIndex(0);
    return shape;
  }

  // Builds the panel over the current selection. Callbacks that are left unset, such as the one
  // for adding a segment, keep the panel's defaults, which act on the controller.
  DataSourceConfig *panel(bool imports = true) {
    DataSourceConfigParams params;
    // Looks the element up at every call instead of holding it, so a rebuild sees a replaced shape
    // or another selection. An index outside the list gives null, the state in which the panel
    // shows its hint.
    params.getShape = [this]() -> std::shared_ptr<const MobileShape> {
      const int i = controller.editing().selectedShapeIndex();
      return i >= 0 && i < int(writableShapesOf(controller.document()).size())
                 ? writableShapesOf(controller.document())[std::size_t(i)]
                 : nullptr;
    };
    params.getFallbackData = [](const MobileShape &shape) { return shape.qrData; };
    // Recording without forwarding keeps the segment unchanged, so a run of menu choices starts
    // from the same element every time.
    params.onTypeChanged = [this](int kind) { typesChosen.push_back(kind); };
    params.onLinkerChanged = [this](const MobileDataLinkerPtr &linker) { linkersChanged.push_back(linker); };
    params.showImportEntries = imports;
    // The body never suspends, so the count has already gone up when the call returns its task.
    params.pasteLines = [this]() -> QCoro::Task<> {
      ++pastes;
      co_return;
    };
    params.importCsv = [this]() -> QCoro::Task<> {
      ++csvImports;
      co_return;
    };
    // A copy: the task's co_return moves from what it is given.
    params.pickSharedVariable = [this]() -> QCoro::Task<MobileConstSharedVariableLinkerPtr> {
      co_return MobileConstSharedVariableLinkerPtr(picked);
    };
    auto *config = new DataSourceConfig(&controller, std::move(params));
    tab = addRow(QString(), phoneScrollColumn(config));
    // The scrolling column takes the spare height, and the panel is laid out by the flush before a
    // test looks for its widgets.
    column->setStretchFactor(tab, 1);
    flush();
    return config;
  }

  static std::shared_ptr<MobileExcelLinker> pasted() {
    auto linker = std::make_shared<MobileExcelLinker>();
    linker->filePath = QStringLiteral("/imports/clipboard_1700000000.csv");
    linker->sheetName = QStringLiteral("Clipboard");
    return linker;
  }

  MobileLabelContentEditorController &controller;
  std::vector<int> typesChosen;
  std::vector<MobileDataLinkerPtr> linkersChanged;
  // Read when the picker runs, not when the panel is built, so a test may set it afterwards. Null
  // stands for a dismissed picker.
  MobileSharedVariableLinkerPtr picked;
  int pastes = 0;
  int csvImports = 0;
  // A QPointer turns null once the widget is deleted, so a test that deletes the column inside a
  // loop leaves no dangling pointer here.
  QPointer<QScrollArea> tab;  // the panel's scrolling column
};

}  // namespace

// No shape is set or selected, so getShape returns null and neither the chips nor the menu are
// built.
TEST_F(CodeDataSource, WithoutAnElementOnlyTheHintShows) {
  DataSourceConfig *config = panel();
  EXPECT_EQ(config->chipsRow(), nullptr);
  EXPECT_EQ(config->menu(), nullptr);
  auto *hint = config->findChild<QLabel *>(QStringLiteral("dataSourceSelectFirst"));
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text(), QStringLiteral("Please select a component"));
}

TEST_F(CodeDataSource, NoSegmentsShowTheAddHintAndTheCodesOwnData) {
  qrWith({});
  DataSourceConfig *config = panel();
  ASSERT_NE(config->chipsRow(), nullptr);
  EXPECT_EQ(config->chipsRow()->strip(), nullptr);
  auto *hint = config->chipsRow()->findChild<QLabel *>(QStringLiteral("linkerChipsHint"));
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->text().startsWith(QStringLiteral("Tap + to add data segments")));
  EXPECT_EQ(config->textController().text(), QStringLiteral("QR-OWN"));
  // Six source kinds plus two import entries make eight. The divider index 6 is the position of
  // the first import entry, as indexes start at 0.
  EXPECT_EQ(config->menu()->items().size(), 8);
  EXPECT_EQ(config->menu()->items()[2], QStringLiteral("Date/Time"));
  EXPECT_EQ(config->menu()->params().dividerIndex, std::optional<int>(6));
  EXPECT_EQ(config->menu()->params().maxHeight, std::optional<double>(340));
  saveScreen(QStringLiteral("data_source_config_empty"));
}

// The field is seeded from the selected segment, and text typed since then survives a rebuild as
// long as segment and element stay the same. Otherwise each rebuild during typing would throw the
// user's text away.
TEST_F(CodeDataSource, RebuildsKeepTheTypedTextAndAnotherSegmentOrElementResetsIt) {
  auto shape = qrWith({std::make_shared<MobileConstLinker>(QStringLiteral("one")),
                       std::make_shared<MobileInputLinker>(QStringLiteral("Who"), QStringLiteral("two"))});
  DataSourceConfig *config = panel();
  EXPECT_EQ(config->textController().text(), QStringLiteral("one"));
  config->textController().setText(QStringLiteral("typing"));
  config->rebuild();
  EXPECT_EQ(config->textController().text(), QStringLiteral("typing"));

  // Selecting segment 1 changes the source of the field, so its value "two" replaces "typing" at
  // the next rebuild.
  controller.codes().setSelectedLinkerIndex(1);
  config->rebuild();
  EXPECT_EQ(config->textController().text(), QStringLiteral("two")) << "input default value";

  // Same index and kind on a new element at whatever address: still a new seed.
  config->textController().setText(QStringLiteral("typing"));
  auto other = std::make_shared<MobileShape>(*shape);
  heldCast<MobileInputLinker>(other->dataLinkers[1])->defaultValue = QStringLiteral("three");
  // Index 1 and the input kind are the same as before, so neither can reveal the change. Only the
  // replaced element tells the panel to drop "typing" and take "three".
  other->dataLinkers[1] = std::make_shared<MobileInputLinker>(QStringLiteral("Who"), QStringLiteral("three"));
  controller.document().setShapes({other});
  config->rebuild();
  EXPECT_EQ(config->textController().text(), QStringLiteral("three"));
}

// The kind of a pasted segment is 5 in both cases; only its place in the menu moves. With import
// entries it is shown as entry 6, and without them there is no such entry, so it falls under Excel
// at 5.
TEST_F(CodeDataSource, APastedSegmentIsExcelWithoutImportsAndPasteWithThem) {
  const struct {
    bool imports;
    int menuIndex;
    QString shown;
  } cases[] = {{false, 5, QStringLiteral("Excel")}, {true, 6, QStringLiteral("Paste multiple lines")}};
  for (const auto &c : cases) {
    qrWith({pasted()});
    DataSourceConfig *config = panel(c.imports);
    EXPECT_EQ(config->currentType(), 5);
    EXPECT_EQ(config->currentMenuIndex(), c.menuIndex) << c.imports;
    EXPECT_EQ(config->menu()->shownText(), c.shown) << c.imports;
    EXPECT_EQ(config->menu()->items().size(), c.imports ? 8 : 6);
    EXPECT_EQ(config->menu()->params().dividerIndex.has_value(), c.imports);
    EXPECT_NE(qobject_cast<ExcelSourceConfigView *>(config->editor()), nullptr);
    // The panel of one round has to leave the layout before it is deleted, so that the next round
    // starts with an empty column.
    column->removeWidget(tab);
    delete tab;
  }
}

TEST_F(CodeDataSource, MenuChoicesReachTheHost) {
  qrWith({std::make_shared<MobileConstLinker>(QStringLiteral("a"))});
  DataSourceConfig *config = panel();
  picked = std::make_shared<MobileSharedVariableLinker>(
      QStringLiteral("Lot"), std::make_shared<MobileConstLinker>(QStringLiteral("L")));
  // Entry 4 opens the shared variable picker and entries 6 and 7 start the imports, so none of
  // them reports a kind. The other five do, in the order tapped, which is why 5 follows 3 in the
  // expected list.
  for (int index : {0, 1, 2, 3, 5, 4, 6, 7}) {
    runInBackground(config->chooseMenuEntry(index));
    flush();
  }
  EXPECT_EQ(typesChosen, (std::vector<int>{0, 1, 2, 3, 5}));
  ASSERT_EQ(linkersChanged.size(), 1u);
  // The panel holds the picked variable const: it hands on a segment naming it, which the
  // codes part's store turns into the label's variable.
  const auto handed = std::dynamic_pointer_cast<const MobileSharedVariableLinker>(linkersChanged[0]);
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(handed->name, picked->name);
  EXPECT_EQ(handed->toJson(), picked->toJson());
  EXPECT_EQ(pastes, 1);
  EXPECT_EQ(csvImports, 1);

  picked = nullptr;  // a dismissed picker changes nothing
  runInBackground(config->chooseMenuEntry(4));
  flush();
  // Still the one linker from the first pick: a null result must not reach the host, where it
  // would replace the segment with nothing.
  EXPECT_EQ(linkersChanged.size(), 1u);
}

TEST_F(CodeDataSource, CloseButtonsOnlyWithTwoOrMoreSegmentsAndTheDefaultActionsEditTheCode) {
  qrWith({std::make_shared<MobileConstLinker>(QStringLiteral("A"))});
  DataSourceConfig *config = panel();
  ASSERT_NE(config->chipsRow()->chip(0), nullptr);
  EXPECT_EQ(config->chipsRow()->closeButton(0), nullptr);
  EXPECT_TRUE(config->chipsRow()->chip(0)->isChecked());

  // The panel was given no add callback, so this click runs through the controller and really
  // edits the shape. Chips and close buttons are fetched again after each flush, because the row
  // is rebuilt when the number of segments changes.
  config->chipsRow()->addButton()->click();  // the controller's default add
  flush();
  const MobileShapePtr shape = writableShapesOf(controller.document())[0];
  ASSERT_EQ(shape->dataLinkers.size(), 2u);
  EXPECT_EQ(controller.codes().selectedLinkerIndex(), 1);
  ASSERT_NE(config->chipsRow()->chip(1), nullptr);
  EXPECT_NE(config->chipsRow()->closeButton(0), nullptr);
  EXPECT_NE(config->chipsRow()->closeButton(1), nullptr);
  EXPECT_TRUE(config->chipsRow()->chip(1)->isChecked());
  EXPECT_FALSE(config->chipsRow()->chip(0)->isChecked());
  EXPECT_EQ(config->chipsRow()->closeButton(1)->toolTip(), QStringLiteral("Delete"));

  config->chipsRow()->chip(0)->click();
  flush();
  EXPECT_EQ(controller.codes().selectedLinkerIndex(), 0);
  EXPECT_EQ(config->textController().text(), QStringLiteral("A"));

  config->chipsRow()->closeButton(0)->click();
  flush();
  ASSERT_EQ(shape->dataLinkers.size(), 1u);
  // Closing chip 0 removes "A" and leaves the added segment, which has no text yet, so the code's
  // own data becomes empty too. With one segment left there is again nothing to close.
  EXPECT_EQ(shape->qrData, QString());
  EXPECT_EQ(config->chipsRow()->closeButton(0), nullptr);
}

TEST_F(CodeDataSource, TheFirstAddKeepsTheCodesOwnDataAsAFirstSegment) {
  auto shape = qrWith({});
  // The add on a code without segments makes two: a constant holding QR-OWN and the new, selected
  // one. Without the first, the text the code already showed would be lost.
  controller.codes().addLinkerToSelectedCode();
  ASSERT_EQ(shape->dataLinkers.size(), 2u);
  EXPECT_EQ(std::static_pointer_cast<const MobileConstLinker>(shape->dataLinkers[0])->constData,
            QStringLiteral("QR-OWN"));
  EXPECT_EQ(shape->qrData, QStringLiteral("QR-OWN"));
  EXPECT_EQ(controller.codes().selectedLinkerIndex(), 1);

  // A text element is selected through the same controller, and both calls must leave its segment
  // list empty.
  auto text = std::make_shared<MobileShape>(MobileShapeType::text, 0, 0, 10, 5);
  controller.document().setShapes({text});
  controller.editing().setSelectedShapeIndex(0);
  controller.codes().addLinkerToSelectedCode();
  controller.codes().removeLinkerFromSelectedCode(0);
  EXPECT_TRUE(text->dataLinkers.empty()) << "only codes take these";
}

namespace {

// Shows the strip alone in a view 200 wide. Chips are 80 wide with a gap of 8, so chip i starts at
// 88 * i: chip 3 spans 264 to 344.
class ChipStrip : public PanelGallery {
 protected:
  ChipStrip() {
    scheduler = std::make_shared<ManualFrameScheduler>();
    strip = addRow(QString(), new LinkerChipStrip(scheduler));
    strip->setFixedSize(200, 44);
    endColumn();
  }
  // Replaces the chips and asks for the selected one to be revealed. The scrolling waits for the
  // next frame, so a test has to pump the scheduler before it reads the offset.
  void build(int count, int selected) {
    strip->setItems(count, selected, 8, [](int index) {
      auto *chip = new QPushButton(QStringLiteral("chip %1").arg(index));
      chip->setFixedSize(80, 44);
      return chip;
    });
    flush();
  }
  std::shared_ptr<ManualFrameScheduler> scheduler;
  LinkerChipStrip *strip = nullptr;
};

}  // namespace

TEST_F(ChipStrip, TheSelectedChipBeyondTheEdgeIsJumpedToAtFirstDisplay) {
  build(5, 4);  // chip 4 spans 352..432; the view is 200 wide
  EXPECT_EQ(scheduler->pump(), 1);
  EXPECT_FALSE(strip->isAnimating());
  // The smallest scroll that shows the chip puts its right edge at the edge of the view: 432 - 200
  // = 232. On first display this is a jump, so no animation may be running.
  EXPECT_EQ(strip->scrollOffset(), 432 - 200);
}

TEST_F(ChipStrip, ANewLastChipSlidesInOverTheRevealTime) {
  build(2, 1);
  scheduler->pump();
  EXPECT_EQ(strip->scrollOffset(), 0) << "chip 1 (88..168) is in view";
  // The strip has been displayed before, so this reveal slides. Its target is 344 - 200 = 144:
  // after 100 ms the offset lies strictly between 0 and 144, and after 220 ms it has arrived.
  build(4, 3);  // chip 3: 264..344
  EXPECT_EQ(scheduler->pump(), 1);
  EXPECT_TRUE(strip->isAnimating());
  advance(100);
  EXPECT_GT(strip->scrollOffset(), 0);
  EXPECT_LT(strip->scrollOffset(), 144);
  advance(120);
  EXPECT_FALSE(strip->isAnimating());
  EXPECT_EQ(strip->scrollOffset(), 344 - 200);
  EXPECT_GE(strip->keyCount(), 4);
}

TEST_F(ChipStrip, AVisibleChipScrollsNothingAndKeysNeverShrink) {
  build(5, 4);
  scheduler->pump();
  const int offset = strip->scrollOffset();
  // At offset 232 the view covers 232 to 432, so chip 3 fits in it whole and the offset must stay.
  build(5, 3);  // chip 3 (264..344) is visible at offset 232
  scheduler->pump();
  EXPECT_FALSE(strip->isAnimating());
  EXPECT_EQ(strip->scrollOffset(), offset);
  // Going from five chips to two removes the chips but not their keys: the count stays at 5, while
  // asking for chip 2 gives null.
  build(2, 0);
  EXPECT_EQ(strip->keyCount(), 5);
  EXPECT_EQ(strip->chip(2), nullptr);
}

namespace {

// The 2D code panel's wiring on a test host that rebuilds the panel as that panel does
// (the RFID panel's wiring is shown on that panel itself).
class DataSourceHosts : public PanelGallery {
 protected:
  DataSourceHosts() : controller(editor()) {}

  // Unlike the first fixture, this one takes the parameters from the test, so the real code host
  // callbacks can be tried. The panel is kept in a member because choose() needs it.
  DataSourceConfig *host(DataSourceConfigParams params) {
    config = new DataSourceConfig(&controller, std::move(params));
    tab = addRow(QString(), phoneScrollColumn(config));
    column->setStretchFactor(tab, 1);
    flush();
    return config;
  }
  // The two data fields get different texts, so a test can tell from DM or QR which of them the
  // host has read.
  MobileShapePtr select(MobileShapeType type, MobileDataLinkerList segments = {}) {
    auto shape = std::make_shared<MobileShape>(type, 10, 10, 20, 20);
    shape->qrData = QStringLiteral("QR");
    shape->dataMatrixData = QStringLiteral("DM");
    shape->dataLinkers = std::move(segments);
    controller.document().setShapes({shape});
    controller.editing().setSelectedShapeIndex(0);
    return shape;
  }
  void choose(int index) {
    runInBackground(config->chooseMenuEntry(index));
    flush();
  }
  // Another kind of segment gives a marker text instead of a null access, so a wrong kind shows up
  // as a plain failed comparison.
  static QString constText(const MobileConstDataLinkerPtr &linker) {
    auto c = std::dynamic_pointer_cast<const MobileConstLinker>(linker);
    return c ? c->constData : QStringLiteral("<not a constant>");
  }

  MobileLabelContentEditorController &controller;
  QPointer<DataSourceConfig> config;
  QPointer<QScrollArea> tab;  // the panel's scrolling column
};

}  // namespace

// Only the data matrix has a field of its own; the QR code and PDF417 both read qrData. The same
// steps run for each type, so a host that always read one field would fail in one of the rows.
TEST_F(DataSourceHosts, TheCodeHostSeedsFromTheCodesDataAndReplacesTheSelectedSegment) {
  const struct {
    const char *name;
    MobileShapeType type;
    QString field;
  } cases[] = {{"data matrix", MobileShapeType::dataMatrix, QStringLiteral("DM")},
               {"qr", MobileShapeType::qrCode, QStringLiteral("QR")},
               {"pdf417", MobileShapeType::pdf417, QStringLiteral("QR")}};
  for (const auto &c : cases) {
    MobileShapePtr shape = select(c.type);
    DataSourceConfig *panel = host(data_source_hosts::codeParams(&controller));
    EXPECT_TRUE(panel->menu()->params().dividerIndex.has_value()) << c.name;
    EXPECT_EQ(panel->textController().text(), c.field) << c.name;
    panel->textController().setText(QStringLiteral("typing"));
    choose(1);  // serial, seeded with the code's data; another kind reseeds the field
    ASSERT_EQ(shape->dataLinkers.size(), 1u) << c.name;
    auto serial = std::dynamic_pointer_cast<const MobileSerialLinker>(shape->dataLinkers[0]);
    ASSERT_NE(serial, nullptr) << c.name;
    EXPECT_EQ(serial->serialData, c.field) << c.name;
    EXPECT_EQ(panel->currentType(), 1) << c.name;
    EXPECT_EQ(panel->textController().text(), c.field) << c.name;
    // The comparison is by pointer: choosing the current kind must not build a fresh serial, which
    // would lose the settings of the old one.
    choose(1);  // the same kind again keeps the segment
    EXPECT_EQ(shape->dataLinkers[0], serial) << c.name;
    column->removeWidget(tab);
    delete tab;
  }
}

TEST_F(DataSourceHosts, TheCodeHostsConstantFieldWritesANewConstantThroughTheSheet) {
  MobileShapePtr shape =
      select(MobileShapeType::qrCode, {std::make_shared<MobileConstLinker>(QStringLiteral("A")),
                                       std::make_shared<MobileConstLinker>(QStringLiteral("B"))});
  // Set before the panel is built, so the field is seeded from segment 1 at once and shows "B".
  controller.codes().setSelectedLinkerIndex(1);
  DataSourceConfig *panel = host(data_source_hosts::codeParams(&controller));
  auto *field = panel->findChild<LauncherField *>(QStringLiteral("dataSourceConstantField"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->shownText(), QStringLiteral("B"));
  field->params().onTap();
  ASSERT_TRUE(controller.editing().isTextSheetOpen());
  // The change reaches the model without a commit of the sheet. Segment 1 becomes B2, and the
  // code's own data is joined again from both segments: "A" + "B2" = "AB2".
  controller.editing().onTextSheetChanged(QStringLiteral("B2"));
  flush();
  EXPECT_EQ(constText(shape->dataLinkers[1]), QStringLiteral("B2"));
  EXPECT_EQ(shape->qrData, QStringLiteral("AB2"));
  EXPECT_EQ(panel->textController().text(), QStringLiteral("B2"));
}

TEST_F(DataSourceHosts, ScreensWithSegmentsAndWithTheSpreadsheetEditor) {
  cacheWorkbook(QStringLiteral("/imports/data.xlsx"),
                {{QStringLiteral("Sheet1"), {numberedColumn(QStringLiteral("Name"), 3)}}});
  auto sheet = std::make_shared<MobileExcelLinker>();
  sheet->filePath = QStringLiteral("/imports/data.xlsx");
  sheet->sheetName = QStringLiteral("Sheet1");
  auto serial = std::make_shared<MobileSerialLinker>();
  serial->serialData = QStringLiteral("000123");
  select(MobileShapeType::qrCode,
         {std::make_shared<MobileConstLinker>(QStringLiteral("LOT-")), serial,
          std::make_shared<MobileConstLinker>(QStringLiteral("-A")),
          std::make_shared<MobileInputLinker>(QStringLiteral("Who"), QStringLiteral("Ann")), sheet});
  // The last of five segments is selected because its chip is the one most likely to lie beyond
  // the strip's edge.
  controller.codes().setSelectedLinkerIndex(4);
  DataSourceConfig *panel = host(data_source_hosts::codeParams(&controller));
  flush();
  ASSERT_NE(panel->chipsRow()->strip(), nullptr);
  LinkerChipStrip *strip = panel->chipsRow()->strip();
  QWidget *selected = strip->chip(4);
  ASSERT_NE(selected, nullptr);
  // A chip's x is measured on the strip's content, so the scroll offset is taken off to get its
  // place in the viewport.
  const int right = selected->x() + selected->width() - strip->scrollOffset();
  EXPECT_LE(right, strip->viewport()->width()) << "the selected chip is scrolled into view";
  EXPECT_NE(qobject_cast<ExcelSourceConfigView *>(panel->editor()), nullptr);
  saveScreen(QStringLiteral("data_source_config_spreadsheet"));
  panel->menu()->showDropdown();
  flush();
  saveScreen(QStringLiteral("data_source_config_menu"));
  // The dropdown is closed again so that it does not stay open when the fixture takes the panel
  // down.
  panel->menu()->closeDropdown();
}
