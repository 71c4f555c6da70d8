// One run of the spreadsheet preview's costs, each against its reference in the same
// run: the page build of a 1 000 000 x 10 sheet against a 100 x 10 sheet, opening the
// row filter dialog on 1 000 000 rows against 100 rows, and one search over 1 000 000
// cells against a bare case-insensitive contains loop over the same cells in a flat
// list. Prints the figures and ratios; fails (exit 1) when a bound is missed (page
// build <= 1.5 x, dialog open <= 2 x, search <= 1.5 x), where the machine is not
// overloaded.
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/views/data_linking/excel_data_preview.h"
#include "label_editor/views/data_linking/excel_row_filter_dialog.h"
#include "label_editor/views/editor_overlays.h"
#include "shell/overlay_controllers.h"
#include "testing/bench_timing.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

// A sheet whose cells share a few texts (the sizes, not the texts, are measured).
ExcelSheetColumns benchSheet(int rows, int columns) {
  const QStringList texts = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};
  ExcelSheetColumns sheet;
  for (int c = 0; c < columns; ++c) {
    QStringList cells;
    cells.reserve(rows);
    cells.append(QStringLiteral("Title %1").arg(c));
    for (int r = 1; r < rows; ++r)
      cells.append(texts.at((r + c) % texts.size()));
    sheet.insert(QStringLiteral("Column_%1").arg(c), std::move(cells));
  }
  return sheet;
}

std::shared_ptr<ExcelLinkInformation> benchLink(LabelEditorController &editor, const QString &path,
                                                ExcelSheetColumns sheet) {
  auto data = std::make_shared<ExcelCacheData>();
  data->allSheetsData.insert(QStringLiteral("S"), std::move(sheet));
  data->sheetNames = {QStringLiteral("S")};
  data->sheetCount = 1;
  data->filePath = path;
  editor.dataLinker()->setExcelCache(path, data);
  auto link = std::make_shared<ExcelLinkInformation>();
  // Both read the document's workbook path, which the runs below switch between.
  link->setDataLinker(editor.dataLinker());
  return link;
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  QApplication app(argc, argv);
  LabelEditorController editor;
  QWidget window;
  window.resize(900, 900);
  window.show();
  shell::overlay_host::setRoot(&window);
  DataLinker &linker = *editor.dataLinker();

  auto big = benchLink(editor, QStringLiteral("/bench/big.xlsx"), benchSheet(1'000'000, 10));
  auto small = benchLink(editor, QStringLiteral("/bench/small.xlsx"), benchSheet(100, 10));

  // Page build: the preview refreshed from its link and its table painted.
  linker.setSharedExcelFile(QStringLiteral("/bench/big.xlsx"));
  auto *bigPreview = new ExcelDataPreview(big, &window);
  linker.setSharedExcelFile(QStringLiteral("/bench/small.xlsx"));
  auto *smallPreview = new ExcelDataPreview(small, &window);
  bigPreview->show();
  smallPreview->show();
  QApplication::processEvents();
  const auto buildOf = [&](ExcelDataPreview *preview, const char *path) {
    linker.sharedExcelFilePath = QString::fromLatin1(path);
    preview->refresh();
    preview->table()->repaint();
  };
  const auto [bigBuild, smallBuild, buildPaired] = testing_support::timedInTurns(
      15, [&] { buildOf(bigPreview, "/bench/big.xlsx"); },
      [&] { buildOf(smallPreview, "/bench/small.xlsx"); });

  // Opening the row filter dialog.
  shell::OverlayControllers &overlays = editor_overlays::of(editor);
  const auto openOf = [&](const std::shared_ptr<ExcelLinkInformation> &link, const char *path) {
    linker.sharedExcelFilePath = QString::fromLatin1(path);
    auto dialog = std::make_unique<ExcelRowFilterDialog>(overlays, link, QStringLiteral("S"));
    dialog->resize(900, 900);
    dialog->show();
    dialog->repaint();
  };
  const auto [bigOpen, smallOpen, openPaired] = testing_support::timedInTurns(
      15, [&] { openOf(big, "/bench/big.xlsx"); }, [&] { openOf(small, "/bench/small.xlsx"); });

  // One search pass over 1 000 000 cells against the bare loop.
  const ExcelSheetColumns cells = benchSheet(100'000, 10);
  QStringList flat;
  flat.reserve(1'000'000);
  for (const QString &key : cells.keys)
    flat.append(*cells.column(key));
  const QString needle = QStringLiteral("Oxt");
  qsizetype found = 0;
  const auto [searchNs, floorNs, searchPaired] = testing_support::timedInTurns(
      9, [&] { found += qsizetype(excel_preview::search(cells, needle).size()); },
      [&] {
        qsizetype hits = 0;
        for (const QString &cell : flat)
          hits += cell.contains(needle, Qt::CaseInsensitive) ? 1 : 0;
        found += hits;
      });

  const double buildRatio = double(bigBuild) / double(std::max<qint64>(1, smallBuild));
  const double openRatio = double(bigOpen) / double(std::max<qint64>(1, smallOpen));
  const double searchRatio = double(searchNs) / double(std::max<qint64>(1, floorNs));
  std::printf("excel_preview_bench: page build 1000000x10 %.3f ms, 100x10 %.3f ms, ratio %.2f\n",
              bigBuild / 1e6, smallBuild / 1e6, buildRatio);
  std::printf("excel_preview_bench: row filter open 1000000 rows %.3f ms, 100 rows %.3f ms, ratio %.2f\n",
              bigOpen / 1e6, smallOpen / 1e6, openRatio);
  std::printf(
      "excel_preview_bench: search 1000000 cells %.3f ms, bare contains loop %.3f ms, ratio %.2f (%lld)\n",
      searchNs / 1e6, floorNs / 1e6, searchRatio, static_cast<long long>(found % 2));
  shell::overlay_host::setRoot(nullptr);
  testing_support::reportSpeedBound({.name = "excel_preview_bench: page build 1000000 rows against 100",
                                     .figure = bigBuild / 1e6,
                                     .floor = smallBuild / 1e6,
                                     .bound = 1.5,
                                     .ratio = buildPaired});
  testing_support::reportSpeedBound({.name = "excel_preview_bench: row filter open 1000000 rows against 100",
                                     .figure = bigOpen / 1e6,
                                     .floor = smallOpen / 1e6,
                                     .bound = 2,
                                     .ratio = openPaired});
  testing_support::reportSpeedBound({.name = "excel_preview_bench: search 1000000 cells against a bare loop",
                                     .figure = searchNs / 1e6,
                                     .floor = floorNs / 1e6,
                                     .bound = 1.5,
                                     .ratio = searchPaired});
  return 0;
}
