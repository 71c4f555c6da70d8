// Pictures of the data-linking screens: a text element's data area in a sidebar-sized
// window, and the dialogs over an editor-sized one.
#include "data_linking_scenes.h"

#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/views/data_linking/char_template_dialog.h"
#include "label_editor/views/data_linking/data_linker_overlay.h"
#include "label_editor/views/data_linking/data_linking_date_overlay.h"
#include "label_editor/views/data_linking/data_linking_excel_overlay.h"
#include "label_editor/views/data_linking/data_linking_serial_overlay.h"
#include "label_editor/views/data_linking/excel_data_preview.h"
#include "label_editor/views/data_linking/excel_row_filter_dialog.h"
#include "label_editor/views/data_linking/linker_excel_file_widget.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/data_linker_chip.h"
#include "label_editor/views/sidebar/data_linker_chip_flow.h"
#include "label_editor/views/sidebar/side_bar_data_area.h"
#include "link/globals.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/tooltip_custom.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <vector>

namespace data_linking_scenes {

namespace {

// Draws a series of data-linking screens and saves each as a PNG named after its scene.
// writePictures walks the table from linkingScenes; for each entry it builds a new LinkingWindow,
// lets the scene's function add links or open dialogs, settles events, moves the manual clock and
// grabs the window. LinkingWindow joins an editor holding one text element to a plain window that
// serves as the overlay root. The language flag and the overlay root are global, so the window's
// lifetime brackets their changes. The clock is shared between scenes and runs on from one to the
// next.
struct LinkingWindow {
  explicit LinkingWindow(QSize size) : _previousLanguage(globals::isNonChineseLanguage) {
    globals::isNonChineseLanguage = true;
    window.setObjectName(QStringLiteral("linkingWindow"));
    // The selector names the object, so the dark background stays on this window and does not
    // cascade to its child widgets.
    window.setStyleSheet(QStringLiteral("QWidget#linkingWindow { background: #262524; }"));
    window.setAttribute(Qt::WA_StyledBackground);
    window.resize(size);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 10, 0, 0);
    element = editor.addLabelItem(
        ElementFactory::create(LabelWidgetType::text, &editor, QStringLiteral("text")),
        nlohmann::ordered_json{{"uuid", "text"}, {"values", nlohmann::ordered_json::object()}});
    // Scenes start from an element without links, so whatever it was created with is removed. The
    // front is fetched anew in each round because a removal changes the list.
    while (!element->dataLinkers().empty())
      element->removeLinkFromList(element->dataLinkers().front().get());
    // The linker may still point at a link that the loop has just removed, so the current one is
    // cleared as well.
    editor.dataLinker()->setCurrentLinker(nullptr);
    window.show();
    // The overlays draw over this root, so the window must be set before a scene opens a dialog.
    shell::overlay_host::setRoot(&window);
    DataLinkerOverlay::installPresenter();
  }
  // The order matters: the overlay is hidden while the window and the editor still exist, then the
  // global root is cleared before the member it points to is destroyed. The language flag goes
  // back last, ready for the next scene.
  ~LinkingWindow() {
    editor_overlays::of(editor).hideOverlay();
    shell::overlay_host::setRoot(nullptr);
    globals::isNonChineseLanguage = _previousLanguage;
  }

  // Attaches a link to the element and hands back the same pointer with its concrete type, so a
  // scene can go on changing it. Owner and linker are set before the append, and updateData runs
  // after it, when the new link is already in the list.
  template <typename T>
  std::shared_ptr<T> link(std::shared_ptr<T> made) {
    made->setOwnerElement(element);
    made->setDataLinker(editor.dataLinker());
    element->appendDataLinker(made);
    element->updateData(false);
    return made;
  }

  // Call it once per window, after the links are in place: the area is built from the element as
  // it then stands. The layout hands ownership of the area to the window, and the stretch below
  // takes the spare height, which keeps the area at the top. The cast holds because the
  // constructor installed a QVBoxLayout.
  SideBarDataArea *mountArea() {
    area = new SideBarDataArea(*element, true);
    static_cast<QVBoxLayout *>(window.layout())->addWidget(area);
    static_cast<QVBoxLayout *>(window.layout())->addStretch(1);
    return area;
  }

  bool _previousLanguage;
  // Declared before the window, so it is destroyed after it: the data area inside the window
  // refers to an element of this editor.
  LabelEditorController editor;
  QWidget window;
  // Not owned here; set once by the constructor.
  WidgetSpecificController *element = nullptr;
  SideBarDataArea *area = nullptr;
  // A pop-up drawn over the grab where it stands.
  QWidget *popup = nullptr;
};

// The name becomes the file name, so two scenes with the same name would overwrite each other's
// picture. The size is that of the window, and build runs once the window is already shown.
struct LinkingScene {
  QString name;
  QSize size;
  std::function<void(LinkingWindow &, core::ManualClock &)> build;
};

// Handling one event can post others, hence several rounds. Deferred deletes are sent explicitly
// because processEvents does not deliver them outside a running event loop. The manual clock does
// not move here, so callers advance it themselves.
void settleLinking() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Links a constant first so that the dialog opens on an element with text, ABCD. It serves both as
// a scene by itself and as the first step of two others.
void openTemplateDialog(LinkingWindow &w, core::ManualClock &clock) {
  w.link(std::make_shared<ConstDataLinkInformation>(QStringLiteral("ABCD")));
  shell::OverlayControllers &overlays = editor_overlays::of(w.editor);
  overlays.showOverlay(std::make_unique<CharTemplateDialog>(overlays, *w.element));
  settleLinking();
  clock.advance(600);
}

// Opens the link dialog on the type with the given index; the scenes use 1 for Excel, 2 for serial
// and 3 for date. Events are settled before the clock moves, so that the dialog exists when time
// passes, and again afterwards for whatever that set off. The result is null when the current
// overlay is not a DataLinkerOverlay.
DataLinkerOverlay *openLinkDialog(LinkingWindow &w, core::ManualClock &clock, int typeIndex) {
  w.editor.dataLinker()->showDataLinker(w.element, false, typeIndex);
  settleLinking();
  clock.advance(700);
  settleLinking();
  return qobject_cast<DataLinkerOverlay *>(editor_overlays::of(w.editor).entry());
}

// Panel has to be named by the caller and must match typeIndex: linkPanel<DateDataType> goes with
// 3. A missing dialog or a panel of another class gives null, which the scenes test before they
// change anything.
template <typename Panel>
Panel *linkPanel(LinkingWindow &w, core::ManualClock &clock, int typeIndex) {
  DataLinkerOverlay *dialog = openLinkDialog(w, clock, typeIndex);
  return dialog ? qobject_cast<Panel *>(dialog->typePanel()) : nullptr;
}

// The scroll bar's maximum is right only once the panel has been laid out, so events are settled
// before it is read.
void scrollDialogToEnd(LinkingWindow &w) {
  settleLinking();
  if (auto *dialog = qobject_cast<DataLinkerOverlay *>(editor_overlays::of(w.editor).entry()))
    dialog->panelScroll()->verticalScrollBar()->setValue(
        dialog->panelScroll()->verticalScrollBar()->maximum());
}

// A workbook of three columns and 240 rows in the document's cache under path.
void cacheGalleryWorkbook(LinkingWindow &w, const QString &path) {
  // Cells are stored by column, under the keys Column_0 to Column_2. Scenes that address a cell
  // have to use these keys, not the titles.
  ExcelSheetColumns sheet;
  const char *titles[] = {"SKU", "Name", "Stock"};
  for (int c = 0; c < 3; ++c) {
    QStringList cells{QString::fromLatin1(titles[c])};
    // The title fills the first cell, so 239 more make 240. For r = 7 the three columns get
    // SKU-0007, Part 7 and 49, the last from 7 * 7 % 50.
    for (int r = 1; r < 240; ++r)
      cells.append(c == 0   ? QStringLiteral("SKU-%1").arg(r, 4, 10, QLatin1Char('0'))
                   : c == 1 ? QStringLiteral("Part %1").arg(r)
                            : QString::number(r * 7 % 50));
    sheet.insert(QStringLiteral("Column_%1").arg(c), cells);
  }
  auto data = std::make_shared<ExcelCacheData>();
  // The key must be the same text as the entry in sheetNames, and sheetCount must agree with that
  // list.
  data->allSheetsData.insert(QStringLiteral("Parts"), sheet);
  data->sheetNames = {QStringLiteral("Parts")};
  data->sheetCount = 1;
  data->filePath = path;
  // Nothing here opens path, so scenes can use file names that do not exist on disk.
  w.editor.dataLinker()->setExcelCache(path, data);
}

// The table's order is the order in which the pictures are made. The functions capture nothing and
// work only on the window and clock passed to them, so a scene can be added or moved without
// touching the others.
std::vector<LinkingScene> linkingScenes() {
  const QSize sidebar(277, 420);
  const QSize editor(1000, 760);
  return {
      {"data_area_single_constant", sidebar,
       [](LinkingWindow &w, core::ManualClock &) {
         w.link(std::make_shared<ConstDataLinkInformation>(QStringLiteral("ABCD-0001")));
         w.mountArea();
       }},
      {"data_area_three_chips_one_off", sidebar,
       [](LinkingWindow &w, core::ManualClock &clock) {
         auto constant = w.link(std::make_shared<ConstDataLinkInformation>(QStringLiteral("LOT-")));
         w.link(std::make_shared<SerialDataLinkInformation>());
         auto input = w.link(std::make_shared<InputDataLinkInformation>());
         input->changevarName(QStringLiteral("operator"));
         // One of the three links is switched off before the area is mounted, so the area is built
         // with the chip already in that state.
         constant->changeIsLinked(false);
         w.mountArea();
         settleLinking();
         clock.advance(300);
       }},
      {"data_area_chip_menu", sidebar,
       [](LinkingWindow &w, core::ManualClock &) {
         w.link(std::make_shared<ConstDataLinkInformation>(QStringLiteral("LOT-")));
         w.link(std::make_shared<SerialDataLinkInformation>());
         w.mountArea();
         settleLinking();
         // The chips are taken after the area has been mounted and settled; front() relies on the
         // two links added above.
         DataLinkerChip *chip = w.area->chipFlow()->chips().front();
         chip->showContextMenu(chip->mapToGlobal(QPoint(60, 20)));
         // A menu is a top-level window of its own and is not part of the window's grab, so it is
         // kept here for writePictures to paint on top.
         w.popup = chip->contextMenu();
       }},
      {"data_link_dialog_add_input", editor,
       [](LinkingWindow &w, core::ManualClock &clock) {
         w.editor.dataLinker()->showDataLinker(w.element, false, 4);
         settleLinking();
         clock.advance(700);
       }},
      {"data_link_dialog_edit_constant", editor,
       [](LinkingWindow &w, core::ManualClock &clock) {
         // The value has a line break, so the dialog is drawn with a constant of two lines.
         auto constant = w.link(std::make_shared<ConstDataLinkInformation>(QStringLiteral("first\nsecond")));
         w.editor.dataLinker()->openExisitingLinker(constant, w.element);
         settleLinking();
         clock.advance(700);
       }},
      {"date_panel_region_en_us", QSize(1000, 1000),
       [](LinkingWindow &w, core::ManualClock &clock) {
         if (auto *panel = linkPanel<DateDataType>(w, clock, 3)) {
           panel->currentLinker()->changeRegionByNum(1);
           panel->currentLinker()->changeFormatByIndex(7);
         }
       }},
      {"date_panel_printer_clock", QSize(1000, 1000),
       [](LinkingWindow &w, core::ManualClock &clock) {
         // Print mode and font are set before the dialog opens, so the date panel is created with
         // them already in force.
         w.editor.settingsManager()->barcodePrintMode = BarcodePrintMode::command;
         w.element->updateFontFamily(QStringLiteral("zantor-en"), false);
         if (auto *panel = linkPanel<DateDataType>(w, clock, 3)) {
           panel->currentLinker()->changeUsePrinterClock(true);
           panel->currentLinker()->changeDateOffsetDays(30);
         }
         scrollDialogToEnd(w);
       }},
      {"date_panel_time_type", QSize(1000, 1000),
       [](LinkingWindow &w, core::ManualClock &clock) {
         if (auto *panel = linkPanel<DateDataType>(w, clock, 3)) {
           panel->currentLinker()->changeDateTypeByNum(0);
           // The offsets have opposite signs, two hours forward and fifteen minutes back, so the
           // picture shows both directions.
           panel->currentLinker()->changeTimeOffsetHours(2);
           panel->currentLinker()->changeTimeOffsetMinutes(-15);
         }
         scrollDialogToEnd(w);
       }},
      {"serial_panel_hex_reset_on", editor,
       [](LinkingWindow &w, core::ManualClock &clock) {
         if (auto *panel = linkPanel<SerialDataTypeOverlay>(w, clock, 2)) {
           SerialDataLinkInformation *serial = panel->currentLinker();
           // The type is chosen first, so the values that follow are entered under it. Read as
           // hexadecimal, 00A0 is 160 and FF is 255; with a step of 4, 23 steps lead to 252 and
           // the next would pass the threshold.
           serial->changeSerialDataTypeByNum(3);
           serial->changeEnableReset(true);
           serial->changeResetThreshold(QStringLiteral("FF"));
           serial->changeResetValue(QStringLiteral("10"));
           serial->changeSerialData(QStringLiteral("LOT-00A0"));
           serial->changeStep(4);
           // The changes above go to the link, not to the panel's fields, so the panel is
           // refreshed before the grab.
           panel->refresh();
         }
       }},
      {"serial_panel_user_defined", editor,
       [](LinkingWindow &w, core::ManualClock &clock) {
         if (auto *panel = linkPanel<SerialDataTypeOverlay>(w, clock, 2)) {
           panel->currentLinker()->changeSerialDataTypeByNum(4);
           panel->refresh();
         }
       }},
      {"excel_file_menu_three_files", editor,
       [](LinkingWindow &w, core::ManualClock &clock) {
         cacheGalleryWorkbook(w, QStringLiteral("/data/parts.xlsx"));
         cacheGalleryWorkbook(w, QStringLiteral("/data/labels.xlsx"));
         cacheGalleryWorkbook(w, QStringLiteral("/data/stock.xlsx"));
         // The shared file is the second of the three cached, and it is set before the panel
         // opens.
         w.editor.dataLinker()->setSharedExcelFile(QStringLiteral("/data/labels.xlsx"));
         if (auto *panel = linkPanel<ExcelDataType>(w, clock, 1)) {
           panel->preview()->refresh();
           panel->fileRow()->refresh();
           // The row is refreshed and laid out before its menu opens.
           settleLinking();
           panel->fileRow()->openFileMenu();
         }
       }},
      {"excel_preview_selected_cell_and_search", QSize(1000, 900),
       [](LinkingWindow &w, core::ManualClock &clock) {
         cacheGalleryWorkbook(w, QStringLiteral("/data/parts.xlsx"));
         w.editor.dataLinker()->setSharedExcelFile(QStringLiteral("/data/parts.xlsx"));
         if (auto *panel = linkPanel<ExcelDataType>(w, clock, 1)) {
           ExcelDataPreview *preview = panel->preview();
           preview->refresh();
           // Column_0 is the key that cacheGalleryWorkbook gives the SKU column.
           preview->onCellTap(2, 0, QStringLiteral("Column_0"));
           // The cells are spelled with a capital, as in Part 1. A substring search that ignores
           // case would match 1, 10 to 19 and 100 to 199, which is 111 rows.
           preview->searchField()->setText(QStringLiteral("part 1"));
           // The text change is delivered before the clock moves, so a timer it starts falls
           // within the 400 that follow.
           settleLinking();
           clock.advance(400);
         }
         scrollDialogToEnd(w);
       }},
      {"excel_preview_error", editor,
       [](LinkingWindow &w, core::ManualClock &clock) {
         // Static, so the folder and its file outlast the scene and are removed when the program
         // ends.
         static QTemporaryDir folder;
         const QString file = folder.filePath(QStringLiteral("broken.xlsx"));
         QFile junk(file);
         if (junk.open(QIODevice::WriteOnly))
           junk.write("not a workbook");
         // Closing flushes the bytes to disk before the link reads the file.
         junk.close();
         if (linkPanel<ExcelDataType>(w, clock, 1)) {
           auto *link = qobject_cast<ExcelLinkInformation *>(w.editor.dataLinker()->currentLinker().get());
           link->changeFilePath(file);
           link->readExcelFile(true);
           // The outcome of the read is known only when loading ends, so events are pumped while
           // the link reports that it is loading, for 2000 rounds at most.
           for (int i = 0; i < 2000 && link->isLoading(); ++i)
             QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
           settleLinking();
         }
       }},
      {"excel_row_filter_dialog_range", editor,
       [](LinkingWindow &w, core::ManualClock &clock) {
         cacheGalleryWorkbook(w, QStringLiteral("/data/parts.xlsx"));
         w.editor.dataLinker()->setSharedExcelFile(QStringLiteral("/data/parts.xlsx"));
         if (auto *panel = linkPanel<ExcelDataType>(w, clock, 1)) {
           panel->preview()->refresh();
           panel->preview()->openFilterDialog();
           settleLinking();
           clock.advance(300);
           // The filter opens on top of the link dialog and is found in entry1, while the link
           // dialog is the one reached through entry.
           if (auto *filter = qobject_cast<ExcelRowFilterDialog *>(editor_overlays::of(w.editor).entry1())) {
             // Ranges and a single number mixed: four, one and three rows, eight in all.
             filter->rangeField()->setText(QStringLiteral("2-5, 9, 12-14"));
             // setText does not emit textEdited, so the handler is called directly with the new
             // text.
             filter->onRangeTextChanged(filter->rangeField()->text());
           }
         }
       }},
      {"char_template_dialog_defaults", editor, openTemplateDialog},
      {"char_template_dialog_min_count_custom_filter", editor,
       [](LinkingWindow &w, core::ManualClock &clock) {
         openTemplateDialog(w, clock);
         w.element->updateMinCharCountEnabled(true);
         // ABCD has four characters, so before any filtering a minimum of 8 leaves four places for
         // the pad character 0.
         w.element->updateMinCharCount(8);
         w.element->updatePadChars(QStringLiteral("0"));
         w.element->updateFilterMode(4);
         w.element->updateFilterCustomChars(QStringLiteral("ABC"));
         settleLinking();
         // The filter stands below the fold: the sections scrolled to their end.
         if (auto *dialog = qobject_cast<CharTemplateDialog *>(editor_overlays::of(w.editor).entry()))
           if (auto *sections = dialog->findChild<QScrollArea *>())
             sections->verticalScrollBar()->setValue(sections->verticalScrollBar()->maximum());
       }},
      {"char_template_dialog_help_tooltip", editor,
       [](LinkingWindow &w, core::ManualClock &clock) {
         openTemplateDialog(w, clock);
         // No pointer moves over the window, so the tooltip is shown by a call instead of by
         // hovering.
         if (auto *dialog = qobject_cast<CharTemplateDialog *>(editor_overlays::of(w.editor).entry()))
           dialog->helpTooltip()->hover().show();
       }},
  };
}

}  // namespace

// Only a failed save is counted, and the loop then goes on with the next scene. The folder must
// already exist, since it is not created here.
int writePictures(const QString &dir, core::ManualClock &clock) {
  int failures = 0;
  for (const LinkingScene &scene : linkingScenes()) {
    LinkingWindow w(scene.size);
    scene.build(w, clock);
    settleLinking();
    // Time is moved between two rounds of events: the first finishes what the scene began, the
    // second handles what the passing time set off, so the grab shows a settled state.
    clock.advance(500);
    settleLinking();
    QImage shot = w.window.grab().toImage();
    if (w.popup) {
      QPainter p(&shot);
      // A top-level widget's pos() is in screen coordinates, so it is mapped into the window. With
      // the window at (100, 100) and a menu at (160, 120), the menu is painted at (60, 20).
      p.drawPixmap(w.window.mapFromGlobal(w.popup->pos()), w.popup->grab());
    }
    const QString file = QDir(dir).filePath(scene.name + QStringLiteral(".png"));
    if (!shot.save(file, "PNG")) {
      std::fprintf(stderr, "label_gallery: cannot write %s\n", qPrintable(file));
      ++failures;
    }
  }
  return failures;
}

}  // namespace data_linking_scenes
