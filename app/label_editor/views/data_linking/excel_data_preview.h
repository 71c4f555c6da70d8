#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "label_editor/repositories/excel_repository.h"
#include "shell/widgets/clock_animation.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ExcelLinkInformation;
class LabelEditorDropDown;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The pure parts of the spreadsheet preview: which rows it pages through, in what
// column order, which page slice, what a search finds and where a match scrolls to.
namespace excel_preview {

inline constexpr int PageSize = 100;
inline constexpr int MaxPages = 999999;
inline constexpr int TitleRowHeight = 30;
inline constexpr int DataRowHeight = 25;
inline constexpr int ColumnWidth = 120;

// The rows shown, without copying them: with a filter its rows below the sheet's row
// count, else rows 1 to n - 1.
struct DisplayRows {
  bool filtered = false;
  int rowCount = 0;  // rows of the sheet
  QList<int> rows;   // the filtered rows (only with a filter)

  int size() const { return filtered ? int(rows.size()) : std::max(0, rowCount - 1); }
  int at(int i) const { return filtered ? rows.at(i) : i + 1; }
  // Where a sheet row stands among them, or -1.
  int indexOf(int row) const;
};

DisplayRows computeDisplayRows(const ExcelSheetColumns *sheet, const std::optional<QList<int>> &filter);
// Column keys by the number after "Column_" when both have one, else by text.
QStringList sortedColumnKeys(const QStringList &keys);
// [start, end) of the page, page 0 when the page lies beyond the rows.
std::pair<int, int> pageSlice(int count, int page);
int pageCount(int count);
// (row, column position in stored order) of every cell containing text, column after
// column, title row included, case-insensitively.
std::vector<std::pair<int, int>> search(const ExcelSheetColumns &sheet, const QString &text);

// Where scrolling to a match goes: the page to show (none: keep) and the vertical
// offset (none: do not scroll vertically).
struct ScrollTarget {
  std::optional<int> page;
  std::optional<int> verticalOffset;
  int horizontalOffset = 0;
};
ScrollTarget scrollTarget(std::pair<int, int> match, int currentPage, const DisplayRows &rows);

}  // namespace excel_preview

// The painted table of one page: the title row and the page's data rows, the cells
// coloured by selection and search; a tap on a data cell is reported.
class ExcelPreviewTable : public QWidget {
  Q_OBJECT

 public:
  struct Cell {
    int row;
    int column;
  };
  explicit ExcelPreviewTable(QWidget *parent = nullptr);

  void setPage(const ExcelSheetColumns *sheet, QStringList sortedKeys, std::vector<int> rows,
               std::optional<Cell> selected, std::optional<Cell> currentMatch, const QSet<quint64> *matches,
               const QStringList *storedKeys);
  // The key of a (row, stored column) pair in a match set.
  static quint64 matchKey(int row, int storedColumn) {
    return (quint64(quint32(row)) << 32) | quint32(storedColumn);
  }
  std::function<void(int row, int columnPosition, const QString &key)> onCellTap;

  const QStringList &keys() const { return _keys; }
  const std::vector<int> &rows() const { return _rows; }
  QString titleOf(int columnPosition) const;
  // The colour a data cell gets (invalid: none).
  QColor cellColour(int row, int columnPosition) const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  bool isMatch(int row, int columnPosition) const;

  const ExcelSheetColumns *_sheet = nullptr;
  QStringList _keys;
  std::vector<int> _rows;
  std::optional<Cell> _selected;
  std::optional<Cell> _currentMatch;
  const QSet<quint64> *_matches = nullptr;
  const QStringList *_storedKeys = nullptr;
};

// The lower half of the spreadsheet panel: the read's progress or error, or one sheet
// of the linked workbook, a page of 100 rows at a time, with the sheet chooser, the
// search, the cell that the element prints, the page controls and the row filter.
class ExcelDataPreview : public QWidget {
  Q_OBJECT

 public:
  explicit ExcelDataPreview(std::shared_ptr<ExcelLinkInformation> link, QWidget *parent = nullptr);
  ~ExcelDataPreview() override;

  static constexpr int Width = 510;
  static constexpr int Inset = 15;

  void refresh();
  void selectSheet(int index);
  void performSearch(const QString &text);
  void nextMatch();
  void scrollToMatch(int index);
  void onCellTap(int row, int columnPosition, const QString &key);
  void goToPage(int page);
  void openFilterDialog();
  QString fieldHeaderName() const;
  excel_preview::DisplayRows displayRows() const;

  const QString &selectedSheet() const { return _selectedSheet; }
  int pageIndex() const { return _page; }
  const std::vector<std::pair<int, int>> &matches() const { return _matches; }
  int currentMatch() const { return _currentMatchIndex; }

  QWidget *readingBox() const { return _reading; }
  QLabel *errorLabel() const { return _error; }
  QWidget *dataView() const { return _view; }
  LabelEditorDropDown *sheetChooser() const { return _sheetChooser; }
  QLineEdit *searchField() const { return _search; }
  QPushButton *nextButton() const { return _next; }
  QLabel *matchCounter() const { return _counter; }
  QScrollArea *tableBox() const { return _tableBox; }
  ExcelPreviewTable *table() const { return _table; }
  QLabel *noDataLabel() const { return _noData; }
  QWidget *pageControls() const { return _pages; }
  QPushButton *previousPageButton() const { return _prevPage; }
  QPushButton *nextPageButton() const { return _nextPage; }
  QLabel *pageLabel() const { return _pageLabel; }
  QLabel *rangeLabel() const { return _rangeLabel; }
  QPushButton *filterButton() const { return _filterButton; }
  QLabel *filterCount() const { return _filterCount; }
  QLabel *selectionLine() const { return _selectionLine; }
  QLabel *useFieldBox() const { return _useField; }
  ui_widgets::ClockAnimation &verticalScroll() { return _vScroll; }
  ui_widgets::ClockAnimation &horizontalScroll() { return _hScroll; }

 private:
  void scheduleRefresh();
  void refreshSheetChooser(const QStringList &names);
  void refreshTable(const excel_preview::DisplayRows &rows);
  void refreshPageControls(const excel_preview::DisplayRows &rows);
  void refreshFilterButton(const excel_preview::DisplayRows &rows);
  std::optional<QList<int>> sheetFilter() const;

  std::weak_ptr<ExcelLinkInformation> _link;
  QString _selectedSheet;
  int _page = 0;
  std::vector<std::pair<int, int>> _matches;
  QSet<quint64> _matchSet;
  int _currentMatchIndex = -1;
  bool _refreshScheduled = false;
  QStringList _chooserNames;
  // The data the table paints from, kept while shown (shared, not copied).
  ExcelSheetsData _data;
  QStringList _storedKeys;

  QVBoxLayout *_column = nullptr;
  QWidget *_reading = nullptr;
  QLabel *_error = nullptr;
  QWidget *_view = nullptr;
  QVBoxLayout *_chooserSlot = nullptr;
  LabelEditorDropDown *_sheetChooser = nullptr;
  QLineEdit *_search = nullptr;
  QPushButton *_next = nullptr;
  QLabel *_counter = nullptr;
  QScrollArea *_tableBox = nullptr;
  ExcelPreviewTable *_table = nullptr;
  QLabel *_noData = nullptr;
  QWidget *_pages = nullptr;
  QPushButton *_prevPage = nullptr;
  QPushButton *_nextPage = nullptr;
  QLabel *_pageLabel = nullptr;
  QLabel *_rangeLabel = nullptr;
  QPushButton *_filterButton = nullptr;
  QLabel *_filterCount = nullptr;
  QLabel *_selectionLine = nullptr;
  QLabel *_useField = nullptr;
  ui_widgets::ClockAnimation _vScroll;
  ui_widgets::ClockAnimation _hScroll;
};
